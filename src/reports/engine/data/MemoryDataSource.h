#pragma once

#include "reports/engine/data/ColumnStore.h"
#include "reports/engine/data/ReportDataSource.h"

#include <QList>
#include <QVariantList>

namespace zep3::reports {

// Rows held in memory, in compact columns (ColumnStore): tests, the
// benchmark and small fixed datasets.
class MemoryDataSource : public ReportDataSource {
public:
    explicit MemoryDataSource(QStringList columns, QList<QVariantList> rows = {});

    // short rows read as nulls in their missing columns
    void appendRow(const QVariantList& row);
    ColumnStore& store() { return m_store; }

    QStringList columns() const override { return m_columns; }
    int rowCount() const override { return m_store.rowCount(); }
    QVariant value(int row, int column) const override;

private:
    QStringList m_columns;
    ColumnStore m_store;
};

} // namespace zep3::reports
