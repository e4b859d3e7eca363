// Reading a query through the client library's typed buffers must give
// exactly what Qt's driver gives for the same statement: the same column
// descriptions and, value for value, the same types and contents (NULLs,
// dates, decimals, floats, Polish text, 64-bit ids), over every column
// type the program's tables use and the computed columns its queries read.
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "support/DatabaseTest.h"

#include <QDateTime>
#include <QSqlField>

#include <bit>
#include <cstring>

namespace {

// Supplies two tables. Table v has seven rows, a number the failure test relies on: one all NULL,
// one of zeros and empty texts, others at the limits of their types. Table fl holds floats that
// are hard to print and dates that repeat from row to row.
class BinaryReadsTest : public DatabaseTest {
protected:
    // The long text is five characters repeated 2000 times, and Ł, ó and ź take two bytes in
    // utf8mb4: 8 bytes a time, 16000 in all. A new row in v also changes the count expected by the
    // failure test.
    QString fixture() const override
    {
        // one column of each type; the text long enough to outgrow a first buffer
        return QStringLiteral(
            "CREATE TABLE v (id BIGINT NOT NULL PRIMARY KEY, i INT NULL, si SMALLINT NULL, ti TINYINT NULL, "
            "f FLOAT NULL, d DOUBLE NULL, m DECIMAL(6,2) NULL, mz DECIMAL NULL, c CHAR(3) NULL, "
            "s VARCHAR(300) NULL, t TEXT NULL, day DATE NULL, at DATETIME NULL, ts TIMESTAMP NULL DEFAULT NULL, "
            "tm TIME NULL, y YEAR NULL, b VARBINARY(10) NULL) DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_polish_ci;\n"
            "INSERT INTO v VALUES "
            "(1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),\n"
            "(2, 0, 0, 0, 0, 0, 0, 0, '', '', '', '1000-01-01', '1000-01-01 00:00:00', '1970-01-02 00:00:01', "
            "'00:00:00', 1901, ''),\n"
            "(3, -2147483648, -32768, -128, 1.15, 0.1, -9999.99, -9999999999, 'ąę', 'Zażółć gęślą jaźń', "
            "REPEAT('Łódź ', 2000), '2026-10-01', '2026-10-01 08:15:59', '2026-03-29 02:30:00', '-838:59:59', 2155, "
            "X'00FF'),\n"
            "(9223372036854775807, 2147483647, 32767, 127, 3.4028234e38, 1.7976931348623157e308, 9999.99, "
            "9999999999, 'ŻŹĆ', '', 'x', '9999-12-31', '9999-12-31 23:59:59', '2038-01-19 03:14:07', '838:59:59', "
            "2000, X'61'),\n"
            "(-9223372036854775807, 7, 1, 1, 1e-7, 0.30000000000000004, 0.01, 1, 'a', 'ćma', 'ćma', '2024-02-29', "
            "'2024-02-29 12:00:00', '2024-02-29 12:00:00', '12:34:56', 2030, NULL),\n"
            "(4, NULL, 5, NULL, 123456.7, 4.35, 12.5, NULL, NULL, '\\'\"\\\\', NULL, NULL, NULL, NULL, NULL, NULL, "
            "NULL),\n"
            "(5, 30, 45, 2, 0.333333, 2.0000000000000004, 0.05, 42, 'xyz', 'Ab', 'Ab', '2000-01-01', "
            "'2000-01-01 00:00:00', '2000-10-29 02:30:00', '100:00:00', 1999, X'00');\n"
            // floats whose text the client rounds to six digits, and repeated values
            "CREATE TABLE fl (n INT PRIMARY KEY, f FLOAT NULL, g FLOAT(7,3) NULL, at DATETIME NULL);\n"
            "INSERT INTO fl VALUES (1, 123456.7, 1234.567, '2026-01-01 10:00:00'), (2, 1234567, -1.5, "
            "'2026-01-01 10:00:00'), (3, 0.1, 0.1, NULL), (4, 0.1, 0.1, '2026-01-01 10:00:00'), (5, -0.000123456789, "
            "2.675, '2026-01-01 10:00:01'), (6, 16777217, 0, '2026-01-01 10:00:00'), (7, 2.675, 9999.999, NULL), "
            "(8, -3.4e38, NULL, '2026-03-29 02:30:00'), (9, 1.17549e-38, 0.001, '2026-03-29 02:30:00'), "
            "(10, 9.999995, 1, '1999-12-31 23:59:59'), (11, 0.3333333, 0.333, NULL), (12, 1.15, 1.15, NULL);");
    }
};

// Two values equal in type and content; doubles bit for bit.
testing::AssertionResult same(const QVariant& qt, const QVariant& binary)
{
    // Types are compared first, because QVariant's own comparison converts between numbers and
    // would take the integer 1 and the double 1.0 for equal.
    if (qt.isValid() != binary.isValid() || qt.typeId() != binary.typeId())
        return testing::AssertionFailure() << "type " << qt.typeName() << " vs " << binary.typeName();
    if (qt.typeId() == QMetaType::Double) {
        // Compared as bits, since == takes 0.0 and -0.0 for equal. The message prints 17 digits,
        // enough to tell any two different doubles apart.
        if (std::bit_cast<quint64>(qt.toDouble()) != std::bit_cast<quint64>(binary.toDouble()))
            return testing::AssertionFailure() << qPrintable(QString::number(qt.toDouble(), 'g', 17)) << " vs "
                                               << qPrintable(QString::number(binary.toDouble(), 'g', 17));
        return testing::AssertionSuccess();
    }
    // QDateTime compares moments, so a local time and a UTC time can be equal; the time spec has
    // to be checked separately.
    if (qt.typeId() == QMetaType::QDateTime && qt.toDateTime().timeSpec() != binary.toDateTime().timeSpec())
        return testing::AssertionFailure() << "time spec differs";
    if (qt != binary)
        return testing::AssertionFailure() << qPrintable(qt.toString()) << " vs " << qPrintable(binary.toString());
    return testing::AssertionSuccess();
}

// How many prepared statements this session has reset, or -1 if the server returns no row. The
// counter belongs to the session, so ask on the connection being measured. Asking adds one itself.
qlonglong resets(DatabaseConnection& c)
{
    QSqlQuery q = c.select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_reset'"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

// Runs a statement twice on one connection, through select and through readAll, and compares the
// column descriptions and then the rows in step. A counter on the server tells which way readAll
// took.
TEST_F(BinaryReadsTest, EveryColumnTypeAndComputedColumnReadsAsThroughQtsDriver)
{
    DatabaseConnection c(db().settings());
    const QVariantMap none;
    // The bound parameters include 64-bit values: `from` is the lowest one, written as a
    // subtraction because its digits alone do not fit a signed literal, and `n` at 5000000000
    // leaves out just the row with the largest id. In the last case a parameter decides a column's
    // type, and readAll is expected to go through the driver.
    const struct {
        const char* what;
        QString statement;
        QVariantMap params;
        bool binary = true; // read from the typed buffers, not through the driver
    } cases[] = {
        {"every column", QStringLiteral("SELECT * FROM v ORDER BY id"), none},
        {"bound parameters pick rows",
         QStringLiteral("SELECT id, s, m FROM v WHERE id > :from AND (s = :s OR i = :i) ORDER BY id"),
         {{"from", Q_INT64_C(-9223372036854775807) - 1}, {"s", QStringLiteral("ćma")}, {"i", 30}}},
        {"a NULL parameter, no row", QStringLiteral("SELECT id, t FROM v WHERE s = :s"), {{"s", QVariant()}}},
        {"computed columns",
         QStringLiteral("SELECT COUNT(*), SUM(m), SUM(f), AVG(i), ROUND(SUM(d), 2), FLOOR(MAX(m)), "
                        "CONCAT(MIN(s), ' – ', MAX(c)), CONCAT('', MAX(i)), MAX(f) * 3, COALESCE(NULL, 1.5), "
                        "GROUP_CONCAT(y ORDER BY id), MAX(at), MIN(day), IF(MAX(ti) > 0, 1, 0) FROM v "
                        "WHERE id < :n"),
         {{"n", Q_INT64_C(5000000000)}}},
        {"expressions per row",
         QStringLiteral("SELECT id, f + 0, d / 3, m / 3, i DIV 2, s IS NULL, LENGTH(t), UPPER(s), "
                        "DATE_FORMAT(day, '%d.%m.%Y'), YEAR(at), TIMESTAMPDIFF(SECOND, at, ts), tm + INTERVAL 0 SECOND "
                        "FROM v ORDER BY id"),
         none},
        {"no rows", QStringLiteral("SELECT * FROM v WHERE id = -1"), none},
        {"floats and repeated values", QStringLiteral("SELECT f, g, at, f * 2, n FROM fl ORDER BY n"), none},
        {"a parameter typing a column", QStringLiteral("SELECT CAST(:n AS SIGNED), id FROM v ORDER BY id"),
         {{"n", 7}}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        QSqlQuery q = c.select(k.statement, k.params);
        // Taken after select has run, so its reset is already counted. From 5, the next call gives
        // 6 if readAll used the typed buffers, a difference of 1, and 7 if it went through the
        // driver.
        const qlonglong before = resets(c);
        const QueryRows rows = c.readAll(k.statement, k.params);
        // the driver resets a statement before it executes it; resets() itself is one
        EXPECT_EQ(resets(c) - before == 1, k.binary);
        const QSqlRecord record = q.record();
        // An assertion, not an expectation: the loops below use this count as an index into both
        // sides.
        ASSERT_EQ(rows.record.count(), record.count());
        for (int i = 0; i < record.count(); ++i) {
            EXPECT_EQ(rows.record.fieldName(i), record.fieldName(i));
            EXPECT_EQ(rows.record.field(i).metaType(), record.field(i).metaType()) << record.fieldName(i).toStdString();
            EXPECT_EQ(rows.record.field(i).length(), record.field(i).length()) << record.fieldName(i).toStdString();
        }
        size_t n = 0;
        while (q.next()) {
            // Stops before rows.rows[n] would read past the end when readAll returned too few
            // rows.
            ASSERT_LT(n, rows.rows.size()) << "fewer rows than through the driver";
            const QVector<QVariant>& row = rows.rows[n];
            ASSERT_EQ(row.size(), record.count());
            for (int i = 0; i < record.count(); ++i) {
                const QVariant v = q.value(i);
                // The driver gives NULL as a typed null value, readAll as an invalid QVariant, so
                // the driver's is turned into the latter before comparing.
                EXPECT_TRUE(same(v.isNull() ? QVariant() : v, row[i]))
                    << "row " << n << ", " << record.fieldName(i).toStdString();
            }
            ++n;
        }
        // Catches rows that readAll returned beyond the driver's last one.
        EXPECT_EQ(n, rows.rows.size());
    }
}

// The first three codes are the server's own: unknown column, missing table, syntax error. The
// parameter without a value must be reported with code 0, as no server error stands behind it.
TEST_F(BinaryReadsTest, FailuresAreTheServersAndTheLinkStaysUsable)
{
    DatabaseConnection c(db().settings());
    const struct {
        QString statement;
        QVariantMap params;
        int code;
    } cases[] = {
        {QStringLiteral("SELECT nothere FROM v"), {}, 1054},
        {QStringLiteral("SELECT * FROM missing_table"), {}, 1146},
        {QStringLiteral("SELEKT 1"), {}, 1064},
        {QStringLiteral("SELECT id FROM v WHERE id = :id"), {}, 0}, // a parameter without a value
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.statement.toStdString());
        try {
            c.readAll(k.statement, k.params);
            // Reached only if readAll did not throw; the handler below takes DatabaseError, and
            // another exception type fails the test as well.
            ADD_FAILURE() << "read without an error";
        } catch (const DatabaseError& e) {
            EXPECT_EQ(e.nativeCode(), k.code) << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
        }
        // The same connection is used after the failure, so a result left half read or a statement
        // left open would show here. Seven is the number of rows in v.
        EXPECT_EQ(c.readAll(QStringLiteral("SELECT COUNT(*) FROM v")).rows.at(0).value(0).toLongLong(), 7);
    }
}
