#pragma once

#include "common/YearHours.h"
#include "data/DatasetTableModel.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

class CachedDataset;
class Sesja;

// Hours a person teaches on one course, per form of classes.
struct AssignmentHours {
    int w = 0, c = 0, l = 0, p = 0, lk = 0;
};

// How loaded each person of the faculty is in the Session's year: the year
// hours the faculty's statement computes, against the duty. Read when asked
// (reload), never written; shown as grid columns and in the lecturers panel.
class PersonLoad {
public:
    // Reads the hours again through the installed YearHours (none: no hours).
    void reload(const Sesja& sesja);
    // Nothing for a person not read (another year, or no source installed).
    std::optional<YearHours::Person> of(const QVariant& idOsoba) const;

    // "Godz. w roku", "Pensum" (the staff row's own, when withPensum) and
    // "Różnica" (hours − pensum: red above 0, blue below) for the rows of
    // `staff`. Once the hours were read, a person they did not list (added
    // since) has none: 0, as the next read will say; blank only when the
    // read failed or no source is installed. The columns read this object:
    // it must outlive the grid.
    QList<GridColumn> columns(const CachedDataset& staff, bool withPensum) const;

    // What one assignment adds to a person's year hours, as the statement
    // counts it: each form's hours times the course's coefficient of that
    // form, and the person's share of the course's lecture bonus.
    static double contribution(const CachedDataset& course, const AssignmentHours& hours);

    // Polish numbers, at most two decimals: "312,5", "+72,5", "-10".
    static QString number(double value);
    static QString signedNumber(double value);

private:
    QHash<qlonglong, YearHours::Person> persons_;
    bool read_ = false;
};
