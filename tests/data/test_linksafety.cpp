// The password never reaches a server that asks for it in clear text over
// a plain link, nor any server before TLS when the settings require TLS.
// The server here is a fake on loopback that speaks just enough of the
// MySQL handshake to ask for clear-text authentication and keeps every
// byte it is sent.

#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "support/PrivateServer.h"
#include "support/ScratchDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Checks where the password goes when a client connects, by letting it talk to a fake server that
// records what it receives. The fake's thread greets the client, asks for clear text and refuses
// the login; a test makes its attempt first and then calls received(), which stops and joins that
// thread before the bytes are searched. One test shows that a bare client does give the password
// away, the next that DatabaseConnection does not. The last uses a real private server with its
// own certificates. The account created there repeats this password as a literal, so the two must
// change together.
const QString password = QStringLiteral("S3kret-hasło-42");

// The worker thread alone appends to received_, and the test reads it only after the join, so the
// string needs no lock. Both threads touch stop_ and connections_ while the worker runs, hence the
// atomics.
class FakeClearTextServer {
public:
    FakeClearTextServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The calls run left to right and stop at the first failure. Port 0 in the zeroed address
        // makes the system choose one, which getsockname then reports.
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("fake server: no loopback port");
        port_ = ntohs(addr.sin_port);
        // Started in the body, when stop_, connections_ and received_, declared after thread_,
        // have been initialised. The socket already listens, so a client may connect as soon as
        // the constructor returns.
        thread_ = std::thread([this] { serve(); });
    }
    // The thread may have been joined by received() already, hence the check; destroying a
    // joinable std::thread would end the program. The listener is closed after the join because
    // serve() polls it until then.
    ~FakeClearTextServer()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }
    // Every byte received, once the client has gone (or after 10 s).
    std::string received()
    {
        // Call this after the client's attempt, as the accept loop ends once stop_ is set. A
        // talk() in progress still finishes its waits for the client's two answers.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return received_;
    }
    // Final only after received(), whose join lets the worker finish counting.
    int connections() const { return connections_; }

