// The rows a dataset shows after a posted change: a change of a field that
// decides which rows are shown or their order (the master link, the filter,
// the order) moves the row; any other change redraws that row only.
#include "data/CachedDataset.h"
#include "data/DatabaseConnection.h"
#include "data/DatasetObserver.h"
#include "data/SqlDatasetProvider.h"
#include "support/DatabaseTest.h"

#include <functional>

namespace {

// Runs a master and a detail dataset over two small tables, edits the detail row whose opis is
// 'x', posts it, and compares the rows the detail then shows with what its observer was told. A
// table of cases varies the changed field and an optional index or filter set up beforehand, and
// one loop body runs them all. The shown rows and the notifications are checked before
// applyUpdates, the stored rows after it.
class DatasetShapeTest : public DatabaseTest {
protected:
    QString fixture() const override
    {
        return QStringLiteral("CREATE TABLE m (id INT PRIMARY KEY, nazwa VARCHAR(10) NOT NULL);\n"
                              "INSERT INTO m VALUES (1, 'A'), (2, 'B');\n"
                              "CREATE TABLE d (id INT PRIMARY KEY, idM INT NOT NULL, opis VARCHAR(10) NOT NULL, "
                              "n INT NOT NULL);\n"
                              "INSERT INTO d VALUES (1, 1, 'x', 1), (2, 1, 'y', 2), (3, 2, 'z', 3);");
    }

    static WriteRules rules(const char* table)
    {
        WriteRules r;
        r.table = QString::fromLatin1(table);
        r.keyColumns = {QStringLiteral("id")};
        return r;
    }
};

TEST_F(DatasetShapeTest, APostedChangeMovesItsRowOnlyWhenTheFieldShapesTheRowsShown)
{
    struct Case {
        const char* what;
        std::function<void(CachedDataset& detail)> shape; // before the change
        const char* field;
        QVariant value; // given to the detail row 'x'
        const char* shown; // the detail's rows after the post
        // Also sets what is expected of rowChanged: a case wants either a reset or a redrawn row,
        // not both.
        bool reset; // the views were told to show everything again
        const char* stored; // d after the save, as "id:idM:opis:n"
    };
    // In the first case the detail shows x and y of master 1; x gets idM 2, so only y stays shown
    // while d stores 1:2:x:1.
    const Case cases[] = {
        {"the master link's field: the row goes to its new master", {}, "idM", 2, "y", true,
         "1:2:x:1 2:1:y:2 3:2:z:3"},
        {"a field of the current index: the row moves to its place",
         [](CachedDataset& ds) {
             // Under this index 'zz' sorts after 'y', so the row that was first ends up last.
             ds.addIndex({QStringLiteral("opisy"), {QStringLiteral("opis")}, {}, {}});
             ds.setIndexName(QStringLiteral("opisy"));
         },
         "opis", QStringLiteral("zz"), "y zz", true, "1:1:zz:1 2:1:y:2 3:2:z:3"},
        {"a field of the filter: the row is filtered out",
         [](CachedDataset& ds) {
             // All three rows pass at first, so locate still finds 'x'; n = 9 then makes just that
             // row fail.
             ds.setFilter(QStringLiteral("n <> 9"));
             ds.setFiltered(true);
         },
         "n", 9, "y", true, "1:1:x:9 2:1:y:2 3:2:z:3"},
        {"any other field: the row is redrawn in its place", {}, "n", 5, "x y", false, "1:1:x:5 2:1:y:2 3:2:z:3"},
        {"a field of an index not in use shapes nothing",
         [](CachedDataset& ds) { ds.addIndex({QStringLiteral("opisy"), {QStringLiteral("opis")}, {}, {}}); },
         "opis", QStringLiteral("zz"), "zz y", false, "1:1:zz:1 2:1:y:2 3:2:z:3"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case saved its change to d, so the rows are put back before this case's
        // datasets open.
        db().run(QStringLiteral("DELETE FROM d; INSERT INTO d VALUES (1, 1, 'x', 1), (2, 1, 'y', 2), (3, 2, 'z', 3);"));
        DatabaseConnection c(db().settings());
        SqlDatasetProvider masterRead(c, QStringLiteral("SELECT id, nazwa FROM m ORDER BY id"), rules("m"));
        SqlDatasetProvider detailRead(c, QStringLiteral("SELECT id, idM, opis, n FROM d WHERE idM = :idM ORDER BY id"),
                                      rules("d"));
        CachedDataset master(QStringLiteral("m")), detail(QStringLiteral("d"));
        master.setProvider(&masterRead);
        detail.setProvider(&detailRead);
        detail.setMasterSource(&master, QStringLiteral("id"), QStringLiteral("idM"));
        master.open();
        detail.open();
        // Calling an empty std::function throws std::bad_function_call, so cases without a setup
        // are passed over.
        if (k.shape)
            k.shape(detail);

        struct Seen : DatasetObserver {
            int resets = 0, rows = 0;
            void datasetReset() override { ++resets; }
            void rowChanged(int) override { ++rows; }
        } seen;
        detail.addObserver(&seen);
        // Asserted, since on another row the edit below would test nothing the case describes.
        ASSERT_TRUE(detail.locate(QStringLiteral("opis"), QStringLiteral("x")));
        detail.edit();
        detail.setValue(QString::fromLatin1(k.field), k.value);
        // Clears what locate, edit and setValue may have counted, leaving post alone to be
        // measured. Assigning keeps the object's address, so the registration still holds.
        seen = Seen();
        detail.post();
        // Ends the counting before applyUpdates, and before seen, declared after detail, is
        // destroyed ahead of it.
        detail.removeObserver(&seen);

        QStringList shown;
        for (int r = 0; r < detail.recordCount(); ++r)
            shown << detail.valueAt(r, QStringLiteral("opis")).toString();
        EXPECT_EQ(shown.join(u' '), QString::fromLatin1(k.shown));
        EXPECT_EQ(seen.resets > 0, k.reset);
        EXPECT_EQ(seen.rows > 0, !k.reset);
        EXPECT_EQ(detail.applyUpdates(0), 0);
        // Includes row 3 of master 2, which the detail did not show, to prove the save left the
        // other rows alone.
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', id, idM, opis, n) ORDER BY id "
                                             "SEPARATOR ' ') FROM d")).toString(),
                  QString::fromLatin1(k.stored));
    }
}

} // namespace
