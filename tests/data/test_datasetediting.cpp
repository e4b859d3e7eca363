// The row being edited: what a post checks and logs, and what cancel,
// delete and revert leave in the log and in the database after a save.
#include "data/CachedDataset.h"
#include "data/DatabaseConnection.h"
#include "data/DatasetError.h"
#include "data/SqlDatasetProvider.h"
#include "support/DatabaseTest.h"

#include <functional>

namespace {

// Runs editing actions on a dataset over the small table e and compares what it holds in memory
// with what reaches the database. Both tests are tables of cases. For each case the loop resets
// the rows, opens a new dataset, runs the case's action and checks the state, the log and the
// shown rows. Only then does it save and read the table back through db(), so the checks on memory
// have to come before applyUpdates().
class DatasetEditingTest : public DatabaseTest {
protected:
    // The second row breaks the rule of a required code, as rows stored long ago may.
    QString fixture() const override
    {
        return QStringLiteral("CREATE TABLE e (id INT AUTO_INCREMENT PRIMARY KEY, kod VARCHAR(10) NOT NULL, "
                              "n INT NULL);\nINSERT INTO e (kod, n) VALUES ('a', 1), ('', 2);");
    }

    // Rows as "kod n" pairs: "a1 2" (the second has an empty code).
    QString stored()
    {
        // CONCAT gives NULL if one part is NULL, and GROUP_CONCAT skips NULLs, so without IFNULL a
        // row with no number would vanish from the result. With it, a row "c" without a number
        // reads "c-".
        return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(kod, IFNULL(n, '-')) ORDER BY id SEPARATOR ' ') "
                                          "FROM e")).toString();
    }

    static QString shown(CachedDataset& ds)
    {
        // A null number adds no text here, so the row stored() gives as "c-" is "c" in this list.
        // An untouched new row adds an empty entry, which leaves the trailing space in "a1 2 ".
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("kod")).toString() + ds.valueAt(r, QStringLiteral("n")).toString();
        return out.join(u' ');
    }
};

// The message a call refuses with; empty when it is not refused.
QString refusal(const std::function<void()>& f)
{
    // Only a DatasetError counts as a refusal; another exception passes through and fails the
    // test.
    try {
        f();
    } catch (const DatasetError& e) {
        return e.message();
    }
    return {};
}

