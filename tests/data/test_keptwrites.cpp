// A write kept prepared runs again without the statement reset the driver
// sends before each execute, and must still bind every kind of value as the
// driver does, count the rows it changed, give the generated key and pass
// the server's refusals on.
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "support/DatabaseTest.h"

#include <QDateTime>

namespace {

class KeptWritesTest : public DatabaseTest {
protected:
    QString fixture() const override
    {
        return QStringLiteral("CREATE TABLE w (id INT AUTO_INCREMENT PRIMARY KEY, i INT NULL, d DOUBLE NULL, "
                              "t VARCHAR(5) NULL, b TINYINT NULL, ll BIGINT NULL, at DATETIME NULL);");
    }
};

qlonglong resets(DatabaseConnection& c)
{
    QSqlQuery q = c.select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_reset'"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

} // namespace

TEST_F(KeptWritesTest, RunAgainWithoutResetBindingCountingAndRefusingAsTheFirstRun)
{
    DatabaseConnection c(db().settings());
    const QString insert = QStringLiteral("INSERT INTO w (i, d, t, b, ll, at) VALUES (:i, :d, :t, :b, :ll, :at)");
    const auto row = [](QVariant i, QVariant d, QVariant t, QVariant b, QVariant ll) {
        return QVariantMap{{"i", i}, {"d", d}, {"t", t}, {"b", b}, {"ll", ll}, {"at", QVariant()}};
    };
    const QVariant first = c.insert(insert, row(1, 0.5, QStringLiteral("ą"), true, 1));
    const qlonglong before = resets(c);
    const QVariant second = c.insert(insert, row(QVariant(), 2.25, QStringLiteral("Zoë"), false, Q_INT64_C(5000000000)));
    const QVariant third = c.insert(insert, row(-7, QVariant(), QVariant(), QVariant(), QVariant()));
    EXPECT_EQ(resets(c) - before, 1) << "the kept insert was reset before running again"; // resets() itself is one
    EXPECT_EQ(second.toLongLong(), first.toLongLong() + 1);
    EXPECT_EQ(third.toLongLong(), first.toLongLong() + 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', id - %1, IFNULL(i, 'N'), IFNULL(d, 'N'), "
                                         "IFNULL(t, 'N'), IFNULL(b, 'N'), IFNULL(ll, 'N')) ORDER BY id SEPARATOR ' ') "
                                         "FROM w")
                                  .arg(first.toLongLong()))
                  .toString(),
              QStringLiteral("0/1/0.5/ą/1/1 1/N/2.25/Zoë/0/5000000000 2/-7/N/N/N/N"));

    // rows changed, none found, a value the column refuses
    const QString update = QStringLiteral("UPDATE w SET t = :t WHERE id = :id");
    EXPECT_EQ(c.execute(update, {{"t", QStringLiteral("a")}, {"id", first}}), 1);
    EXPECT_EQ(c.execute(update, {{"t", QStringLiteral("b")}, {"id", second}}), 1);
    EXPECT_EQ(c.execute(update, {{"t", QStringLiteral("c")}, {"id", 999999}}), 0);
    try {
        c.execute(update, {{"t", QStringLiteral("za długi")}, {"id", third}});
        ADD_FAILURE() << "a too long text was stored";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'t'"))) << e.message().toStdString();
    }
    // a date goes the driver's way, even on a kept statement
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE w SET at = :at WHERE id = :id"),
                        {{"at", QDateTime(QDate(2026, 10, 1), QTime(8, 15))}, {"id", first}}),
              1);
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE w SET at = :at WHERE id = :id"),
                        {{"at", QDateTime(QDate(2026, 10, 2), QTime(9, 30))}, {"id", second}}),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(t, 'N'), '@', IFNULL(at, 'N') ORDER BY id "
                                         "SEPARATOR ' ') FROM w"))
                  .toString(),
              QStringLiteral("a@2026-10-01 08:15:00 b@2026-10-02 09:30:00 N@N"));
}

// Many rows of values in one array execute bind every kind of value as one
// execute per row does, and fall back to one execute per row where a
// column's values are of mixed kinds or dates.
TEST_F(KeptWritesTest, ManyRowsAtOnceStoreWhatOneByOneStores)
{
    DatabaseConnection c(db().settings());
    db().run(QStringLiteral("CREATE TABLE w2 LIKE w;"));
    const QDateTime at(QDate(2026, 10, 1), QTime(8, 15));
    const struct {
        const char* what;
        std::vector<QVariantMap> rows;
    } cases[] = {
        {"numbers, texts, NULLs",
         {{{"i", 1}, {"d", 0.1}, {"t", QStringLiteral("ąęł")}, {"b", true}, {"ll", Q_INT64_C(9007199254740993)}, {"at", QVariant()}},
          {{"i", QVariant()}, {"d", -2.5e-7}, {"t", QStringLiteral("")}, {"b", false}, {"ll", QVariant()}, {"at", QVariant()}},
          {{"i", -7}, {"d", QVariant()}, {"t", QVariant()}, {"b", QVariant()}, {"ll", Q_INT64_C(-5000000000)}, {"at", QVariant()}}}},
        {"a column of mixed kinds and dates",
         {{{"i", 1}, {"d", 2}, {"t", 3}, {"b", 1}, {"ll", QStringLiteral("4")}, {"at", at}},
          {{"i", QStringLiteral("5")}, {"d", 6.5}, {"t", QStringLiteral("sześć")}, {"b", false}, {"ll", 8}, {"at", at}},
          {{"i", qlonglong(9)}, {"d", QVariant()}, {"t", QStringLiteral("Źdźbł")}, {"b", true}, {"ll", 10}, {"at", QVariant()}}}},
    };
    const auto stored = [&](const char* table) {
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('/', IFNULL(i, 'N'), IFNULL(d, 'N'), IFNULL(t, 'N'), "
                                          "IFNULL(b, 'N'), IFNULL(ll, 'N'), IFNULL(at, 'N')) ORDER BY id SEPARATOR ' ') "
                                          "FROM %1").arg(QLatin1String(table)))
            .toString();
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        for (const QVariantMap& row : k.rows)
            c.execute(QStringLiteral("INSERT INTO w2 (i, d, t, b, ll, at) VALUES (:i, :d, :t, :b, :ll, :at)"), row);
        EXPECT_EQ(c.executeMany(QStringLiteral("INSERT INTO w (i, d, t, b, ll, at) VALUES (:i, :d, :t, :b, :ll, :at)"),
                                k.rows),
                  3);
        EXPECT_EQ(stored("w"), stored("w2"));
    }
    // the server's refusal of one row is the statement's error
    const std::vector<QVariantMap> tooLong{{{"t", QStringLiteral("a")}, {"id", 1}},
                                           {{"t", QStringLiteral("b")}, {"id", 2}},
                                           {{"t", QStringLiteral("za długi")}, {"id", 3}}};
    try {
        c.executeMany(QStringLiteral("UPDATE w SET t = :t WHERE id = :id"), tooLong);
        ADD_FAILURE() << "a too long text was stored";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("'t'"))) << e.message().toStdString();
    }
    // and the statement goes on one row at a time afterwards
    EXPECT_EQ(c.execute(QStringLiteral("UPDATE w SET t = :t WHERE id = :id"), {{"t", QStringLiteral("c")}, {"id", 1}}), 1);
}
