#include "data/DatabaseConnection.h"

#include "data/DatabaseError.h"
#include "data/HostName.h"
#include "data/NamedParameters.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlResult>
#include <QUuid>

#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Kept prepared writes per connection; a save uses a few texts, and the
// limit keeps odd workloads from holding server statements without end.
constexpr int maxPreparedWrites = 64;

DatabaseError errorOf(const QSqlError& error, const QString& context = {})
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (!context.isEmpty())
        text = context + u'\n' + text;
    return DatabaseError(text, error.nativeErrorCode().toInt());
}

// Executes a write prepared by Qt's driver once more through the client
// library itself, binding the values as the driver does (numbers as numbers,
// texts as UTF-8, NULL as NULL). The driver resets the statement before every
// execute, a round trip of its own; without it a save of many rows costs one
// round trip a row. Nothing when the statement or a value is one the driver
// must handle (dates, times): the caller runs it the driver's way.
std::optional<int> executeWithoutReset(QSqlQuery& q, const QVariantList& values, qulonglong* insertId)
{
    const QVariant handle = q.result() ? q.result()->handle() : QVariant();
    // the driver declares the statement handle by its struct's name
    if (qstrcmp(handle.typeName(), "st_mysql_stmt*") != 0 && qstrcmp(handle.typeName(), "MYSQL_STMT*") != 0)
        return std::nullopt;
    MYSQL_STMT* stmt = *static_cast<MYSQL_STMT* const*>(handle.constData());
    if (!stmt || mysql_stmt_param_count(stmt) != static_cast<unsigned long>(values.size()))
        return std::nullopt;
    union Number {
        int i;
        long long ll;
        double d;
        signed char tiny;
    };
    std::vector<MYSQL_BIND> binds(size_t(values.size()));
    std::vector<Number> numbers(size_t(values.size()));
    std::vector<QByteArray> texts(size_t(values.size()));
    std::vector<unsigned long> lengths(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        MYSQL_BIND& b = binds[size_t(i)];
        std::memset(&b, 0, sizeof b);
        Number& n = numbers[size_t(i)];
        if (v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
            continue;
        }
        switch (v.userType()) {
        case QMetaType::Int:
        case QMetaType::UInt:
            n.i = v.toInt();
            b.buffer_type = MYSQL_TYPE_LONG;
            b.buffer = &n.i;
            b.is_unsigned = v.userType() == QMetaType::UInt;
            break;
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            n.ll = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &n.ll;
            b.is_unsigned = v.userType() == QMetaType::ULongLong;
            break;
        case QMetaType::Bool:
            n.tiny = v.toBool() ? 1 : 0;
            b.buffer_type = MYSQL_TYPE_TINY;
            b.buffer = &n.tiny;
            break;
        case QMetaType::Double:
            n.d = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &n.d;
            break;
        case QMetaType::QByteArray:
            texts[size_t(i)] = v.toByteArray();
            b.buffer_type = MYSQL_TYPE_BLOB;
            break;
        case QMetaType::QDate:
        case QMetaType::QTime:
        case QMetaType::QDateTime:
            return std::nullopt;
        default:
            texts[size_t(i)] = v.toString().toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
            break;
        }
        if (b.buffer_type == MYSQL_TYPE_BLOB || b.buffer_type == MYSQL_TYPE_STRING) {
            QByteArray& t = texts[size_t(i)];
            lengths[size_t(i)] = static_cast<unsigned long>(t.size());
            b.buffer = t.data();
            b.buffer_length = lengths[size_t(i)];
            b.length = &lengths[size_t(i)];
        }
    }
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0 || mysql_stmt_execute(stmt) != 0)
        throw DatabaseError(QString::fromUtf8(mysql_stmt_error(stmt)).trimmed(), int(mysql_stmt_errno(stmt)));
    if (insertId)
        *insertId = mysql_stmt_insert_id(stmt);
    return int(mysql_stmt_affected_rows(stmt));
}

