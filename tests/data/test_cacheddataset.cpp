/*
 * Checks the dataset's own rules without a server: the log of unsaved changes, posting and
 * cancelling, order, filters, master and detail, calculated fields and notices to observers. The
 * fixture joins a CachedDataset to a MemoryProvider with five rows; a test sets up what it needs,
 * opens the dataset, edits it and reads back the rows shown, the number of logged changes and what
 * the provider was given. Edits go through edit, append or insert, then setValue, then post;
 * applyUpdates hands the log to the provider.
 */
#include "MemoryProvider.h"

#include "data/CachedDataset.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/DatasetObserver.h"

#include <gtest/gtest.h>

namespace {

// Shortens the field lists below. The name is decoded as UTF-8, and the rest of the definition
// keeps its defaults.
FieldDef field(const char* name, FieldType type)
{
    FieldDef f;
    f.name = QString::fromUtf8(name);
    f.type = type;
    return f;
}

// Three departments' people: id, name, department.
class CachedDatasetTest : public ::testing::Test {
protected:
    // The dataset is left closed, so that a test can add constraints, calculated fields or a
    // master first. The names mix case and Polish letters and are stored unsorted, so reading
    // order and index order differ. Department 1 has ids 1 and 3, department 2 has 2 and 5,
    // department 3 has 4.
    void SetUp() override
    {
        provider.fields = {field("id", FieldType::Integer), field("nazwa", FieldType::String),
                           field("idZaklad", FieldType::Integer)};
        provider.rows = {{1, QStringLiteral("Żak"), 1},  {2, QStringLiteral("adamski"), 2},
                         {3, QStringLiteral("Ćwik"), 1}, {4, QStringLiteral("Bąk"), 3},
                         {5, QStringLiteral("łuczak"), 2}};
        ds.setProvider(&provider);
        ds.setKeyFields({QStringLiteral("id")});
    }

    // The names in the order shown, so filter and index both count; a row hidden by the filter is
    // missing.
    QStringList names()
    {
        QStringList out;
        for (int r = 0; r < ds.recordCount(); ++r)
            out << ds.valueAt(r, QStringLiteral("nazwa")).toString();
        return out;
    }

    // Declared before the dataset, which is given its address: members are destroyed in reverse
    // order, so the provider outlives the dataset.
    MemoryProvider provider;
    CachedDataset ds{QStringLiteral("test")};
};

// Follows the log's size through edits, an insert and deletions. Two posts on row 1 count once,
// the insert makes two, and deleting the insert brings it back to one.
TEST_F(CachedDatasetTest, ChangeLogKeepsOneEntryPerRowWithItsOriginalValues)
{
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("Żakowski"));
    ds.post();
    ds.edit();
    ds.setValue(QStringLiteral("idZaklad"), 2);
    ds.post();
    EXPECT_EQ(ds.changeCount(), 1);

    ds.setCurrentRow(1);
    ds.edit(); // posting without a change logs nothing
    ds.post();
    EXPECT_EQ(ds.changeCount(), 1);

    ds.append();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("Nowak"));
    ds.post();
    ASSERT_EQ(ds.changeCount(), 2);
    ds.deleteRecord(); // an unsaved insert simply goes away
    EXPECT_EQ(ds.changeCount(), 1);

    // Back to row 1, whose edit is the single entry left. Deleting it must turn that entry into a
    // deletion, not add a second.
    ds.first();
    ASSERT_TRUE(ds.deleteRecord()); // an edited row, then deleted: one deletion of the row as read
    ds.applyUpdates(0);
    ASSERT_EQ(provider.applied.size(), 1u);
    ASSERT_EQ(provider.applied[0].size(), 1u);
    const Change& c = provider.applied[0][0];
    EXPECT_EQ(c.kind, ChangeKind::Delete);
    // Index 1 is nazwa. The original is the name as read, Żak, not the posted Żakowski, although
    // two edits came in between.
    EXPECT_EQ(c.original[1].toString(), QStringLiteral("Żak"));
    EXPECT_EQ(ds.changeCount(), 0);
    // Five rows read less the deleted one; the appended row had gone before the save.
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST_F(CachedDatasetTest, CancelDropsTheEditAndAnInsertedRow)
{
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("X"));
    ds.cancel();
    EXPECT_EQ(ds.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Żak"));
    // The inserted row counts at once, before it is posted: 6 rows, and 5 again after cancel. The
    // log stays empty throughout.
    ds.insert();
    EXPECT_EQ(ds.recordCount(), 6);
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.changeCount(), 0);
}

