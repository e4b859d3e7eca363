/*
 * Reads a dataset through one SQL statement and writes its logged changes back to a single table.
 * read() derives the field definitions from the result, narrows them by the table's column limits
 * and converts the values to match. apply() works out a Plan once, then applyOnce() runs all
 * changes in one transaction, in log order. When the key allows it, runs of identical statements
 * are first sent together; if that attempt is refused, the whole save is repeated one change at a
 * time, so that the failing change can be named. Failures leave as a Refusal carrying the change's
 * index.
 */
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
    // long has 32 bits on some platforms and 64 on others, so it is treated as the larger type.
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
    // replace() alters the string it is called on, hence the copy. A backtick inside the name is
    // doubled so that it does not end the identifier early.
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
    // The values come last because each is converted by the definition of its field, which has to
    // be complete by now. Invalid values are left as they are.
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
    // The limits are queried on the first read and reused by later ones, so a column altered in
    // the meantime keeps its old limits in this provider.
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
                // A signed tinyint has 8 bits, so span is 2^7 = 128 and the range is -128 to 127;
                // unsigned, span is 256 and the range 0 to 255.
                const double span = std::ldexp(1.0, isUnsigned ? bits : bits - 1);
                limit.minimum = isUnsigned ? 0.0 : -span;
                limit.maximum = span - 1;
            } else if (type == QLatin1String("decimal")) {
                const int precision = q.value(4).toInt(), scale = q.value(5).toInt();
                // The largest value with all digits nine: decimal(10,2) gives 10^8 - 0.01 =
                // 99999999.99.
                const double top = std::pow(10.0, precision - scale) - std::pow(10.0, -scale);
                limit.minimum = isUnsigned ? 0.0 : -top;
                limit.maximum = top;
            }
            // Lower-case keys match the lower-case lookup below. Types handled by no branch are
            // stored with the limit's initial values.
            limits.insert(q.value(0).toString().toLower(), limit);
        }
        limits_ = limits;
    }
    for (FieldDef& f : fields) {
        // Matching is by name alone. A result column the table does not have, such as one computed
        // by the statement, keeps what the driver reported.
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
    // A non-empty writableColumns is the complete list and notWritten is then not consulted;
    // without it, every field is written except those in notWritten.
    if (!writableColumns.isEmpty())
        return writableColumns.contains(field.name, Qt::CaseInsensitive);
    return !notWritten.contains(field.name, Qt::CaseInsensitive);
}

bool SqlDatasetProvider::isWritable(const FieldDef& field) const { return rules_.writes(field); }

// What a save needs to know of the fields, worked out once per save: which
// fields it writes, where the key and the columns that hold together are.
struct SqlDatasetProvider::Plan {
    // One entry per field, at the same index as in the field list.
    std::vector<bool> writable;
    QList<std::pair<QString, int>> keys; // -1: the field is missing
    // Each group lists columns with their field index. Changing one of them requires the whole
    // group to be as it was read.
    QList<QList<std::pair<QString, int>>> groups;
    // Stays -1 when the rules name no generated key or the dataset lacks its field.
    int generated = -1;
    // The key is the generated one alone: a statement finds one row at most.
    bool uniqueKey = false;
};

// A statement and its values, as one change writes it.
struct SqlDatasetProvider::Statement {
    QString text;
    QVariantMap params;
    bool isEmpty() const { return text.isEmpty(); }

    QString bind(const QVariant& v)
    {
        // Numbering by the count so far gives p0, p1 and so on. Two changes that bind the same
        // things in the same order therefore get identical text, which is what lets applyOnce()
        // send them together.
        const QString name = parameterName(int(params.size()));
        params.insert(name, v);
        return u':' + name;
    }
};


