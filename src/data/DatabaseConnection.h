#pragma once

#include "data/ConnectionSettings.h"
#include "data/LinkSafety.h"
#include "data/NamedParameters.h"
#include "data/QueryRows.h"
#include "data/ServerList.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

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
    // Every row of a query at once, with the values select() would give,
    // read straight from the client library's typed buffers where it can.
    QueryRows readAll(const QString& statement, const QVariantMap& params = {});
    // A statement returning no rows; the number of rows it matched.
    int execute(const QString& statement, const QVariantMap& params = {});
    // One statement returning no rows run for many sets of values, in one
    // round trip per few hundred sets where the server takes arrays of
    // values; the number of rows they matched together.
    long long executeMany(const QString& statement, const std::vector<QVariantMap>& rows);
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

    // The server the link goes to ("db1.example.edu:3306", or the socket);
    // empty before the first open. With a host list it changes when a lost
    // link is made again to another server.
    QString serverInUse() const { return serverInUse_; }
    // Called with serverInUse() whenever a link is made to another server.
    void setServerChanged(std::function<void(const QString&)> hook) { serverChanged_ = std::move(hook); }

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
    // Runs an attempt; a lost link is made again and the attempt repeated
    // once, when mayRetry and no transaction is open.
    void retrying(bool mayRetry, const std::function<void()>& attempt);
    QueryRows readAllOnce(const QString& statement, const QVariantMap& params);
    std::shared_ptr<QSqlQuery> runOnce(const QString& statement, const QVariantMap& params, Kind kind,
                                       Written* written);
    std::shared_ptr<QSqlQuery> runPositional(const PositionalStatement& positional, const QVariantList& values,
                                             Kind kind, Written* written);
    long long executeManyOnce(const QString& statement, const std::vector<QVariantMap>& rows);
    void reopen();
    void openOn(const ServerAddress& server);
    void setUpSession();
    QString connectOptions() const;
    LinkSafety linkSafety() const;
    void requireReadableFiles() const;
    bool accountNeedsTls(const ServerAddress& server) const;

    ConnectionSettings settings_;
    QString name_;
    bool inTransaction_ = false;
    std::function<void()> beforeCommit_;
    std::function<void(const QString&)> serverChanged_;
    QString serverInUse_;
    // Which server of the host list the link goes to, and where the next
    // attempt starts (after a server whose link was lost).
    int serverIndex_ = 0;
    int startAt_ = 0;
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
