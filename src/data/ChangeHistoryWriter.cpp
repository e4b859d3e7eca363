/*
 * Turns each saved change into history rows and writes them in batches. record() and
 * recordYearCopy() work out the rows, the record's key and its context (faculty, year, department,
 * name); insertRows() queues them in `pending_`, and flush() sends the queue as multi-row INSERTs.
 * The caller must flush before committing and discard after a rollback, or rows of one save would
 * be lost or reach the next. lastChangeText() goes the other way and reads the newest change of
 * one record back as a sentence.
 */
#include "data/ChangeHistoryWriter.h"

#include "data/ChangeHistoryText.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/FieldValue.h"
#include "data/SqlDatasetProvider.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace {

// Rows per INSERT: a save's history goes in a few statements of these
// sizes (the largest first, the rest by halves), so that few texts are kept
// prepared and a thousand changes cost a handful of round trips.
constexpr int rowsPerStatement = 128;

int indexOf(const QList<FieldDef>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A missing field, a value list that is too short and a null value all give an invalid QVariant,
// so callers need only one isNull() test and the database gets NULL.
QVariant valueOf(const QList<FieldDef>& fields, const QVector<QVariant>& values, const char* name)
{
    const int i = indexOf(fields, QLatin1String(name));
    return i < 0 || i >= values.size() || isNullValue(values[i]) ? QVariant() : values[i];
}

// The shortest text of x in the C locale that reads back as exactly x.
template <typename Real>
QString shortest(Real x, int fewest, int most)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text;
    // Starts with the digits that usually suffice and adds one until the text reads back the same.
    // Example: the double 0.1 + 0.2 gives "0.3" at 15 digits, which is another number, and so ends
    // at 17 with "0.30000000000000004".
    for (int digits = fewest; digits <= most; ++digits) {
        text = c.toString(double(x), 'g', digits);
        bool ok = false;
        // Compared as Real, not as double: the float nearest 0.1 widens to 0.10000000149..., yet
        // "0.1" read back as a float equals it.
        if (Real(c.toDouble(text, &ok)) == x && ok)
            break;
    }
    return text;
}

} // namespace

const QString ChangeHistoryWriter::tableName = QStringLiteral("historia_zmian");
// These codes are stored in the rows. If one is changed, rows already written no longer match it
// in ChangeHistoryText::kind() or in lastChangeText().
const QString ChangeHistoryWriter::inserted = QStringLiteral("dodanie");
const QString ChangeHistoryWriter::updated = QStringLiteral("zmiana");
const QString ChangeHistoryWriter::deleted = QStringLiteral("usuniecie");
const QString ChangeHistoryWriter::yearCopy = QStringLiteral("nowy_rok");

bool ChangeHistoryWriter::tableExists(DatabaseConnection& connection)
{
    QSqlQuery q = connection.select(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                   "WHERE table_schema = DATABASE() AND table_name = :t"),
                                    {{QStringLiteral("t"), tableName}});
    return q.next() && q.value(0).toLongLong() > 0;
}

ChangeHistoryWriter::ChangeHistoryWriter(DatabaseConnection& connection, int idUser, QString login, ValueNamer names)
    : connection_(connection), idUser_(idUser), login_(std::move(login)), names_(std::move(names))
{
}