// The log holds the edit at index 0 and the insert at index 1. Refusing index 1 must report the
// insert and keep both entries, so that the save can be tried again as a whole.
TEST_F(CachedDatasetTest, RefusedSaveKeepsTheWholeLogAndReportsTheRefusedChange)
{
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("A"));
    ds.post();
    ds.append();
    ds.setValue(QStringLiteral("id"), 9);
    ds.post();
    provider.refuseAt = 1;

    std::optional<ReconcileError> reported;
    int afterErrors = -1;
    ds.setOnReconcileError([&](const ReconcileError& e) { reported = e; });
    ds.setAfterApplyUpdates([&](int errors) { afterErrors = errors; });
    // The return value is the number of errors, the same number the after-apply callback receives.
    EXPECT_EQ(ds.applyUpdates(0), 1);
    ASSERT_TRUE(reported.has_value());
    EXPECT_EQ(reported->kind, ChangeKind::Insert);
    EXPECT_EQ(reported->message, QStringLiteral("refused"));
    EXPECT_EQ(afterErrors, 1);
    EXPECT_EQ(ds.changeCount(), 2);

    // without a handler of its own the refusal reaches the caller
    ds.setOnReconcileError(nullptr);
    EXPECT_THROW(ds.applyUpdates(0), DatabaseError);
    EXPECT_EQ(ds.changeCount(), 2);

    provider.refuseAt = -1;
    EXPECT_EQ(ds.applyUpdates(0), 0);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.applyUpdates(0), 0); // a second save has nothing to write
    // One recorded call in all: the provider throws before it records a refused save, and the save
    // with an empty log does not reach it.
    EXPECT_EQ(provider.applied.size(), 1u);
}

TEST_F(CachedDatasetTest, PostChecksRequiredFieldsAndRowConstraints)
{
    ds.setRequiredFields({QStringLiteral("nazwa")});
    // The condition describes a good row: post is refused with this message when it returns false.
    ds.addRowConstraint([](const CachedDataset& d) { return d.value(QStringLiteral("idZaklad")).toInt() > 0; },
                        QStringLiteral("Liczba studentów musi być większa od zera"));
    ds.open();
    ds.append();
    // Satisfies the row constraint, so the missing name is the one thing left for post to object
    // to.
    ds.setValue(QStringLiteral("idZaklad"), 1);
    try {
        ds.post();
        FAIL() << "post with an empty required field";
    } catch (const DatasetError& e) {
        // No caption is set yet, so the message has to use the field's own name; further down,
        // with a caption, the caption takes its place.
        EXPECT_TRUE(e.message().contains(QStringLiteral("nazwa")));
    }
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    // An empty or all-blank text is as missing as none; the row stays in insert mode.
    ds.setFieldCaptions({{QStringLiteral("nazwa"), QStringLiteral("Nazwa przedmiotu")}});
    ds.close();
    ds.open();
    ds.append();
    // The refused post leaves the row in insert mode, so the second text can be tried on the same
    // row without another append.
    for (const QString& blank : {QStringLiteral(""), QStringLiteral(" \t ")}) {
        ds.setValue(QStringLiteral("nazwa"), blank);
        try {
            ds.post();
            FAIL() << "post with a blank required text: '" << blank.toStdString() << "'";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Pole „Nazwa przedmiotu” musi mieć wartość."));
        }
        EXPECT_EQ(ds.state(), DatasetState::Insert);
    }
    // unless the field is one that may hold an empty text
    ds.setEmptyTextAllowed({QStringLiteral("nazwa")});
    ds.cancel();
    ds.close();
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("nazwa"), QString(QLatin1String("")));
    // The empty name is allowed by now, so a refusal can come from the constraint alone: 0 is not
    // greater than 0. The message below proves which check it was.
    ds.setValue(QStringLiteral("idZaklad"), 0);
    try {
        ds.post();
        FAIL() << "post breaking the row constraint";
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Liczba studentów musi być większa od zera"));
    }
    // The row is still being inserted after the refusal; correcting the one value is enough for
    // post to succeed.
    ds.setValue(QStringLiteral("idZaklad"), 2);
    ds.post();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
}

