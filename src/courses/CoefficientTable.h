#pragma once

#include "data/Wsplkontrolelem.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

class Config;
class FormOfClassesControls;
class QWidget;

// The controls of one window per form (rows w … lk) and kind (Sobota,
// Niedziela, Dojazd, Po 21 check boxes, then the English edit).
using CoefficientControls = std::array<std::array<QWidget*, 5>, 5>;

// The controls of a window's five per-form boxes, in that order.
CoefficientControls coefficientControlsOf(const std::array<FormOfClassesControls, 5>& forms);

// Looks up "sobota", "niedziela", "dojazd", "po21" and "ang1" by name and
// puts them into every row by position, with the window's controls.
void fillCoefficientTable(WsplkontrolelemTable& table, const Config& config, const CoefficientControls& controls);

// The coefficients of the ticked check boxes of one row (null: unticked,
// or bound to no coefficient).
std::array<std::optional<float>, 4> tickedCoefficients(const std::array<Wsplkontrolelem, 5>& row);
// The text of the row's English edit.
QString englishText(const std::array<Wsplkontrolelem, 5>& row);
