#include "data/DatabaseConnection.h"

#include "data/ClientStatement.h"
#include "data/DatabaseError.h"
#include "data/HostName.h"
#include "data/LinkSafety.h"
#include "data/NamedParameters.h"
#include "data/ServerList.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QUuid>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Kept prepared writes per connection; a save uses a few texts, and the
// limit keeps odd workloads from holding server statements without end.
constexpr int maxPreparedWrites = 64;

// Rows of values sent in one array execute: a few hundred rows keep each
// packet far below the server's limit.
constexpr size_t rowsPerArray = 512;

// Where Debian keeps the certificates of the authorities the system trusts.
constexpr const char* systemCertificateStore = "/etc/ssl/certs";

DatabaseError errorOf(const QSqlError& error, const QString& context = {})
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    if (!context.isEmpty())
        text = context + u'\n' + text;
    return DatabaseError(text, error.nativeErrorCode().toInt());
}

// The values of a statement's "?" in order.
QVariantList valuesOf(const PositionalStatement& positional, const QVariantMap& params)
{
    QVariantList values;
    values.reserve(positional.parameterOrder.size());
    for (const QString& name : positional.parameterOrder) {
        const auto value = params.constFind(name);
        if (value == params.constEnd())
            throw DatabaseError(QStringLiteral("Brak wartości parametru :%1 zapytania.").arg(name));
        values << *value;
    }
    return values;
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

// The client library's or server's own text of a failed connect, without
// the errno in parentheses ("(115)"), which says nothing to a user.
QString clientText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    static const QRegularExpression errnoSuffix(QStringLiteral("\\s*\\(\\d+\\)$"));
    return text.remove(errnoSuffix);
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
    case 2026: // TLS could not be set up (none offered, or a certificate refused)
        text = head + serverOf(s)
               + QStringLiteral(" nie zestawił połączenia szyfrowanego (TLS), którego wymaga konfiguracja "
                                "(ssl = on); nie wysłano hasła.\nSzczegóły: %1\nSprawdź, czy serwer obsługuje TLS "
                                "i czy jego certyfikat jest wystawiony dla tej nazwy hosta przez urząd z ustawienia "
                                "ssl_ca (bez niego: przez urząd znany systemowi).")
                     .arg(clientText(error));
        break;
    case 5010: // an authentication method outside the allowed list
        text = head + serverOf(s) + QStringLiteral(" zażądał przesłania hasła jawnym tekstem przez połączenie "
                                                    "nieszyfrowane; odmówiono i nie wysłano hasła.\nWłącz "
                                                    "szyfrowanie (ssl = on) w pliku konfiguracji albo połącz się "
                                                    "przez gniazdo lokalne (socket).");
        break;
    case 1049: // unknown database
        text = head + QStringLiteral("%1 nie ma bazy danych „%2”.\nSprawdź ustawienie database w pliku "
                                     "konfiguracji.").arg(serverOf(s), s.database);
        break;
    case 1044: // the account has no rights on that database, or it does not exist
        text = head + QStringLiteral("%1 nie daje kontu %2 dostępu do bazy danych „%3” albo nie ma takiej bazy.\n"
                                     "Sprawdź ustawienie database w pliku konfiguracji; gdy nazwa jest dobra, "
                                     "administrator bazy danych musi nadać kontu %2 prawa do niej (GRANT).")
                   .arg(serverOf(s), s.user, s.database);
        break;
    default:
        text = head + serverOf(s) + QStringLiteral(".\n") + clientText(error);
    }
    return DatabaseError(text, code);
}

// A server that is down or not ready to serve: another server of the list
// may be tried. Anything else (a refused account, an unknown database) is
// the same on every server of a cluster and is reported at once.
bool isUnreachable(const DatabaseError& e)
{
    switch (e.nativeCode()) {
    case 2002: // no socket or refused on the local socket
    case 2003: // nothing answers on host and port
    case 2005: // unknown host
    case 1047: // a cluster node outside the primary component ("WSREP has not yet prepared node")
        return true;
    default:
        return e.isLinkLost();
    }
}

