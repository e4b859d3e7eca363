#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace zep3::reports {

// A table's cells held column by column: numbers, truth values and days in
// place, each distinct text once (shared by every cell that holds it),
// date-times in a list of their own. A cell takes 4 bytes while its column's
// values fit (integers of 32 bits, reals whose lower half is zero, as 7.5 or
// 30 are) and 8 once one does not; a column's leading zeros and nulls take
// none; a column whose cells are not all of one kind keeps a byte per cell
// saying which. A cell reads back as what it was given reads in the engine
// and the data's JSON (see Value::kindOf): an integer of any width as a
// qlonglong, a float as a double, any text-like value as its text, a null of
// any type as QVariant().
class ColumnStore {
public:
    ColumnStore() = default;

    int rowCount() const { return m_rows; }
    int columnCount() const { return int(m_columns.size()); }
    // a column the table does not have reads as null
    QVariant value(int row, int column) const;

    // A row longer than the table's widens it (earlier rows null there); a
    // shorter one is null in its missing columns.
    void appendRow(const QVariant* cells, qsizetype count);
    void reserve(qsizetype rows);
    // After the last row: drops what only appending needs and trims spare
    // room. Rows appended later no longer share texts with earlier ones.
    void squeeze();

private:
    // kinds is empty while every cell of the column is of kind; cells
    // beyond those stored are 0 (payloads: see ColumnStore.cpp)
    struct Column {
        std::uint8_t kind = 0;
        bool wide = false;
        std::vector<std::uint8_t> kinds;
        std::vector<std::uint32_t> narrow;
        std::vector<std::uint64_t> cells;
    };

    void store(Column& column, std::uint8_t kind, std::uint64_t payload);
    std::uint64_t textIndex(const QString& text);

    std::vector<Column> m_columns;
    int m_rows = 0;
    qsizetype m_reserved = 0;
    std::vector<QString> m_texts;
    QHash<QString, std::uint32_t> m_textIndex;
    std::vector<QDateTime> m_dateTimes;
};

} // namespace zep3::reports
