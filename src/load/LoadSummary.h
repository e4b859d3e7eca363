#pragma once

#include "load/LoadPerson.h"

#include <QList>
#include <QString>

// The line above the load overview: who is over the duty and by how many
// hours (what the pay order pays), who is under it and how many hours are
// missing, and the whole list's hours against its duty.
struct LoadSummary {
    int over = 0;           // persons over the duty
    double overHours = 0;   // their hours over it, each rounded to two decimals
    int under = 0;          // persons under the duty
    double underHours = 0;  // the hours they miss
    double hours = 0;       // everyone's hours
    double pensum = 0;      // everyone's duty

    static LoadSummary of(const QList<LoadPerson>& persons);
    // "Ponad pensum: 3 osoby, 120,5 godz. …"; `whose` names the list ("Wydział", "Zakład").
    QString text(const QString& whose) const;

    // Polish numbers, at most two decimals, thousands grouped from five digits
    // on, as Polish writes them: "1234,5", "12 345,5".
    static QString number(double value);
    // "1 osoba", "3 osoby", "5 osób", "22 osoby", "12 osób".
    static QString persons(int count);
};
