#include "reports/batch/BatchReport.h"
#include "support/ConfigFile.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"
#include "support/ReportsWorkDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <tuple>

namespace {

// The lines of the tool's standard error that are its own: fontconfig says
// "write cache: …" when it cannot write a font cache it rebuilds (a file-size
// limit, and a clock set before the fonts' folders last changed, make it
// rebuild); that is the system's notice, not the tool's.
qsizetype toolLines(const QString& stdErr)
{
    qsizetype lines = 0;
    for (const QStringView line : QStringView(stdErr).split(u'\n', Qt::SkipEmptyParts))
        if (!line.startsWith(u"write cache: "))
            ++lines;
    return lines;
}

class BatchReportTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    void SetUp() override
    {
        DatabaseTest::SetUp();
        if (IsSkipped())
            return;
        // what a run writes by a relative name stays out of the source tree
        ASSERT_TRUE(dir.enter()) << dir.error().toStdString();
        config = dir.filePath(QStringLiteral("zep3.ini"));
        writeConfig(db().settings());
    }

    // A failed assertion leaves only this helper, not the test that called it. Calling it again
    // replaces the configuration for the runs that follow.
    void writeConfig(const ConnectionSettings& s) { ASSERT_TRUE(writeConfigFile(config, s)); }

    // Puts the program name in front, as in a real argument vector, and hands over the password
    // through the callback instead of standard input. Both texts are cleared first and flushed
    // after the run, so they hold this run's output and nothing older.
    int run(QStringList args, const QString& password = QStringLiteral("tajne"))
    {
        out.clear();
        err.clear();
        QTextStream o(&out), e(&err);
        args.prepend(QStringLiteral("zep3-report"));
        const int code = BatchReport::run(args, [&] { return password; }, o, e);
        o.flush();
        e.flush();
        return code;
    }

    // A complete command line for semester 0 of 2026 that names no output, so a run with it writes
    // no file. It is a new list on each call, so callers can append to it or edit it without
    // touching other runs.
    QStringList common(const char* login, const char* report)
    {
        return {QStringLiteral("--config"), config, QStringLiteral("--login"), QString::fromLatin1(login),
                QStringLiteral("--password-stdin"), QStringLiteral("--year"), QStringLiteral("2026"),
                QStringLiteral("--semester"), QStringLiteral("0"), QStringLiteral("--report"),
                QString::fromLatin1(report)};
    }

    ReportsWorkDir dir;
    QString config, out, err;
};

// The codes are told apart by cause: 2 for a command line that cannot be used, 3 for a refused
// login, 4 for a choice the report needs, 5 for a database that cannot be reached. The checks with
// an unreachable server come last, because they overwrite the configuration.
TEST_F(BatchReportTest, ExitCodesTellWhatWentWrong)
{
    EXPECT_EQ(run({QStringLiteral("--help")}), 0);
    EXPECT_TRUE(out.contains(QStringLiteral("--password-stdin")));
    // The option stands at the end with no value after it.
    EXPECT_EQ(run({QStringLiteral("--year")}), 2);
    // A report key that does not exist counts as a usage error, and so does an output name with an
    // ending the tool does not write.
    EXPECT_EQ(run(common("ala", "brak")), 2);
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--output") << QStringLiteral("x.doc")), 2);
    // Without the flag the run must stop as a usage error, although the callback could supply the
    // password.
    QStringList noPasswordFlag = common("ala", "sprawdz-pokrycie");
    noPasswordFlag.removeAll(QStringLiteral("--password-stdin"));
    EXPECT_EQ(run(noPasswordFlag), 2);

    // a repeated option (but --output) and a year out of range are usage errors
    const QStringList usage[] = {
        common("ala", "sprawdz-pokrycie") << QStringLiteral("--year") << QStringLiteral("2027"),
        common("ala", "sprawdz-pokrycie") << QStringLiteral("--login") << QStringLiteral("ala"),
        common("ala", "sprawdz-pokrycie") << QStringLiteral("--password-stdin"),
        common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << QStringLiteral("a.json")
                                          << QStringLiteral("--data-json") << QStringLiteral("b.json"),
        common("ala", "sprawdz-pokrycie") << QStringLiteral("--output") << QStringLiteral("-"),
        QStringList(common("ala", "sprawdz-pokrycie")).replaceInStrings(QStringLiteral("2026"), QStringLiteral("1899")),
        QStringList(common("ala", "sprawdz-pokrycie")).replaceInStrings(QStringLiteral("2026"), QStringLiteral("2201")),
    };
    // The message has to begin with the option or with a sentence about it, so the user learns
    // which argument to change.
    for (const QStringList& args : usage) {
        EXPECT_EQ(run(args), 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(err.startsWith(QStringLiteral("Opcję")) || err.startsWith(QStringLiteral("--")))
            << err.toStdString();
    }
    // 2200 is the last accepted year: 2201 above is refused and this one runs.
    EXPECT_EQ(run(QStringList(common("ala", "sprawdz-pokrycie")).replaceInStrings(QStringLiteral("2026"), QStringLiteral("2200"))), 0)
        << err.toStdString();

    // The message is compared whole, so it cannot say whether the login or the password was wrong.
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie"), QStringLiteral("zle")), 3);
    EXPECT_EQ(err, QStringLiteral("Nieprawidłowy login lub hasło\n"));
    // Login names are case-sensitive: the password is right, yet "Ala" is not "ala".
    EXPECT_EQ(run(common("Ala", "sprawdz-pokrycie")), 3);

    // This report needs a faculty and no --for-faculty is given. The login has succeeded by then,
    // so the answer is the request to choose one.
    EXPECT_EQ(run(common("ala", "rmw")), 4);
    EXPECT_EQ(err, QStringLiteral("Wybierz wydział z listy\n"));

    // A copy of the working settings, pointed at a local port where no database server is
    // expected, so the connection fails. The message must not repeat the password from the
    // configuration.
    ConnectionSettings down = db().settings();
    down.port = 1;
    down.host = QStringLiteral("127.0.0.1");
    writeConfig(down);
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 5);
    EXPECT_FALSE(err.contains(db().settings().password)) << err.toStdString();
}

