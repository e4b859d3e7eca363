/*
 * Turns parsed report JSON into in-memory tables for the engine: one pass finds the alias with the
 * most rows, a second builds and registers a source per alias, and the variables follow. Missing
 * or mistyped keys read as empty objects or arrays, giving empty data instead of an error.
 */
#include "JsonReportData.h"

#include "reports/engine/ReportEngine.h"
#include "reports/engine/data/MemoryDataSource.h"

#include <QJsonArray>

#include <memory>

namespace zep3::reports {

void loadReportJson(ReportEngine& engine, const QJsonObject& all, int rows)
{
    const QJsonObject aliases = all.value(QStringLiteral("aliases")).toObject();
    const auto rowsOf = [&](const QString& alias) {
        return aliases.value(alias).toObject().value(QStringLiteral("rows")).toArray().size();
    };
    QString largest;
    // The strict comparison keeps the first key on a tie, so just one dataset is resized.
    for (auto it = aliases.begin(); it != aliases.end(); ++it)
        if (largest.isEmpty() || rowsOf(it.key()) > rowsOf(largest))
            largest = it.key();
    for (auto it = aliases.begin(); it != aliases.end(); ++it) {
        const QJsonObject alias = it.value().toObject();
        QStringList columns;
        for (const QJsonValue& c : alias.value(QStringLiteral("columns")).toArray())
            columns << c.toString();
        auto data = std::make_shared<MemoryDataSource>(columns);
        const QJsonArray given = alias.value(QStringLiteral("rows")).toArray();
        // An empty dataset stays at zero rows, which keeps the modulo below from dividing by zero;
        // a `rows` below the given size cuts the largest dataset short.
        const qsizetype wanted = it.key() == largest && !given.isEmpty() ? rows : given.size();
        data->store().reserve(wanted);
        // With 3 given rows and 7 wanted, the indexes run 0, 1, 2, 0, 1, 2, 0.
        for (qsizetype r = 0; r < wanted; ++r)
            data->appendRow(given.at(r % given.size()).toArray().toVariantList());
        data->store().squeeze();
        engine.setDataSource(it.key(), data);
    }
    const QJsonObject variables = all.value(QStringLiteral("variables")).toObject();
    for (auto it = variables.begin(); it != variables.end(); ++it)
        engine.setVariable(it.key(), it.value().toVariant());
}

} // namespace zep3::reports
