// A host list of several servers against the suite's one real server and
// ports where nothing listens: the link goes to the first server that
// answers, and when none does, one message names every server tried.
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "support/DatabaseTest.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A loopback port with nothing listening on it (bound, then released).
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_GE(fd, 0);
    // The zeroed sin_port lets the system pick a free port; getsockname below reads back which one
    // it was.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    ::close(fd);
    // The port arrives in network byte order and is turned into the host's for use in a host list.
    return ntohs(address.sin_port);
}

class HostListTest : public DatabaseTest {
protected:
    // Keeps the account and the other settings of the test database, but clears the socket path so
    // that the host list decides where to connect.
    ConnectionSettings withHosts(const QString& hosts)
    {
        ConnectionSettings s = db().settings();
        s.host = hosts;
        s.socket.clear();
        return s;
    }
    // The suite's server written as address:port, the form each entry of the list has here.
    QString real() { return QStringLiteral("127.0.0.1:%1").arg(db().settings().port); }
};

TEST_F(HostListTest, TheFirstServerThatAnswersIsUsedAndNamed)
{
    const QString dead = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    // The dead port comes first, so reaching the real server shows that the list was followed past
    // a failure.
    DatabaseConnection connection(withHosts(dead + u',' + real()));
    QStringList announced;
    // Set before open(), which is when the server gets chosen.
    connection.setServerChanged([&](const QString& server) { announced << server; });
    connection.open();
    EXPECT_EQ(connection.serverInUse(), real());
    // Exactly one entry: the dead server tried first must not be announced.
    EXPECT_EQ(announced, QStringList{real()});
    // Serverinuse is only a name; a query on a table proves the link itself works.
    QSqlQuery q = connection.select(QStringLiteral("SELECT COUNT(*) FROM przedmiot"));
    ASSERT_TRUE(q.next());

    // the session is set up on the server found, as on a single one
    QSqlQuery names = connection.select(QStringLiteral("SELECT @@collation_connection, @@sql_mode"));
    ASSERT_TRUE(names.next());
    EXPECT_EQ(names.value(0).toString(), QStringLiteral("utf8mb4_polish_ci"));
    EXPECT_TRUE(names.value(1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));
}

TEST_F(HostListTest, NoServerAnsweringIsOneMessageNamingThemAllInBoundedTime)
{
    const QString a = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    const QString b = QStringLiteral("127.0.0.1:%1").arg(closedPort());
    DatabaseConnection connection(withHosts(a + u',' + b));
    QElapsedTimer clock;
    clock.start();
    try {
        connection.open();
        FAIL() << "opened with no server listening";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("żaden z serwerów nie odpowiada"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(a + QStringLiteral(", ") + b)) << e.message().toStdString();
    }
    // The limit in milliseconds covers both attempts together, not each one.
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_FALSE(connection.isOpen());
}

TEST_F(HostListTest, ARefusedAccountIsReportedAtOnceNotTriedElsewhere)
{
    // The real server is first and a dead one second: had the refusal led to another try, the
    // error would no longer be the first server's 1045.
    ConnectionSettings s = withHosts(real() + QStringLiteral(",127.0.0.1:%1").arg(closedPort()));
    s.password += QStringLiteral("-wrong");
    DatabaseConnection connection(s);
    try {
        connection.open();
        FAIL() << "opened with a wrong password";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), 1045);
        EXPECT_TRUE(e.message().contains(QStringLiteral("odrzucił konto"))) << e.message().toStdString();
    }
}

} // namespace
