#pragma once

#include <array>

class QWidget;
struct Wspolczynnik;

// Pairs one coefficient control of a form of classes (a condition check box
// or the English edit) with the coefficient it switches on. Owns nothing:
// the table must not outlive the coefficient list it points into.
struct Wsplkontrolelem {
    QWidget* kontrolka = nullptr;
    const Wspolczynnik* wspolczynnik = nullptr;
};

// Rows: the forms w, c, l, p, lk; columns: sobota, niedziela, dojazd, po21, ang1.
using WsplkontrolelemTable = std::array<std::array<Wsplkontrolelem, 5>, 5>;
