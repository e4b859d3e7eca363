/*
 * Adapts a ColumnStore to the data source interface, adding column names that limit which cells
 * can be read.
 */
#include "reports/engine/data/MemoryDataSource.h"

namespace zep3::reports {

MemoryDataSource::MemoryDataSource(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
{
    m_store.reserve(rows.size());
    for (const QVariantList& row : rows)
        appendRow(row);
}

void MemoryDataSource::appendRow(const QVariantList& row)
{
    m_store.appendRow(row.constData(), row.size());
}

QVariant MemoryDataSource::value(int row, int column) const
{
    // cells beyond the named columns are not the table's
    if (column >= m_columns.size())
        return {};
    // A negative column or a row out of range comes back from the store as null.
    return m_store.value(row, column);
}

} // namespace zep3::reports