// The new row goes in at the front, so Bąk moves from index 3 to 4. Staying on index 3 would make
// Ćwik current; the key field id leads back to 4.
TEST_F(CachedDatasetTest, RefreshIsRefusedWithPendingChangesAndKeepsTheCurrentRowByKey)
{
    ds.open();
    ds.setCurrentRow(3);
    provider.rows.insert(provider.rows.begin(), {7, QStringLiteral("Nowy"), 1});
    ds.refresh();
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 4);
    EXPECT_EQ(ds.recordCount(), 6);

    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("Zmieniony"));
    ds.post();
    // A refresh would replace the edited row by the provider's, so it is refused while the log has
    // entries, and the edit and its entry must both survive.
    EXPECT_THROW(ds.refresh(), DatasetError);
    EXPECT_EQ(ds.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Zmieniony"));
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST_F(CachedDatasetTest, IndexesOrderPolishTextIgnoringCaseAndDeletingTheCurrentOneRestoresDefaultOrder)
{
    ds.open();
    // An index lists its name, its fields, those sorted downwards and those compared without case.
    // Here the third list is empty; the descending index below names nazwa in it.
    ds.addIndex({QStringLiteral("nazwaIndex"), {QStringLiteral("nazwa")}, {}, {QStringLiteral("nazwa")}});
    ds.setIndexName(QStringLiteral("nazwaIndex"));
    // Comparing character codes would put Żak after łuczak but Bąk before adamski and Ćwik after
    // both. Polish order without case gives a, b, ć, ł, ż.
    EXPECT_EQ(names(), (QStringList{"adamski", "Bąk", "Ćwik", "łuczak", "Żak"}));
    ds.addIndex({QStringLiteral("nazwaDescIndex"), {QStringLiteral("nazwa")}, {QStringLiteral("nazwa")},
                 {QStringLiteral("nazwa")}});
    ds.setIndexName(QStringLiteral("nazwaDescIndex"));
    EXPECT_EQ(names(), (QStringList{"Żak", "łuczak", "Ćwik", "Bąk", "adamski"}));
    ds.deleteIndex(QStringLiteral("nazwaDescIndex"));
    // The order in which the provider returned the rows.
    EXPECT_EQ(names(), (QStringList{"Żak", "adamski", "Ćwik", "Bąk", "łuczak"}));
    // The field brak does not exist, so the index is refused when it is added, not when it is
    // first used.
    EXPECT_THROW(ds.addIndex({QStringLiteral("x"), {QStringLiteral("brak")}, {}, {}}), DatasetError);

    // a posted edit moves its row to its place and stays current
    ds.setIndexName(QStringLiteral("nazwaIndex"));
    // The first in name order is adamski, id 2. Renamed to żżż it sorts after Żak and lands on row
    // 4, and the current row has to go with it.
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("żżż"));
    ds.post();
    EXPECT_EQ(ds.currentRow(), 4);
    EXPECT_EQ(ds.value(QStringLiteral("id")).toInt(), 2);
    ds.close(); // closing discards the run-time indexes
    ds.open();
    EXPECT_TRUE(ds.indexNames().isEmpty());
}

