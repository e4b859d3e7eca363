#pragma once

#include "data/ConnectionSettings.h"

#include <QString>

#include <optional>

// A database of its own for one test: created on the test server from the
// real schema (plus a fixture), dropped afterwards. The server comes from
// the file named by ZEP3_TEST_CONFIG (scripts/test sets it).
class ScratchDatabase {
public:
    // Settings of the test server, or nothing when no server is configured.
    static std::optional<ConnectionSettings> serverSettings();

    explicit ScratchDatabase(const QString& fixtureSql = {});
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    // Settings that connect to this database.
    ConnectionSettings settings() const { return settings_; }
    QString name() const { return settings_.database; }

    // Runs statements separated by ";" at line ends, as the schema file is written.
    void run(const QString& script);
    // The first column of the first row of a query (for checks in tests).
    QVariant scalar(const QString& query);

    static QString sourcePath(const QString& relative);
    // The demonstration data: db/dictionaries.sql, then db/demo.sql, which
    // builds on it. Throws when either cannot be read.
    static QString demoData();

private:
    ConnectionSettings settings_;
    QString connectionName_;
};