// Values spliced into the session set-up and connect options must not be
// able to change what those statements do.
void requirePlainWord(const QString& value, const QString& what)
{
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!word.match(value).hasMatch())
        throw DatabaseError(QStringLiteral("Nieprawidłowa wartość ustawienia %1: „%2”.").arg(what, value));
}

// Where the link goes, for messages: "serwer db.example.edu, port 3306".
QString serverOf(const ConnectionSettings& s)
{
    if (!s.socket.isEmpty())
        return QStringLiteral("serwer na gnieździe %1").arg(s.socket);
    return QStringLiteral("serwer %1, port %2").arg(s.host).arg(s.port);
}

// A failed connect in Polish, naming where it went. The client library's
// errno in parentheses ("(115)") says nothing to a user and is dropped.
DatabaseError connectErrorOf(const QSqlError& error, const ConnectionSettings& s)
{
    const int code = error.nativeErrorCode().toInt();
    const QString head = QStringLiteral("Nie można połączyć się z bazą danych: ");
    QString text;
    switch (code) {
    case 2002: // no socket or refused on the local socket
    case 2003: // nothing answers on host and port
    case 2013: // lost during the handshake
        text = head + serverOf(s) + QStringLiteral(" nie odpowiada.\n")
               + (s.socket.isEmpty()
                      ? QStringLiteral("Sprawdź, czy serwer bazy danych działa i czy ustawienia host i port "
                                       "w pliku konfiguracji są poprawne.")
                      : QStringLiteral("Sprawdź, czy serwer bazy danych działa i czy ustawienie socket "
                                       "w pliku konfiguracji jest poprawne."));
        break;
    case 2005: // unknown host
        text = head + QStringLiteral("nie znaleziono serwera o nazwie %1.\n"
                                     "Sprawdź ustawienie host w pliku konfiguracji.").arg(s.host);
        break;
    case 1045: // access denied
        text = head + serverOf(s) + QStringLiteral(" odrzucił konto %1 (nieprawidłowa nazwa użytkownika lub "
                                                    "hasło).\nSprawdź ustawienia user i password w pliku "
                                                    "konfiguracji.").arg(s.user);
        break;
    case 1049: // unknown database
        text = head + QStringLiteral("%1 nie ma bazy danych „%2”.\nSprawdź ustawienie database w pliku "
                                     "konfiguracji.").arg(serverOf(s), s.database);
        break;
    default: {
        QString server = error.databaseText().trimmed();
        if (server.isEmpty())
            server = error.driverText().trimmed();
        static const QRegularExpression errnoSuffix(QStringLiteral("\\s*\\(\\d+\\)$"));
        server.remove(errnoSuffix);
        text = head + serverOf(s) + QStringLiteral(".\n") + server;
    }
    }
    return DatabaseError(text, code);
}

void requireNoSeparator(const QString& value, const QString& what)
{
    if (value.contains(u';') || value.contains(u'='))
        throw DatabaseError(QStringLiteral("Ustawienie %1 nie może zawierać znaków „;” ani „=”.").arg(what));
}

} // namespace

DatabaseConnection::DatabaseConnection(ConnectionSettings settings, const QString& name)
    : settings_(std::move(settings)),
      name_(name + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
}

