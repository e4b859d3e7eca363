// A query's rows in compact columns: every cell reads back as what it was
// given reads in the engine and in the data's JSON, whatever the mix of
// kinds and widths in a column and wherever its nulls and zeros are; texts
// are shared; copies of a run's rows stay apart.
#include "reports/run/ReportData.h"
#include "reports/engine/data/ColumnStore.h"
#include "reports/engine/data/MemoryDataSource.h"
#include "reports/engine/expr/Value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTime>

#include <gtest/gtest.h>

using namespace zep3::reports;

namespace {

// the script's reading of a cell, kind and text, for comparing two cells
std::string reading(const QVariant& v)
{
    const Value value = Value::fromVariant(v);
    return std::to_string(int(value.type())) + ":" + value.toString().toStdString();
}

// every kind of cell a query or a test hands over, with what the script reads
struct Cell {
    QVariant given;
    Value::Kind kind;
    const char* text; // Value::toString
};

const QDateTime noon(QDate(2026, 10, 1), QTime(12, 30));

const Cell cells[] = {
    {QVariant(), Value::Kind::Null, ""},
    {QVariant(QMetaType::fromType<QString>()), Value::Kind::Null, ""}, // a NULL text column
    {QVariant::fromValue(nullptr), Value::Kind::Null, ""},
    {true, Value::Kind::Bool, "True"},
    {42, Value::Kind::Int, "42"},
    {QVariant::fromValue(short(-7)), Value::Kind::Int, "-7"},             // SMALLINT
    {QVariant::fromValue(ushort(65535)), Value::Kind::Int, "65535"},
    {QVariant::fromValue(static_cast<signed char>(-5)), Value::Kind::Int, "-5"}, // was the text "û"
    {QVariant::fromValue(uchar(200)), Value::Kind::Int, "200"},
    {QVariant::fromValue(7L), Value::Kind::Int, "7"},
    {QVariant::fromValue(Q_INT64_C(-9000000000)), Value::Kind::Int, "-9000000000"},
    {QVariant::fromValue(Q_INT64_C(3000000000)), Value::Kind::Int, "3000000000"},
    {12.25, Value::Kind::Double, "12.25"},
    {4.38, Value::Kind::Double, "4.38"}, // a real that takes all 8 bytes
    {QVariant::fromValue(0.5f), Value::Kind::Double, "0.5"},
    {noon, Value::Kind::DateTime, "2026-10-01T12:30:00"},
    {QDate(2026, 10, 1), Value::Kind::Date, "2026-10-01T00:00:00"},
    {QStringLiteral("Łódź"), Value::Kind::Text, "Łódź"},
    {QString(), Value::Kind::Text, ""}, // an empty text is not null
    {QTime(8, 15), Value::Kind::Text, "08:15:00.000"},
    {QByteArray("WFiIS"), Value::Kind::Text, "WFiIS"},
};

} // namespace

TEST(ReportData, EveryKindOfCellReadsBackAsGivenInAnyMixOfAColumn)
{
    const int n = int(std::size(cells));
    // column 0 holds one kind per table; column 1 every kind in turn; column 2
    // one kind after a run of integers (a column that turns mixed late)
    for (const Cell& c : cells) {
        EXPECT_EQ(Value::kindOf(c.given), c.kind) << c.text;
        EXPECT_EQ(Value::fromVariant(c.given).toString().toStdString(), c.text);
    }
    for (int uniform = 0; uniform < n; ++uniform) {
        ColumnStore store;
        for (int r = 0; r < n; ++r) {
            const QVariant row[] = {cells[uniform].given, cells[r].given, r < n - 1 ? QVariant(r) : cells[uniform].given};
            store.appendRow(row, 3);
        }
        store.squeeze();
        ASSERT_EQ(store.rowCount(), n);
        for (int r = 0; r < n; ++r) {
            EXPECT_EQ(reading(store.value(r, 0)), reading(cells[uniform].given)) << r;
            EXPECT_EQ(reading(store.value(r, 1)), reading(cells[r].given)) << r;
            EXPECT_EQ(Value::kindOf(store.value(r, 1)), cells[r].kind) << r;
        }
        EXPECT_EQ(reading(store.value(n - 1, 2)), reading(cells[uniform].given));
        EXPECT_EQ(reading(store.value(n - 2, 2)), reading(QVariant(n - 2)));
    }
}

