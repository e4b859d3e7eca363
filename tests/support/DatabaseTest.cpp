/*
 * Gives each test a fresh ScratchDatabase, after making sure the suite has an application object.
 */
#include "support/DatabaseTest.h"

#include "support/TestServer.h"

#include <QCoreApplication>

void DatabaseTest::SetUpTestSuite()
{
    // Qt's SQL drivers want an application object.
    if (!QCoreApplication::instance()) {
        // Static because QCoreApplication keeps references to argc and argv for its whole life.
        static int argc = 1;
        static char name[] = "zep3-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

void DatabaseTest::SetUp()
{
    // FAIL and GTEST_SKIP both return here, so db_ stays null and the test body does not run.
    if (!ScratchDatabase::serverSettings()) {
        if (TestServer::required())
            FAIL() << TestServer::missing << " (CI=true: the database tests must run)";
        GTEST_SKIP() << TestServer::missing;
    }
    db_ = std::make_unique<ScratchDatabase>(fixture());
}
