#include "data/SqlDatasetProvider.h"

#include "data/ChangeHistoryWriter.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/FieldValue.h"
#include "data/RefusalText.h"

#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

namespace {

FieldType typeOf(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
        return FieldType::Integer;
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Float:
        return FieldType::Single;
    case QMetaType::Double:
        return FieldType::Double;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Bytes;
    default:
        return FieldType::String;
    }
}

QString quoted(const QString& identifier)
{
    QString name = identifier;
    return u'`' + name.replace(u'`', QStringLiteral("``")) + u'`';
}

QString parameterName(int i) { return QStringLiteral("p%1").arg(i); }

} // namespace

SqlDatasetProvider::SqlDatasetProvider(DatabaseConnection& connection, const QString& statement, WriteRules rules)
    : connection_(connection), statement_(statement), rules_(std::move(rules))
{
}

DatasetProvider::Rows SqlDatasetProvider::read(const QVariantMap& params)
{
    QueryRows read = connection_.readAll(statement_, params);
    Rows rows;
    const QSqlRecord& record = read.record;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        FieldDef def;
        def.name = f.name();
        def.type = typeOf(f.metaType());
        def.size = f.length() > 0 ? int(f.length()) : 0;
        rows.fields << def;
    }
    if (!rules_.table.isEmpty())
        applyColumnLimits(rows.fields);
    rows.values = std::move(read.rows);
    for (QVector<QVariant>& values : rows.values) {
        for (int i = 0; i < values.size(); ++i) {
            QVariant& v = values[i];
            if (v.isValid())
                v = toFieldValue(rows.fields[i], v);
        }
    }
    return rows;
}

void SqlDatasetProvider::applyColumnLimits(QList<FieldDef>& fields)
{
    if (!limits_) {
        QHash<QString, ColumnLimit> limits;
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT column_name, data_type, column_type, character_maximum_length, numeric_precision, "
                           "numeric_scale FROM information_schema.columns "
                           "WHERE table_schema = DATABASE() AND table_name = :table"),
            {{QStringLiteral("table"), rules_.table}});
        while (q.next()) {
            ColumnLimit limit;
            const QString type = q.value(1).toString().toLower();
            const bool isUnsigned = q.value(2).toString().contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
            static const QHash<QString, int> integerBits = {{QStringLiteral("tinyint"), 8},
                                                           {QStringLiteral("smallint"), 16},
                                                           {QStringLiteral("mediumint"), 24},
                                                           {QStringLiteral("int"), 32},
                                                           {QStringLiteral("bigint"), 53}}; // what a double holds exactly
            if (type.contains(QLatin1String("char")) || type.contains(QLatin1String("text"))) {
                limit.length = q.value(3).toInt();
            } else if (integerBits.contains(type)) {
                const int bits = integerBits.value(type);
                const double span = std::ldexp(1.0, isUnsigned ? bits : bits - 1);
                limit.minimum = isUnsigned ? 0.0 : -span;
                limit.maximum = span - 1;
            } else if (type == QLatin1String("decimal")) {
                const int precision = q.value(4).toInt(), scale = q.value(5).toInt();
                const double top = std::pow(10.0, precision - scale) - std::pow(10.0, -scale);
                limit.minimum = isUnsigned ? 0.0 : -top;
                limit.maximum = top;
            }
            limits.insert(q.value(0).toString().toLower(), limit);
        }
        limits_ = limits;
    }
    for (FieldDef& f : fields) {
        const auto it = limits_->constFind(f.name.toLower());
        if (it == limits_->constEnd())
            continue;
        if (it->length > 0)
            f.size = it->length;
        f.minimum = it->minimum;
        f.maximum = it->maximum;
    }
}

bool WriteRules::writes(const FieldDef& field) const
{
    if (field.calculated || field.hidden)
        return false;
    if (!writableColumns.isEmpty())
        return writableColumns.contains(field.name, Qt::CaseInsensitive);
    return !notWritten.contains(field.name, Qt::CaseInsensitive);
}

bool SqlDatasetProvider::isWritable(const FieldDef& field) const { return rules_.writes(field); }

