#pragma once

#include <QHash>

class DatabaseConnection;

// The computed hours of a whole academic year (both semesters) of each
// person of a faculty, by person key, exactly as the faculty's statement of
// teaching counts them. The windows read it through
// the installed instance: the reports provide it, the main window installs it.
class YearHours {
public:
    struct Person {
        double hours = 0;  // computed hours of the year
        double pensum = 0; // the yearly duty as stored
    };
    virtual ~YearHours() = default;
    virtual QHash<qlonglong, Person> read(DatabaseConnection& connection, int idWydzial, int rok) = 0;

    // The installed instance, or null (no hours are shown).
    static YearHours* current();
    // Installs an instance (not owned); nullptr removes it.
    static void install(YearHours* hours);
};