DatabaseConnection::~DatabaseConnection()
{
    preparedWrites_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

QString DatabaseConnection::connectOptions() const
{
    QStringList options;
    // Affected rows count matched rows, so an update that writes the values
    // already stored still proves the row was found.
    options << QStringLiteral("CLIENT_FOUND_ROWS=1") << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10");
    // A server that stops answering mid-statement must not hang the program.
    const int timeout = std::max(1, settings_.readTimeout);
    options << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(timeout)
            << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(timeout);
    if (!settings_.socket.isEmpty()) {
        requireNoSeparator(settings_.socket, QStringLiteral("socket"));
        options << QStringLiteral("UNIX_SOCKET=") + settings_.socket;
    }
    if (settings_.compression)
        options << QStringLiteral("CLIENT_COMPRESS=1");
    if (settings_.ssl) {
        const std::pair<const char*, const QString*> files[] = {
            {"SSL_CA", &settings_.sslCa}, {"SSL_CERT", &settings_.sslCert}, {"SSL_KEY", &settings_.sslKey}};
        for (const auto& [key, value] : files) {
            if (value->isEmpty())
                continue;
            requireNoSeparator(*value, QString::fromLatin1(key).toLower());
            options << QString::fromLatin1(key) + u'=' + *value;
        }
    }
    return options.join(u';');
}

void DatabaseConnection::open()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        return;
    requirePlainWord(settings_.charset, QStringLiteral("charset"));
    if (settings_.socket.isEmpty() && !isValidHostName(settings_.host))
        throw DatabaseError(QStringLiteral("Nieprawidłowa nazwa serwera bazy danych „%1”: oczekiwano nazwy hosta, "
                                           "adresu IPv4 albo IPv6.").arg(settings_.host));
    db.setHostName(settings_.socket.isEmpty() ? settings_.host : QStringLiteral("localhost"));
    db.setPort(settings_.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setConnectOptions(connectOptions());
    if (!db.open())
        throw connectErrorOf(db.lastError(), settings_);
    try {
        setUpSession();
    } catch (...) {
        db.close();
        throw;
    }
}

void DatabaseConnection::setUpSession()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    QSqlQuery q(db);
    const QString names = QStringLiteral("SET NAMES %1 COLLATE %1_polish_ci").arg(settings_.charset.toLower());
    const QString mode = QStringLiteral(
        "SET SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
        "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'");
    for (const QString& statement : {names, mode}) {
        if (!q.exec(statement))
            throw errorOf(q.lastError(), QStringLiteral("Nie można przygotować sesji bazy danych."));
    }
    if (settings_.ssl) {
        // Against a server without TLS the client library silently falls back
        // to plain text; refuse such a link when encryption was asked for.
        if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_cipher'")))
            throw errorOf(q.lastError());
        const bool encrypted = q.next() && !q.value(1).toString().isEmpty();
        if (!encrypted)
            throw DatabaseError(QStringLiteral(
                "Połączenie z bazą danych nie jest szyfrowane, choć konfiguracja wymaga szyfrowania (ssl)."));
    }
}

void DatabaseConnection::close()
{
    preparedWrites_.clear(); // the server forgets them with the session
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        db.close();
    inTransaction_ = false;
}

bool DatabaseConnection::isOpen() const
{
    return QSqlDatabase::database(name_, false).isOpen();
}

void DatabaseConnection::reopen()
{
    close();
    open();
}

std::shared_ptr<QSqlQuery> DatabaseConnection::runOnce(const QString& statement, const QVariantMap& params, Kind kind,
                                                       Written* written)
{
    open();
    const PositionalStatement positional = toPositional(statement);
    std::shared_ptr<QSqlQuery> query =
        kind == Kind::Write ? preparedWrites_.value(positional.text) : std::shared_ptr<QSqlQuery>();
    const bool executedBefore = query != nullptr;
    if (!query) {
        query = std::make_shared<QSqlQuery>(QSqlDatabase::database(name_, false));
        query->setForwardOnly(true);
        if (!query->prepare(positional.text))
            throw errorOf(query->lastError());
        if (kind == Kind::Write) {
            if (preparedWrites_.size() >= maxPreparedWrites)
                preparedWrites_.clear();
            preparedWrites_.insert(positional.text, query);
        }
    }
    QSqlQuery& q = *query;
    QVariantList values;
    values.reserve(positional.parameterOrder.size());
    for (const QString& name : positional.parameterOrder) {
        const auto value = params.constFind(name);
        if (value == params.constEnd())
            throw DatabaseError(QStringLiteral("Brak wartości parametru :%1 zapytania.").arg(name));
        values << *value;
    }
    // a kept write goes on without the driver's reset; its first run, the
    // driver's way, finds out whether it prepared
    if (executedBefore && written) {
        qulonglong id = 0;
        if (const std::optional<int> rows = executeWithoutReset(q, values, &id)) {
            written->rowsAffected = *rows;
            written->insertId = id ? QVariant(id) : QVariant();
            return query;
        }
    }
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    if (!q.exec())
        throw errorOf(q.lastError());
    if (written) {
        written->rowsAffected = q.numRowsAffected();
        written->insertId = q.lastInsertId();
    }
    return query;
}

