#pragma once

#include "data/DatasetProvider.h"

#include <QHash>
#include <QStringList>

#include <optional>

class ChangeHistoryWriter;
class DatabaseConnection;

// How a chain's change log is written: the table, the columns a change may
// set, and the columns that find the row (compared with the values read).
struct WriteRules {
    QString table; // empty: the chain is never written
    QStringList writableColumns; // when empty: every data field except notWritten
    QStringList notWritten;
    QStringList keyColumns;
    // The AUTO_INCREMENT column whose generated value an inserted row learns.
    QString generatedKey;
    // Columns that hold together, such as a computed value and the inputs it
    // was computed from: an update that sets any of them finds its row only
    // while all of them are still as they were read, so that two users'
    // saves never mix into a row whose value matches no inputs.
    QList<QStringList> consistentColumns;

    // Whether a change may write this field.
    bool writes(const FieldDef& field) const;
};

// Reads a query's rows and resolves a change log into INSERT, UPDATE and
// DELETE statements with bound parameters, all in one transaction.
class SqlDatasetProvider : public DatasetProvider {
public:
    SqlDatasetProvider(DatabaseConnection& connection, const QString& statement, WriteRules rules = {});

    void setStatement(const QString& statement) { statement_ = statement; }
    QString statement() const { return statement_; }
    const WriteRules& rules() const { return rules_; }
    // Where each applied change's history goes (not owned); none: no history.
    void setChangeHistory(ChangeHistoryWriter* history) { history_ = history; }

    Rows read(const QVariantMap& params) override;
    void apply(const QList<FieldDef>& fields, std::vector<Change>& changes) override;

private:
    bool isWritable(const FieldDef& field) const;
    // Lengths and number ranges of the written table's columns, read from
    // the schema once, so that edits are limited before anything is posted.
    void applyColumnLimits(QList<FieldDef>& fields);
    struct Plan;
    struct Statement;
    Plan planOf(const QList<FieldDef>& fields) const;
    Statement updateOrDelete(const Plan& plan, const QList<FieldDef>& fields, const Change& change) const;
    int write(const Plan& plan, const QList<FieldDef>& fields, Change& change);
    // One attempt at a save; `together` writes runs of changes of one
    // statement text in one go.
    void applyOnce(const Plan& plan, const QList<FieldDef>& fields, std::vector<Change>& changes, bool together);

    DatabaseConnection& connection_;
    QString statement_;
    WriteRules rules_;
    struct ColumnLimit {
        int length = 0;
        std::optional<double> minimum, maximum;
    };
    std::optional<QHash<QString, ColumnLimit>> limits_;
    ChangeHistoryWriter* history_ = nullptr;
};
