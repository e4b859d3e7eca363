/*
 * Reads `historia_zmian` back as lists of ChangeEntry, ordered for showing. Each list query only
 * builds a WHERE clause and its named parameters; read() adds the columns, order and limit,
 * converts the rows and restores the field order inside each change. latest() and logins() share
 * one scope condition, so the choice of user covers the same faculty, year and department as the
 * list. Column types come from the schema on first need and then stay with the object.
 */
#include "data/ChangeHistory.h"

#include "data/DatabaseConnection.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// read() takes the values by position, so a column added or moved here must be moved there too.
const QString columns = QStringLiteral(
    "SELECT kiedy, login, rodzaj, tabela, klucz, kolumna, stara_wartosc, nowa_wartosc, opis FROM historia_zmian ");

} // namespace

ChangeHistory::ChangeHistory(DatabaseConnection& connection) : connection_(connection) {}

bool ChangeHistory::isNumeric(const QString& table, const QString& column)
{
    // An engaged but empty hash also counts as loaded, so the schema is not asked again.
    if (!numericColumns_) {
        QHash<QString, QStringList> numeric;
        QSqlQuery q = connection_.select(QStringLiteral(
            "SELECT table_name, column_name FROM information_schema.columns WHERE table_schema = DATABASE() "
            "AND table_name IN ('przedmiot', 'osoba', 'osoba_przedmiot', 'users') AND data_type IN "
            "('tinyint', 'smallint', 'mediumint', 'int', 'bigint', 'float', 'double', 'decimal')"));
        while (q.next())
            numeric[q.value(0).toString()] << q.value(1).toString();
        numericColumns_ = numeric;
    }
    // A table outside the four queried above yields an empty list, so its columns count as text.
    return numericColumns_->value(table).contains(column, Qt::CaseInsensitive);
}

// The limit counts rows, that is changed columns, not saves: the oldest change in the list may be
// cut, and then its first written columns are the ones left out. A limit below 1 becomes 1.
QList<ChangeEntry> ChangeHistory::read(const QString& where, const QVariantMap& params, int limit)
{
    QSqlQuery q = connection_.select(columns + where + QStringLiteral(" ORDER BY kiedy DESC, idZmiana DESC LIMIT ")
                                         + QString::number(std::max(1, limit)),
                                     params);
    QList<ChangeEntry> entries;
    while (q.next()) {
        ChangeEntry e;
        e.when = q.value(0).toDateTime();
        e.login = q.value(1).toString();
        e.kind = q.value(2).toString();
        e.table = q.value(3).toString();
        e.key = q.value(4).toString();
        e.column = q.value(5).toString();
        e.before = q.value(6);
        e.after = q.value(7);
        e.record = q.value(8).toString();
        entries << e;
    }
    // Done once all rows are read, since the first isNumeric() call runs a query of its own on the
    // same connection.
    for (ChangeEntry& e : entries)
        e.numeric = isNumeric(e.table, e.column);
    // Newest change first, but the columns of one change in the order they
    // were written (the fields' order): each run of one change is turned round.
    const auto sameChange = [](const ChangeEntry& a, const ChangeEntry& b) {
        return a.when == b.when && a.login == b.login && a.kind == b.kind && a.table == b.table && a.key == b.key;
    };
    // Example: a save wrote A, B, C and a later one D. The query gives D, C, B, A; the runs are
    // [D] and [C, B, A], so the result is D, A, B, C.
    for (qsizetype from = 0; from < entries.size();) {
        qsizetype to = from + 1;
        while (to < entries.size() && sameChange(entries[from], entries[to]))
            ++to;
        std::reverse(entries.begin() + from, entries.begin() + to);
        from = to;
    }
    return entries;
}

// The slash in the prefix keeps other courses out: for course 12 the pattern "12/%" matches "12/7"
// but not "120/7".
QList<ChangeEntry> ChangeHistory::ofCourse(qlonglong idPrzedmiot)
{
    // The course's own rows, then its assignments' ("course/person" keys).
    return read(QStringLiteral("WHERE (tabela = 'przedmiot' AND klucz = :k) "
                               "OR (tabela = 'osoba_przedmiot' AND klucz LIKE :prefix)"),
                {{QStringLiteral("k"), QString::number(idPrzedmiot)},
                 {QStringLiteral("prefix"), QString::number(idPrzedmiot) + QStringLiteral("/%")}},
                5000);
}

QList<ChangeEntry> ChangeHistory::ofPerson(qlonglong idOsoba)
{
    return read(QStringLiteral("WHERE tabela = 'osoba' AND klucz = :k"), {{QStringLiteral("k"), QString::number(idOsoba)}},
                5000);
}

// Callers append further " AND ..." tests to the returned text, so an OR in it must stay inside
// parentheses. The names bound here (w, rok, z) must not be reused by them.
QString ChangeHistory::scopeCondition(const ChangeFilter& filter, QVariantMap& params) const
{
    params.insert(QStringLiteral("w"), filter.idWydzial);
    params.insert(QStringLiteral("rok"), filter.rok);
    if (filter.department) {
        params.insert(QStringLiteral("z"), *filter.department);
        return QStringLiteral("WHERE idWydzial = :w AND rok = :rok AND idZaklad = :z "
                              "AND tabela IN ('przedmiot', 'osoba_przedmiot')");
    }
    // The writer stores user accounts with a NULL year, which `rok = :rok` alone would never
    // match.
    return QStringLiteral("WHERE idWydzial = :w AND (rok = :rok OR (rok IS NULL AND tabela = 'users'))");
}

QList<ChangeEntry> ChangeHistory::latest(const ChangeFilter& filter)
{
    QVariantMap params;
    QString where = scopeCondition(filter, params);
    if (!filter.login.isEmpty()) {
        where += QStringLiteral(" AND login = :login");
        params.insert(QStringLiteral("login"), filter.login);
    }
    if (!filter.record.trimmed().isEmpty()) {
        // the collation ignores case; LIKE's own characters are taken literally
        QString part = filter.record.trimmed();
        // The backslash goes first; replaced later, it would double the ones just added for % and
        // _. Example: "5%_a" becomes "5\%\_a".
        part.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
        where += QStringLiteral(" AND opis LIKE :opis");
        params.insert(QStringLiteral("opis"), u'%' + part + u'%');
    }
    if (filter.from.isValid()) {
        where += QStringLiteral(" AND kiedy >= :od");
        params.insert(QStringLiteral("od"), filter.from.startOfDay());
    }
    // The end day counts in full: a `to` of 31 May gives kiedy < 1 June 00:00.
    if (filter.to.isValid()) {
        where += QStringLiteral(" AND kiedy < :do");
        params.insert(QStringLiteral("do"), filter.to.addDays(1).startOfDay());
    }
    return read(where, params, filter.limit);
}

// Only the scope is applied; the filter's login, record and dates are ignored, so choosing one
// user does not remove the others from the choice.
QStringList ChangeHistory::logins(const ChangeFilter& filter)
{
    QVariantMap params;
    const QString where = scopeCondition(filter, params);
    QSqlQuery q = connection_.select(QStringLiteral("SELECT DISTINCT login FROM historia_zmian ") + where
                                         + QStringLiteral(" ORDER BY login"),
                                     params);
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}
