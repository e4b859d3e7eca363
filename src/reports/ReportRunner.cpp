/*
 * Carries out a report's queries one after another and gathers the rows under the aliases that the
 * template reads. Each query's SQL text comes from the program's resources, its parameters from
 * the run. The report's variables are filled in last, from the same parameters, and everything is
 * returned in memory.
 */
#include "reports/ReportRunner.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "reports/RunProgress.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

// Resources of a static library must be registered by hand (outside any
// namespace, as the macro declares a global function).
static void registerResources()
{
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(reports);
        done = true;
    }
}

QString ReportRunner::sqlOf(const ReportQuery& query)
{
    // Must come before the file is opened: until the resources are registered, the ":/" path is
    // not found.
    registerResources();
    QFile file(query.sqlResource());
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Brak zapytania %1 w programie.").arg(query.componentName));
    return QString::fromUtf8(file.readAll());
}

ReportData ReportRunner::run(const ReportDefinition& report, const ReportParameters& parameters,
                             RunProgress* progress)
{
    // The faculty, year and semester are present in every run; parDlaKogo and idOsoba join only
    // when the caller set them.
    QVariantMap values{{QStringLiteral("parWydzial"), parameters.parWydzial},
                       {QStringLiteral("parRok"), parameters.parRok},
                       {QStringLiteral("parSemestr"), parameters.parSemestr}};
    if (parameters.parDlaKogo)
        values.insert(QStringLiteral("parDlaKogo"), *parameters.parDlaKogo);
    if (parameters.idOsoba)
        values.insert(QStringLiteral("idOsoba"), *parameters.idOsoba);

    ReportData data;
    const int count = int(report.queries.size());
    for (int index = 0; index < count; ++index) {
        const ReportQuery& query = report.queries[index];
        // Counts from 0: for five queries the progress hears 0 to 4, each with a count of 5.
        if (progress)
            progress->queryStarting(index, count);
        // Holds just the names this query lists: one that lists parWydzial alone gets no year or
        // semester.
        QVariantMap bound;
        for (const QString& name : query.parameters)
            bound.insert(name, values.value(name));
        QSqlQuery q = connection_.select(sqlOf(query), bound);
        AliasData alias;
        alias.alias = query.alias;
        // Column names are taken before the first row is fetched, so an empty result still has its
        // columns. StatementYearHours looks columns up by name and depends on this.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            alias.columns << record.fieldName(i);
        while (q.next()) {
            QVector<QVariant> row(record.count());
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = q.value(i);
                // A database null still carries its column's type; storing a plain QVariant gives
                // every null the same form.
                row[i] = v.isNull() ? QVariant() : v;
            }
            alias.rows.push_back(std::move(row));
        }
        data.aliases << alias;
    }
    const QMap<QString, int> variables{{QStringLiteral("varRok"), parameters.parRok},
                                       {QStringLiteral("varSemestr"), parameters.parSemestr},
                                       {QStringLiteral("varWydzial"), parameters.parWydzial}};
    // The report decides which variables it gets; a name not in the map would be set to 0.
    for (const QString& name : report.variables)
        data.variables.insert(name, variables.value(name));
    return data;
}
