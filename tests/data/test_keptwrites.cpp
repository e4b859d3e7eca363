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
