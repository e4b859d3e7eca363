/*
 * Runs a separate database server in a temporary folder for the lifetime of an object and points
 * ZEP3_TEST_CONFIG to its settings meanwhile. Start and stop go through a script, while kill ends
 * the process directly.
 */
#include "support/PrivateServer.h"

#include "support/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <stdexcept>

namespace {

// alive and not a zombie (a container's first process may never reap it)
bool alive(qint64 pid)
{
    // The state letter follows the process name, which stands in parentheses and may contain one
    // itself, so the last one counts: in "12 (a) b) S" it is at index 8 and the state at 10.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const qsizetype close = s.lastIndexOf(')');
    return close >= 0 && s.mid(close + 2, 1) != "Z";
}

} // namespace

// a short path: the server's socket path must stay under 108 bytes
PrivateServer::PrivateServer(const std::function<void(const QString& folder)>& prepare)
    : dir_(QStringLiteral("/tmp/zep3-private-XXXXXX"))
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a folder for a private server");
    if (prepare) {
        QDir().mkpath(folder());
        prepare(folder());
    }
    // qgetenv returns an empty value for an unset variable too, so this flag tells the two apart.
    hadConfig_ = qEnvironmentVariableIsSet("ZEP3_TEST_CONFIG");
    previousConfig_ = qgetenv("ZEP3_TEST_CONFIG");
    start();
    // Set only after a successful start; a constructor that throws gets no destructor call to
    // restore it.
    qputenv("ZEP3_TEST_CONFIG", QFile::encodeName(dir_.filePath(QStringLiteral("db/zep3.ini"))));
}

PrivateServer::~PrivateServer()
{
    try {
        stop();
    } catch (const std::exception&) {
    }
    if (hadConfig_)
        qputenv("ZEP3_TEST_CONFIG", previousConfig_);
    else
        qunsetenv("ZEP3_TEST_CONFIG");
}

void PrivateServer::script(const char* command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(ScratchDatabase::sourcePath(QStringLiteral("scripts/dbserver")),
            {QString::fromLatin1(command), dir_.filePath(QStringLiteral("db"))});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("scripts/dbserver " + QString::fromLatin1(command) + " failed: "
                                  + QString::fromLocal8Bit(p.readAll())).toStdString());
}

void PrivateServer::start() { script("start"); }

void PrivateServer::stop() { script("stop"); }

qint64 PrivateServer::pid() const
{
    QFile f(dir_.filePath(QStringLiteral("db/mysqld.pid")));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return f.readAll().trimmed().toLongLong();
}

void PrivateServer::kill()
{
    const qint64 server = pid();
    // pid() gives 0 without a pid file, and kill with 0 would signal the test's own process group.
    if (server <= 0 || ::kill(pid_t(server), SIGKILL) != 0)
        throw std::runtime_error("the private server is not running");
    // Waits at most 500 times 20 ms, about 10 seconds.
    for (int i = 0; i < 500 && alive(server); ++i)
        QThread::msleep(20);
    if (alive(server))
        throw std::runtime_error("the private server survived SIGKILL");
}