std::shared_ptr<QSqlQuery> DatabaseConnection::run(const QString& statement, const QVariantMap& params, bool mayRetry,
                                                   Kind kind, Written* written)
{
    QElapsedTimer clock;
    clock.start();
    try {
        return runOnce(statement, params, kind, written);
    } catch (const DatabaseError& e) {
        if (!e.isLinkLost())
            throw;
        if (clock.elapsed() >= std::max(1, settings_.readTimeout) * 1000LL - 500) {
            // The server stopped answering; asking again would only wait as long once more.
            inTransaction_ = false;
            close();
            throw DatabaseError(QStringLiteral("Serwer bazy danych nie odpowiedział w ciągu %1 s; przerwano "
                                               "oczekiwanie.\nSprawdź, czy serwer działa, i spróbuj ponownie "
                                               "(czas oczekiwania ustawia klucz read_timeout w pliku konfiguracji).")
                                    .arg(std::max(1, settings_.readTimeout)),
                                e.nativeCode());
        }
        if (!mayRetry || inTransaction_) {
            // The server rolled back whatever the transaction had written.
            inTransaction_ = false;
            close();
            throw;
        }
    }
    reopen();
    return runOnce(statement, params, kind, written);
}

QSqlQuery DatabaseConnection::select(const QString& statement, const QVariantMap& params)
{
    return std::move(*run(statement, params, true));
}

int DatabaseConnection::execute(const QString& statement, const QVariantMap& params)
{
    // Outside a transaction a lost link is found at prepare time, before
    // anything was written, so one retry is safe there too.
    Written written;
    run(statement, params, !inTransaction_, Kind::Write, &written);
    return written.rowsAffected;
}

QVariant DatabaseConnection::insert(const QString& statement, const QVariantMap& params)
{
    Written written;
    run(statement, params, !inTransaction_, Kind::Write, &written);
    return written.insertId;
}

void DatabaseConnection::beginTransaction()
{
    // Nothing is written yet, so a link lost before the start may be reopened.
    run(QStringLiteral("START TRANSACTION"), {}, true);
    inTransaction_ = true;
}

void DatabaseConnection::commit()
{
    if (beforeCommit_)
        beforeCommit_();
    try {
        run(QStringLiteral("COMMIT"), {}, false);
    } catch (const DatabaseError& e) {
        inTransaction_ = false;
        if (!e.isLinkLost())
            throw;
        // The server may have committed before the link broke.
        throw CommitOutcomeUnknown(
            QStringLiteral("Połączenie z bazą danych zostało przerwane podczas zatwierdzania zapisu, więc nie wiadomo, "
                           "czy zmiany zostały zapisane.\n%1").arg(e.message()),
            e.nativeCode());
    }
    inTransaction_ = false;
}

void DatabaseConnection::rollback()
{
    if (!inTransaction_)
        return;
    inTransaction_ = false;
    try {
        run(QStringLiteral("ROLLBACK"), {}, false);
    } catch (const DatabaseError&) {
        // A broken link rolls the transaction back on the server by itself.
    }
}

qlonglong DatabaseConnection::serverSessionId()
{
    QSqlQuery q = select(QStringLiteral("SELECT CONNECTION_ID()"));
    q.next();
    return q.value(0).toLongLong();
}

Transaction::Transaction(DatabaseConnection& connection) : connection_(connection)
{
    connection_.beginTransaction();
}

Transaction::~Transaction()
{
    if (!done_)
        connection_.rollback();
}

void Transaction::commit()
{
    connection_.commit();
    done_ = true;
}
