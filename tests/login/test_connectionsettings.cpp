/*
 * Exercises the reader of the connection settings at two levels: the first tests hand INI text
 * straight to the parser, the last one loads real files from a temporary folder. Good input is
 * compared field by field. Bad input goes through errorOf(), which turns the thrown
 * ConfigurationError into its text, so that tables of cases can look for a telling fragment. The
 * last test alone changes permissions, environment variables and the current folder, and its steps
 * depend on their order.
 */
#include "login/ConfigurationError.h"
#include "login/ConnectionSettingsFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// The path given here is what error messages are expected to name; the table of bad contents looks
// for it in each message. The text ends at its first NUL, as QByteArray measures a plain C string.
ConnectionSettings parse(const char* text)
{
    return ConnectionSettingsFile::parse(QByteArray(text), QStringLiteral("/etc/zep3.ini"));
}

// An empty result means that nothing was thrown, so a check for a non-empty fragment then fails as
// it should. Only ConfigurationError is caught: an exception of another type escapes and fails the
// test instead of passing for a refusal.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ConfigurationError& e) {
        return e.message();
    }
    return {};
}

TEST(ConnectionSettingsFile, ReadsEveryKeyAndKeepsTheDefaultsOfTheOthers)
{
    // Quotes around a password are dropped, but the blank before the closing one stays: "a;b #c "
    // is read as seven characters. The keys left out must come back with the defaults checked
    // below.
    const ConnectionSettings minimal = parse("[database]\nhost=db.uczelnia.pl\npassword=\"a;b #c \"\n");
    EXPECT_EQ(minimal.host, QStringLiteral("db.uczelnia.pl"));
    EXPECT_EQ(minimal.password, QStringLiteral("a;b #c "));
    EXPECT_EQ(minimal.port, 3306);
    EXPECT_EQ(minimal.database, QStringLiteral("zep3"));
    EXPECT_EQ(minimal.user, QStringLiteral("zep"));
    EXPECT_EQ(minimal.charset, QStringLiteral("utf8mb4"));
    EXPECT_EQ(minimal.readTimeout, 120);
    EXPECT_FALSE(minimal.compression);
    EXPECT_FALSE(minimal.ssl);

    // Section names match in any case, so [Database] counts, while the host under [other] must not
    // leak into the result. A socket without a host is enough to connect with.
    const ConnectionSettings full = parse("; comment\n[other]\nhost=ignored\n[Database]\nsocket=/run/m.sock\n"
                                          "password=p\nport=3307\ndatabase=zep3_test\nuser=u\ncharset=utf8\n"
                                          "compression=on\nssl=yes\nssl_ca=/ca.pem\nssl_cert=/c.pem\nssl_key=/k.pem\n");
    EXPECT_TRUE(full.host.isEmpty());
    EXPECT_EQ(full.socket, QStringLiteral("/run/m.sock"));
    EXPECT_EQ(full.port, 3307);
    EXPECT_EQ(full.database, QStringLiteral("zep3_test"));
    EXPECT_TRUE(full.compression);
    EXPECT_TRUE(full.ssl);
    EXPECT_EQ(full.sslKey, QStringLiteral("/k.pem"));
    EXPECT_EQ(full.charset, QStringLiteral("utf8"));
    // An empty host= is no error as long as a socket is given.
    EXPECT_EQ(parse("[database]\nhost=\nsocket=/run/m.sock\npassword=p\n").socket, QStringLiteral("/run/m.sock"));

    // the host's accepted forms; a password keeps every character of its line
    for (const char* host : {"localhost", "db-1.uczelnia.edu.pl", "192.168.0.10", "::1", "fe80::1:2",
                             "db1.uczelnia.pl,db2.uczelnia.pl:3307,[fe80::1]:3308"}) {
        // The password is unquoted here, so the semicolon and the hash sign have to survive
        // without the help of quotes. The joined bytes are a temporary that lives until parse()
        // returns, and the settings are a value of their own.
        const ConnectionSettings s = parse(QByteArray("[database]\nhost=") + host + "\npassword=a ; b # c\nread_timeout=300\n");
        EXPECT_EQ(s.host, QString::fromLatin1(host));
        EXPECT_EQ(s.password, QStringLiteral("a ; b # c"));
        EXPECT_EQ(s.readTimeout, 300);
    }
}