TEST(ReportData, RowsOfOtherWidthsAndCellsOutsideTheTableAreNull)
{
    ColumnStore store;
    const QVariant one[] = {1};
    const QVariant three[] = {2, QStringLiteral("b"), 3.5};
    store.appendRow(one, 1);
    store.appendRow(three, 3); // widens the table: row 0 is null there
    store.appendRow(one, 1);   // a short row is null in its missing columns
    ASSERT_EQ(store.columnCount(), 3);
    EXPECT_TRUE(store.value(0, 1).isNull());
    EXPECT_EQ(store.value(1, 1).toString(), QStringLiteral("b"));
    EXPECT_EQ(store.value(1, 2).toDouble(), 3.5);
    EXPECT_TRUE(store.value(2, 2).isNull());
    EXPECT_EQ(store.value(2, 0).toInt(), 1);
    for (const auto& [row, column] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 3}})
        EXPECT_FALSE(store.value(row, column).isValid()) << row << "," << column;

    // a source's named columns bound what it reads, whatever the rows hold
    MemoryDataSource source({QStringLiteral("a")}, {{1, 2}});
    EXPECT_EQ(source.value(0, 0).toInt(), 1);
    EXPECT_FALSE(source.value(0, 1).isValid());
}

TEST(ReportData, EachDistinctTextIsHeldOnceAndAppendingAfterSqueezeStillWorks)
{
    ColumnStore store;
    for (int r = 0; r < 1000; ++r) {
        const QVariant row[] = {QStringLiteral("Wydział Fizyki"), QStringLiteral("Przedmiot %1").arg(r % 10)};
        store.appendRow(row, 2);
    }
    // the same text in every row and in another column is one shared string
    const QString first = store.value(0, 0).toString();
    EXPECT_EQ(store.value(999, 0).toString().constData(), first.constData());
    EXPECT_EQ(store.value(990, 1).toString().constData(), store.value(0, 1).toString().constData());
    store.squeeze();
    const QVariant later[] = {QStringLiteral("Wydział Fizyki"), 5};
    store.appendRow(later, 2);
    EXPECT_EQ(store.value(1000, 0).toString(), QStringLiteral("Wydział Fizyki"));
    EXPECT_EQ(store.value(1000, 1).toInt(), 5);
    EXPECT_EQ(store.value(999, 1).toString(), QStringLiteral("Przedmiot 9"));
}

TEST(ReportData, CopiesOfTheRowsStayApartAndTheJsonReadsEachKind)
{
    AliasData a{QStringLiteral("DBXQuery1"), {"n", "t"}, {{1, QStringLiteral("x")}}};
    AliasData b = a;
    b.rows.push_back({2, QStringLiteral("y")});
    EXPECT_EQ(a.rows.size(), 1u);
    ASSERT_EQ(b.rows.size(), 2u);
    EXPECT_EQ(b.rows.at(1).at(1).toString(), QStringLiteral("y"));
    EXPECT_EQ(a.rows[0][0].toInt(), 1);

    ReportData data;
    data.variables = {{"varRok", 2026}};
    QVariantList row;
    for (const Cell& c : cells)
        row << c.given;
    QStringList columns;
    for (int i = 0; i < row.size(); ++i)
        columns << QStringLiteral("c%1").arg(i);
    data.aliases = {{QStringLiteral("DBXQuery2"), columns, {row}}};
    const QJsonArray json = QJsonDocument::fromJson(data.toJson())
                                .object()[QStringLiteral("aliases")][QStringLiteral("DBXQuery2")][QStringLiteral("rows")]
                                .toArray()
                                .at(0)
                                .toArray();
    ASSERT_EQ(json.size(), row.size());
    const QJsonValue expected[] = {QJsonValue::Null, QJsonValue::Null, QJsonValue::Null, true, 42, -7, 65535, -5, 200, 7,
                                   qint64(-9000000000), qint64(3000000000), 12.25, 4.38, 0.5, QStringLiteral("2026-10-01T12:30:00"),
                                   QStringLiteral("2026-10-01"), QStringLiteral("Łódź"), QString(),
                                   QStringLiteral("08:15:00.000"), QStringLiteral("WFiIS")};
    ASSERT_EQ(std::size(expected), std::size(cells));
    for (int i = 0; i < json.size(); ++i)
        EXPECT_EQ(json.at(i), expected[i]) << cells[i].text;
}
