/*
 * Exercises the view that picks and orders the rows of a RowStore and keeps one of them current.
 * Indexes, filters and the range only describe the view; rebuild() applies them to the store's
 * rows, so a test changes a setting, rebuilds and then looks at rows() or current(). The view
 * holds pointers to rows owned by the store, which therefore has to outlive it. Field names are
 * turned into positions by the column() function handed to its constructor.
 */
#include "data/RowView.h"

#include "data/DatasetError.h"

#include <gtest/gtest.h>

namespace {

// Rows {id, name, department} read in this order.
class RowViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QVariant none;
        add(1, QStringLiteral("Żak"), 1);
        add(2, QStringLiteral("adamski"), 2);
        add(3, QStringLiteral("Ćwik"), 1);
        add(4, QStringLiteral("Bąk"), none);
        add(5, QStringLiteral("Adamski"), 2);
    }

    void add(const QVariant& id, const QString& name, const QVariant& department)
    {
        store.addRead({id, name, department});
    }

    // Gives the position of a field in a row's values. An unknown name throws, so a misspelt field
    // in an index or filter cannot quietly read another column.
    static int column(const QString& field)
    {
        const QStringList names{QStringLiteral("id"), QStringLiteral("nazwa"), QStringLiteral("idZaklad")};
        const int i = int(names.indexOf(field));
        if (i < 0)
            throw DatasetError(field);
        return i;
    }

    void rebuild(StoredRow* keep = nullptr, const StoredRow* alwaysShown = nullptr)
    {
        view.rebuild(store.rows(), inRange, keep, alwaysShown);
    }

    QList<int> ids() const
    {
        QList<int> out;
        for (const StoredRow* r : view.rows())
            out << r->values[0].toInt();
        return out;
    }

    // Looks in the store and not in the view, so it also finds rows that are hidden or marked as
    // deleted.
    StoredRow* row(int id) const
    {
        for (const auto& r : store.rows()) {
            if (r->values[0].toInt() == id)
                return r.get();
        }
        return nullptr;
    }

    RowStore store;
    RowView view{&RowViewTest::column};
    RowView::InRange inRange = [](const StoredRow&) { return true; };
};

TEST_F(RowViewTest, OrdersByTheCurrentIndexOrTheIndexFieldsOrAsRead)
{
    struct Case {
        const char* what;
        DatasetIndex index; // current when it has a name
        QStringList indexFields;
        QList<int> ids;
    };
    const QString name = QStringLiteral("nazwa");
    // An index is given as name, fields, descending fields and case-insensitive fields. With the
    // fields idZaklad and nazwa, row 4 comes first for its empty department, then 3 and 1 of
    // department 1 by name, then 2 and 5.
    const Case cases[] = {
        {"as read", {}, {}, {1, 2, 3, 4, 5}},
        // Polish order, lower case before upper, ties in the order read
        {"by name", {QStringLiteral("n"), {name}, {}, {}}, {}, {2, 5, 4, 3, 1}},
        {"by name, case folded", {QStringLiteral("n"), {name}, {}, {name}}, {}, {2, 5, 4, 3, 1}},
        {"by name descending", {QStringLiteral("n"), {name}, {name}, {}}, {}, {1, 3, 4, 5, 2}},
        // an empty value sorts first; equal departments keep the order read
        {"by department", {QStringLiteral("z"), {QStringLiteral("idZaklad")}, {}, {}}, {}, {4, 1, 3, 2, 5}},
        {"by index fields", {}, {QStringLiteral("idZaklad"), name}, {4, 3, 1, 2, 5}},
        {"a named index wins over index fields", {QStringLiteral("i"), {QStringLiteral("id")}, {QStringLiteral("id")}, {}},
         {name}, {5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A view of its own for each case, so that no index or order is left over from the one
        // before.
        RowView v{&RowViewTest::column};
        if (!c.index.name.isEmpty()) {
            v.addIndex(c.index);
            v.setIndexName(c.index.name);
        }
        v.setIndexFieldNames(c.indexFields);
        v.rebuild(store.rows(), inRange, nullptr, nullptr);
        QList<int> got;
        for (const StoredRow* r : v.rows())
            got << r->values[0].toInt();
        EXPECT_EQ(got, c.ids);
    }
}

TEST_F(RowViewTest, ShowsRowsInRangeThatPassBothFiltersButNeverDeletedOnes)
{
    // Row 5 also has department 2, so the filter below would show it next to row 2 if deleted rows
    // were not left out.
    store.markDeleted(row(5));
    view.setFilter(QStringLiteral("idZaklad = 2"), DatasetFilter::parse(QStringLiteral("idZaklad = 2")));
    rebuild();
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 4})) << "a filter text counts only when filtered";

    view.setFiltered(true);
    rebuild();
    EXPECT_EQ(ids(), (QList<int>{2}));

    // Switches the filter text off so that the row filter and the range act alone: odd ids leave 1
    // and 3, as 5 is deleted, and both are below 4.
    view.setFiltered(false);
    view.setRowFilter([](const RowView::RowValues& v) { return v(QStringLiteral("id")).toInt() % 2 == 1; });
    inRange = [](const StoredRow& r) { return r.values[0].toInt() < 4; };
    rebuild();
    EXPECT_EQ(ids(), (QList<int>{1, 3}));

    // the row being edited stays shown whatever it holds
    rebuild(nullptr, row(2));
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
}

