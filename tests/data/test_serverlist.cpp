/*
 * Checks how a comma-separated list of hosts becomes server addresses, and how an address is
 * written back as text. One parameterised test runs the whole table: an accepted list is compared
 * entry by entry, while a refused one must yield no address and an error holding the expected
 * Polish fragment. Entries without a port take the 3306 that the test passes in.
 */
#include "data/ServerList.h"

#include <gtest/gtest.h>

namespace {

// An empty expected list doubles as the mark of a refusal, and errorPart is read only then.
struct Case {
    const char* hosts;
    std::vector<ServerAddress> expected; // empty: refused
    const char* errorPart = "";
};

class ServerListTest : public ::testing::TestWithParam<Case> {};

TEST_P(ServerListTest, ParsesOrRefusesWithTheEntryNamed)
{
    const Case& c = GetParam();
    QString error;
    const QList<ServerAddress> servers = parseServerList(QString::fromUtf8(c.hosts), 3306, &error);
    // Has to be an ASSERT: the loop indexes both lists by the expected size. A refusal expects
    // size 0, so in "db1," the good first entry must go too.
    ASSERT_EQ(size_t(servers.size()), c.expected.size()) << error.toStdString();
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(servers[qsizetype(i)].host, c.expected[i].host) << i;
        EXPECT_EQ(servers[qsizetype(i)].port, c.expected[i].port) << i;
    }
    if (c.expected.empty())
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
    else
        EXPECT_TRUE(error.isEmpty());
}

const ServerAddress db1{QStringLiteral("db1.example.edu"), 3306};

INSTANTIATE_TEST_SUITE_P(
    HostLists, ServerListTest,
    ::testing::Values(
        Case{"db1.example.edu", {db1}},
        Case{"db1.example.edu,db2.example.edu:3307, 10.0.0.3",
             {db1, {QStringLiteral("db2.example.edu"), 3307}, {QStringLiteral("10.0.0.3"), 3306}}},
        Case{"::1", {{QStringLiteral("::1"), 3306}}}, // a bare IPv6 address takes the default port
        Case{"[2001:db8::1]:3310,[::1]", {{QStringLiteral("2001:db8::1"), 3310}, {QStringLiteral("::1"), 3306}}},
        Case{"127.0.0.1:65535", {{QStringLiteral("127.0.0.1"), 65535}}},
        Case{"db1,", {}, "pusta pozycja"},
        Case{",db1", {}, "pusta pozycja"},
        Case{"", {}, "brak nazwy"},
        Case{"db1:0", {}, "nieprawidłowy port w „db1:0”"},
        Case{"db1:65536", {}, "nieprawidłowy port"},
        Case{"db1:33a", {}, "nieprawidłowy port"},
        Case{"db1:", {}, "nieprawidłowy port"},
        Case{"[::1", {}, "niedomknięty nawias"},
        Case{"[::1]3306", {}, "nieprawidłowy port"},
        Case{"[db1]:3306", {}, "nie jest adresem IPv6"},
        Case{"db1;host=evil", {}, "nie jest nazwą hosta"},
        Case{"db1 db2", {}, "nie jest nazwą hosta"},
        Case{"db1,db_2:3306", {}, "„db_2:3306”"}));

// Without brackets, 2001:db8::1 with port 3307 would read 2001:db8::1:3307, itself a valid IPv6
// address.
TEST(ServerAddressText, BracketsAnIpv6AddressSoThePortStaysApart)
{
    EXPECT_EQ(db1.text(), QStringLiteral("db1.example.edu:3306"));
    EXPECT_EQ((ServerAddress{QStringLiteral("2001:db8::1"), 3307}).text(), QStringLiteral("[2001:db8::1]:3307"));
}

} // namespace
