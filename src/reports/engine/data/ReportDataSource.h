#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zep3::reports {

// What the engine needs of a dataset: its column names, its rows and the
// value of a cell. The engine never sees SQL; the report runner adapts its
// cached query results to this.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    virtual QStringList columns() const = 0;
    virtual int rowCount() const = 0;
    // column is an index into columns(); a null QVariant is an empty value
    virtual QVariant value(int row, int column) const = 0;
};

} // namespace zep3::reports
