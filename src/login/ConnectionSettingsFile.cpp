/*
 * Finds, reads and checks the INI file with the database connection settings. The path that
 * locate() picks can go to load(), which opens the file, checks its kind, size and permissions on
 * the open descriptor, reads it whole and hands the bytes to parse(). That method walks the text
 * once, line by line, filling one ConnectionSettings, and looks for missing required keys only
 * after the last line. The first problem found ends the work with a ConfigurationError naming the
 * file, so a caller gets complete settings or none.
 */
#include "login/ConnectionSettingsFile.h"

#include "data/ServerList.h"
#include "login/ConfigurationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// In bytes, so 65536. load() applies it twice: to the size the system reports and to the bytes
// really read.
constexpr qint64 maxFileSize = 64 * 1024;

// Makes a relative path absolute, so that a message names the file clearly whatever the working
// directory was.
QString displayPath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// The result alone does not tell "off" from an unknown word, since both give false; the caller has
// to look at *ok.
bool parseSwitch(const QString& value, bool* ok)
{
    const QString v = value.toLower();
    *ok = true;
    if (v == QLatin1String("on") || v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1"))
        return true;
    if (v == QLatin1String("off") || v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

// Takes off one pair of enclosing quotes, which lets a value keep blanks at its ends: parse()
// trims the line before calling this, so `" abc "` still yields the blanks around abc. There are
// no escapes; quotes further inside stay as they are.
QString unquoted(const QString& value)
{
    // The length test keeps a lone quote, which both starts and ends the value, from being taken
    // for a pair.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString ConnectionSettingsFile::locate()
{
    // A variable set to an empty string counts as not set.
    const QString fromEnvironment = qEnvironmentVariable("ZEP3_CONFIG");
    if (!fromEnvironment.isEmpty()) {
        // A path given explicitly but not found is an error and does not fall back to the other
        // places; otherwise a typing mistake could connect the program with somebody else's
        // settings.
        if (!QFileInfo::exists(fromEnvironment))
            throw ConfigurationError(QStringLiteral(
                "Nie znaleziono pliku konfiguracji %1 wskazanego przez zmienną ZEP3_CONFIG.\n"
                "Popraw ścieżkę w zmiennej albo utwórz ten plik z sekcją [database].").arg(displayPath(fromEnvironment)));
        return fromEnvironment;
    }
    const QString local = QDir::current().filePath(QStringLiteral("zep3.ini"));
    if (QFileInfo::exists(local))
        return local;
    const QString user = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("zep3/zep3.ini"));
    if (QFileInfo::exists(user))
        return user;
    throw ConfigurationError(QStringLiteral(
        "Nie znaleziono pliku konfiguracji połączenia z bazą danych.\n"
        "Szukano: %1 oraz %2.\n"
        "Utwórz jeden z nich z sekcją [database] (host, password …) i uprawnieniami 600.")
                                 .arg(displayPath(local), displayPath(user)));
}

ConnectionSettings ConnectionSettingsFile::load(const QString& path)
{
    // Opened without blocking and checked before reading: a FIFO would block
    // the start for ever and /dev/zero would fill the memory.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, because the calls that build the message may change errno.
        const int error = errno;
        const QString why = error == EACCES   ? QStringLiteral("brak uprawnień do odczytu")
                            : error == ENOENT ? QStringLiteral("plik nie istnieje")
                                              : QString::fromLocal8Bit(std::strerror(error));
        throw ConfigurationError(QStringLiteral("Nie można odczytać pliku konfiguracji %1: %2.").arg(displayPath(path), why));
    }
    // Closes the descriptor on every way out, including the exceptions thrown below and by
    // parse().
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asked of the open descriptor and not of the path, so the checks below concern the very file
    // that is read, even if the path is replaced meanwhile. With mode 0640 the file is refused
    // because of the group's read bit; 0600 passes.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw ConfigurationError(QStringLiteral("Plik konfiguracji %1 nie jest zwykłym plikiem.\n"
                                                "Wskaż plik tekstowy z sekcją [database].").arg(displayPath(path)));
    if (info.st_size > maxFileSize)
        throw ConfigurationError(QStringLiteral("Plik konfiguracji %1 jest za duży (więcej niż 64 KiB): to nie jest "
                                                "plik ustawień połączenia.").arg(displayPath(path)));
    // The file holds the database password and says where it is sent:
    // nobody but its owner may read it or change it.
    if ((info.st_mode & (S_IRGRP | S_IROTH | S_IWGRP | S_IWOTH)) != 0)
        throw ConfigurationError(QStringLiteral(
            "Plik konfiguracji %1 zawiera hasło do bazy danych, a mogą go czytać lub zmieniać inni użytkownicy.\n"
            "Odbierz im to prawo poleceniem: chmod 600 %1").arg(displayPath(path)));
    QByteArray text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; nothing is lost by trying again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw ConfigurationError(QStringLiteral("Nie można odczytać pliku konfiguracji %1: %2.")
                                         .arg(displayPath(path), QString::fromLocal8Bit(std::strerror(errno))));
        if (n == 0)
            break;
        text.append(buffer, n);
        // The file may have grown since fstat, so the limit is checked on the real data too. The
        // text can exceed it by one buffer at most before the loop gives up.
        if (text.size() > maxFileSize)
            throw ConfigurationError(QStringLiteral("Plik konfiguracji %1 jest za duży (więcej niż 64 KiB): to nie "
                                                    "jest plik ustawień połączenia.").arg(displayPath(path)));
    }
    return parse(text, path);
}

