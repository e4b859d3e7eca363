#pragma once

#include <QString>
#include <QVariant>

// The row a calculated-fields handler fills: reads any field, writes only
// calculated ones.
class CalcRow {
public:
    virtual ~CalcRow() = default;
    virtual QVariant value(const QString& field) const = 0;
    virtual void setValue(const QString& field, const QVariant& value) = 0;
};
