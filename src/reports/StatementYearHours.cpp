/*
 * Reads each person's hours for a whole year from the query under alias DBXQuery2 in the
 * catalogue's part B, run apart from its report. A second query supplies the persons who start at
 * 0, and the rows of the first then overwrite them. Without that part B query, or without its
 * expected columns, it throws ReportDefinitionError.
 */
#include "reports/StatementYearHours.h"

#include "data/DatabaseConnection.h"
#include "reports/ReportCatalog.h"
#include "reports/ReportDefinitionError.h"
#include "reports/ReportRunner.h"

#include <QSqlQuery>

QHash<qlonglong, YearHours::Person> StatementYearHours::read(DatabaseConnection& connection, int idWydzial, int rok)
{
    const ReportDefinition* partB = ReportCatalog::find(QStringLiteral("czesc-b"));
    const ReportQuery* person = nullptr;
    if (partB) {
        for (const ReportQuery& q : partB->queries) {
            if (q.alias == QLatin1String("DBXQuery2"))
                person = &q;
        }
    }
    if (!person)
        throw ReportDefinitionError(QStringLiteral("Brak zapytania osób raportu Część B."));
    // Only the person query runs, on the program's own connection.
    ReportDefinition yearHours;
    // partB needs no check of its own here, because person is set only when partB was found. No
    // template or variables are filled in, since the runner uses only the queries.
    yearHours.key = partB->key;
    yearHours.queries = {*person};
    ReportParameters parameters;
    parameters.parWydzial = idWydzial;
    parameters.parRok = rok;
    parameters.parSemestr = 1;
    ReportRunner runner(connection);
    const ReportData data = runner.run(yearHours, parameters);

    QHash<qlonglong, Person> hours;
    // Everybody the statement covers starts at 0 ...
    QSqlQuery covered = connection.select(
        QStringLiteral("SELECT o.idOsoba, o.pensum FROM osoba o INNER JOIN reportDlogicB g ON g.idTytul = o.tytul "
                       "AND g.idStanowisko = o.stanowisko WHERE o.rok = :rok AND o.idWydzial = :w"),
        {{QStringLiteral("rok"), QString::number(rok)}, {QStringLiteral("w"), idWydzial}});
    while (covered.next())
        hours.insert(covered.value(0).toLongLong(), Person{0.0, covered.value(1).toDouble()});
    // ... and those it lists have its year total.
    const AliasData* rows = data.alias(person->alias);
    // The match is case-sensitive: "idosoba" is not "idOsoba". A missing alias gives -1 for all
    // three, so it ends in the same error and rows is not null after the check.
    const int id = rows ? int(rows->columns.indexOf(QStringLiteral("idosoba"))) : -1;
    const int total = rows ? int(rows->columns.indexOf(QStringLiteral("wLGDOrok"))) : -1;
    const int pensum = rows ? int(rows->columns.indexOf(QStringLiteral("wPensum"))) : -1;
    if (id < 0 || total < 0 || pensum < 0)
        throw ReportDefinitionError(QStringLiteral("Zapytanie osób raportu Część B nie podaje godzin w roku."));
    // insert replaces an existing entry: a person put in with 0 hours and then listed with 250.5
    // ends with 250.5. A listed person absent from the first set is added.
    for (const auto& row : rows->rows)
        hours.insert(row[id].toLongLong(), Person{row[total].toDouble(), row[pensum].toDouble()});
    return hours;
}
