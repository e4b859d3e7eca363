/*
 * Keeps a query's rows in a shared column store and turns a run's data into JSON. Copies of
 * AliasRows point to one store; the changing calls go through own(), which splits off a private
 * copy first if the store has another holder. Lookup and toJson() just read.
 */
#include "reports/run/ReportData.h"

#include "reports/engine/expr/Value.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using zep3::reports::ColumnStore;
using zep3::reports::Value;

namespace {

QJsonValue jsonOf(const QVariant& v)
{
    switch (Value::kindOf(v)) {
    case Value::Kind::Null:
        // Leaves the switch for the return at the end, so NULL becomes JSON null and not an empty
        // text.
        break;
    case Value::Kind::Bool:
        return QJsonValue(v.toBool());
    case Value::Kind::Int:
        return QJsonValue(v.toLongLong());
    case Value::Kind::Double:
        return QJsonValue(v.toDouble());
    case Value::Kind::DateTime:
        return QJsonValue(v.toDateTime().toString(Qt::ISODate));
    case Value::Kind::Date:
    case Value::Kind::Text:
        return QJsonValue(v.toString());
    }
    return QJsonValue::Null;
}

} // namespace

AliasRows::AliasRows() : store_(std::make_shared<ColumnStore>()) {}

AliasRows::AliasRows(std::initializer_list<QVariantList> rows) : AliasRows()
{
    for (const QVariantList& row : rows)
        push_back(row);
}

ColumnStore& AliasRows::own()
{
    // With a count of 2 or more, another AliasRows would see the change, so this one moves to a
    // clone. Row and Iterator objects taken earlier keep pointing to the former store.
    if (store_.use_count() > 1)
        store_ = std::make_shared<ColumnStore>(*store_);
    return *store_;
}

void AliasRows::reserve(qsizetype rows) { own().reserve(rows); }

void AliasRows::append(const QVariant* cells, qsizetype count) { own().appendRow(cells, count); }

void AliasRows::squeeze() { own().squeeze(); }

const AliasData* ReportData::alias(const QString& name) const
{
    for (const AliasData& a : aliases) {
        if (a.alias == name)
            return &a;
    }
    return nullptr;
}

QByteArray ReportData::toJson() const
{
    // JSON objects hold one value per key: if two aliases had the same name, the later one would
    // replace the earlier.
    QJsonObject vars;
    for (auto it = variables.begin(); it != variables.end(); ++it)
        vars.insert(it.key(), it.value());
    QJsonObject all;
    for (const AliasData& a : aliases) {
        const ColumnStore& store = a.rows.store();
        QJsonArray rows;
        for (int r = 0; r < store.rowCount(); ++r) {
            QJsonArray cells;
            for (int c = 0; c < a.columns.size(); ++c)
                cells.append(jsonOf(store.value(r, c)));
            rows.append(cells);
        }
        all.insert(a.alias, QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(a.columns)},
                                        {QStringLiteral("rows"), rows}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("variables"), vars}, {QStringLiteral("aliases"), all}})
        .toJson(QJsonDocument::Indented);
}
