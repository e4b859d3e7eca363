#pragma once

#include "data/ChangeKind.h"
#include "data/FieldDef.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <vector>

class DatabaseConnection;
struct WriteRules;

// Writes who changed what into the optional table `historia_zmian`: one row
// per changed column, inside the transaction of the save itself, so that a
// rolled-back save leaves no history and a committed one always has it.
// Exists only when the table was found after login.
class ChangeHistoryWriter {
public:
    static const QString tableName;
    // The codes of `rodzaj`.
    static const QString inserted, updated, deleted, yearCopy;

    // Whether the database holds the history table.
    static bool tableExists(DatabaseConnection& connection);

    // Names a stored value for the refusal's text (a key by its name);
    // empty: the value itself.
    using ValueNamer = std::function<QString(const QString& table, const QString& column, const QVariant& stored)>;

    ChangeHistoryWriter(DatabaseConnection& connection, int idUser, QString login, ValueNamer names = {});

    int idUser() const { return idUser_; }
    QString login() const { return login_; }

    // The rows of one change just written to `rules.table`: an insert with
    // every value it stored, an update with the old and new values of the
    // columns it set, a delete with the values the row had. They are kept
    // until flush() (or until many are kept) and then written together.
    // Throws DatabaseError, which rolls the save back with it.
    void record(const WriteRules& rules, const QList<FieldDef>& fields, const Change& change);
    // Writes the rows kept so far, inside the save's transaction; called
    // before the save commits. Throws DatabaseError.
    void flush();
    // Forgets the rows kept: the save they belong to was rolled back.
    void discard();
    // How many rows are kept before they are written (1: each change's rows
    // at once, as they are recorded).
    void setMaxPendingRows(int rows) { maxPending_ = std::max(1, rows); }

    // A record the new academic year's copy created from one of the source
    // year: one row (`rok`: from → to), told apart by its kind.
    void recordYearCopy(const QString& table, const QString& key, int fromYear, int toYear);

    // Who last changed or deleted the row of a refused change, when, and
    // what (values in the Polish format, fields by their captions). Read
    // after the save was rolled back; never throws: a failed read says so.
    QString lastChangeText(const WriteRules& rules, const QList<FieldDef>& fields, const Change& change);

    // The text stored for a value: numbers with a decimal point and no more
    // digits than read back exactly, null as NULL.
    static QVariant storedText(const FieldDef& field, const QVariant& value);
    // The key stored for a row: its generated key, else its key columns
    // joined by "/".
    static QString recordKey(const WriteRules& rules, const QList<FieldDef>& fields, const QVector<QVariant>& values);

private:
    struct Row {
        QString column;
        QVariant before, after;
    };
    struct Context {
        QVariant idWydzial, rok, idZaklad;
        QString opis;
    };
    Context contextOf(const QString& table, const QList<FieldDef>& fields, const QVector<QVariant>& values);
    void insertRows(const QString& kind, const QString& table, const QString& key, const Context& context,
                    const QList<Row>& rows);

    struct Pending {
        QString kind, table, key;
        Context context;
        Row row;
    };
    std::vector<Pending> pending_;
    int maxPending_ = 1024;

    DatabaseConnection& connection_;
    int idUser_;
    QString login_;
    ValueNamer names_;
};
