/*
 * Runs a report's queries in order and gathers their rows and the template's variables. run()
 * drops the previous run's own connection, resolves bindings and SQL texts for the whole report,
 * then executes the queries on either a separate connection or the shared one. A separate
 * connection outlives run() and is closed by endRun() or the next run. Definition faults surface
 * as ReportDefinitionError, a missing SQL text as DatabaseError.
 */
#include "reports/run/ReportRunner.h"

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "reports/run/ReportDefinitionError.h"
#include "reports/run/ReportSql.h"
#include "reports/run/RunProgress.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The two optional values are left out when unset, not inserted as NULL. bindingsOf() can then
// tell a value the run did not supply and refuse it for a required parameter.
QVariantMap runValuesOf(const ReportParameters& parameters)
{
    QVariantMap values{{QStringLiteral("parWydzial"), parameters.parWydzial},
                       {QStringLiteral("parRok"), parameters.parRok},
                       {QStringLiteral("parSemestr"), parameters.parSemestr}};
    if (parameters.parDlaKogo)
        values.insert(QStringLiteral("parDlaKogo"), *parameters.parDlaKogo);
    if (parameters.idOsoba)
        values.insert(QStringLiteral("idOsoba"), *parameters.idOsoba);
    return values;
}

} // namespace

ReportRunner::ReportRunner(DatabaseConnection& connection) : connection_(connection) {}

ReportRunner::~ReportRunner() = default;

QString ReportRunner::sqlOf(const ReportQuery& query)
{
    const std::optional<QString> text = ReportSql::load(query.sqlTextName());
    // The message names the component, though the text sought may be a shared one under another
    // name.
    if (!text)
        throw DatabaseError(QStringLiteral("Brak zapytania %1 w programie.").arg(query.componentName));
    return *text;
}

QVariantMap ReportRunner::bindingsOf(const ReportDefinition& report, const ReportQuery& query,
                                     const QVariantMap& runValues)
{
    QVariantMap bound = query.fixedParameters;
    auto bindRun = [&](const QString& name, bool optional) {
        // The map grows as names are bound, so this also catches a name repeated within or between
        // the run and optional lists.
        if (bound.contains(name))
            throw ReportDefinitionError(
                QStringLiteral("Raport „%1”: zapytanie %2 podaje parametr %3 dwa razy (stały i z uruchomienia).")
                    .arg(report.key, query.componentName, name));
        // For "osobowy" with no person chosen, the second query binds parWydzial, parRok and
        // parSemestr from the run and idOsoba as NULL.
        const auto value = runValues.constFind(name);
        if (value != runValues.constEnd())
            bound.insert(name, *value);
        else if (optional)
            bound.insert(name, QVariant());
        else
            throw ReportDefinitionError(
                QStringLiteral("Raport „%1”: zapytanie %2 wymaga parametru %3, którego to uruchomienie nie podaje.")
                    .arg(report.key, query.componentName, name));
    };
    for (const QString& name : query.parameters)
        bindRun(name, false);
    for (const QString& name : query.optionalParameters)
        bindRun(name, true);
    return bound;
}

void ReportRunner::endRun() { own_.reset(); }

ReportData ReportRunner::run(const ReportDefinition& report, const ReportParameters& parameters,
                             RunProgress* progress)
{
    // Must come before a new connection is made: the assignment to own_ below builds the new
    // object before releasing the old, and both would have the same connection name.
    endRun();
    const QVariantMap values = runValuesOf(parameters);
    // Every query's bindings and text are checked before the first one runs,
    // so a faulty definition never leaves a half-done run behind.
    QList<QVariantMap> bindings;
    QStringList texts;
    // Fills both lists in step with report.queries, so one index fits all three in the loop that
    // runs them.
    for (const ReportQuery& query : report.queries) {
        bindings << bindingsOf(report, query, values);
        texts << sqlOf(query);
    }

    // Not opened here: DatabaseConnection opens (and sets up its session) on
    // the first statement.
    if (report.ownConnection)
        own_ = std::make_unique<DatabaseConnection>(connection_.settings(), QStringLiteral("SQLConnectionRaporty"));
    // own_ was cleared above, so it is set here just for a report that asks for its own
    // connection.
    DatabaseConnection& connection = own_ ? *own_ : connection_;

    ReportData data;
    const int count = int(report.queries.size());
    for (int index = 0; index < count; ++index) {
        const ReportQuery& query = report.queries[index];
        if (progress)
            progress->queryStarting(index, count);
        QSqlQuery q = connection.select(texts[index], bindings[index]);
        AliasData alias;
        alias.alias = query.alias;
        // Column names come from the record, not from the rows, so a query that returns nothing
        // still delivers its columns.
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            alias.columns << record.fieldName(i);
        // size() is -1 when the driver cannot tell the row count; the rows are then appended
        // without reserving.
        if (q.size() > 0)
            alias.rows.reserve(q.size());
        // One buffer serves all rows of the query and is overwritten for the next.
        QVector<QVariant> row(record.count());
        while (q.next()) {
            for (int i = 0; i < record.count(); ++i)
                row[i] = q.value(i);
            alias.rows.append(row.constData(), row.size());
        }
        // Done before the alias is copied into the result: while it is the store's sole holder,
        // own() has no need to clone the cells.
        alias.rows.squeeze();
        data.aliases << alias;
    }
    // The variables a definition may name. A report receives those in its list, and a name not
    // found here gets 0.
    const QMap<QString, int> variables{{QStringLiteral("varRok"), parameters.parRok},
                                       {QStringLiteral("varSemestr"), parameters.parSemestr},
                                       {QStringLiteral("varWydzial"), parameters.parWydzial}};
    for (const QString& name : report.variables)
        data.variables.insert(name, variables.value(name));
    return data;
}