QVariant ChangeHistoryWriter::storedText(const FieldDef& field, const QVariant& value)
{
    if (isNullValue(value))
        return {};
    // The texts do not depend on the system's locale, so ChangeHistoryText::value() can parse the
    // numbers again in the C locale. A boolean becomes "1" or "0"; a date and time takes the ISO
    // form, without milliseconds.
    switch (field.type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
        return QString::number(value.toLongLong());
    case FieldType::Boolean:
        return QString::number(value.toBool() ? 1 : 0);
    case FieldType::Single:
        return shortest(value.toFloat(), 7, 9);
    case FieldType::Double:
        return shortest(value.toDouble(), 15, 17);
    case FieldType::DateTime:
        return value.toDateTime().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// A column that is missing or null leaves an empty part but keeps its slash, so the other parts
// stay in place. The order of the key columns matters: ChangeHistory::ofCourse() and
// recordYearCopy() expect the course before the person in an assignment's key.
QString ChangeHistoryWriter::recordKey(const WriteRules& rules, const QList<FieldDef>& fields,
                                       const QVector<QVariant>& values)
{
    const QStringList columns = rules.generatedKey.isEmpty() ? rules.keyColumns : QStringList{rules.generatedKey};
    QStringList parts;
    for (const QString& c : columns) {
        const int i = indexOf(fields, c);
        parts << (i < 0 || i >= values.size() ? QString() : storedText(fields[i], values[i]).toString());
    }
    return parts.join(u'/');
}

// Works out where a record belongs and what it is called at the time of the change; the history
// row keeps these, so ChangeHistory can filter by them without joining the record's table. Only
// assignments need a query, as their own fields lack the course's year and department.
ChangeHistoryWriter::Context ChangeHistoryWriter::contextOf(const QString& table, const QList<FieldDef>& fields,
                                                            const QVector<QVariant>& values)
{
    Context context;
    if (table == QLatin1String("osoba_przedmiot")) {
        // An assignment belongs where its course does.
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT p.idWydzial, p.rok, p.idZaklad, CONCAT(p.nazwa, ' – ', "
                           "COALESCE(CONCAT(o.nazwisko, ' ', o.imie), '?')) "
                           "FROM przedmiot p LEFT JOIN osoba o ON o.idOsoba = :o WHERE p.idPrzedmiot = :p"),
            {{QStringLiteral("p"), valueOf(fields, values, "idPrzedmiot")},
             {QStringLiteral("o"), valueOf(fields, values, "idOsoba")}});
        if (q.next()) {
            context = {q.value(0), q.value(1), q.value(2), q.value(3).toString()};
        } else {
            // With no course row, only the faculty can be told, from the assignment's own
            // `wydzial`; year, department and name stay empty.
            const QVariant faculty = valueOf(fields, values, "wydzial");
            context.idWydzial = faculty.isNull() ? QVariant() : QVariant(faculty.toString().toInt());
        }
        return context;
    }
    context.idWydzial = valueOf(fields, values, "idWydzial");
    context.idZaklad = valueOf(fields, values, "idZaklad");
    // users rows belong to no year; osoba.rok is text
    const QVariant rok = table == QLatin1String("users") ? QVariant() : valueOf(fields, values, "rok");
    // The year goes through text because one table holds it as text: " 2027 " becomes 2027.
    context.rok = rok.isNull() ? QVariant() : QVariant(rok.toString().trimmed().toInt());
    if (table == QLatin1String("przedmiot"))
        context.opis = valueOf(fields, values, "nazwa").toString();
    else if (table == QLatin1String("osoba"))
        context.opis = (valueOf(fields, values, "nazwisko").toString() + u' '
                        + valueOf(fields, values, "imie").toString()).trimmed();
    else if (table == QLatin1String("users"))
        context.opis = valueOf(fields, values, "username").toString();
    return context;
}

// Compares the change field by field and queues one row per column worth telling. For an insert or
// a delete that is each written column that is not null and not part of the key; for an update,
// each column whose value differs.
void ChangeHistoryWriter::record(const WriteRules& rules, const QList<FieldDef>& fields, const Change& change)
{
    const bool isDelete = change.kind == ChangeKind::Delete;
    // A delete is described by the values the row had, the others by the new ones. An update that
    // changes a key is therefore filed under the new key.
    const QVector<QVariant>& now = isDelete ? change.original : change.values;
    const QStringList keyColumns = rules.generatedKey.isEmpty() ? rules.keyColumns : QStringList{rules.generatedKey};
    QList<Row> rows;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (!rules.writes(f))
            continue;
        const bool secret = ChangeHistoryText::isSecret(rules.table, f.name);
        const auto text = [&](const QVector<QVariant>& v) {
            // A secret column still gets its row, so the history tells that it changed, but both
            // values are NULL.
            return secret || i >= v.size() ? QVariant() : storedText(f, v[i]);
        };
        switch (change.kind) {
        case ChangeKind::Insert:
        case ChangeKind::Delete:
            // The key is the record's own; null columns were not written (or were empty).
            if (keyColumns.contains(f.name, Qt::CaseInsensitive) || i >= now.size() || isNullValue(now[i]))
                continue;
            rows.push_back({f.name, isDelete ? text(now) : QVariant(), isDelete ? QVariant() : text(now)});
            break;
        case ChangeKind::Update:
            // The values themselves are compared, not the texts to be stored: a changed password
            // has two NULL texts and would otherwise look unchanged.
            if (i < change.values.size() && i < change.original.size()
                && !sameFieldValue(change.values[i], change.original[i]))
                rows.push_back({f.name, text(change.original), text(change.values)});
            break;
        }
    }
    // Leaving here also spares the query contextOf() may run.
    if (rows.isEmpty())
        return;
    const QString kind = change.kind == ChangeKind::Insert ? inserted : isDelete ? deleted : updated;
    insertRows(kind, rules.table, recordKey(rules, fields, now), contextOf(rules.table, fields, now), rows);
}