TEST_F(BatchReportTest, LogsInAsTheDialogDoesAndObeysTheRole)
{
    // the plain-text account is hashed at its first login, as in the dialog
    ASSERT_EQ(run(common("ala", "sprawdz-pokrycie")), 0) << err.toStdString();
    // "$y$" is the prefix of a yescrypt hash in crypt format.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT password_hash FROM users WHERE username = 'ala'"))
                    .toString()
                    .startsWith(QStringLiteral("$y$")));
    // The same password must work again now that the account has its hash.
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 0);

    db().run(QStringLiteral("UPDATE users SET rola = 2 WHERE username = 'ala';"));
    // With this role one report is refused by name while the other still runs, so the refusal
    // concerns the report and not the login.
    EXPECT_EQ(run(common("ala", "czesc-a")), 3);
    EXPECT_TRUE(err.contains(QStringLiteral("czesc-a")));
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie")), 0) << err.toStdString();
}

// A wrong password ends in the login's refusal alone: no other refusal says
// what the account may run, and nothing is written.
TEST_F(BatchReportTest, AWrongPasswordGivesNothingAway)
{
    const QString pdf = dir.filePath(QStringLiteral("r.pdf")), json = dir.filePath(QStringLiteral("r.json"));
    // The same code, the same whole message and an empty output are demanded each time. With the
    // right password these command lines would end differently, for example with code 4 for the
    // missing faculty, so the login has to be checked before anything else is reported.
    const auto refusedLogin = [&](const QStringList& args) {
        EXPECT_EQ(run(args, QStringLiteral("zle")), 3) << args.join(u' ').toStdString();
        EXPECT_EQ(err, QStringLiteral("Nieprawidłowy login lub hasło\n"));
        EXPECT_TRUE(out.isEmpty());
    };
    refusedLogin(common("ala", "rmw")); // would ask for a faculty
    refusedLogin(common("ala", "sprawdz-pokrycie") << QStringLiteral("--output") << pdf << QStringLiteral("--data-json")
                                                   << json);
    refusedLogin(common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << QStringLiteral("-"));
    db().run(QStringLiteral("UPDATE users SET rola = 2 WHERE username = 'ala';"));
    refusedLogin(common("ala", "czesc-a")); // not for a department user
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(json));
    // Hidden files are listed too, and the filter matches ".pdf" anywhere in a name, so a
    // temporary file named after the output would also be found.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".pdf")).isEmpty());
    // A failed login must leave the plain-text account as it was; only a successful one may store
    // a hash.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT password_hash FROM users WHERE username = 'ala'")).toString(),
              QString());

    // The counterpart with the right password: the same path can be written, so its absence above
    // came from the refusal.
    EXPECT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << json), 0) << err.toStdString();
    EXPECT_TRUE(QFile::exists(json));
}

TEST_F(BatchReportTest, DataJsonHoldsTheRunsDatasets)
{
    const QString json = dir.filePath(QStringLiteral("data.json"));
    ASSERT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << json), 0) << err.toStdString();
    QFile file(json);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject doc = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(doc[QStringLiteral("variables")][QStringLiteral("varSemestr")].toInt(), 0);
    const QJsonObject aliases = doc[QStringLiteral("aliases")].toObject();
    // QJsonObject returns its keys sorted, so the order does not depend on how the datasets were
    // written.
    EXPECT_EQ(aliases.keys(), (QStringList{"DBXQuery1", "DBXQuery2"}));
    // course 2 is taught for a faculty that does not exist: left out; course 1 has 30 of 30 lecture
    // hours but its other forms hold zeros while the assignment holds zeros too: covered
    EXPECT_EQ(aliases[QStringLiteral("DBXQuery2")][QStringLiteral("rows")].toArray().size(), 0);
}

