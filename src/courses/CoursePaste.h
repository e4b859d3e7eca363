#pragma once

#include "data/DatasetTableModel.h"
#include "data/FieldDef.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

class Sesja;

// What the rows pasted from a spreadsheet are checked against: the texts the
// course grid shows for faculties and kinds of studies, the departments by
// name, the courses already there, and the course columns' limits.
struct CoursePasteLookups {
    QHash<QString, QVariant> faculties;   // skrot ("WEiI") → idWydzial
    QHash<QString, QVariant> kinds;       // kod ("s") → kod as stored
    QHash<QString, QVariant> departments; // opis → idZaklad (a department user: the own one only)
    QSet<QString> existing;               // duplicateKey of every course there
    QHash<QString, FieldDef> fields;      // the course dataset's fields by name

    // Code and semester of study, as duplicates are told: letter case and
    // surrounding blanks ignored.
    static QString duplicateKey(const QString& kod, int semestr);
    // Texts are matched without regard to letter case or surrounding blanks.
    static QString folded(const QString& text);
};

// One pasted row and what becomes of it.
struct PastedCourse {
    enum class Verdict { Create, Refused, Duplicate };
    int line = 0; // line of the pasted text, the titles being line 1
    Verdict verdict = Verdict::Refused;
    QString reason; // refused: "<column title>: <why>"; duplicate: what it repeats
    QString nazwa;
    QString kod;
    int semestr = 0;
    bool hasDepartment = false; // the row names its department (else the dialog's choice)
    // The new course's fields, as the new-course dialog fills them (Create only).
    QList<std::pair<QString, QVariant>> values;
};

// Rows of a study plan copied from a spreadsheet (tab-separated, the first
// line the column titles of the course grid) read into new courses of the
// Session's year, semester and faculty, with the new-course dialog's rules:
// total hours are hours per group times groups, the combined coefficient of
// a course with no pay conditions is 1, for lectures of more than 100
// students 1,2. A "godz. wypr." column gives the groups (a multiple of the
// hours); without it a form with hours has one group. A "Wspł." column must
// agree with the coefficient those rules give. "Stopień" (1, 2) and "Zakład"
// (the department's name) may be added; other titles are left out.
class CoursePaste {
public:
    static CoursePaste read(const QString& text, const QList<GridColumn>& gridColumns,
                            const CoursePasteLookups& lookups, const Sesja& sesja);

    // Lines and cells of tab-separated text as spreadsheets copy it: a cell
    // in double quotes may hold tabs, line breaks and doubled quotes; blank
    // lines are dropped.
    static QList<QStringList> splitTsv(const QString& text);

    // Set when nothing can be read (no title line); then there are no rows.
    QString error;
    QStringList ignoredTitles;
    QList<PastedCourse> rows;

    int count(PastedCourse::Verdict verdict) const;
};