// The context is read from the copied record itself, so the copy must already have been inserted
// on this connection. If the row is not found, the history row is still written, with an empty
// context.
void ChangeHistoryWriter::recordYearCopy(const QString& table, const QString& key, int fromYear, int toYear)
{
    QList<FieldDef> none;
    Context context;
    if (table == QLatin1String("osoba_przedmiot")) {
        const QStringList keys = key.split(u'/');
        // contextOf() looks values up by field name, so two made-up fields are enough for it.
        // Example: the key "12/34" gives idPrzedmiot 12 and idOsoba 34.
        FieldDef p{QStringLiteral("idPrzedmiot"), FieldType::Integer}, o{QStringLiteral("idOsoba"), FieldType::Integer};
        context = contextOf(table, {p, o}, {keys.value(0).toLongLong(), keys.value(1).toLongLong()});
    } else {
        const bool course = table == QLatin1String("przedmiot");
        QSqlQuery q = connection_.select(
            course ? QStringLiteral("SELECT idWydzial, rok, idZaklad, nazwa FROM przedmiot WHERE idPrzedmiot = :k")
                   : QStringLiteral("SELECT idWydzial, rok, idZaklad, CONCAT(nazwisko, ' ', imie) FROM osoba "
                                    "WHERE idOsoba = :k"),
            {{QStringLiteral("k"), key.toLongLong()}});
        if (q.next())
            context = {q.value(0), q.value(1).toString().toInt(), q.value(2), q.value(3).toString()};
    }
    insertRows(yearCopy, table, key, context,
               {{QStringLiteral("rok"), QString::number(fromYear), QString::number(toYear)}});
    // Writes at once, together with whatever record() had queued before.
    flush();
}

void ChangeHistoryWriter::insertRows(const QString& kind, const QString& table, const QString& key,
                                     const Context& context, const QList<Row>& rows)
{
    for (const Row& row : rows)
        pending_.push_back({kind, table, key, context, row});
    // Checked after all rows of the change are queued, so one change is not split between two
    // flushes and the queue may grow past the limit for a moment.
    if (int(pending_.size()) >= maxPending_)
        flush();
}

void ChangeHistoryWriter::flush()
{
    if (pending_.empty())
        return;
    // taken first: a failed insert rolls the save back, and its rows go with it
    const std::vector<Pending> rows = std::move(pending_);
    // A moved-from vector has no guaranteed content; clearing makes it surely empty for the next
    // save.
    pending_.clear();
    size_t from = 0;
    while (from < rows.size()) {
        // Sizes are powers of two, so there are at most eight different statement texts. Example:
        // 200 rows go as 128, 64 and 8. A count of 1 always fits, so the loop ends.
        int count = rowsPerStatement;
        while (count > 1 && size_t(count) > rows.size() - from)
            count /= 2;
        QVariantMap params;
        QStringList tuples;
        for (int r = 0; r < count; ++r) {
            const Pending& p = rows[from + size_t(r)];
            // The row's number makes the parameter names unique within the statement: row 7 binds
            // u7, l7, r7 and so on.
            const QString n = QString::number(r);
            const std::pair<const char*, QVariant> values[] = {
                {"u", idUser_},          {"l", login_},           {"r", p.kind},
                {"t", p.table},          {"k", p.key},            {"c", p.row.column},
                {"a", p.row.before},     {"b", p.row.after},      {"w", p.context.idWydzial},
                {"y", p.context.rok},    {"z", p.context.idZaklad}, {"o", p.context.opis.left(300)}};
            for (const auto& [name, value] : values)
                params.insert(QLatin1String(name) + n, value);
            // The placeholders follow the column list of the INSERT below, and their letters must
            // match the names bound above. A single arg() call replaces every %1 in the tuple. The
            // time is the database server's, so changes made on different computers sort by one
            // clock.
            tuples << QStringLiteral("(NOW(), :u%1, :l%1, :r%1, :t%1, :k%1, :c%1, :a%1, :b%1, :w%1, :y%1, :z%1, :o%1)")
                          .arg(n);
        }
        connection_.execute(QStringLiteral("INSERT INTO historia_zmian (kiedy, idUser, login, rodzaj, tabela, klucz, "
                                           "kolumna, stara_wartosc, nowa_wartosc, idWydzial, rok, idZaklad, opis) "
                                           "VALUES ")
                                + tuples.join(QStringLiteral(", ")),
                            params);
        from += size_t(count);
    }
}

