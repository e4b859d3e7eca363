#pragma once

#include <QSqlRecord>
#include <QVariant>
#include <QVector>

#include <vector>

// A query's whole result, read at once: its columns as Qt's driver
// describes them and every row's values as the driver gives them, with SQL
// NULL as an invalid QVariant.
struct QueryRows {
    QSqlRecord record;
    std::vector<QVector<QVariant>> rows;
};