// "+01:00": the client's offset from UTC, so that the server's dates read
// the same on every node, whatever time zone that node's machine has.
QString clientTimeZone()
{
    const int offset = QDateTime::currentDateTime().offsetFromUtc() / 60;
    const int magnitude = std::abs(offset);
    return QStringLiteral("%1%2:%3")
        .arg(offset < 0 ? QStringLiteral("-") : QStringLiteral("+"))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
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
        // Without a CA of its own the server's certificate is checked
        // against the system's store (and its host name, see linkSafety()).
        if (settings_.sslCa.isEmpty())
            options << QStringLiteral("SSL_CAPATH=") + QString::fromLatin1(systemCertificateStore);
    }
    return options.join(u';');
}

LinkSafety DatabaseConnection::linkSafety() const
{
    LinkSafety safety;
    safety.requireTls = settings_.ssl;
    safety.verifyServerName = settings_.ssl && settings_.sslCa.isEmpty();
    // Clear-text authentication only over TLS or the local socket.
    if (!settings_.ssl && settings_.socket.isEmpty())
        safety.allowedAuthentication = passwordKeepingAuthentication;
    return safety;
}

// After an account was refused over a plain link: would the server take it
// over TLS? An account created with REQUIRE SSL is refused exactly like a
// wrong password, so the message would send the user the wrong way.
bool DatabaseConnection::accountNeedsTls(const ServerAddress& server) const
{
    const QString probeName = name_ + QStringLiteral("-tls");
    bool accepted = false;
    {
        QSqlDatabase probe = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), probeName);
        probe.setHostName(server.host);
        probe.setPort(server.port);
        probe.setDatabaseName(settings_.database);
        probe.setUserName(settings_.user);
        probe.setPassword(settings_.password);
        probe.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10"));
        // TLS without a certificate check proves only that the account
        // needs it: nothing but the password-keeping methods is allowed.
        LinkSafety safety;
        safety.requireTls = true;
        safety.allowedAuthentication = passwordKeepingAuthentication;
        const ScopedLinkSafety scope(safety);
        accepted = probe.open();
        probe.close();
    }
    QSqlDatabase::removeDatabase(probeName);
    return accepted;
}

void DatabaseConnection::open()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen())
        return;
    requirePlainWord(settings_.charset, QStringLiteral("charset"));
    if (!settings_.socket.isEmpty()) {
        openOn(ServerAddress{QStringLiteral("localhost"), settings_.port});
        return;
    }
    const QList<ServerAddress> servers = parseServerList(settings_.host, settings_.port);
    if (servers.isEmpty())
        throw DatabaseError(QStringLiteral("Nieprawidłowa nazwa serwera bazy danych „%1”: oczekiwano nazwy hosta, "
                                           "adresu IPv4 albo IPv6.").arg(settings_.host));
    if (servers.size() == 1) {
        openOn(servers.first());
        serverIndex_ = 0;
        return;
    }
    // The servers of a cluster in order, from the one after a server that
    // was lost, so that a dead server is tried last.
    QStringList tried;
    int lastCode = 0;
    const int start = startAt_ % int(servers.size()); // after the last server comes the first
    for (int k = 0; k < servers.size(); ++k) {
        const int i = (start + k) % int(servers.size());
        try {
            openOn(servers[i]);
            serverIndex_ = i;
            startAt_ = i;
            return;
        } catch (const DatabaseError& e) {
            if (!isUnreachable(e))
                throw;
            tried << servers[i].text();
            lastCode = e.nativeCode();
        }
    }
    throw DatabaseError(QStringLiteral("Nie można połączyć się z bazą danych: żaden z serwerów nie odpowiada "
                                       "(sprawdzono: %1).\nSprawdź, czy serwery bazy danych działają i czy ustawienie "
                                       "host w pliku konfiguracji jest poprawne.")
                            .arg(tried.join(QStringLiteral(", "))),
                        lastCode);
}

