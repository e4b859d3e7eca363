#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class DatabaseConnection;

// One history row: one column of one record changed by one save.
struct ChangeEntry {
    QDateTime when;
    QString login;
    QString kind; // the stored code (ChangeHistoryWriter::inserted …)
    QString table;
    QString key;
    QString column;
    QVariant before, after;
    QString record; // the record's name when it was saved
    bool numeric = false; // the column holds numbers
};

// Which part of a faculty's history the list shows.
struct ChangeFilter {
    int idWydzial = 0;
    int rok = 0;
    // A department user's scope: that department's courses and their
    // assignments only.
    std::optional<int> department;
    QString login; // empty: everyone
    QString record; // a part of the record's name; empty: every record
    QDate from, to; // null: open
    int limit = 1000;
};

// Reads the change history of the faculty's records, newest first.
class ChangeHistory {
public:
    explicit ChangeHistory(DatabaseConnection& connection);

    // A course's history with its assignments'.
    QList<ChangeEntry> ofCourse(qlonglong idPrzedmiot);
    // A person's history.
    QList<ChangeEntry> ofPerson(qlonglong idOsoba);
    // The latest changes of the faculty's year that pass the filter
    // (user accounts, which belong to no year, with them for the faculty).
    QList<ChangeEntry> latest(const ChangeFilter& filter);
    // The logins that changed anything the filter's faculty, year and scope
    // cover, for the choice of user.
    QStringList logins(const ChangeFilter& filter);

private:
    QList<ChangeEntry> read(const QString& where, const QVariantMap& params, int limit);
    QString scopeCondition(const ChangeFilter& filter, QVariantMap& params) const;
    bool isNumeric(const QString& table, const QString& column);

    DatabaseConnection& connection_;
    // numeric columns by table, read from the schema once
    std::optional<QHash<QString, QStringList>> numericColumns_;
};