// Moving on posts the edited row every time: a post that cannot change which
// rows are shown or their order redraws that row only, one that can
// re-sorts and re-filters the rows.
TEST_F(CachedDatasetTest, PostRedrawsTheRowOrReordersAsTheChangedFieldRequires)
{
    // Tells the two kinds of notice apart: a single row redrawn, or the whole list reset.
    struct Recorder : DatasetObserver {
        QList<int> changedRows;
        int resets = 0;
        void datasetReset() override { ++resets; }
        void rowChanged(int row) override { changedRows << row; }
    } seen;
    ds.open();
    ds.addIndex({QStringLiteral("nazwaIndex"), {QStringLiteral("nazwa")}, {}, {QStringLiteral("nazwa")}});
    ds.setIndexName(QStringLiteral("nazwaIndex"));
    ds.setFilter(QStringLiteral("id <> 4"));
    ds.setFiltered(true);
    ASSERT_EQ(names(), (QStringList{"adamski", "Ćwik", "łuczak", "Żak"}));
    // Added after the index and the filter are in place, so their resets are not counted.
    ds.addObserver(&seen);

    ds.setCurrentRow(1); // Ćwik, department 1 -> 2: neither order nor filter moves it
    ds.edit();
    ds.setValue(QStringLiteral("idZaklad"), 2);
    ds.post();
    EXPECT_EQ(names(), (QStringList{"adamski", "Ćwik", "łuczak", "Żak"}));
    EXPECT_EQ(ds.valueAt(1, QStringLiteral("idZaklad")).toInt(), 2);
    EXPECT_FALSE(seen.changedRows.isEmpty());
    // Leaves open how often row 1 is redrawn, but a notice for another row would make the two
    // numbers differ.
    EXPECT_EQ(seen.changedRows.count(1), seen.changedRows.size()); // that row only
    EXPECT_EQ(seen.resets, 0);
    EXPECT_EQ(ds.changeCount(), 1);

    ds.edit(); // nothing changed: nothing to redraw
    ds.post();
    EXPECT_EQ(seen.resets, 0);

    ds.setFilter(QStringLiteral("idZaklad <> 3"));
    // Clears whatever setting the filter has reported, so the count of 1 below belongs to the
    // post.
    seen.resets = 0;
    ds.edit(); // into department 3: filtered out
    ds.setValue(QStringLiteral("idZaklad"), 3);
    ds.post();
    // Ćwik fails idZaklad <> 3 once it is in department 3. Bąk has been there from the start and
    // stays hidden, although the filter on its id is gone.
    EXPECT_EQ(names(), (QStringList{"adamski", "łuczak", "Żak"}));
    EXPECT_EQ(seen.resets, 1);

    ds.setCurrentRow(0); // a new name: to its place in name order
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("Źródło"));
    ds.post();
    // In Polish order ź comes before ż, so Źródło goes between łuczak and Żak.
    EXPECT_EQ(names(), (QStringList{"łuczak", "Źródło", "Żak"}));
    EXPECT_EQ(ds.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Źródło"));
    // The observer is a local and ends with this function, while the dataset is destroyed later
    // with the fixture.
    ds.removeObserver(&seen);
}

TEST_F(CachedDatasetTest, FilterShowsOnlyMatchingRows)
{
    ds.open();
    ds.setFilter(QStringLiteral("idZaklad = 2"));
    EXPECT_EQ(ds.recordCount(), 5); // not yet switched on
    ds.setFiltered(true);
    EXPECT_EQ(names(), (QStringList{"adamski", "łuczak"}));
    // Both conditions have to hold, and only Bąk in department 3 meets them. The filter is
    // switched on already, so the new text takes effect at once.
    ds.setFilter(QStringLiteral("nazwa = 'Bąk' and idZaklad <> 1"));
    EXPECT_EQ(names(), (QStringList{"Bąk"}));
    // The operator ~ is not known, and the error comes from setting the text, not from a later
    // read.
    EXPECT_THROW(ds.setFilter(QStringLiteral("idZaklad ~ 2")), DatasetError);
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
}

// The detail reads one department at a time through rangeField: two rows for department 1, one for
// department 2.
TEST_F(CachedDatasetTest, DetailShowsTheCurrentMastersRowsIncludingUnsavedOnes)
{
    MemoryProvider detailProvider;
    detailProvider.fields = {field("idZaklad", FieldType::Integer), field("opis", FieldType::String)};
    detailProvider.rows = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {1, QStringLiteral("c")}};
    detailProvider.rangeField = QStringLiteral("idZaklad");
    CachedDataset detail(QStringLiteral("detail"));
    detail.setProvider(&detailProvider);
    detail.setMasterSource(&ds, QStringLiteral("idZaklad"), QStringLiteral("idZaklad"));

    ds.open();
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);
    ds.setCurrentRow(1); // department 2
    EXPECT_EQ(detail.recordCount(), 1);
    detail.append();
    // The new row gets its department from the master's current row; the test has not set it.
    EXPECT_EQ(detail.value(QStringLiteral("idZaklad")).toInt(), 2);
    detail.setValue(QStringLiteral("opis"), QStringLiteral("nowy"));
    ds.setCurrentRow(0); // moving the master posts the detail
    EXPECT_EQ(detail.changeCount(), 1);
    EXPECT_EQ(detail.recordCount(), 2);
    ds.setCurrentRow(1);
    // Row b from the provider and the unsaved nowy, which has to be there again when department 2
    // comes back.
    EXPECT_EQ(detail.recordCount(), 2);
    const int readsBefore = detailProvider.reads;
    // Ćwik, also in department 1. Rows fetched for a department are kept, so the provider's read
    // counter must not move.
    ds.setCurrentRow(2); // department 1 again: read once already
    EXPECT_EQ(detailProvider.reads, readsBefore);
}