void DatabaseConnection::openOn(const ServerAddress& server)
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    ConnectionSettings where = settings_;
    where.host = server.host;
    where.port = server.port;
    db.setHostName(server.host);
    db.setPort(server.port);
    db.setDatabaseName(settings_.database);
    db.setUserName(settings_.user);
    db.setPassword(settings_.password);
    db.setConnectOptions(connectOptions());
    requireReadableFiles();
    const LinkSafety safety = linkSafety();
    if (!linkSafetyHookIsInPlace())
        throw DatabaseError(QStringLiteral("Nie można bezpiecznie połączyć się z bazą danych: program nie może "
                                           "ustawić opcji połączenia biblioteki klienta MariaDB (wymagane TLS, "
                                           "dozwolone metody uwierzytelniania); nie wysłano hasła."));
    bool opened = false;
    {
        const ScopedLinkSafety scope(safety);
        opened = db.open();
    }
    if (!opened) {
        const QSqlError error = db.lastError();
        if (error.nativeErrorCode().toInt() == 1045 && !settings_.ssl && settings_.socket.isEmpty()
            && accountNeedsTls(server))
            throw DatabaseError(QStringLiteral("Nie można połączyć się z bazą danych: %1 przyjmuje konto %2 tylko "
                                               "przez połączenie szyfrowane (TLS), a konfiguracja go nie włącza.\n"
                                               "Ustaw ssl = on (i ssl_ca: plik certyfikatu urzędu, który wystawił "
                                               "certyfikat serwera) w pliku konfiguracji.")
                                    .arg(serverOf(where), settings_.user),
                                1045);
        throw connectErrorOf(error, where);
    }
    try {
        setUpSession();
    } catch (...) {
        db.close();
        throw;
    }
    const QString shown = settings_.socket.isEmpty() ? server.text() : settings_.socket;
    if (shown != serverInUse_) {
        serverInUse_ = shown;
        if (serverChanged_)
            serverChanged_(serverInUse_);
    }
}

// A certificate file that is not there would make the client library fail
// with a text that does not say which one.
void DatabaseConnection::requireReadableFiles() const
{
    if (!settings_.ssl)
        return;
    const std::pair<const char*, const QString*> files[] = {
        {"ssl_ca", &settings_.sslCa}, {"ssl_cert", &settings_.sslCert}, {"ssl_key", &settings_.sslKey}};
    for (const auto& [key, path] : files) {
        if (path->isEmpty())
            continue;
        const QFileInfo file(*path);
        if (!file.exists())
            throw DatabaseError(QStringLiteral("Nie ma pliku %1 podanego w ustawieniu %2 pliku konfiguracji.\n"
                                               "Popraw ścieżkę albo umieść tam plik certyfikatu.")
                                    .arg(*path, QString::fromLatin1(key)));
        if (!file.isFile() || !file.isReadable())
            throw DatabaseError(QStringLiteral("Nie można odczytać pliku %1 podanego w ustawieniu %2 pliku "
                                               "konfiguracji.\nSprawdź, czy to plik i czy program ma prawo go "
                                               "czytać.")
                                    .arg(*path, QString::fromLatin1(key)));
    }
}

void DatabaseConnection::setUpSession()
{
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    QSqlQuery q(db);
    const QString setUp = QStringLiteral("Nie można przygotować sesji bazy danych.");
    // one round trip: character set, SQL mode and time zone together
    const QString session = QStringLiteral(
        "SET NAMES %1 COLLATE %1_polish_ci, SESSION sql_mode = 'STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
        "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION', time_zone = '%2'")
                                .arg(settings_.charset.toLower(), clientTimeZone());
    if (!q.exec(session))
        throw errorOf(q.lastError(), setUp);
    // A node of a Galera cluster: it must belong to the cluster's primary
    // part, and its reads wait until it has applied what other nodes
    // committed, so a save made through one node is read back on any other.
    if (!q.exec(QStringLiteral("SHOW VARIABLES LIKE 'wsrep_on'")))
        throw errorOf(q.lastError(), setUp);
    if (q.next() && q.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) == 0) {
        if (!q.exec(QStringLiteral("SHOW STATUS LIKE 'wsrep_ready'")))
            throw errorOf(q.lastError(), setUp);
        if (!q.next() || q.value(1).toString().compare(QLatin1String("ON"), Qt::CaseInsensitive) != 0)
            throw DatabaseError(QStringLiteral("Serwer bazy danych nie jest gotowy: węzeł klastra nie należy do "
                                               "jego głównej części."),
                                1047);
        if (!q.exec(QStringLiteral("SET SESSION wsrep_sync_wait = 1")))
            throw errorOf(q.lastError(), setUp);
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
    return runPositional(positional, valuesOf(positional, params), kind, written);
}

