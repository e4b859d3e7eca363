#include "reports/engine/data/ColumnStore.h"

#include "reports/engine/expr/Value.h"

#include <algorithm>
#include <bit>

namespace zep3::reports {

namespace {
using Kind = Value::Kind;
// a column added by a wider row starts as a column of nulls
static_assert(int(Kind::Null) == 0);

// A cell's payload is 64 bits: a real's bits, an integer, a day's number, a
// truth value, or an index into the texts or the date-times. Its 4-byte form
// is the upper half of a real whose lower half is zero, and the low half of
// anything else that fits in 32 signed bits.
bool narrows(Kind kind, std::uint64_t payload, std::uint32_t& narrow)
{
    if (kind == Kind::Double) {
        narrow = std::uint32_t(payload >> 32);
        return (payload & 0xffffffffu) == 0;
    }
    const auto v = std::int64_t(payload);
    narrow = std::uint32_t(v);
    return v >= INT32_MIN && v <= INT32_MAX;
}

std::uint64_t widened(Kind kind, std::uint32_t narrow)
{
    return kind == Kind::Double ? std::uint64_t(narrow) << 32 : std::uint64_t(std::int64_t(std::int32_t(narrow)));
}
} // namespace

void ColumnStore::reserve(qsizetype rows)
{
    // taken by each column when it stores its first cell: columns of nulls
    // and zeros take nothing
    m_reserved = rows;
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

void ColumnStore::store(Column& column, std::uint8_t kind, std::uint64_t payload)
{
    const auto row = size_t(m_rows);
    if (row == 0)
        column.kind = kind;
    // the first cell of another kind gives the column a kind per cell
    if (column.kinds.empty() && kind != column.kind)
        column.kinds.assign(row, column.kind);
    if (!column.kinds.empty())
        column.kinds.push_back(kind);
    const auto kindAt = [&column](size_t r) { return Kind(column.kinds.empty() ? column.kind : column.kinds[r]); };

    std::uint32_t narrow = 0;
    if (!column.wide && !narrows(Kind(kind), payload, narrow)) {
        // the first cell that does not fit in 4 bytes widens the column
        column.cells.reserve(size_t(std::max(m_reserved, qsizetype(row) + 1)));
        for (size_t r = 0; r < column.narrow.size(); ++r)
            column.cells.push_back(widened(kindAt(r), column.narrow[r]));
        column.narrow = {};
        column.wide = true;
    }
    if (column.wide) {
        if (column.cells.empty() && payload == 0)
            return;
        if (column.cells.empty())
            column.cells.reserve(size_t(std::max(m_reserved, qsizetype(row) + 1)));
        column.cells.resize(row);
        column.cells.push_back(payload);
    } else {
        if (column.narrow.empty() && narrow == 0)
            return;
        if (column.narrow.empty())
            column.narrow.reserve(size_t(std::max(m_reserved, qsizetype(row) + 1)));
        column.narrow.resize(row);
        column.narrow.push_back(narrow);
    }
}

void ColumnStore::appendRow(const QVariant* cells, qsizetype count)
{
    if (qsizetype(m_columns.size()) < count)
        m_columns.resize(size_t(count)); // earlier rows read as null there
    for (size_t c = 0; c < m_columns.size(); ++c) {
        static const QVariant none;
        const QVariant& v = qsizetype(c) < count ? cells[c] : none;
        const Kind kind = Value::kindOf(v);
        std::uint64_t payload = 0;
        switch (kind) {
        case Kind::Null:
            break;
        case Kind::Bool:
            payload = v.toBool() ? 1 : 0;
            break;
        case Kind::Int:
            payload = std::uint64_t(v.toLongLong());
            break;
        case Kind::Double:
            payload = std::bit_cast<std::uint64_t>(v.toDouble());
            break;
        case Kind::DateTime:
            payload = m_dateTimes.size();
            m_dateTimes.push_back(v.toDateTime());
            break;
        case Kind::Date:
            payload = std::uint64_t(v.toDate().toJulianDay());
            break;
        case Kind::Text:
            payload = textIndex(v.toString());
            break;
        }
        store(m_columns[c], std::uint8_t(kind), payload);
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
        c.narrow.shrink_to_fit();
        c.kinds.shrink_to_fit();
    }
}

QVariant ColumnStore::value(int row, int column) const
{
    if (row < 0 || row >= m_rows || column < 0 || column >= int(m_columns.size()))
        return {};
    const Column& c = m_columns[size_t(column)];
    const auto r = size_t(row);
    const Kind kind = Kind(c.kinds.empty() ? c.kind : c.kinds[r]);
    std::uint64_t cell = 0;
    if (c.wide && r < c.cells.size())
        cell = c.cells[r];
    else if (!c.wide && r < c.narrow.size())
        cell = widened(kind, c.narrow[r]);
    switch (kind) {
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