// The detail edited in place (as the lecturers panel does) while the master's
// shown rows change under it: whatever hides, shows or reorders the master
// rows, the detail lists the rows of the master's current row, or none
// without one, and the edit goes into the log under its own master row.
TEST_F(CachedDatasetTest, DetailBeingEditedFollowsTheMasterThroughFiltersAndOrder)
{
    // One way of changing the rows the master shows, with the department expected to be current
    // afterwards. The master starts on Żak in department 1.
    struct Case {
        const char* what;
        std::function<void(CachedDataset&)> change;
        int masterDepartment; // 0: no current master row
    };
    const auto matchingName = [](const QString& needle) {
        // The needle is captured by value, because the returned filter lives on after this call.
        // The comparison is case-sensitive, so the needles are spelled as in the rows.
        return [needle](const CachedDataset::RowValues& valueOf) {
            return valueOf(QStringLiteral("nazwa")).toString().contains(needle);
        };
    };
    // When Żak is hidden, the first row left becomes current: adamski gives 2, Bąk gives 3.
    // Reordering hides nothing, so Żak and department 1 stay. Clearing the search does not go back
    // to Żak: Bąk, made current by the search, remains so.
    const std::vector<Case> cases = {
        {"search hides the current row", [&](CachedDataset& m) { m.setRowFilter(matchingName("adamski")); }, 2},
        {"search matches nothing", [&](CachedDataset& m) { m.setRowFilter(matchingName("xyz")); }, 0},
        {"filter text hides the current row",
         [](CachedDataset& m) {
             m.setFilter(QStringLiteral("idZaklad = 3"));
             m.setFiltered(true);
         },
         3},
        {"descending order puts another row first but keeps the current one",
         [](CachedDataset& m) {
             m.addIndex({QStringLiteral("desc"), {QStringLiteral("nazwa")}, {QStringLiteral("nazwa")}, {}});
             m.setIndexName(QStringLiteral("desc"));
         },
         1},
        {"search cleared after hiding",
         [&](CachedDataset& m) {
             m.setRowFilter(matchingName("Bąk"));
             m.setRowFilter({});
         },
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryProvider detailProvider;
        detailProvider.fields = {field("idZaklad", FieldType::Integer), field("opis", FieldType::String)};
        detailProvider.rows = {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}, {3, QStringLiteral("c")}};
        detailProvider.rangeField = QStringLiteral("idZaklad");
        // Both datasets are made anew for a case, since an edit left in the log would otherwise
        // carry over into the next one.
        CachedDataset master(QStringLiteral("master"));
        master.setProvider(&provider);
        CachedDataset detail(QStringLiteral("detail"));
        detail.setProvider(&detailProvider);
        detail.setMasterSource(&master, QStringLiteral("idZaklad"), QStringLiteral("idZaklad"));
        master.open();
        detail.open();
        ASSERT_EQ(master.value(QStringLiteral("idZaklad")).toInt(), 1);
        // Left in edit mode without a post, so the change to the master has to deal with an
        // unfinished edit.
        detail.edit();
        detail.setValue(QStringLiteral("opis"), QStringLiteral("zmienione"));

        c.change(master);

        EXPECT_EQ(master.isEmpty() ? 0 : master.value(QStringLiteral("idZaklad")).toInt(), c.masterDepartment);
        // The detail provider has one row for a department, hence 1, or 0 when no master row is
        // left.
        EXPECT_EQ(detail.recordCount(), c.masterDepartment == 0 ? 0 : 1);
        for (int r = 0; r < detail.recordCount(); ++r)
            EXPECT_EQ(detail.valueAt(r, QStringLiteral("idZaklad")).toInt(), c.masterDepartment);
        // the edit is kept, for its own master row
        EXPECT_TRUE(detail.hasPendingChanges());
        // Both kinds of filter are taken off, since a case may have set either, and a master row
        // of department 1 has to be visible for locate to find it.
        master.setRowFilter({});
        master.setFiltered(false);
        ASSERT_TRUE(master.locate(QStringLiteral("idZaklad"), 1));
        EXPECT_EQ(detail.value(QStringLiteral("opis")).toString(), QStringLiteral("zmienione"));
    }
}