namespace {

int fieldIndex(const QList<FieldDef>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int required(const std::pair<QString, int>& column)
{
    // planOf() only records a missing column; the error is raised here, once a statement really
    // needs it.
    if (column.second < 0)
        throw DatabaseError(QStringLiteral("Brak kolumny %1 potrzebnej do zapisu.").arg(column.first));
    return column.second;
}

} // namespace

SqlDatasetProvider::Plan SqlDatasetProvider::planOf(const QList<FieldDef>& fields) const
{
    Plan plan;
    plan.writable.resize(size_t(fields.size()));
    for (int i = 0; i < fields.size(); ++i)
        plan.writable[size_t(i)] = isWritable(fields[i]);
    for (const QString& key : rules_.keyColumns)
        plan.keys.append({key, fieldIndex(fields, key)});
    for (const QStringList& group : rules_.consistentColumns) {
        QList<std::pair<QString, int>> columns;
        for (const QString& column : group)
            columns.append({column, fieldIndex(fields, column)});
        plan.groups.append(columns);
    }
    if (!rules_.generatedKey.isEmpty())
        plan.generated = fieldIndex(fields, rules_.generatedKey);
    // The sum of matched rows proves that each change found its row only if no statement can match
    // two. This flag is what allows writing together.
    plan.uniqueKey = rules_.keyColumns.size() == 1 && !rules_.generatedKey.isEmpty()
                     && rules_.keyColumns.first().compare(rules_.generatedKey, Qt::CaseInsensitive) == 0;
    return plan;
}

// The UPDATE or DELETE of one change; empty when nothing needs writing.
SqlDatasetProvider::Statement SqlDatasetProvider::updateOrDelete(const Plan& plan, const QList<FieldDef>& fields,
                                                                 const Change& change) const
{
    const WriteRules& rules = rules_;
    Statement st;
    const QVector<QVariant>& values = change.values;
    const QVector<QVariant>& original = change.original;
    const auto whereKeys = [&] {
        QStringList conditions;
        // The key is compared with the value read, not the current one, so an edited key still
        // finds its row. The null-safe operator also matches a null key, which a plain equals sign
        // would not.
        for (const auto& key : plan.keys)
            conditions << quoted(key.first) + QStringLiteral(" <=> ") + st.bind(original[required(key)]);
        return conditions.join(QStringLiteral(" AND "));
    };
    if (change.kind == ChangeKind::Delete) {
        st.text = QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoted(rules.table), whereKeys());
        return st;
    }
    const auto changed = [&](int i) {
        // A column that is not writable never counts as changed, whatever its values are.
        return plan.writable[size_t(i)] && !sameFieldValue(values[i], original[i]);
    };
    QStringList assignments;
    for (int i = 0; i < fields.size(); ++i) {
        if (changed(i))
            assignments << quoted(fields[i].name) + QStringLiteral(" = ") + st.bind(values[i]);
    }
    // An edit that ended with its original values, or touched only unwritable fields, produces no
    // statement; write() reports it as -1, which is not the same as finding no row.
    if (assignments.isEmpty())
        return {};
    const QString set = assignments.join(QStringLiteral(", "));
    QString where = whereKeys();
    // If a group holds columns A and B and the user changed A, the row must still have the B that
    // was read. Someone else's change to B then makes the update match nothing. Columns outside
    // the groups are not checked, and since SET names just the changed columns, another user's
    // value in them survives.
    for (const auto& group : plan.groups) {
        bool touched = false;
        for (const auto& column : group)
            touched = touched || changed(required(column));
        if (!touched)
            continue;
        for (const auto& column : group) {
            const int i = required(column);
            // Bound once, though the condition for real numbers uses the placeholder three times.
            // With an old value of 2.5 the tolerance is 0.000025; with 0 it is nothing, so just an
            // exact match passes.
            const QString was = st.bind(original[i]);
            // A FLOAT column reads back through six significant digits:
            // "unchanged" allows that rounding, never a changed tick.
            const bool real = fields[i].type == FieldType::Single || fields[i].type == FieldType::Double;
            where += real ? QStringLiteral(" AND (%1 <=> %2 OR ABS(%1 - %2) <= 1e-5 * ABS(%2))").arg(quoted(column.first), was)
                          : QStringLiteral(" AND %1 <=> %2").arg(quoted(column.first), was);
        }
    }
    // The three arguments go into one arg() call, which substitutes them in a single pass; chained
    // calls would also replace a percent sign and digit found inside a column name.
    st.text = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quoted(rules.table), set, where);
    return st;
}

// Writes one change; returns the rows it matched (-1 when nothing needed writing).
int SqlDatasetProvider::write(const Plan& plan, const QList<FieldDef>& fields, Change& change)
{
    if (change.kind != ChangeKind::Insert) {
        const Statement st = updateOrDelete(plan, fields, change);
        return st.isEmpty() ? -1 : connection_.execute(st.text, st.params);
    }
    Statement st;
    QStringList columns, values;
    for (int i = 0; i < fields.size(); ++i) {
        // Columns left null take the database's default.
        if (plan.writable[size_t(i)] && !isNullValue(change.values[i])) {
            columns << quoted(fields[i].name);
            values << st.bind(change.values[i]);
        }
    }
    // With every writable value null both lists are empty, and MySQL accepts the empty column and
    // value lists as a row of defaults.
    const QVariant generated = connection_.insert(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                      .arg(quoted(rules_.table), columns.join(u','), values.join(u',')),
                                                  st.params);
    // The row learns its key now, so it can be edited or deleted again
    // without a refresh; the key is the server's, not the highest id.
    if (!rules_.generatedKey.isEmpty()) {
        const int k = required({rules_.generatedKey, plan.generated});
        // A key the caller supplied is kept; the generated one fills in a null key only. This
        // alters the caller's change, which is how the new key gets back to the store.
        if (isNullValue(change.values[k]) && !isNullValue(generated))
            change.values[k] = toFieldValue(fields[k], generated);
    }
    return 1;
}

namespace {

// Changes written together found fewer rows than there were changes, or the
// server refused one of them: the save is rolled back and made again change
// by change, which names the change and says what happened to it.
struct WrittenTogetherRefused {};

// Consecutive changes of one statement text are written together, up to this many.
constexpr size_t changesPerArray = 2048;

} // namespace

