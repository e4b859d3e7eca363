/*
 * Runs a single query through the report runner, without a catalogue entry or layout, and turns
 * its rows into a hash from person id to hours and pensum. The definition is assembled on the
 * spot, with faculty and year as the parameters the query names.
 */
#include "reports/page/StatementYearHours.h"

#include "data/DatabaseConnection.h"
#include "reports/run/ReportDefinitionError.h"
#include "reports/run/ReportRunner.h"

QHash<qlonglong, YearHours::Person> StatementYearHours::read(DatabaseConnection& connection, int idWydzial, int rok)
{
    ReportDefinition yearHours;
    yearHours.key = QStringLiteral("godziny-w-roku");
    yearHours.queries = {{QStringLiteral("PersonYearHours"), QStringLiteral("DBXQuery1"),
                          {QStringLiteral("parRok"), QStringLiteral("parWydzial")}}};
    ReportParameters parameters;
    parameters.parWydzial = idWydzial;
    parameters.parRok = rok;
    ReportRunner runner(connection);
    const ReportData data = runner.run(yearHours, parameters);

    const AliasData* rows = data.alias(QStringLiteral("DBXQuery1"));
    // A missing alias and a missing column both end as -1, so one test below stops either before
    // row[-1] is read.
    const int id = rows ? int(rows->columns.indexOf(QStringLiteral("idosoba"))) : -1;
    const int total = rows ? int(rows->columns.indexOf(QStringLiteral("godzinyRok"))) : -1;
    const int pensum = rows ? int(rows->columns.indexOf(QStringLiteral("pensum"))) : -1;
    if (id < 0 || total < 0 || pensum < 0)
        throw ReportDefinitionError(QStringLiteral("Zapytanie godzin w roku nie podaje osób, godzin i pensum."));
    QHash<qlonglong, Person> hours;
    // insert() replaces: of two rows for one person the later stays. No rows give an empty hash.
    for (const auto& row : rows->rows)
        hours.insert(row[id].toLongLong(), Person{row[total].toDouble(), row[pensum].toDouble()});
    return hours;
}
