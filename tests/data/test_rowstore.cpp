/*
 * Exercises the store behind a dataset, which keeps each row's current values beside those last
 * read or saved and a log of the rows changed since. A test edits, deletes or adds rows and
 * reports it through logEdit(), markDeleted() or logInsert(). changes() turns the log into a list
 * for saving, and commit() or revertAll() ends the round with an empty log. The tests also cover
 * the order value that gives a new row its place.
 */
#include "data/RowStore.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A store of three read rows, each holding {id, text}.
class RowStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int id = 1; id <= 3; ++id)
            rows.push_back(store.addRead({id, QStringLiteral("r%1").arg(id)}));
    }

    // The value is changed first and the edit reported afterwards; the values as read stay
    // available in original.
    void change(StoredRow* row, const QString& text)
    {
        row->values[1] = text;
        store.logEdit(row);
    }

    // A row from addNew() enters the log only with logInsert(), after its values are filled in.
    // Without before it goes to the end.
    StoredRow* addPosted(const QVariant& id, const StoredRow* before = nullptr)
    {
        StoredRow* row = store.addNew(2, before);
        row->values = {id, QStringLiteral("new")};
        store.logInsert(row);
        return row;
    }

    // Sorts by order, as the position of a row within rows() is not taken to be its place.
    QList<int> idsInOrder() const
    {
        std::vector<const StoredRow*> sorted;
        for (const auto& r : store.rows())
            sorted.push_back(r.get());
        std::sort(sorted.begin(), sorted.end(), [](auto a, auto b) { return a->order < b->order; });
        QList<int> ids;
        for (const StoredRow* r : sorted)
            ids << r->values[0].toInt();
        return ids;
    }

    RowStore store;
    std::vector<StoredRow*> rows;
};

TEST_F(RowStoreTest, ChangesComeInTheOrderRowsChangedOncePerRowWithTheValuesAsRead)
{
    change(rows[2], QStringLiteral("first"));
    // False means that the row stays in the store, marked as deleted, because the deletion has yet
    // to be saved.
    ASSERT_FALSE(store.markDeleted(rows[0]));
    addPosted(QVariant());
    change(rows[2], QStringLiteral("again")); // still one entry, still the read values as original

    const std::vector<Change> changes = store.changes();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].kind, ChangeKind::Update);
    EXPECT_EQ(changes[0].values[1], QStringLiteral("again"));
    EXPECT_EQ(changes[0].original[1], QStringLiteral("r3"));
    EXPECT_EQ(changes[1].kind, ChangeKind::Delete);
    EXPECT_EQ(changes[1].original[0], 1);
    EXPECT_EQ(changes[2].kind, ChangeKind::Insert);
    EXPECT_TRUE(changes[2].original.isEmpty());
}

TEST_F(RowStoreTest, RevertAndDeleteDependOnWhatHappenedToTheRow)
{
    struct Case {
        const char* what;
        int status; // 0 read, 1 edited, 2 new
        bool revert; // else delete
        bool goneAtOnce;
        int logAfter;
        const char* textAfter; // of a row that stays
    };
    const Case cases[] = {
        {"revert a read row", 0, true, false, 0, "r1"},
        {"revert an edited row", 1, true, false, 0, "r1"},
        {"revert a new row", 2, true, true, 0, nullptr},
        {"delete a read row", 0, false, false, 1, "r1"},
        {"delete an edited row", 1, false, false, 1, "edited"},
        {"delete a new row", 2, false, true, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowStore s;
        StoredRow* row = s.addRead({1, QStringLiteral("r1")});
        if (c.status == 1) {
            row->values[1] = QStringLiteral("edited");
            s.logEdit(row);
        } else if (c.status == 2) {
            // The read row stays in the store beside the new one, so before is 2 here and 1 in the
            // other cases.
            row = s.addNew(2, nullptr);
            s.logInsert(row);
        }
        const size_t before = s.rows().size();
        const bool gone = c.revert ? s.revert(row) : s.markDeleted(row);
        EXPECT_EQ(gone, c.goneAtOnce);
        EXPECT_EQ(s.rows().size(), c.goneAtOnce ? before - 1 : before);
        EXPECT_EQ(int(s.log().size()), c.logAfter);
        // When gone is true the row has left the store and the pointer must not be used any more.
        if (!gone) {
            EXPECT_EQ(row->values[1].toString(), QString::fromUtf8(c.textAfter));
        }
    }
}

TEST_F(RowStoreTest, CommitGivesNewRowsTheirKeysDropsDeletedOnesAndEmptiesTheLog)
{
    change(rows[0], QStringLiteral("changed"));
    store.markDeleted(rows[1]);
    StoredRow* added = addPosted(QVariant());
    std::vector<Change> saved = store.changes();
    // Changes come in log order, edit, delete, insert, so the new row is at index 2. commit()
    // takes its key from here.
    saved[2].values[0] = 42; // the key the database generated

    store.commit(saved);

    EXPECT_TRUE(store.log().empty());
    EXPECT_EQ(idsInOrder(), (QList<int>{1, 3, 42}));
    EXPECT_EQ(added->status, RowStatus::Unmodified);
    EXPECT_EQ(rows[0]->original[1], QStringLiteral("changed")); // read again as saved
    EXPECT_TRUE(store.changes().empty());
}

TEST_F(RowStoreTest, RevertAllPutsBackEveryReadRowAndDropsNewOnes)
{
    change(rows[0], QStringLiteral("changed"));
    // Unlike after a commit, the deleted row comes back, in its old place between 1 and 3.
    store.markDeleted(rows[1]);
    addPosted(9);

    store.revertAll();

    EXPECT_TRUE(store.log().empty());
    EXPECT_EQ(idsInOrder(), (QList<int>{1, 2, 3}));
    for (const auto& r : store.rows()) {
        EXPECT_EQ(r->status, RowStatus::Unmodified);
        EXPECT_EQ(r->values, r->original);
    }
}

TEST_F(RowStoreTest, NewRowTakesThePlaceOfTheRowItIsInsertedBefore)
{
    // rows[1] has id 2, so 7 lands between 1 and 2, while 8, added without a row to precede, goes
    // last.
    addPosted(7, rows[1]);
    addPosted(8);
    EXPECT_EQ(idsInOrder(), (QList<int>{1, 7, 2, 3, 8}));
    // orders stay distinct, so a later insert before the first row still sorts first
    addPosted(6, rows[0]);
    EXPECT_EQ(idsInOrder(), (QList<int>{6, 1, 7, 2, 3, 8}));
}

} // namespace
