#pragma once

#include <QList>
#include <QString>

class ChangeHistoryWriter;
class DatabaseConnection;

// What to prepare: the faculty's records of one academic year copied into a
// later one, for the user who runs it.
struct NewYearOptions {
    int idWydzial = 0;
    int idUser = 0;
    int fromYear = 0;
    int toYear = 0;
    bool staff = true;
    bool winterCourses = true;
    bool summerCourses = true;
    bool assignments = true;
};

// One record of the source year as the preview lists it.
struct NewYearItem {
    qlonglong sourceId = 0;
    QString text;
};

// What a run would do, read without writing anything. A record that already
// exists in the target year (one match) is skipped and its match is used for
// the assignments; a record with several possible matches, or sharing its
// name with another record of the source year, is ambiguous: listed, never
// copied and never guessed.
struct NewYearPlan {
    QList<NewYearItem> personsToCreate, personsExisting, personsAmbiguous;
    QList<NewYearItem> coursesToCreate, coursesExisting, coursesAmbiguous;
    int assignmentsToCreate = 0;
    int assignmentsExisting = 0;
    // Assignments whose person or course has no single match in the target
    // year (not ticked, ambiguous, or a person of another faculty).
    int assignmentsWithoutMatch = 0;
};

// The rows a run wrote.
struct NewYearResult {
    int personsCreated = 0;
    int coursesCreated = 0;
    int assignmentsCreated = 0;
};

// Copies a faculty's staff, courses and their assignments from one academic
// year into a later one. Persons are matched by first name, surname and
// department; courses by winter/summer, code, semester of study and name.
// Only new rows are inserted; no existing row of any faculty is changed.
// New persons keep their duty and remarks but start the year with no
// absences and no irregular duties; new courses keep every planned value,
// multiplier and coefficient. The assignments are remapped onto the new
// keys the database gives.
class NewAcademicYear {
public:
    // With a history writer, every record created is in the change history
    // as a copy of the new year (in the same transaction).
    NewAcademicYear(DatabaseConnection& connection, NewYearOptions options, ChangeHistoryWriter* history = nullptr);

    // Throws DatasetError on options that make no sense (a target year not
    // after the source) and DatabaseError when a read fails.
    NewYearPlan plan() const;
    // Writes the plan in one transaction: everything or, on any error
    // (thrown on), nothing.
    NewYearResult create();

private:
    struct Work;
    Work prepare() const;

    DatabaseConnection& connection_;
    NewYearOptions options_;
    ChangeHistoryWriter* history_;
};
