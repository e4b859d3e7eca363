#pragma once

#include <QString>

// One person of the faculty on the load overview: the year's computed hours
// (as the faculty's statement counts them) against the yearly duty.
struct LoadPerson {
    qlonglong idOsoba = 0;
    QString imie;
    QString nazwisko;
    int idZaklad = 0;
    QString zaklad; // the department's name as the faculty names it
    double hours = 0;
    double pensum = 0;

    // "Nazwisko Imię", as the statements list persons.
    QString name() const { return nazwisko + u' ' + imie; }
    // Hours over the duty (above 0) or missing to it (below 0), to two decimals.
    double difference() const;
};
