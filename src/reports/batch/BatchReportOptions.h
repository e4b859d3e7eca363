#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line of the batch report tool.
struct BatchReportOptions {
    QString config;
    QString login;
    int year = 0;
    int semester = 0;
    QString report;
    std::optional<int> forFaculty;
    std::optional<int> person;
    QStringList outputs;
    QString dataJson; // "-": standard output
    bool help = false;
    bool timings = false; // where the run's time went, on standard error

    static constexpr int minYear = 1900;
    static constexpr int maxYear = 2200;

    // Throws std::invalid_argument with a message for the user on a bad command line.
    static BatchReportOptions parse(const QStringList& arguments);
    static QString usage();
};