TEST_F(BatchReportTest, DataJsonGoesToStandardOutputOnDash)
{
    ASSERT_EQ(run(common("ala", "sprawdz-pokrycie") << QStringLiteral("--data-json") << QStringLiteral("-")), 0)
        << err.toStdString();
    EXPECT_EQ(err, QString());
    // Parsing fails if anything but the document is on standard output, so this also shows that no
    // other text was mixed in.
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).object()[QStringLiteral("aliases")].toObject().keys(),
              (QStringList{"DBXQuery1", "DBXQuery2"}));
}

// The tool as cron runs it: its own process, no XDG_RUNTIME_DIR (Qt warns about
// it), outputs that cannot be written. Standard error holds one message naming
// the file, and nothing is left behind.
// The tool's own process (the exporters need its GUI application), given
// the data-check report's usual options and `extra`; `limitFileSize` runs
// it with that limit on the size of a file it writes (bytes).
// Runs the tool in `workDir` (the run's own folder, never the checkout).
void runTool(const QString& workDir, const QStringList& common, const QStringList& extra, int& code, QString& stdErr,
             QByteArray* stdOut = nullptr, rlim_t limitFileSize = 0)
{
    const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/zep3-report");
    ASSERT_TRUE(QFile::exists(tool)) << tool.toStdString();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(workDir);
    if (limitFileSize > 0)
        p.setChildProcessModifier([limitFileSize] {
            const rlimit limit{limitFileSize, limitFileSize};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    p.start(tool, common + extra);
    p.write("tajne\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    stdErr = QString::fromUtf8(p.readAllStandardError());
    if (stdOut)
        *stdOut = p.readAllStandardOutput();
}

// Every entry of a folder, hidden ones included.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

TEST_F(BatchReportTest, UnwritableOutputsEndWithOneMessageNamingTheFile)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out + QStringLiteral("/folder.pdf")));
    const auto runTool = [&](const QStringList& extra, int& code, QString& stdErr, QByteArray* stdOut = nullptr) {
        ::runTool(dir.path(), common("ala", "sprawdz-pokrycie"), extra, code, stdErr, stdOut);
    };
    struct Case {
        QString option, path;
    };
    const Case cases[] = {
        {QStringLiteral("--output"), out + QStringLiteral("/brak/raport.pdf")},
        {QStringLiteral("--output"), out + QStringLiteral("/folder.pdf")},
        {QStringLiteral("--output"), QStringLiteral("/proc/raport.xlsx")},
        {QStringLiteral("--output"), out + QStringLiteral("/brak/raport.xlsx")},
        {QStringLiteral("--data-json"), out + QStringLiteral("/brak/dane.json")},
        {QStringLiteral("--data-json"), QStringLiteral("/proc/dane.json")},
    };
    for (const Case& c : cases) {
        int code = -1;
        QString stdErr;
        runTool({c.option, c.path}, code, stdErr);
        EXPECT_EQ(code, 1) << c.path.toStdString() << ": " << stdErr.toStdString();
        EXPECT_TRUE(stdErr.startsWith(QStringLiteral("Nie można zapisać pliku „%1”").arg(c.path))) << stdErr.toStdString();
        EXPECT_EQ(toolLines(stdErr), 1) << stdErr.toStdString();
    }

    int code = -1;
    QString stdErr;
    QByteArray stdOut;
    runTool({QStringLiteral("--output"), out + QStringLiteral("/r.pdf"), QStringLiteral("--output"),
             out + QStringLiteral("/r.xlsx"), QStringLiteral("--data-json"), QStringLiteral("-")},
            code, stdErr, &stdOut);
    EXPECT_EQ(code, 0) << stdErr.toStdString();
    EXPECT_EQ(stdErr, QString());
    EXPECT_TRUE(QJsonDocument::fromJson(stdOut).isObject());
    // the temporary files were renamed into place, none stays behind
    EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{"folder.pdf", "r.pdf", "r.xlsx"}));
}

