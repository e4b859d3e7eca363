/*
 * Finds the file with the database connection settings, reads it and turns its text into a
 * ConnectionSettings value. locate() chooses the path, load() reads the bytes and passes them to
 * parse(), which uses the path only to name the file in messages. A problem with the file or its
 * contents is thrown as a ConfigurationError, so a caller never receives half-filled settings.
 */
#include "common/ConnectionSettingsFile.h"

#include "common/ConfigurationError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QStringConverter>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// Messages show the absolute path, because a relative one means nothing without the working
// directory.
QString displayPath(const QString& path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

// A result of false is ambiguous: it stands for "off" and for an unknown word alike, so the caller
// must look at ok. Case is ignored, and an empty value counts as unknown.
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

// Takes off one pair of enclosing double quotes. The caller trims the value first, so quotes are
// the way to keep blanks at its ends. A lone quote character has size 1 and stays, and so do
// quotes inside the value.
QString unquoted(const QString& value)
{
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

QString ConnectionSettingsFile::locate()
{
    const QString fromEnvironment = qEnvironmentVariable("ZEP3_CONFIG");
    if (!fromEnvironment.isEmpty()) {
        // A path given in the variable is binding: if the file is absent the search stops here,
        // since going on could silently pick up another file's settings.
        if (!QFileInfo::exists(fromEnvironment))
            throw ConfigurationError(QStringLiteral(
                "Nie znaleziono pliku konfiguracji %1 wskazanego przez zmienną ZEP3_CONFIG.\n"
                "Popraw ścieżkę w zmiennej albo utwórz ten plik z sekcją [database].").arg(displayPath(fromEnvironment)));
        return fromEnvironment;
    }
    // This depends on the directory the program is run from, and it takes precedence over the
    // user's own file.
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigurationError(QStringLiteral("Nie można odczytać pliku konfiguracji %1: %2.")
                                     .arg(displayPath(path), file.errorString()));
    const QByteArray text = file.readAll();
    // Parsing comes before the permission check, so a file with both problems is reported for its
    // contents first.
    ConnectionSettings settings = parse(text, path);

    // The file holds the database password: nobody but its owner may read it.
    struct stat info {};
    // Only the read bits of group and others matter: mode 640 leaves 040 after the mask and is
    // refused, 600 leaves 0 and passes.
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & (S_IRGRP | S_IROTH)) != 0)
        throw ConfigurationError(QStringLiteral(
            "Plik konfiguracji %1 zawiera hasło do bazy danych, a mogą go czytać inni użytkownicy.\n"
            "Odbierz im to prawo poleceniem: chmod 600 %1").arg(displayPath(path)));
    return settings;
}

