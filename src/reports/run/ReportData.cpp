#include "reports/run/ReportData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QJsonValue jsonOf(const QVariant& v)
{
    if (!v.isValid() || (v.typeId() != QMetaType::QString && v.isNull()))
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::SChar:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QJsonValue(v.toDouble());
    case QMetaType::Bool:
        return QJsonValue(v.toBool());
    case QMetaType::QDateTime:
        return QJsonValue(v.toDateTime().toString(Qt::ISODate));
    default:
        return QJsonValue(v.toString());
    }
}

} // namespace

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
    QJsonObject vars;
    for (auto it = variables.begin(); it != variables.end(); ++it)
        vars.insert(it.key(), it.value());
    QJsonObject all;
    for (const AliasData& a : aliases) {
        QJsonArray rows;
        for (const auto& row : a.rows) {
            QJsonArray cells;
            for (const QVariant& v : row)
                cells.append(jsonOf(v));
            rows.append(cells);
        }
        all.insert(a.alias, QJsonObject{{QStringLiteral("columns"), QJsonArray::fromStringList(a.columns)},
                                        {QStringLiteral("rows"), rows}});
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("variables"), vars}, {QStringLiteral("aliases"), all}})
        .toJson(QJsonDocument::Indented);
}
