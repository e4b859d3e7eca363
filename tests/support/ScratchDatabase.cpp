/*
 * Creates a randomly named database on the configured test server, fills it from the schema file
 * and an optional fixture, and drops it in the destructor. Each operation opens its own connection
 * under the one connectionName_, closes it and unregisters it, so the name is free for the next.
 * Hence session variables and temporary tables do not carry over from one run() or scalar() to
 * another.
 */
#include "support/ScratchDatabase.h"

#include "login/ConnectionSettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <stdexcept>
#include <string>

namespace {

// Leaves the connection registered under `name`; the caller unregisters it once its own handles
// are gone.
QSqlDatabase openAdmin(const ConnectionSettings& s, const QString& name, const QString& database)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    // The MySQL client library uses a Unix socket only for the host "localhost", so a configured
    // socket overrides the host.
    db.setHostName(s.socket.isEmpty() ? s.host : QStringLiteral("localhost"));
    db.setPort(s.port);
    db.setUserName(s.user);
    db.setPassword(s.password);
    db.setDatabaseName(database);
    if (!s.socket.isEmpty())
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + s.socket);
    if (!db.open())
        throw std::runtime_error("cannot reach the test server: " + db.lastError().text().toStdString());
    return db;
}

void exec(QSqlDatabase& db, const QString& statement)
{
    QSqlQuery q(db);
    // The message quotes at most 400 characters of the statement, as a fixture's INSERT can be
    // long.
    if (!q.exec(statement))
        throw std::runtime_error(("test SQL failed: " + q.lastError().text() + "\n" + statement.left(400))
                                     .toStdString());
}

} // namespace

std::optional<ConnectionSettings> ScratchDatabase::serverSettings()
{
    const QString path = qEnvironmentVariable("ZEP3_TEST_CONFIG");
    if (path.isEmpty())
        return std::nullopt;
    return ConnectionSettingsFile::load(path);
}

QString ScratchDatabase::sourcePath(const QString& relative)
{
    return QStringLiteral(ZEP3_SOURCE_DIR "/") + relative;
}

QString ScratchDatabase::demoData()
{
    QString text;
    for (const char* name : {"db/dictionaries.sql", "db/demo.sql"}) {
        QFile file(sourcePath(QString::fromLatin1(name)));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(std::string("cannot read ") + name);
        // The added newline keeps the last line of one file from joining the first line of the
        // next.
        text += QString::fromUtf8(file.readAll()) + u'\n';
    }
    return text;
}

ScratchDatabase::ScratchDatabase(const QString& fixtureSql)
{
    const auto server = serverSettings();
    if (!server)
        throw std::runtime_error("ZEP3_TEST_CONFIG is not set: run the tests through scripts/test");
    settings_ = *server;
    // The remainder has at most 11 digits: 100000000042 gives zep3_t42. A name already taken makes
    // CREATE DATABASE fail, so two tests cannot share a database unnoticed.
    settings_.database = QStringLiteral("zep3_t%1").arg(QRandomGenerator::global()->generate64() % 100000000000ULL);
    connectionName_ = QStringLiteral("scratch-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        // No database is named here, since it does not exist yet.
        QSqlDatabase db = openAdmin(settings_, connectionName_, QString());
        exec(db, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_polish_ci").arg(name()));
        exec(db, QStringLiteral("USE `%1`").arg(name()));
        exec(db, QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_polish_ci"));
        db.close();
    }
    // Must follow the block: Qt wants no QSqlDatabase or QSqlQuery of a connection alive when it
    // is removed.
    QSqlDatabase::removeDatabase(connectionName_);
    QFile schema(sourcePath(QStringLiteral("db/schema.sql")));
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read db/schema.sql");
    run(QString::fromUtf8(schema.readAll()));
    if (!fixtureSql.isEmpty())
        run(fixtureSql);
}

ScratchDatabase::~ScratchDatabase()
{
    try {
        QSqlDatabase db = openAdmin(settings_, connectionName_, QString());
        exec(db, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(name()));
        db.close();
    } catch (const std::exception&) {
        // A database left behind goes with the throwaway server.
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

void ScratchDatabase::run(const QString& script)
{
    {
        QSqlDatabase db = openAdmin(settings_, connectionName_, name());
        exec(db, QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_polish_ci"));
        QString statement;
        const QStringList lines = script.split(u'\n');
        for (const QString& line : lines) {
            const QString trimmed = line.trimmed();
            // Blank and comment lines are dropped only between statements; within one they are
            // sent along, as they may belong to a string.
            if (statement.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QLatin1String("--"))))
                continue;
            statement += line + u'\n';
            // Only a semicolon ending a line ends the statement, so "a; b" within a line is not
            // split.
            if (trimmed.endsWith(u';')) {
                // Drops the semicolon: "USE x;" is sent as "USE x".
                exec(db, statement.trimmed().chopped(1));
                statement.clear();
            }
        }
        // A last statement may lack its semicolon.
        if (!statement.trimmed().isEmpty())
            exec(db, statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
}

QVariant ScratchDatabase::scalar(const QString& query)
{
    // Declared outside the block to outlive the connection; it stays an invalid QVariant when the
    // query gives no row.
    QVariant value;
    {
        QSqlDatabase db = openAdmin(settings_, connectionName_, name());
        exec(db, QStringLiteral("SET NAMES utf8mb4 COLLATE utf8mb4_polish_ci"));
        QSqlQuery q(db);
        if (!q.exec(query))
            throw std::runtime_error(("test query failed: " + q.lastError().text()).toStdString());
        if (q.next())
            value = q.value(0);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    return value;
}
