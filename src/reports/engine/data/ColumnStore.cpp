#include "reports/engine/data/ColumnStore.h"

#include "reports/engine/expr/Value.h"

#include <algorithm>
#include <bit>

namespace zep3::reports {

namespace {
using Kind = Value::Kind;
}

void ColumnStore::reserve(qsizetype rows)
{
    m_reserved = rows;
    for (Column& c : m_columns)
        c.cells.reserve(size_t(rows));
}

std::uint64_t ColumnStore::textIndex(const QString& text)
{
    const auto found = m_textIndex.constFind(text);
    if (found != m_textIndex.constEnd())
        return *found;
    const auto index = std::uint32_t(m_texts.size());
    m_texts.push_back(text);
    m_textIndex.insert(text, index);
    return index;
}

void ColumnStore::appendRow(const QVariant* cells, qsizetype count)
{
    while (qsizetype(m_columns.size()) < count) {
        Column& added = m_columns.emplace_back();
        added.kind = std::uint8_t(Kind::Null);
        added.cells.reserve(size_t(std::max(m_reserved, qsizetype(m_rows) + 1)));
        added.cells.resize(size_t(m_rows));
    }
    for (size_t c = 0; c < m_columns.size(); ++c) {
        static const QVariant none;
        const QVariant& v = qsizetype(c) < count ? cells[c] : none;
        const Kind kind = Value::kindOf(v);
        std::uint64_t cell = 0;
        switch (kind) {
        case Kind::Null:
            break;
        case Kind::Bool:
            cell = v.toBool() ? 1 : 0;
            break;
        case Kind::Int:
            cell = std::uint64_t(v.toLongLong());
            break;
        case Kind::Double:
            cell = std::bit_cast<std::uint64_t>(v.toDouble());
            break;
        case Kind::DateTime:
            cell = m_dateTimes.size();
            m_dateTimes.push_back(v.toDateTime());
            break;
        case Kind::Date:
            cell = std::uint64_t(v.toDate().toJulianDay());
            break;
        case Kind::Text:
            cell = textIndex(v.toString());
            break;
        }
        Column& column = m_columns[c];
        const auto k = std::uint8_t(kind);
        if (column.cells.empty())
            column.kind = k;
        // the first cell of another kind gives the column a kind per cell
        if (column.kinds.empty() && k != column.kind)
            column.kinds.assign(column.cells.size(), column.kind);
        if (!column.kinds.empty())
            column.kinds.push_back(k);
        column.cells.push_back(cell);
    }
    ++m_rows;
}

void ColumnStore::squeeze()
{
    m_textIndex = {};
    m_reserved = 0;
    m_texts.shrink_to_fit();
    m_dateTimes.shrink_to_fit();
    for (Column& c : m_columns) {
        c.cells.shrink_to_fit();
        c.kinds.shrink_to_fit();
    }
}

QVariant ColumnStore::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& c = m_columns[size_t(column)];
    const std::uint64_t cell = c.cells[size_t(row)];
    switch (Kind(c.kinds.empty() ? c.kind : c.kinds[size_t(row)])) {
    case Kind::Null:
        break;
    case Kind::Bool:
        return QVariant(cell != 0);
    case Kind::Int:
        return QVariant(qlonglong(cell));
    case Kind::Double:
        return QVariant(std::bit_cast<double>(cell));
    case Kind::DateTime:
        return QVariant(m_dateTimes[size_t(cell)]);
    case Kind::Date:
        return QVariant(QDate::fromJulianDay(qint64(cell)));
    case Kind::Text:
        return QVariant(m_texts[size_t(cell)]);
    }
    return {};
}

} // namespace zep3::reports