// The label has to be right after opening and again after setValue, before any post. Setting it
// directly is refused, as the callback would overwrite it.
TEST_F(CachedDatasetTest, CalculatedFieldsFollowTheRowAndCannotBeSet)
{
    FieldDef label = field("etykieta", FieldType::String);
    ds.addCalculatedField(label);
    ds.setOnCalcFields([](CalcRow& row) {
        row.setValue(QStringLiteral("etykieta"), row.value(QStringLiteral("nazwa")).toString() + QStringLiteral("!"));
    });
    ds.open();
    EXPECT_EQ(ds.value(QStringLiteral("etykieta")).toString(), QStringLiteral("Żak!"));
    ds.edit();
    ds.setValue(QStringLiteral("nazwa"), QStringLiteral("Nowak"));
    EXPECT_EQ(ds.value(QStringLiteral("etykieta")).toString(), QStringLiteral("Nowak!"));
    EXPECT_THROW(ds.setValue(QStringLiteral("etykieta"), QStringLiteral("x")), DatasetError);
}

TEST_F(CachedDatasetTest, BeforeDeleteCanCancelSilentlyAndAfterPostRuns)
{
    bool allow = false;
    int posts = 0;
    // Throwing SilentAbort is how the callback says no: deleteRecord returns false and the
    // exception does not reach the caller.
    ds.setBeforeDelete([&] {
        if (!allow)
            throw SilentAbort();
    });
    ds.setAfterPost([&] { ++posts; });
    ds.open();
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.changeCount(), 0);
    allow = true;
    EXPECT_TRUE(ds.deleteRecord());
    EXPECT_EQ(ds.recordCount(), 4);
    ds.edit();
    ds.post();
    // Exactly one: a post without a change still runs the callback, and the deletion before it
    // does not.
    EXPECT_EQ(posts, 1);
}

TEST_F(CachedDatasetTest, SuspendedDisplayUpdatesArriveAsOneResetOnResume)
{
    // Counts notices of both kinds, so that one arriving during the suspension is seen whichever
    // kind it is.
    struct Counter : DatasetObserver {
        int resets = 0, rows = 0;
        void datasetReset() override { ++resets; }
        void rowChanged(int) override { ++rows; }
    } counter;
    ds.open();
    ds.addObserver(&counter);
    {
        // Display updates are held back for as long as this object lives. The five posts would
        // otherwise send notices of their own; the end of the block releases them as a single
        // reset.
        DisplayUpdatesSuspended suspended(ds);
        for (int r = 0; r < ds.recordCount(); ++r) {
            ds.setCurrentRow(r);
            ds.edit();
            ds.setValue(QStringLiteral("idZaklad"), 9);
            ds.post();
        }
        // Has to stay inside the block: after it the reset has arrived and the sum would be 1.
        EXPECT_EQ(counter.resets + counter.rows, 0);
    }
    EXPECT_EQ(counter.resets, 1);
    ds.removeObserver(&counter);
}

// A text given to an integer field is trimmed and converted, so " 12 " is stored as 12. With "12a"
// the whole value is refused, not cut to 12, and the earlier 12 stays.
TEST_F(CachedDatasetTest, ValuesTakeTheFieldTypeAndBadNumbersAreRefused)
{
    ds.open();
    ds.edit();
    ds.setValue(QStringLiteral("idZaklad"), QStringLiteral(" 12 "));
    EXPECT_EQ(ds.value(QStringLiteral("idZaklad")).toLongLong(), 12);
    EXPECT_THROW(ds.setValue(QStringLiteral("idZaklad"), QStringLiteral("12a")), DatasetError);
    EXPECT_EQ(ds.value(QStringLiteral("idZaklad")).toLongLong(), 12);
    EXPECT_THROW(ds.setValue(QStringLiteral("brak"), 1), DatasetError);
    // Ends the edit, so the refusal on the next line is due to the state and not to the field or
    // its value.
    ds.cancel();
    EXPECT_THROW(ds.setValue(QStringLiteral("nazwa"), QStringLiteral("x")), DatasetError); // not in edit mode
}

} // namespace