void SqlDatasetProvider::apply(const QList<FieldDef>& fields, std::vector<Change>& changes)
{
    if (rules_.table.isEmpty())
        throw Refusal{0, QStringLiteral("Tych danych nie można zapisywać."), 0};
    const Plan plan = planOf(fields);
    // A single change gains nothing from the joint attempt, so it goes straight to the one-by-one
    // path.
    if (plan.uniqueKey && changes.size() > 1) {
        const std::vector<Change> asLogged = changes; // the keys inserts learn are the retry's own
        try {
            applyOnce(plan, fields, changes, true);
            return;
        } catch (const WrittenTogetherRefused&) {
            // The joint attempt has been rolled back, so keys its inserts received belong to no
            // row. Left in place they would be written as explicit values by the second attempt.
            changes = asLogged;
        }
    }
    applyOnce(plan, fields, changes, false);
}

void SqlDatasetProvider::applyOnce(const Plan& plan, const QList<FieldDef>& fields, std::vector<Change>& changes,
                                   bool together)
{
    // Declared outside the try block because the handlers report the index of the change being
    // written when the error came.
    int at = 0;
    bool rowNotFound = false;
    // History kept for a save that did not commit is never written later.
    struct Forget {
        ChangeHistoryWriter* history;
        ~Forget()
        {
            // Runs on every way out, including success, where flush() has already been called.
            if (history)
                history->discard();
        }
    } forget{history_};
    try {
        Transaction transaction(connection_);
        while (at < int(changes.size())) {
            Change& change = changes[size_t(at)];
            if (together && change.kind != ChangeKind::Insert) {
                // this change and the following ones of the same statement text, in one go
                Statement first = updateOrDelete(plan, fields, change);
                // Collects the parameters of consecutive changes with the same text. For three
                // edits of one column followed by two deletes, the first pass sends 3 rows and the
                // next 2. Inserts are left out, since each has to learn its own key.
                std::vector<QVariantMap> rows;
                int end = at + 1;
                if (!first.isEmpty()) {
                    rows.push_back(std::move(first.params));
                    while (end < int(changes.size()) && rows.size() < changesPerArray
                           && changes[size_t(end)].kind != ChangeKind::Insert) {
                        Statement next = updateOrDelete(plan, fields, changes[size_t(end)]);
                        // A change with nothing to write has empty text, so it ends the run too
                        // and is passed over on its own later.
                        if (next.text != first.text)
                            break;
                        rows.push_back(std::move(next.params));
                        ++end;
                    }
                }
                // A lone statement falls through to write(), which builds it again; the parameters
                // in first have been moved away by then.
                if (rows.size() > 1) {
                    long long matched = 0;
                    try {
                        matched = connection_.executeMany(first.text, rows);
                    } catch (const DatabaseError& e) {
                        // A value refused is refused again change by change;
                        // a lost link, a deadlock or a lock waited for too
                        // long ended the whole save, which is reported as is.
                        const int code = e.nativeCode();
                        if (e.isLinkLost() || code == 1213 || code == 1205 || code == 1047
                            || !connection_.inTransaction())
                            throw;
                        // Not a DatabaseError, so it passes both handlers below and reaches
                        // apply(), with the transaction and the kept history dropped on the way.
                        throw WrittenTogetherRefused{};
                    }
                    // Only the total is known: 2 matched out of 3 does not tell which row was
                    // missing, so the changes are retried singly.
                    if (matched != (long long)rows.size())
                        throw WrittenTogetherRefused{};
                    for (int i = at; i < end; ++i) {
                        if (history_)
                            history_->record(rules_, fields, changes[size_t(i)]);
                    }
                    at = end;
                    continue;
                }
            }
            const int matched = write(plan, fields, change);
            // Zero means the key or a checked group no longer matches. The -1 of a change with
            // nothing to write is let through.
            if (matched == 0) {
                rowNotFound = true;
                throw DatabaseError(QStringLiteral(
                    "Nie zapisano zmian: rekord tabeli %1 został w międzyczasie zmieniony lub usunięty przez "
                    "innego użytkownika. Tę zmianę wycofano; pozostałe zmiany można zapisać ponownie.")
                                        .arg(rules_.table));
            }
            // Recorded after the write, so an inserted row already has its generated key.
            if (history_ && matched > 0)
                history_->record(rules_, fields, change);
            ++at;
        }
        // Every change is written by now, so a failure in flush() or commit() is reported against
        // the last one. Flushing before the commit lets a database error in the history refuse the
        // whole save.
        at = int(changes.size()) - 1;
        if (history_)
            history_->flush();
        transaction.commit();
    } catch (const CommitOutcomeUnknown& e) {
        // The server may or may not have kept the changes, so this case is flagged separately from
        // a plain refusal.
        throw Refusal{at, e.message(), e.nativeCode(), false, true};
    } catch (const DatabaseError& e) {
        // By now at names one change, except when a joint write was cut short by a lost link,
        // deadlock or lock timeout; then it is the first change of that run.
        QString message = refusalText(e, fields);
        // Rolled back by now: the history says who changed the row meanwhile.
        if (rowNotFound && history_)
            message += u'\n' + history_->lastChangeText(rules_, fields, changes[size_t(at)]);
        throw Refusal{at, message, e.nativeCode(), rowNotFound};
    }
}