TEST(ConnectionSettingsFile, BadContentsGiveOneMessageNamingTheFileAndTheProblem)
{
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[database]\npassword=x\n", "brak klucza „host”"},
        {"[database]\nhost=h\n", "brak klucza „password”"},
        {"host=h\npassword=x\n", "brak sekcji [database]"},
        {"[database]\nhost=h\npassword=x\nport=70000\n", "wiersz 4: klucz „port” ma nieprawidłową wartość"},
        {"[database]\nhost=h\npassword=x\nssl=perhaps\n", "wiersz 4: klucz „ssl” ma nieprawidłową wartość"},
        // a comment after a value is part of it, and no value of its key
        {"[database]\nhost=db.example.edu   ; or socket=/run/mysqld/mysqld.sock\npassword=x\n",
         "wiersz 2: klucz „host” ma nieprawidłową wartość „db.example.edu   ; or socket=/run/mysqld/mysqld.sock”"},
        {"[database]\nhost=db.example.edu # main\npassword=x\n", "wiersz 2: klucz „host” ma nieprawidłową"},
        {"[database]\nhost=db_x.example.edu\npassword=x\n", "wiersz 2: klucz „host” ma nieprawidłową"},
        {"[database]\nhost=300.1.1.1\npassword=x\n", "wiersz 2: klucz „host” ma nieprawidłową"},
        {"[database]\nhost=db1,,db2\npassword=x\n", "wiersz 2: klucz „host” ma nieprawidłową wartość „db1,,db2”"},
        {"[database]\nhost=db1,db2:99999\npassword=x\n", "nieprawidłowy port w „db2:99999”"},
        {"[database]\nhost=h\nport=3306 ; default\npassword=x\n", "wiersz 3: klucz „port” ma nieprawidłową"},
        {"[database]\nsocket=/run/mysqld/mysqld.sock ; local\npassword=x\n", "wiersz 2: klucz „socket”"},
        {"[database]\nsocket=mysqld.sock\npassword=x\n", "wiersz 2: klucz „socket”"},
        {"[database]\nhost=h\npassword=x\nssl=off ; on: encrypted\n", "wiersz 4: klucz „ssl”"},
        {"[database]\nhost=h\npassword=x\ncompression=on # yes\n", "wiersz 4: klucz „compression”"},
        {"[database]\nhost=h\npassword=x\nread_timeout=0\n", "wiersz 4: klucz „read_timeout”"},
        {"[database]\nhost=h\npassword=x\ncharset=latin1\n", "wiersz 4: klucz „charset”"},
        {"[database]\nhost=h\npassword=x\nuser=zep ; office\n", "wiersz 4: klucz „user”"},
        {"[database]\nhost=a\npassword=x\nHost=b\n", "wiersz 4: klucz „host” podano już w wierszu 2"},
        {"[database]\nhost=h\npasword=x\n", "wiersz 3: nieznany klucz „pasword”"},
        {"[database\nhost=h\n", "wiersz 1: niedomknięta nazwa sekcji"},
        {"[database]\nhost h\n", "wiersz 2: oczekiwano „klucz=wartość”"},
        {"[database]\nhost=\xff\xfe\npassword=x\n", "nie jest plikiem tekstowym"},
    };
    for (const auto& c : cases) {
        const QString message = errorOf([&] { parse(c.text); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << c.text << " -> " << message.toStdString();
        // Whatever the problem, the user must learn which file to correct.
        EXPECT_TRUE(message.contains(QStringLiteral("/etc/zep3.ini"))) << message.toStdString();
    }
}

// [reports] templates= names the faculty's own templates folder: an absolute
// path of a folder that exists, given once; nothing else in that section.
TEST(ConnectionSettingsFile, TemplatesFolderMustBeAnExistingAbsoluteFolder)
{
    // The folder must outlive all the parsing below, since its existence is part of what is
    // checked; it is deleted when this object goes out of scope.
    QTemporaryDir dir;
    const QByteArray folder = dir.path().toUtf8();
    const QByteArray file = dir.filePath(QStringLiteral("plik.zrt")).toUtf8();
    // An empty file that does exist, for the case of a templates path that leads to something
    // other than a folder.
    QFile f(QString::fromUtf8(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QByteArray base = "[database]\nhost=h\npassword=x\n";

    EXPECT_TRUE(parse(base.constData()).templates.isEmpty());
    // The trailing "/./" must be tidied away, as the result is compared with the plain path as
    // text.
    EXPECT_EQ(ConnectionSettingsFile::parse(base + "[Reports]\ntemplates=" + folder + "/./\n", QStringLiteral("/z.ini")).templates,
              dir.path());
    // the section may come first; [database] keys stay where they belong
    const ConnectionSettings before
        = ConnectionSettingsFile::parse("[reports]\ntemplates=" + folder + "\n" + base, QStringLiteral("/z.ini"));
    EXPECT_EQ(before.templates, dir.path());
    EXPECT_EQ(before.host, QStringLiteral("h"));

    // Byte arrays rather than literals, because the temporary folder's name is known only at run
    // time and appears in both the input and the message.
    const struct {
        QByteArray text;
        QByteArray expected;
    } cases[] = {
        {base + "[reports]\ntemplates=reports\n", "wiersz 5: klucz „templates” ma nieprawidłową wartość „reports”; "
                                                   "oczekiwano bezwzględnej ścieżki"},
        {base + "[reports]\ntemplates=\n", "wiersz 5: klucz „templates” ma nieprawidłową wartość"},
        {base + "[reports]\ntemplates=" + folder + "/brak\n",
         "wiersz 5: folder szablonów „" + folder + "/brak” (klucz „templates”) nie istnieje"},
        {base + "[reports]\ntemplates=" + file + "\n", "(klucz „templates”) nie istnieje"},
        {base + "[reports]\ntemplates=" + folder + " ; own\n", " ; own” (klucz „templates”) nie istnieje"},
        {base + "[reports]\ntemplates=" + folder + "\ntemplates=" + folder + "\n",
         "wiersz 6: klucz „templates” podano już w wierszu 5"},
        {base + "[reports]\nhost=h\n", "wiersz 5: nieznany klucz „host” w sekcji [reports]"},
        {base + "templates=" + folder + "\n", "wiersz 4: nieznany klucz „templates”"},
    };
    for (const auto& c : cases) {
        const QString message = errorOf([&] { parse(c.text.constData()); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << c.text.constData() << " -> " << message.toStdString();
    }
}

// One file serves the whole test: it is refused while its mode is loose, read at 0600, found by
// locate() and finally removed so that the search fails.
TEST(ConnectionSettingsFile, AFileOthersCanReadOrThatIsMissingIsRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zep3.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[database]\nhost=h\npassword=sekret\n");
    // Closing writes out the buffered text; load() opens the file separately and could otherwise
    // find it empty.
    file.close();

    // read or written by group or others: one refusal for all
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0602, 0622}) {
        // The trace shows the mode in decimal: 0644 appears as 420.
        SCOPED_TRACE(mode);
        ::chmod(QFile::encodeName(path).constData(), mode);
        const QString loose = errorOf([&] { ConnectionSettingsFile::load(path); });
        EXPECT_TRUE(loose.contains(QStringLiteral("chmod 600"))) << loose.toStdString();
        // The refusal must not repeat the password, even though the file could be read.
        EXPECT_FALSE(loose.contains(QStringLiteral("sekret")));
    }

    ::chmod(QFile::encodeName(path).constData(), 0600);
    EXPECT_EQ(ConnectionSettingsFile::load(path).password, QStringLiteral("sekret"));

    ::chmod(QFile::encodeName(path).constData(), 0000);
    // Mode 0000 gives nothing to group or others, so the refusal expected here is the failed
    // reading and not the advice to run chmod.
    if (::geteuid() != 0) { // root reads it anyway
        EXPECT_TRUE(errorOf([&] { ConnectionSettingsFile::load(path); }).contains(QStringLiteral("Nie można odczytać")));
    }

    // only a regular file of at most 64 KiB is read: no device, no FIFO, no folder
    const QString fifo = dir.filePath(QStringLiteral("fifo.ini"));
    // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test.
    // Mode 0600 keeps loose permissions from being the reason of the refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.ini"));
    QFile bigFile(big);
    ASSERT_TRUE(bigFile.open(QIODevice::WriteOnly));
    bigFile.write("[database]\nhost=h\npassword=x\n");
    // With the 29 bytes written above, the file has 65565 bytes, just over the limit of 65536.
    bigFile.write(QByteArray(64 * 1024, '\n'));
    bigFile.close();
    ::chmod(QFile::encodeName(big).constData(), 0600);
    // Reading /dev/zero never reaches an end, so it has to be refused by its type and not by the
    // amount read.
    const std::pair<QString, const char*> notFiles[] = {{QStringLiteral("/dev/zero"), "nie jest zwykłym plikiem"},
                                                        {fifo, "nie jest zwykłym plikiem"},
                                                        {dir.path(), "nie jest zwykłym plikiem"},
                                                        {big, "jest za duży"}};
    for (const auto& [file, expected] : notFiles) {
        const QString message = errorOf([&] { ConnectionSettingsFile::load(file); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(expected))) << file.toStdString() << " -> " << message.toStdString();
    }

    // A file named by the variable but absent is an error that names the variable.
    qputenv("ZEP3_CONFIG", dir.filePath(QStringLiteral("brak.ini")).toUtf8());
    EXPECT_TRUE(errorOf([] { ConnectionSettingsFile::locate(); }).contains(QStringLiteral("ZEP3_CONFIG")));
    qputenv("ZEP3_CONFIG", path.toUtf8());
    EXPECT_EQ(ConnectionSettingsFile::locate(), path);
    // Without this the variable would still decide the result, and the current folder would not be
    // tried.
    qunsetenv("ZEP3_CONFIG");
    // The current folder belongs to the whole process; it is put back at the end for the tests
    // that follow and before the temporary folder is deleted.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    // This test never creates that folder, so no settings file can be found in it.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    // Canonical paths make a relative result, or a temporary folder reached through a symbolic
    // link, compare equal. They are empty for a file that does not exist, so this check must come
    // before the removal.
    EXPECT_EQ(QFileInfo(ConnectionSettingsFile::locate()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
    QFile::remove(path);
    EXPECT_TRUE(errorOf([] { ConnectionSettingsFile::locate(); }).contains(QStringLiteral("Nie znaleziono pliku")));
    QDir::setCurrent(previous);
}

} // namespace
