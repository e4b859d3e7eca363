#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

// The rows one query of a run returned, under its alias.
struct AliasData {
    QString alias;
    QStringList columns;
    std::vector<QVector<QVariant>> rows;
};

// Everything a report's template reads: the aliases' rows and the variables.
struct ReportData {
    QList<AliasData> aliases;
    QMap<QString, int> variables;

    const AliasData* alias(const QString& name) const;
    // {"variables": {...}, "aliases": {"DBXQuery1": {"columns": [...], "rows": [[...]]}}},
    // numbers as JSON numbers and NULL as null.
    QByteArray toJson() const;
};