std::shared_ptr<QSqlQuery> DatabaseConnection::runPositional(const PositionalStatement& positional,
                                                             const QVariantList& values, Kind kind, Written* written)
{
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
    // a kept write goes on without the driver's reset; its first run, the
    // driver's way, finds out whether it prepared
    if (executedBefore && written) {
        qulonglong id = 0;
        if (const std::optional<int> rows = ClientStatement::executeAgain(q, values, &id)) {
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

void DatabaseConnection::retrying(bool mayRetry, const std::function<void()>& attempt)
{
    QElapsedTimer clock;
    clock.start();
    try {
        attempt();
        return;
    } catch (const DatabaseError& e) {
        const bool nodeNotReady = e.nativeCode() == 1047;
        if (!e.isLinkLost() && !nodeNotReady)
            throw;
        // The next link goes first to the server after this one.
        startAt_ = serverIndex_ + 1;
        if (nodeNotReady && (!mayRetry || inTransaction_))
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
    attempt();
}

std::shared_ptr<QSqlQuery> DatabaseConnection::run(const QString& statement, const QVariantMap& params, bool mayRetry,
                                                   Kind kind, Written* written)
{
    std::shared_ptr<QSqlQuery> query;
    retrying(mayRetry, [&] { query = runOnce(statement, params, kind, written); });
    return query;
}

QueryRows DatabaseConnection::readAll(const QString& statement, const QVariantMap& params)
{
    QueryRows rows;
    retrying(true, [&] { rows = readAllOnce(statement, params); });
    return rows;
}

QueryRows DatabaseConnection::readAllOnce(const QString& statement, const QVariantMap& params)
{
    open();
    const PositionalStatement positional = toPositional(statement);
    const QVariantList values = valuesOf(positional, params);
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    // numbers as doubles, as the driver gives them by default
    if (db.driver() && db.driver()->numericalPrecisionPolicy() == QSql::LowPrecisionDouble) {
        if (std::optional<QueryRows> rows = ClientStatement::readAll(ClientStatement::handleOf(db), positional.text, values))
            return std::move(*rows);
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(positional.text))
        throw errorOf(q.lastError());
    for (qsizetype i = 0; i < values.size(); ++i)
        q.bindValue(int(i), values[i]);
    if (!q.exec())
        throw errorOf(q.lastError());
    QueryRows rows;
    rows.record = q.record();
    const int count = rows.record.count();
    while (q.next()) {
        QVector<QVariant> row(count);
        for (int i = 0; i < count; ++i) {
            const QVariant v = q.value(i);
            if (!v.isNull())
                row[i] = v;
        }
        rows.rows.push_back(std::move(row));
    }
    if (q.lastError().isValid())
        throw errorOf(q.lastError());
    return rows;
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

long long DatabaseConnection::executeMany(const QString& statement, const std::vector<QVariantMap>& rows)
{
    long long total = 0;
    retrying(!inTransaction_, [&] { total = executeManyOnce(statement, rows); });
    return total;
}

long long DatabaseConnection::executeManyOnce(const QString& statement, const std::vector<QVariantMap>& rows)
{
    open();
    const PositionalStatement positional = toPositional(statement);
    std::vector<QVariantList> values;
    values.reserve(rows.size());
    for (const QVariantMap& row : rows)
        values.push_back(valuesOf(positional, row));
    long long total = 0;
    const auto one = [&](const QVariantList& v) {
        Written written;
        runPositional(positional, v, Kind::Write, &written);
        total += written.rowsAffected;
    };
    size_t from = 0;
    // the first run prepares the statement and keeps it, the driver's way
    if (!values.empty() && !preparedWrites_.contains(positional.text))
        one(values[from++]);
    while (from < values.size()) {
        const size_t n = std::min(rowsPerArray, values.size() - from);
        const std::shared_ptr<QSqlQuery> kept = preparedWrites_.value(positional.text);
        std::optional<long long> all;
        if (kept && n > 1)
            all = ClientStatement::executeArray(
                *kept, std::vector<QVariantList>(values.begin() + qsizetype(from), values.begin() + qsizetype(from + n)));
        if (all) {
            total += *all;
        } else {
            for (size_t i = from; i < from + n; ++i)
                one(values[i]);
        }
        from += n;
    }
    return total;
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
