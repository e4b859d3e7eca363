#pragma once

#include <QString>

#include <array>

// The five forms of classes of a course and the names their columns and
// controls are built from.
struct CourseForm {
    QString prefix;      // column prefix: w_g, c_grupy, lk_sobota
    QString letter;      // in edit names: DBEditWLG, DBEditLKGW
    QString checkLetter; // in check-box, English-edit and group-size names: DBCheckBoxWsplLk_Sob, DBEditLk_s
    QString plannedLabel;
    QString tabCaption;
    QString dialogCaption;
};

inline const std::array<CourseForm, 5>& courseForms()
{
    static const std::array<CourseForm, 5> forms = {{
        {QStringLiteral("w"), QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("W"), QStringLiteral("Wykłady"),
         QStringLiteral("Wykłady")},
        {QStringLiteral("c"), QStringLiteral("C"), QStringLiteral("C"), QStringLiteral("Ć"), QStringLiteral("Ćwiczenia"),
         QStringLiteral("Ćwiczenia")},
        {QStringLiteral("l"), QStringLiteral("L"), QStringLiteral("L"), QStringLiteral("LB"),
         QStringLiteral("Laboratoria"), QStringLiteral("Laboratoria")},
        {QStringLiteral("p"), QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("Projekty"),
         QStringLiteral("Projekt")},
        {QStringLiteral("lk"), QStringLiteral("LK"), QStringLiteral("Lk"), QStringLiteral("LK"),
         QStringLiteral("Lekcje komputerowe"), QStringLiteral("Lekcje komputerowe")},
    }};
    return forms;
}

enum FormIndex { FormW = 0, FormC, FormL, FormP, FormLk };

// The condition columns in the order of the binding table, then ang1.
inline const std::array<QString, 5>& coefficientKinds()
{
    static const std::array<QString, 5> kinds = {QStringLiteral("sobota"), QStringLiteral("niedziela"),
                                                 QStringLiteral("dojazd"), QStringLiteral("po21"),
                                                 QStringLiteral("ang1")};
    return kinds;
}
