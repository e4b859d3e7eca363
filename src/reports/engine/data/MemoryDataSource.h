#pragma once

#include "reports/engine/data/ReportDataSource.h"

#include <QList>
#include <QVariantList>

namespace zep3::reports {

// Rows held in memory: tests, the benchmark and small fixed datasets.
class MemoryDataSource : public ReportDataSource {
public:
    explicit MemoryDataSource(QStringList columns, QList<QVariantList> rows = {});

    void appendRow(QVariantList row);

    QStringList columns() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;

private:
    QStringList m_columns;
    QList<QVariantList> m_rows;
};

} // namespace zep3::reports