// Only a missing file or a writable regular file is replaced: a device, a
// FIFO, a symbolic link (to a descriptor, say) or a read-only file is left
// exactly as it was, with one message and exit 1.
TEST_F(BatchReportTest, TargetsThatAreNoWritableRegularFileAreLeftAsTheyWere)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const QByteArray fifo = QFile::encodeName(out + QStringLiteral("/fifo.pdf"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0644), 0);
    const QString readOnly = out + QStringLiteral("/keep.pdf");
    {
        QFile f(readOnly);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fd/2"), out + QStringLiteral("/stderr.json")));
    ASSERT_TRUE(QFile::link(readOnly, out + QStringLiteral("/link.xlsx")));
    QStringList targets{QString::fromLocal8Bit(fifo), readOnly, out + QStringLiteral("/stderr.json"),
                        out + QStringLiteral("/link.xlsx")};
    if (::geteuid() == 0) { // a device node of our own, like /dev/null
        const QByteArray node = QFile::encodeName(out + QStringLiteral("/null.json"));
        ASSERT_EQ(::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
        targets << QString::fromLocal8Bit(node);
    }
    const auto state = [](const QString& path) {
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        return std::tuple(st.st_mode, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    };
    const QStringList before = entriesOf(out);
    for (const QString& target : targets) {
        const bool json = target.endsWith(QLatin1String(".json"));
        SCOPED_TRACE(target.toStdString());
        const auto was = state(target);
        int code = -1;
        QString stdErr;
        runTool(dir.path(), common("ala", "sprawdz-pokrycie"), {json ? QStringLiteral("--data-json") : QStringLiteral("--output"), target},
                code, stdErr);
        EXPECT_EQ(code, 1) << stdErr.toStdString();
        EXPECT_TRUE(stdErr.startsWith(QStringLiteral("Nie można zapisać pliku „%1”").arg(target))) << stdErr.toStdString();
        EXPECT_EQ(toolLines(stdErr), 1) << stdErr.toStdString();
        EXPECT_EQ(state(target), was);
        EXPECT_EQ(entriesOf(out), before);
    }
    QFile kept(readOnly);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));
}

// A run that fails leaves none of its outputs and no temporary file: a
// later output that cannot be written, or the file-size limit reached
// (the process is not killed by it, the write fails and is cleaned up).
TEST_F(BatchReportTest, ARunThatFailsLeavesNoOutputAndNoTemporaryFile)
{
    const QString out = dir.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    const struct {
        const char* name;
        QStringList extra;
        rlim_t limit;
        const char* message;
    } cases[] = {
        {"a later output cannot be written",
         {QStringLiteral("--data-json"), out + QStringLiteral("/d.json"), QStringLiteral("--output"),
          out + QStringLiteral("/r.pdf"), QStringLiteral("--output"), out + QStringLiteral("/brak/r.xlsx")},
         0, "nie istnieje"},
        {"the file-size limit, PDF", {QStringLiteral("--output"), out + QStringLiteral("/r.pdf")}, 4096,
         "dopuszczalny rozmiar"},
        {"the file-size limit, XLSX", {QStringLiteral("--output"), out + QStringLiteral("/r.xlsx")}, 2048,
         "dopuszczalny rozmiar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int code = -1;
        QString stdErr;
        runTool(dir.path(), common("ala", "sprawdz-pokrycie"), c.extra, code, stdErr, nullptr, c.limit);
        EXPECT_EQ(code, 1) << stdErr.toStdString();
        EXPECT_TRUE(stdErr.contains(QString::fromUtf8(c.message))) << stdErr.toStdString();
        EXPECT_EQ(toolLines(stdErr), 1) << stdErr.toStdString();
        EXPECT_FALSE(stdErr.contains(QLatin1String("[ERROR]"))) << stdErr.toStdString();
        EXPECT_EQ(entriesOf(out), QStringList()) << entriesOf(out).join(u' ').toStdString();
    }
}

// --timings: one line on standard error with each stage the run went
// through (the tool's own process: the exporters need the GUI application).
TEST_F(BatchReportTest, TimingsNameEachStageOnStandardError)
{
    const auto stderrOf = [&](const QStringList& extra) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zep3-report"),
                common("ala", "sprawdz-pokrycie") << QStringLiteral("--timings") << extra);
        p.write("tajne\n");
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardError());
    };
    const QString all = stderrOf({QStringLiteral("--output"), dir.filePath(QStringLiteral("r.xlsx")),
                                  QStringLiteral("--output"), dir.filePath(QStringLiteral("r.pdf"))});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Czasy \\[ms\\]: logowanie \\d+\\.\\d; zapytania \\d+\\.\\d; "
                                                  "układ \\d+\\.\\d; XLSX \\d+\\.\\d; PDF \\d+\\.\\d; strony 1; "
                                                  "serwer 127\\.0\\.0\\.1:\\d+\n$"))
                    .match(all)
                    .hasMatch())
        << all.toStdString();
    // queries only: no layout stage, no page count; the server used, last
    const QString queries = stderrOf({QStringLiteral("--data-json"), dir.filePath(QStringLiteral("d.json"))});
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Czasy \\[ms\\]: logowanie \\d+\\.\\d; zapytania \\d+\\.\\d; "
                                                  "serwer 127\\.0\\.0\\.1:\\d+\n$"))
                    .match(queries)
                    .hasMatch())
        << queries.toStdString();
}

} // namespace
