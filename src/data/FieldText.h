#pragma once

#include "data/FieldDef.h"

#include <QString>
#include <QVariant>

// Text of a field value as the windows show it, in the number format of the
// system (decimal comma in Polish), and back.
QString fieldText(const FieldDef& field, const QVariant& value);
// Throws DatasetError when the text is not a value of the field's kind.
QVariant fieldValueFromText(const FieldDef& field, const QString& text);