void ChangeHistoryWriter::discard() { pending_.clear(); }

// Reads the record's rows newest first and keeps only the first run with the same time, login and
// kind, which is the last change. Its columns are then put back in written order, cut to a
// readable number and made into a Polish sentence.
QString ChangeHistoryWriter::lastChangeText(const WriteRules& rules, const QList<FieldDef>& fields,
                                            const Change& change)
{
    // An insert has no original row, so its key comes from the new values. The others use the
    // original key, the one the row was read under.
    const QString key = recordKey(rules, fields, change.kind == ChangeKind::Insert ? change.values : change.original);
    try {
        QSqlQuery q = connection_.select(
            QStringLiteral("SELECT kiedy, login, rodzaj, kolumna, stara_wartosc, nowa_wartosc FROM historia_zmian "
                           "WHERE tabela = :t AND klucz = :k ORDER BY kiedy DESC, idZmiana DESC LIMIT 500"),
            {{QStringLiteral("t"), rules.table}, {QStringLiteral("k"), key}});
        QDateTime when;
        QString who, kind;
        QStringList what;
        while (q.next()) {
            // A null `who` means that no row has been taken yet; the same test after the loop
            // tells that the history has nothing on this record.
            if (who.isNull()) {
                when = q.value(0).toDateTime();
                who = q.value(1).toString();
                kind = q.value(2).toString();
            } else if (q.value(0).toDateTime() != when || q.value(1).toString() != who || q.value(2).toString() != kind) {
                break; // an earlier change
            }
            const QString column = q.value(3).toString();
            // A column that is not among the given fields is still told, by its stored name and as
            // plain text.
            const int i = indexOf(fields, column);
            const bool numeric = i >= 0 && fields[i].isNumeric();
            const bool secret = ChangeHistoryText::isSecret(rules.table, column);
            const QString caption = i >= 0 ? fields[i].displayName() : column;
            const auto shown = [&](const QVariant& stored) {
                // A secret column is never passed to the namer. An empty name falls back to the
                // value itself.
                const QString name = names_ && !secret ? names_(rules.table, column, stored) : QString();
                return name.isEmpty() ? ChangeHistoryText::value(stored, numeric, secret) : name;
            };
            // A delete tells only the old value, as the new one is NULL. An insert reads "(puste)
            // → value", and a changed password only "zmienione".
            what << caption + QStringLiteral(": ")
                        + (kind == deleted ? shown(q.value(4))
                           : secret        ? ChangeHistoryText::change(q.value(4), q.value(5), numeric, secret)
                                           : shown(q.value(4)) + QStringLiteral(" → ") + shown(q.value(5)));
        }
        // read newest first: the columns come in the order they were written
        std::reverse(what.begin(), what.end());
        constexpr int shown = 12;
        // Counted before the list is cut. Example: 15 columns show the first 12 and the text ends
        // with "i 3 innych".
        const int more = std::max(0, int(what.size()) - shown);
        what = what.mid(0, shown);
        if (who.isNull())
            return QStringLiteral("Historia zmian nie mówi, kto to zrobił: zmiany dokonano poza programem albo przed "
                                  "założeniem historii.");
        QString text = kind == deleted
                           ? QStringLiteral("Rekord usunął użytkownik „%1” %2. Miał wtedy wartości: %3")
                           : QStringLiteral("Rekord zmienił użytkownik „%1” %2: %3");
        // One arg() call with all three texts replaces the markers together, so a "%1" or "%2"
        // inside a stored value stays as it is; chained calls would fill it in.
        text = text.arg(who, ChangeHistoryText::when(when), what.join(QStringLiteral("; ")));
        if (more > 0)
            text += QStringLiteral(" i %1 innych (wszystkie pokazuje okno „Historia zmian”)").arg(more);
        return text + u'.';
    } catch (const DatabaseError& e) {
        return QStringLiteral("Nie udało się odczytać z historii zmian, kto to zrobił: %1").arg(e.message());
    }
}