ConnectionSettings ConnectionSettingsFile::parse(const QByteArray& bytes, const QString& path)
{
    const QString where = displayPath(path);
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    // A NUL byte is valid UTF-8, so the decoder does not report it and it needs a test of its own.
    if (decoder.hasError() || bytes.contains('\0'))
        throw ConfigurationError(QStringLiteral("Plik konfiguracji %1 nie jest plikiem tekstowym w kodowaniu UTF-8.")
                                     .arg(where));

    // A value is the whole rest of its line (a password may hold ";" or "#"),
    // so every value is checked against what its key allows: a comment after
    // a host name must never turn into "no host", i.e. another server.
    ConnectionSettings s;
    // The line, counted from 1, where each key was first given. It serves to refuse duplicates
    // and, at the end, to tell a missing password from an empty one.
    QHash<QString, int> lineOf;
    QString section;
    bool sawDatabase = false;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return of files with Windows line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Returns the exception instead of throwing it, so that the throw stays visible at each
        // place of use.
        const auto fail = [&](const QString& why) {
            return ConfigurationError(QStringLiteral("Błąd w pliku konfiguracji %1, wiersz %2: %3.")
                                          .arg(where).arg(n + 1).arg(why));
        };
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                throw fail(QStringLiteral("niedomknięta nazwa sekcji"));
            // Blanks and letter case do not matter: "[ Database ]" gives "database". A section may
            // be opened again later and then simply continues.
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            sawDatabase = sawDatabase || section == QLatin1String("database");
            continue;
        }
        // The first "=" divides the line, so a value may contain more of them. An index of 0 means
        // an empty key, -1 no "=" at all. This is checked before the section is, so lines of
        // foreign sections must have this form too.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            throw fail(QStringLiteral("oczekiwano „klucz=wartość”"));
        const bool reports = section == QLatin1String("reports");
        // Other sections, and keys before the first header, are skipped without looking at their
        // names.
        if (section != QLatin1String("database") && !reports)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = unquoted(line.mid(eq + 1).trimmed());
        // The prefix keeps the two sections apart, so the same key name in both would not count as
        // a duplicate.
        const QString qualified = reports ? QStringLiteral("reports/") + key : key;
        if (lineOf.contains(qualified))
            throw fail(QStringLiteral("klucz „%1” podano już w wierszu %2").arg(key).arg(lineOf.value(qualified)));
        lineOf.insert(qualified, n + 1);
        const auto bad = [&](const QString& expected, bool showValue = true) {
            return fail(QStringLiteral("klucz „%1” ma nieprawidłową wartość%2; %3 (komentarz może stać tylko "
                                       "w osobnym wierszu)")
                            .arg(key, showValue ? QStringLiteral(" „%1”").arg(value) : QString(), expected));
        };
        if (reports) {
            // Unlike a foreign section, an unknown key in a known one is an error.
            if (key != QLatin1String("templates"))
                throw fail(QStringLiteral("nieznany klucz „%1” w sekcji [reports]").arg(key));
            // The folder of the faculty's own templates; checked here, so that
            // a mistyped path is named at the start and not by every report.
            const QFileInfo folder(value);
            if (!value.startsWith(u'/'))
                throw bad(QStringLiteral("oczekiwano bezwzględnej ścieżki folderu szablonów, np. "
                                         "/srv/zep3/szablony"));
            if (!folder.isDir())
                throw fail(QStringLiteral("folder szablonów „%1” (klucz „templates”) nie istnieje: utwórz go albo "
                                          "popraw ścieżkę").arg(value));
            s.templates = QDir::cleanPath(value);
            continue;
        }
        // At most nine digits, so toInt() below cannot overflow: 999999999 still fits an int.
        // Signs and blanks do not match.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        // Needs at least one character, so it refuses an empty value as well.
        static const QRegularExpression noBlanks(QStringLiteral("^\\S+$"));
        if (key == QLatin1String("host")) {
            // An empty host is no host (the socket may be given instead). A
            // list names the servers of one cluster, tried in order.
            QString why;
            // The parsed list only serves as a check and is dropped; the text itself is stored.
            // The port passed is the one known at this line, so a port key further down has no
            // part in it.
            if (!value.isEmpty() && parseServerList(value, s.port, &why).isEmpty())
                throw bad(QStringLiteral("oczekiwano nazwy hosta, adresu IPv4 albo IPv6 albo listy serwerów "
                                         "rozdzielonych przecinkami, np. db1.example.edu,db2.example.edu:3307 (%1)")
                              .arg(why));
            s.host = value;
        } else if (key == QLatin1String("port") || key == QLatin1String("read_timeout")) {
            const bool port = key == QLatin1String("port");
            // -1 stands for "not a number" and fails the lower limit below. "70000" is a number,
            // too large for a port but valid for read_timeout.
            const int number = digits.match(value).hasMatch() ? value.toInt() : -1;
            if (port ? (number < 1 || number > 65535) : (number < 1 || number > 86400))
                throw bad(port ? QStringLiteral("oczekiwano numeru portu od 1 do 65535")
                               : QStringLiteral("oczekiwano liczby sekund od 1 do 86400"));
            (port ? s.port : s.readTimeout) = number;
        } else if (key == QLatin1String("socket")) {
            // An empty value fails the first test, so "socket=" is an error, whereas an empty host
            // is accepted here.
            if (!value.startsWith(u'/') || !noBlanks.match(value).hasMatch() || value.contains(u';')
                || value.contains(u'='))
                throw bad(QStringLiteral("oczekiwano bezwzględnej ścieżki gniazda serwera, bez spacji i znaków "
                                         "„;” i „=”"));
            s.socket = value;
        } else if (key == QLatin1String("password")) {
            // Taken without any check, so no error message ever quotes it.
            s.password = value;
        } else if (key == QLatin1String("database") || key == QLatin1String("user")) {
            if (!noBlanks.match(value).hasMatch())
                throw bad(QStringLiteral("oczekiwano nazwy bez spacji"));
            (key == QLatin1String("database") ? s.database : s.user) = value;
        } else if (key == QLatin1String("charset")) {
            static const QStringList charsets = {QStringLiteral("utf8mb4"), QStringLiteral("utf8"),
                                                 QStringLiteral("utf8mb3")};
            // Letter case is ignored here and removed when storing: "UTF8MB4" becomes "utf8mb4".
            if (!charsets.contains(value, Qt::CaseInsensitive))
                throw bad(QStringLiteral("oczekiwano utf8mb4 albo utf8"));
            s.charset = value.toLower();
        } else if (key == QLatin1String("compression") || key == QLatin1String("ssl")) {
            bool ok = false;
            (key == QLatin1String("ssl") ? s.ssl : s.compression) = parseSwitch(value, &ok);
            // The setting has already been assigned by now, but the throw discards s as a whole.
            if (!ok)
                throw bad(QStringLiteral("oczekiwano on albo off"));
        } else if (key == QLatin1String("ssl_ca") || key == QLatin1String("ssl_cert")
                   || key == QLatin1String("ssl_key")) {
            // Only the characters are checked; whether the file exists is not tested here.
            if (value.contains(u';') || value.contains(u'='))
                throw bad(QStringLiteral("oczekiwano ścieżki pliku bez znaków „;” i „=”"));
            (key == QLatin1String("ssl_ca") ? s.sslCa : key == QLatin1String("ssl_cert") ? s.sslCert : s.sslKey) = value;
        } else {
            // Refused and not skipped, so a misspelt key cannot silently leave its setting at the
            // initial value.
            throw fail(QStringLiteral("nieznany klucz „%1”").arg(key));
        }
    }
    // Tested before the single keys, so that the message names the missing section and not its
    // first key.
    if (!sawDatabase)
        throw ConfigurationError(QStringLiteral("W pliku konfiguracji %1 brak sekcji [database].").arg(where));
    const auto missing = [&](const QString& key) {
        return ConfigurationError(QStringLiteral("W pliku konfiguracji %1 brak klucza „%2” w sekcji [database].\n"
                                                 "Dopisz go, np. %2=…").arg(where, key));
    };
    // Judged by value: "host=" with nothing after it counts as missing unless a socket is given.
    if (s.host.isEmpty() && s.socket.isEmpty())
        throw missing(QStringLiteral("host"));
    // Judged by presence: "password=" is accepted as an empty password, but the key must be
    // written out.
    if (!lineOf.contains(QStringLiteral("password")))
        throw missing(QStringLiteral("password"));
    return s;
}
