#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <vector>

namespace zep3::reports {

// A table's cells held column by column, each in 8 bytes: numbers, truth
// values and days in place, each distinct text once (shared by every cell
// that holds it), date-times in a list of their own; a column whose cells
// are not all of one kind keeps a byte per cell saying which. A cell reads
// back as what it was given reads in the engine and the data's JSON (see
// Value::kindOf): an integer of any width as a qlonglong, a float as a
// double, any text-like value as its text, a null of any type as QVariant().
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
    // kinds is empty while every cell of the column is of kind
    struct Column {
        std::uint8_t kind = 0;
        std::vector<std::uint8_t> kinds;
        std::vector<std::uint64_t> cells;
    };

    std::uint64_t textIndex(const QString& text);

    std::vector<Column> m_columns;
    int m_rows = 0;
    qsizetype m_reserved = 0;
    std::vector<QString> m_texts;
    QHash<QString, std::uint32_t> m_textIndex;
    std::vector<QDateTime> m_dateTimes;
};

} // namespace zep3::reports
