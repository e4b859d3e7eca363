#pragma once

#include "data/ConnectionSettings.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

// The program's link to the database server. Every statement goes through
// here with bound parameters only; a read that meets a lost link reopens the
// connection once, reruns the session set-up and tries again. Nothing is
// retried inside a transaction: the server has rolled it back already.
class DatabaseConnection {
public:
    explicit DatabaseConnection(ConnectionSettings settings,
                                const QString& name = QStringLiteral("LOCALZEP"));
    ~DatabaseConnection();
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;

    // Opens the link and sets up the session; does nothing when open.
    void open();
    void close();
    bool isOpen() const;
    const ConnectionSettings& settings() const { return settings_; }

    // A query returning rows, positioned before the first one.
    QSqlQuery select(const QString& statement, const QVariantMap& params = {});
    // A statement returning no rows; the number of rows it matched.
    int execute(const QString& statement, const QVariantMap& params = {});
    // An INSERT; the key the database generated for the new row (null when
    // the table has none).
    QVariant insert(const QString& statement, const QVariantMap& params = {});

    void beginTransaction();
    // A link lost during the commit throws CommitOutcomeUnknown.
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

    // The server's id of this session (for KILL in tests and diagnostics).
    qlonglong serverSessionId();

    // Runs just before every COMMIT; lets tests break the link at that moment.
    void setBeforeCommit(std::function<void()> hook) { beforeCommit_ = std::move(hook); }

private:
    enum class Kind { Read, Write };
    // what a write did: rows affected, the generated key of an insert
    struct Written {
        int rowsAffected = -1;
        QVariant insertId;
    };
    std::shared_ptr<QSqlQuery> run(const QString& statement, const QVariantMap& params, bool mayRetry,
                                   Kind kind = Kind::Read, Written* written = nullptr);
    std::shared_ptr<QSqlQuery> runOnce(const QString& statement, const QVariantMap& params, Kind kind,
                                       Written* written);
    void reopen();
    void setUpSession();
    QString connectOptions() const;

    ConnectionSettings settings_;
    QString name_;
    bool inTransaction_ = false;
    std::function<void()> beforeCommit_;
    // Writes kept prepared by their text: saving many rows repeats a few
    // statements, each then sent once and executed many times. Reads are
    // not kept, as their callers hold the result while reading it.
    QHash<QString, std::shared_ptr<QSqlQuery>> preparedWrites_;
};

// Begins a transaction and rolls it back unless commit() was reached.
class Transaction {
public:
    explicit Transaction(DatabaseConnection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    DatabaseConnection& connection_;
    bool done_ = false;
};
