#pragma once

#include "data/FieldDef.h"

#include <QVariant>

// Brings a value to the storage type of a field: integers as qlonglong,
// floating point as double, texts as QString; null stays an invalid QVariant.
// Throws DatasetError when a text is not a number of the field's kind.
QVariant toFieldValue(const FieldDef& field, const QVariant& value);

bool isNullValue(const QVariant& value);
bool sameFieldValue(const QVariant& a, const QVariant& b);
