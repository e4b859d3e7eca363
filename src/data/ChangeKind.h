#pragma once

#include <QVariant>
#include <QVector>

enum class ChangeKind { Insert, Update, Delete };

// One entry of a change log handed to a provider: the row's values now and
// the values it had when it was read (empty for an insert). A provider
// writes an inserted row's generated key into its values.
struct Change {
    ChangeKind kind;
    QVector<QVariant> values;
    QVector<QVariant> original;
};
