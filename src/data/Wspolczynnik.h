#pragma once

#include <QString>

// One pay coefficient of the set in force: the set's column name and its
// multiplier, held in single precision as the set stores it.
struct Wspolczynnik {
    QString nazwa;
    float wartosc = 0.0f;
};