TEST_F(DatasetEditingTest, PostChecksWhatChangedAndLogsOnlyRealChanges)
{
    // Rows are found by n because the second row's code is empty. ASSERT_TRUE needs a function
    // returning void, and a failure leaves only this lambda.
    const auto at = [](CachedDataset& ds, int n) { ASSERT_TRUE(ds.locate(QStringLiteral("n"), n)); };
    const auto set = [](CachedDataset& ds, const char* field, const QVariant& v) {
        ds.setValue(QString::fromLatin1(field), v);
    };
    struct Case {
        const char* what;
        std::function<void(CachedDataset&)> edit; // then post
        const char* refused; // post's refusal, or nullptr
        DatasetState state;
        // The log counts posted changes, while pending also counts a new or changed row still
        // being edited. A refused post therefore leaves log 0 and pending 1, and an accepted one
        // gives 1 and 1.
        int log, pending;
        const char* shown;
        const char* storedAfterSave; // once what is left is cancelled and the log saved
    };
    const Case cases[] = {
        {"a new row left untouched is still checked", [](CachedDataset& ds) { ds.append(); },
         "Pole „Kod” musi mieć wartość.", DatasetState::Insert, 0, 1, "a1 2 ", "a1 2"},
        {"a new row filled in is logged",
         [&](CachedDataset& ds) {
             ds.append();
             set(ds, "kod", QStringLiteral("c"));
         },
         nullptr, DatasetState::Browse, 1, 1, "a1 2 c", "a1 2 c-"},
        {"a stored row breaking a rule, only looked at, is not checked",
         [&](CachedDataset& ds) {
             at(ds, 2);
             // The row is opened with its empty code but nothing is set, so the post must end the
             // edit without a check.
             ds.edit();
         },
         nullptr, DatasetState::Browse, 0, 0, "a1 2", "a1 2"},
        {"but changed, it is",
         [&](CachedDataset& ds) {
             at(ds, 2);
             // Only n changes, yet the refusal is about kod: one change is enough to have the
             // row's other fields checked too.
             ds.edit();
             set(ds, "n", 3);
         },
         "Pole „Kod” musi mieć wartość.", DatasetState::Edit, 0, 1, "a1 3", "a1 2"},
        {"a row given back its values is no change",
         [&](CachedDataset& ds) {
             at(ds, 1);
             // Going 1, 5, 1 ends at the value the edit began with, so it is the final values that
             // decide, not the number of setValue() calls.
             ds.edit();
             set(ds, "n", 5);
             set(ds, "n", 1);
         },
         nullptr, DatasetState::Browse, 0, 0, "a1 2", "a1 2"},
        {"row constraints after the fields",
         [&](CachedDataset& ds) {
             at(ds, 1);
             // Row 1 has a code, so the required field passes and the refusal has to come from the
             // row constraint.
             ds.edit();
             set(ds, "n", -1);
         },
         "Liczba nie może być ujemna.", DatasetState::Edit, 0, 1, "a-1 2", "a1 2"},
        {"a changed row is logged once however often it changes",
         [&](CachedDataset& ds) {
             at(ds, 1);
             ds.edit();
             set(ds, "n", 5);
             // This post logs n as 5. The second edit changes the same row to 6, and its post must
             // update that entry, so the log stays at 1 and the save writes 6.
             ds.post();
             ds.edit();
             set(ds, "n", 6);
         },
         nullptr, DatasetState::Browse, 1, 1, "a6 2", "a6 2"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case saves into the same table, so the rows are put back first. The ids are given
        // outright because DELETE does not restart AUTO_INCREMENT.
        db().run(QStringLiteral("DELETE FROM e; INSERT INTO e (id, kod, n) VALUES (1, 'a', 1), (2, '', 2);"));
        DatabaseConnection c(db().settings());
        WriteRules rules;
        rules.table = QStringLiteral("e");
        rules.keyColumns = {QStringLiteral("id")};
        rules.generatedKey = QStringLiteral("id");
        SqlDatasetProvider provider(c, QStringLiteral("SELECT id, kod, n FROM e ORDER BY id"), rules);
        CachedDataset ds(QStringLiteral("e"));
        // The dataset gets a pointer, so the provider is declared before it and is destroyed after
        // it; the connection comes before both for the same reason.
        ds.setProvider(&provider);
        ds.setRequiredFields({QStringLiteral("kod")});
        ds.setFieldCaptions({{QStringLiteral("kod"), QStringLiteral("Kod")}});
        // A null n converts to 0 and passes, which is why the new row with only a code can be
        // posted.
        ds.addRowConstraint([](const CachedDataset& d) { return d.value(QStringLiteral("n")).toInt() >= 0; },
                            QStringLiteral("Liczba nie może być ujemna."));
        ds.open();

        k.edit(ds);
        EXPECT_EQ(refusal([&ds] { ds.post(); }), k.refused ? QString::fromUtf8(k.refused) : QString());
        EXPECT_EQ(ds.state(), k.state);
        EXPECT_EQ(ds.changeCount(), k.log);
        EXPECT_EQ(ds.pendingRowCount(), k.pending);
        EXPECT_EQ(ds.hasPendingChanges(), k.pending > 0);
        EXPECT_EQ(shown(ds), QString::fromUtf8(k.shown));
        // This drops the row a refused post left open. After an accepted post there is nothing
        // open, and the log must survive the call: "a6 2" is still saved.
        ds.cancel();
        // The result is the number of refused changes, so 0 is also right for an empty log.
        EXPECT_EQ(ds.applyUpdates(0), 0);
        EXPECT_EQ(stored(), QString::fromUtf8(k.storedAfterSave));
    }
}

TEST_F(DatasetEditingTest, CancelDeleteAndRevertTakeRowsOutOfTheLogOrPutThemIn)
{
    struct Case {
        const char* what;
        std::function<void(CachedDataset&)> act;
        int log;
        const char* shown;
        const char* storedAfterSave;
    };
    // Leaves the row in edit with the new number not yet posted, so that each case can choose to
    // cancel, delete or post it.
    const auto editA = [](CachedDataset& ds, int n) {
        ASSERT_TRUE(ds.locate(QStringLiteral("kod"), QStringLiteral("a")));
        ds.edit();
        ds.setValue(QStringLiteral("n"), n);
    };
    const Case cases[] = {
        {"cancel drops a new row",
         [](CachedDataset& ds) {
             ds.append();
             ds.setValue(QStringLiteral("kod"), QStringLiteral("x"));
             ds.cancel();
         },
         0, "a1 2", "a1 2"},
        {"cancel gives an edited row its values back",
         [&](CachedDataset& ds) {
             editA(ds, 9);
             ds.cancel();
         },
         0, "a1 2", "a1 2"},
        {"deleting a row being edited drops the edit and logs the deletion",
         [&](CachedDataset& ds) {
             // The 9 is never posted, so the log must hold one deletion and no update. What
             // remains is the row with the empty code, shown as "2".
             editA(ds, 9);
             ASSERT_TRUE(ds.deleteRecord());
         },
         1, "2", "2"},
        {"deleting a posted new row leaves nothing to save",
         [](CachedDataset& ds) {
             ds.append();
             ds.setValue(QStringLiteral("kod"), QStringLiteral("x"));
             // The post logs an insert the server has not seen, so deleting the row must take that
             // entry away instead of adding a deletion.
             ds.post();
             ASSERT_TRUE(ds.deleteRecord());
         },
         0, "a1 2", "a1 2"},
        {"revert gives a posted row the values it was read with",
         [&](CachedDataset& ds) {
             editA(ds, 9);
             ds.post();
             // The post has ended the edit, so the old number cannot come from a cancel; revert
             // goes back to the 1 that was read and empties the log.
             ds.revertRecord();
         },
         0, "a1 2", "a1 2"},
        {"revert of one row keeps the others' changes",
         [&](CachedDataset& ds) {
             editA(ds, 9);
             ds.post();
             ds.append();
             ds.setValue(QStringLiteral("kod"), QStringLiteral("x"));
             ds.post();
             // The appended row is current after its post, so the cursor must return to "a" before
             // the revert. The log then drops from 2 entries to 1, the insert of "x".
             ASSERT_TRUE(ds.locate(QStringLiteral("kod"), QStringLiteral("a")));
             ds.revertRecord();
         },
         1, "a1 2 x", "a1 2 x-"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        db().run(QStringLiteral("DELETE FROM e; INSERT INTO e (id, kod, n) VALUES (1, 'a', 1), (2, '', 2);"));
        DatabaseConnection c(db().settings());
        WriteRules rules;
        rules.table = QStringLiteral("e");
        rules.keyColumns = {QStringLiteral("id")};
        rules.generatedKey = QStringLiteral("id");
        SqlDatasetProvider provider(c, QStringLiteral("SELECT id, kod, n FROM e ORDER BY id"), rules);
        CachedDataset ds(QStringLiteral("e"));
        ds.setProvider(&provider);
        // No required fields or row constraints are set in this test, so the posts inside the
        // actions are not refused.
        ds.open();

        k.act(ds);
        EXPECT_EQ(ds.state(), DatasetState::Browse);
        EXPECT_EQ(ds.changeCount(), k.log);
        EXPECT_EQ(shown(ds), QString::fromUtf8(k.shown));
        EXPECT_EQ(ds.applyUpdates(0), 0);
        EXPECT_EQ(stored(), QString::fromUtf8(k.storedAfterSave));
    }
}

} // namespace
