#pragma once

#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

// A GoogleTest fixture with a scratch database holding the schema and the
// fixture returned by fixture(); skipped when no test server is configured.
class DatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override { db_.reset(); }

    virtual QString fixture() const { return {}; }
    ScratchDatabase& db() { return *db_; }

private:
    std::unique_ptr<ScratchDatabase> db_;
};