ConnectionSettings ConnectionSettingsFile::parse(const QByteArray& bytes, const QString& path)
{
    const QString where = displayPath(path);
    QStringDecoder decoder(QStringConverter::Utf8);
    // decode() converts only when its result is assigned to the QString, so hasError() has to be
    // asked after this line. A zero byte is valid UTF-8 and therefore needs its own test.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || bytes.contains('\0'))
        throw ConfigurationError(QStringLiteral("Plik konfiguracji %1 nie jest plikiem tekstowym w kodowaniu UTF-8.")
                                     .arg(where));

    QHash<QString, QString> values;
    QString section;
    bool sawDatabase = false;
    const QStringList lines = text.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        // Trimming also removes the carriage return that a file with Windows line ends leaves
        // before each line feed.
        const QString line = lines[n].trimmed();
        // Only a whole line can be a comment: in "password=a;b" the semicolon belongs to the
        // value.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        // Builds the exception and leaves the throwing to the caller; n counts from 0, the
        // reported line from 1.
        const auto fail = [&](const QString& why) {
            return ConfigurationError(QStringLiteral("Błąd w pliku konfiguracji %1, wiersz %2: %3.")
                                          .arg(where).arg(n + 1).arg(why));
        };
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']'))
                throw fail(QStringLiteral("niedomknięta nazwa sekcji"));
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            // Once set, this stays set when another section follows, and "[ Database ]" counts as
            // well, being trimmed and lower-cased above.
            sawDatabase = sawDatabase || section == QLatin1String("database");
            continue;
        }
        // The first "=" divides the line, so "password=a=b" gives the value "a=b". Position 0
        // means an empty key and -1 no "=" at all. The test stands before the section check, so a
        // malformed line is refused in other sections too.
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            throw fail(QStringLiteral("oczekiwano „klucz=wartość”"));
        if (section != QLatin1String("database"))
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        static const QStringList known = {
            QStringLiteral("host"), QStringLiteral("port"), QStringLiteral("socket"), QStringLiteral("database"),
            QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("charset"),
            QStringLiteral("compression"), QStringLiteral("ssl"), QStringLiteral("ssl_ca"),
            QStringLiteral("ssl_cert"), QStringLiteral("ssl_key")};
        // A misspelt key would otherwise go unnoticed and leave its setting at the default.
        if (!known.contains(key))
            throw fail(QStringLiteral("nieznany klucz „%1”").arg(key));
        // insert() replaces, so the last of several lines with the same key wins.
        values.insert(key, unquoted(line.mid(eq + 1).trimmed()));
    }
    if (!sawDatabase)
        throw ConfigurationError(QStringLiteral("W pliku konfiguracji %1 brak sekcji [database].").arg(where));

    const auto missing = [&](const QString& key) {
        return ConfigurationError(QStringLiteral("W pliku konfiguracji %1 brak klucza „%2” w sekcji [database].\n"
                                                 "Dopisz go, np. %2=…").arg(where, key));
    };
    const auto badValue = [&](const QString& key) {
        return ConfigurationError(QStringLiteral("W pliku konfiguracji %1 klucz „%2” ma nieprawidłową wartość „%3”.")
                                      .arg(where, key, values.value(key)));
    };

    ConnectionSettings s;
    s.host = values.value(QStringLiteral("host"));
    s.socket = values.value(QStringLiteral("socket"));
    // Either a host or a socket is enough; with neither, the message asks for the host.
    if (s.host.isEmpty() && s.socket.isEmpty())
        throw missing(QStringLiteral("host"));
    // Presence is tested, not content: "password=" is accepted as an empty password, while leaving
    // the line out is an error.
    if (!values.contains(QStringLiteral("password")))
        throw missing(QStringLiteral("password"));
    s.password = values.value(QStringLiteral("password"));
    if (values.contains(QStringLiteral("port"))) {
        bool ok = false;
        s.port = values.value(QStringLiteral("port")).toInt(&ok);
        // toInt() clears ok for text such as "abc" or an empty value; 0 and 65536 are numbers but
        // fall outside the range.
        if (!ok || s.port < 1 || s.port > 65535)
            throw badValue(QStringLiteral("port"));
    }
    // Asking contains() first keeps the default of ConnectionSettings for an absent key; value()
    // alone would overwrite it with an empty string.
    if (values.contains(QStringLiteral("database")))
        s.database = values.value(QStringLiteral("database"));
    if (values.contains(QStringLiteral("user")))
        s.user = values.value(QStringLiteral("user"));
    if (values.contains(QStringLiteral("charset")))
        s.charset = values.value(QStringLiteral("charset"));
    // Each key is paired with the address of its member in s, so both switches share one check.
    for (const auto& [key, target] : {std::pair{QStringLiteral("compression"), &s.compression},
                                      std::pair{QStringLiteral("ssl"), &s.ssl}}) {
        if (!values.contains(key))
            continue;
        bool ok = false;
        *target = parseSwitch(values.value(key), &ok);
        if (!ok)
            throw badValue(key);
    }
    s.sslCa = values.value(QStringLiteral("ssl_ca"));
    s.sslCert = values.value(QStringLiteral("ssl_cert"));
    s.sslKey = values.value(QStringLiteral("ssl_key"));
    // Catches a key written with nothing after the "="; if both are empty, database is the one
    // reported.
    if (s.database.isEmpty() || s.user.isEmpty())
        throw badValue(s.database.isEmpty() ? QStringLiteral("database") : QStringLiteral("user"));
    return s;
}