TEST_F(RowViewTest, CurrentRowStaysWhenShownElseTheRowAtItsPlace)
{
    rebuild();
    view.setCurrent(row(3));
    view.setIndexFieldNames({QStringLiteral("nazwa")});
    rebuild();
    EXPECT_EQ(view.current(), row(3)) << "a new order keeps the current row";
    // By name the rows are 2, 5, 4, 3, 1, so row 3 has moved from index 2 to index 3.
    EXPECT_EQ(view.currentIndex(), 3);

    inRange = [](const StoredRow& r) { return r.values[0].toInt() != 3; };
    rebuild();
    EXPECT_EQ(view.currentIndex(), 3) << "a hidden current row gives way to the row at its place";
    // Without row 3 the order is 2, 5, 4, 1, and index 3 now holds row 1.
    EXPECT_EQ(view.current(), row(1));

    rebuild(row(2));
    EXPECT_EQ(view.current(), row(2)) << "a row to keep becomes current";

    inRange = [](const StoredRow& r) { return r.values[0].toInt() == 2; };
    rebuild();
    EXPECT_EQ(view.current(), row(2));
    inRange = [](const StoredRow&) { return false; };
    // With no row left there is nothing to fall back on, so the current row is null and its index
    // -1.
    rebuild();
    EXPECT_EQ(view.current(), nullptr);
    EXPECT_EQ(view.currentIndex(), -1);
}

TEST_F(RowViewTest, RemovingTheCurrentIndexFallsBackToTheDefaultOrder)
{
    view.addIndex({QStringLiteral("a"), {QStringLiteral("nazwa")}, {}, {}});
    view.addIndex({QStringLiteral("b"), {QStringLiteral("id")}, {QStringLiteral("id")}, {}});
    view.setIndexName(QStringLiteral("b"));
    // The result tells whether the current index was the one removed, not whether the name was
    // found: "a" exists but is not current.
    EXPECT_FALSE(view.removeIndex(QStringLiteral("a")));
    EXPECT_EQ(view.indexName(), QStringLiteral("b"));
    EXPECT_TRUE(view.removeIndex(QStringLiteral("b")));
    EXPECT_TRUE(view.indexName().isEmpty());
    EXPECT_TRUE(view.indexNames().isEmpty());
}

TEST_F(RowViewTest, KnowsWhichFieldsShapeIt)
{
    view.setIndexFieldNames({QStringLiteral("nazwa")});
    view.setFilter(QStringLiteral("idZaklad = 1"), DatasetFilter::parse(QStringLiteral("idZaklad = 1")));
    // Field names are compared without regard to case here. A field counts when it orders the rows
    // or when an active filter uses it.
    EXPECT_TRUE(view.shapedBy(QStringLiteral("NAZWA")));
    EXPECT_FALSE(view.shapedBy(QStringLiteral("idZaklad"))) << "not while unfiltered";
    view.setFiltered(true);
    EXPECT_TRUE(view.shapedBy(QStringLiteral("idZaklad")));
    EXPECT_FALSE(view.shapedBy(QStringLiteral("id")));
}

} // namespace
