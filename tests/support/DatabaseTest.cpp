#include "support/DatabaseTest.h"

#include <QCoreApplication>

void DatabaseTest::SetUpTestSuite()
{
    // Qt's SQL drivers want an application object.
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "zep3-tests";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }
}

void DatabaseTest::SetUp()
{
    if (!ScratchDatabase::serverSettings())
        GTEST_SKIP() << "no test server (ZEP3_TEST_CONFIG unset); run scripts/test";
    db_ = std::make_unique<ScratchDatabase>(fixture());
}
