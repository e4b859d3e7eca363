/*
 * Stores rows padded to the column count, so value() needs only its bounds check to read a cell.
 */
#include "reports/engine/data/MemoryDataSource.h"

namespace zep3::reports {

MemoryDataSource::MemoryDataSource(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns))
{
    for (auto& row : rows)
        appendRow(std::move(row));
}

void MemoryDataSource::appendRow(QVariantList row)
{
    // short rows read as nulls in their missing columns
    while (row.size() < m_columns.size())
        row.append(QVariant());
    // A longer row keeps its extra values, but value() does not reach them, as it bounds the
    // column by m_columns.
    m_rows.append(std::move(row));
}

QVariant MemoryDataSource::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[row][column];
}

} // namespace zep3::reports
