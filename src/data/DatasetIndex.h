#pragma once

#include <QString>
#include <QStringList>

// An in-memory ordering of a cached dataset's rows.
struct DatasetIndex {
    QString name;
    QStringList fields;
    QStringList descendingFields;
    QStringList caseInsensitiveFields;
};