// Writes one change; returns the rows it matched (-1 when nothing needed writing).
int SqlDatasetProvider::write(const QList<FieldDef>& fields, Change& change)
{
    QVariantMap params;
    const auto bind = [&params](const QVariant& v) {
        const QString name = parameterName(int(params.size()));
        params.insert(name, v);
        return u':' + name;
    };
    const auto indexOf = [&fields](const QString& name) {
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        throw DatabaseError(QStringLiteral("Brak kolumny %1 potrzebnej do zapisu.").arg(name));
    };
    const auto whereKeys = [&] {
        QStringList conditions;
        for (const QString& key : rules_.keyColumns)
            conditions << quoted(key) + QStringLiteral(" <=> ") + bind(change.original[indexOf(key)]);
        return conditions.join(QStringLiteral(" AND "));
    };

    switch (change.kind) {
    case ChangeKind::Insert: {
        QStringList columns, values;
        for (int i = 0; i < fields.size(); ++i) {
            // Columns left null take the database's default.
            if (isWritable(fields[i]) && !isNullValue(change.values[i])) {
                columns << quoted(fields[i].name);
                values << bind(change.values[i]);
            }
        }
        const QVariant generated = connection_.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                          .arg(quoted(rules_.table), columns.join(u','),
                                                               values.join(u',')),
                                                      params);
        // The row learns its key now, so it can be edited or deleted again
        // without a refresh; the key is the server's, not the highest id.
        if (!rules_.generatedKey.isEmpty()) {
            const int k = indexOf(rules_.generatedKey);
            if (isNullValue(change.values[k]) && !isNullValue(generated))
                change.values[k] = toFieldValue(fields[k], generated);
        }
        return 1;
    }
    case ChangeKind::Update: {
        QStringList assignments;
        for (int i = 0; i < fields.size(); ++i) {
            if (isWritable(fields[i]) && !sameFieldValue(change.values[i], change.original[i]))
                assignments << quoted(fields[i].name) + QStringLiteral(" = ") + bind(change.values[i]);
        }
        if (assignments.isEmpty())
            return -1;
        const QString set = assignments.join(QStringLiteral(", "));
        QString where = whereKeys();
        for (const QStringList& group : rules_.consistentColumns) {
            bool touched = false;
            for (const QString& column : group) {
                const int i = indexOf(column);
                touched = touched || (isWritable(fields[i]) && !sameFieldValue(change.values[i], change.original[i]));
            }
            if (!touched)
                continue;
            for (const QString& column : group) {
                const int i = indexOf(column);
                const QString was = bind(change.original[i]);
                // A FLOAT column reads back through six significant digits:
                // "unchanged" allows that rounding, never a changed tick.
                const bool real = fields[i].type == FieldType::Single || fields[i].type == FieldType::Double;
                where += real ? QStringLiteral(" AND (%1 <=> %2 OR ABS(%1 - %2) <= 1e-5 * ABS(%2))").arg(quoted(column), was)
                              : QStringLiteral(" AND %1 <=> %2").arg(quoted(column), was);
            }
        }
        return connection_.execute(
            QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(rules_.table), set, where), params);
    }
    case ChangeKind::Delete:
        return connection_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(rules_.table), whereKeys()),
                                   params);
    }
    return -1;
}

void SqlDatasetProvider::apply(const QList<FieldDef>& fields, std::vector<Change>& changes)
{
    if (rules_.table.isEmpty())
        throw Refusal{0, QStringLiteral("Tych danych nie można zapisywać."), 0};
    int at = 0;
    bool rowNotFound = false;
    // History kept for a save that did not commit is never written later.
    struct Forget {
        ChangeHistoryWriter* history;
        ~Forget()
        {
            if (history)
                history->discard();
        }
    } forget{history_};
    try {
        Transaction transaction(connection_);
        for (; at < int(changes.size()); ++at) {
            const int matched = write(fields, changes[at]);
            if (matched == 0) {
                rowNotFound = true;
                throw DatabaseError(QStringLiteral(
                    "Nie zapisano zmian: rekord tabeli %1 został w międzyczasie zmieniony lub usunięty przez "
                    "innego użytkownika. Tę zmianę wycofano; pozostałe zmiany można zapisać ponownie.")
                                        .arg(rules_.table));
            }
            if (history_ && matched > 0)
                history_->record(rules_, fields, changes[at]);
        }
        at = int(changes.size()) - 1;
        if (history_)
            history_->flush();
        transaction.commit();
    } catch (const CommitOutcomeUnknown& e) {
        throw Refusal{at, e.message(), e.nativeCode(), false, true};
    } catch (const DatabaseError& e) {
        QString message = refusalText(e, fields);
        // Rolled back by now: the history says who changed the row meanwhile.
        if (rowNotFound && history_)
            message += u'\n' + history_->lastChangeText(rules_, fields, changes[size_t(at)]);
        throw Refusal{at, message, e.nativeCode(), rowNotFound};
    }
}