private:
    // Puts the protocol's four-byte header before the payload: the length in three bytes, lowest
    // first, then the sequence number. A payload of 300 bytes, 0x12c, starts with 2c 01 00.
    static std::string packet(unsigned char seq, const std::string& payload)
    {
        std::string p;
        p += char(payload.size() & 0xff);
        p += char((payload.size() >> 8) & 0xff);
        p += char((payload.size() >> 16) & 0xff);
        p += char(seq);
        return p + payload;
    }

    static std::string greeting()
    {
        // protocol 10, no TLS offered, plugin authentication asking for
        // mysql_clear_password from the start
        const unsigned caps = 0x1 | 0x4 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x10000 | 0x20000 | 0x80000 | 0x200000;
        std::string g;
        g += char(10);
        // The zero byte is added by hand because a std::string made from a literal leaves out its
        // terminator, and the client reads this field up to a zero.
        g += std::string("5.5.5-10.11.0-MariaDB") + '\0';
        // The explicit length keeps the zero bytes; without it the string would end after the
        // first byte.
        g += std::string("\x01\x00\x00\x00", 4);
        g += "abcdefgh";
        g += '\0';
        // The flags travel in two halves, each low byte first: 0x2ba20d gives 0d a2 here and 2b 00
        // after the next two fields.
        g += char(caps & 0xff);
        g += char((caps >> 8) & 0xff);
        g += char(45);
        g += std::string("\x02\x00", 2);
        g += char((caps >> 16) & 0xff);
        g += char((caps >> 24) & 0xff);
        // Length of the authentication data: the 8 bytes above, the 12 below and their closing
        // zero.
        g += char(21);
        g += std::string(10, '\0');
        g += std::string("ijklmnopqrst") + '\0';
        g += std::string("mysql_clear_password") + '\0';
        return g;
    }

    // Reads what arrives within the time left; false when the client has gone.
    bool readSome(int fd)
    {
        pollfd p{fd, POLLIN, 0};
        // A timeout also returns true with nothing read, so a caller that waits for data has to
        // compare received_.size() before and after.
        if (::poll(&p, 1, 200) <= 0)
            return true;
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero is an orderly close and a negative result an error such as a reset; both count as
        // the client having gone.
        if (n <= 0)
            return false;
        received_.append(buf, size_t(n));
        return true;
    }

    void serve()
    {
        // Serves one client at a time. Fifty rounds of at most 200 ms bound the wait for a client
        // to about 10 s even if stop_ is never set.
        for (int waited = 0; !stop_ && waited < 50; ++waited) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0)
                continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            ++connections_;
            talk(fd);
            ::close(fd);
        }
    }

    void talk(int fd)
    {
        const std::string hello = packet(0, greeting());
        if (::write(fd, hello.data(), hello.size()) != ssize_t(hello.size()))
            return;
        // the client's answer, then a switch to clear text in case it
        // answered with another method, then a refusal
        size_t seen = received_.size();
        // Waits up to 25 times 200 ms, 5 s, for the first bytes of an answer. If none come the
        // exchange goes on regardless; it is cut short only when the client has gone.
        for (int i = 0; i < 25 && received_.size() == seen; ++i)
            if (!readSome(fd))
                return;
        // Sequence numbers run through both sides: the greeting is 0, the client's answer 1, this
        // request 2, the next answer 3 and the refusal below 4. A client would reject a packet out
        // of order.
        const std::string toClear = packet(2, std::string("\xfe") + "mysql_clear_password" + '\0');
        if (::write(fd, toClear.data(), toClear.size()) != ssize_t(toClear.size()))
            return;
        seen = received_.size();
        for (int i = 0; i < 25 && received_.size() == seen; ++i)
            if (!readSome(fd))
                return;
        // An error packet: after 0xff comes the code, low byte first, so 15 04 is 0x0415, or 1045,
        // access denied.
        const std::string refused = packet(4, std::string("\xff\x15\x04") + "#28000Access denied");
        if (::write(fd, refused.data(), refused.size()) != ssize_t(refused.size()))
            return;
        // Goes on collecting until the client closes or the test asks for the result, so that
        // bytes sent late are searched too.
        while (readSome(fd) && !stop_) {
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::string received_;
};

// The user is left at the settings' default; the read timeout of 5 s keeps an attempt against a
// silent server short.
ConnectionSettings settingsFor(int port)
{
    ConnectionSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.password = password;
    s.readTimeout = 5;
    return s;
}

bool sawPassword(const std::string& bytes)
{
    // The password has a letter outside ASCII; toStdString gives its UTF-8 bytes, the form looked
    // for in the recording.
    return bytes.find(password.toStdString()) != std::string::npos;
}

// Without the program's connect options the client library hands the
// password over: the fake server is able to see the fault the other tests
// look for.
TEST(LinkSafety, TheFakeServerCatchesAPasswordSentInClearText)
{
    FakeClearTextServer server;
    {
        // The inner block destroys db before removeDatabase is called, since Qt warns about a
        // connection removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("unguarded"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(server.port());
        db.setUserName(QStringLiteral("zep"));
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5;MYSQL_OPT_READ_TIMEOUT=5"));
        // The login fails in any case, because the fake refuses everyone; what matters is what was
        // sent before that.
        EXPECT_FALSE(db.open());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("unguarded"));
    EXPECT_TRUE(sawPassword(server.received()));
}

TEST(LinkSafety, NoPasswordReachesAServerAskingForClearTextOverAPlainLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A path inside a fresh, empty folder, so the file is certain not to exist.
    const QString missingCa = dir.filePath(QStringLiteral("ca.pem"));
    const struct {
        const char* name;
        bool ssl;
        QString ca;
        const char* message;  // a part of the refusal
        bool connects;        // whether the server sees the client at all
    } cases[] = {
        {"ssl off: clear text refused", false, {}, "jawnym tekstem", true},
        {"ssl on: no TLS offered, nothing sent", true, {}, "połączenia szyfrowanego (TLS)", true},
        {"ssl on with a CA file that is not there", true, missingCa, "ssl_ca", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case, so the bytes and the connection count belong to that case
        // alone.
        FakeClearTextServer server;
        ConnectionSettings s = settingsFor(server.port());
        s.ssl = c.ssl;
        s.sslCa = c.ca;
        DatabaseConnection connection(s);
        try {
            connection.open();
            ADD_FAILURE() << "connected";
        } catch (const DatabaseError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
            // The refusal has to name what the user must look at: the server and port, or the CA
            // file when no connection was attempted.
            const QString where = c.connects ? QStringLiteral("127.0.0.1, port %1").arg(server.port()) : missingCa;
            EXPECT_TRUE(e.message().contains(where)) << e.message().toStdString();
        }
        // Taken before connections() is read, because this call joins the worker.
        const std::string bytes = server.received();
        EXPECT_FALSE(sawPassword(bytes));
        EXPECT_EQ(server.connections() > 0, c.connects);
        if (c.ssl) { // TLS first: not even the user name or a hash went out
            EXPECT_EQ(bytes.find("zep"), std::string::npos);
        }
    }
}

// Runs a command; its output when it fails.
QString runCommand(const QString& program, const QStringList& args, const QString& folder = {})
{
    QProcess p;
    // Error text usually goes to the error channel; merging brings it into the returned message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    // The wait also fails when the program could not be started, so a missing tool is reported
    // here like a timeout, a crash or a non-zero exit code. An empty result means success.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + u' ' + args.join(u' ') + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
    return {};
}

// A certificate authority of the test's own and a server certificate it
// issued for 127.0.0.1, in folder/tls.
QString makeCertificates(const QString& folder)
{
    const QString tls = folder + QStringLiteral("/tls");
    QDir().mkpath(tls);
    QFile ext(tls + QStringLiteral("/ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return QStringLiteral("cannot write ext.cnf");
    // Closing flushes the text to disk before openssl, a separate process, reads it.
    ext.close();
    const QString openssl = QStringLiteral("openssl");
    // The order matters: the authority's key and certificate, then the server's key and request,
    // then the signing that uses both. File names are relative because each command runs in the
    // tls folder, and -nodes leaves the keys without a passphrase, so nothing stops to ask for
    // one.
    for (const QStringList& args :
         {QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca-key.pem", "-out", "ca.pem",
                      "-days", "30", "-subj", "/CN=ZEP3 test authority"},
          QStringList{"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server-key.pem", "-out", "server.csr",
                      "-subj", "/CN=127.0.0.1"},
          QStringList{"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca-key.pem",
                      "-CAcreateserial", "-out", "server-cert.pem", "-days", "30", "-extfile", "ext.cnf"}}) {
        const QString failed = runCommand(openssl, args, tls);
        if (!failed.isEmpty())
            return failed;
    }
    return {};
}

// A server with TLS and an account that it accepts only over TLS: the
// settings' ssl and ssl_ca decide, and the messages say which is wrong.
TEST(LinkSafety, TlsIsRequiredVerifiedAndAnAccountNeedingItIsNamed)
{
    if (qEnvironmentVariableIsEmpty("ZEP3_TEST_CONFIG"))
        GTEST_SKIP() << "no test server (run through scripts/test)";
    QString certificates;
    // The callback has no way to return its result, so the message is kept in a variable and
    // asserted once the server is constructed.
    PrivateServer server([&](const QString& folder) { certificates = makeCertificates(folder); });
    ASSERT_TRUE(certificates.isEmpty()) << certificates.toStdString();
    const QString folder = server.folder();
    // Adds the account over the local socket, logged in under the name of the system user running
    // the test. It must exist before the cases below connect.
    const QString failed = runCommand(
        QStringLiteral("mariadb"),
        {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=socket"),
         QStringLiteral("--socket=") + folder + QStringLiteral("/mysqld.sock"), QStringLiteral("-u") + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name),
         QStringLiteral("-e"),
         QStringLiteral("CREATE USER 'tlsonly'@'%' IDENTIFIED BY 'S3kret-hasło-42' REQUIRE SSL; "
                        "GRANT SELECT ON zep3.* TO 'tlsonly'@'%';")});
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    QFile portFile(folder + QStringLiteral("/port"));
    ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
    // The file's text is trimmed so that a line end does not make toInt fail and give 0.
    ConnectionSettings s = settingsFor(portFile.readAll().trimmed().toInt());
    s.user = QStringLiteral("tlsonly");
    const QString ca = folder + QStringLiteral("/tls/ca.pem");

    const struct {
        const char* name;
        bool ssl;
        QString ca;
        const char* refusal; // empty: connects
    } cases[] = {
        {"ssl off for an account that needs TLS", false, {}, "tylko przez połączenie szyfrowane"},
        {"ssl on, the server's authority given", true, ca, ""},
        {"ssl on, no authority: the system's store does not know this one", true, {}, "nie zestawił połączenia szyfrowanego"},
    };
    // The account and server stay the same throughout; only ssl and the CA path change, so a
    // different outcome comes from those two.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConnectionSettings settings = s;
        settings.ssl = c.ssl;
        settings.sslCa = c.ca;
        DatabaseConnection connection(settings);
        try {
            connection.open();
            // Reached only when open() succeeded, so it fails a case that names a refusal.
            EXPECT_STREQ(c.refusal, "") << "connected";
        } catch (const DatabaseError& e) {
            // The first half is needed because every string contains the empty one: without it, an
            // error in the case meant to connect would pass.
            EXPECT_TRUE(*c.refusal && e.message().contains(QString::fromUtf8(c.refusal))) << e.message().toStdString();
        }
    }
}

} // namespace
