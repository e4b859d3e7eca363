#pragma once

#include "support/ScratchDatabase.h"

#include <QtTest>

namespace TestServer {

// Under CI=true a suite that needs the database must not pass by skipping.
inline bool required() { return qEnvironmentVariable("CI").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

inline constexpr const char* missing = "no test server (ZEP3_TEST_CONFIG unset); run scripts/test";

} // namespace TestServer

// For initTestCase of a QtTest suite that needs the database: without a test
// server the whole suite is skipped (ctest shows it as skipped), under
// CI=true it fails.
#define ZEP3_REQUIRE_TEST_SERVER()                                                                                     \
    do {                                                                                                               \
        if (!ScratchDatabase::serverSettings()) {                                                                      \
            if (TestServer::required())                                                                                \
                QFAIL(TestServer::missing);                                                                            \
            QSKIP(TestServer::missing);                                                                                \
        }                                                                                                              \
    } while (false)
