/*
 * Binds a window's grid of controls to the coefficients that Config looks up by name, and reads
 * bound rows back. coefficientControlsOf gathers the controls, fillCoefficientTable pairs them
 * with the coefficients, and the two remaining functions each read one row of the filled table.
 */
#include "courses/CoefficientTable.h"

#include "courses/CourseForms.h"
#include "courses/FormOfClassesControls.h"
#include "data/Config.h"

#include <QCheckBox>
#include <QLineEdit>

void fillCoefficientTable(WsplkontrolelemTable& table, const Config& config, const CoefficientControls& controls)
{
    // Looked up once per kind, since all five rows share the same coefficient pointers.
    std::array<const Wspolczynnik*, 5> found{};
    for (size_t k = 0; k < 5; ++k)
        found[k] = config.getWspolczynnik(coefficientKinds()[k]);
    for (size_t form = 0; form < 5; ++form) {
        for (size_t k = 0; k < 5; ++k)
            table[form][k] = {controls[form][k], found[k]};
    }
}

std::array<std::optional<float>, 4> tickedCoefficients(const std::array<Wsplkontrolelem, 5>& row)
{
    std::array<std::optional<float>, 4> ticked;
    for (size_t k = 0; k < 4; ++k) {
        // The cast gives null for a missing control or another class, which then counts as
        // unticked.
        const auto* box = qobject_cast<const QCheckBox*>(row[k].kontrolka);
        if (box && box->isChecked() && row[k].wspolczynnik)
            ticked[k] = row[k].wspolczynnik->wartosc;
    }
    return ticked;
}

QString englishText(const std::array<Wsplkontrolelem, 5>& row)
{
    const auto* edit = qobject_cast<const QLineEdit*>(row[4].kontrolka);
    return edit ? edit->text() : QString();
}

CoefficientControls coefficientControlsOf(const FormsOfClasses& forms)
{
    CoefficientControls controls{};
    for (size_t f = 0; f < forms.size(); ++f) {
        for (size_t k = 0; k < 4; ++k)
            controls[f][k] = forms[f].conditions()[k];
        controls[f][4] = forms[f].english();
    }
    return controls;
}
