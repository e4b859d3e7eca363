/*
 * Checks how a master-detail link narrows a detail dataset to the rows of one master row and when
 * it asks for a further read. The master value comes from a callback given to link(), so a test
 * moves the master by changing a captured variable. range() turns that value into a test on a
 * row's values, while valueToRead(), markRead() and forgetReads() work on the link's memory of
 * values already fetched.
 */
#include "data/MasterDetailLink.h"

#include <gtest/gtest.h>

namespace {

FieldDef intField()
{
    FieldDef f;
    f.name = QStringLiteral("idPrzedmiot");
    f.type = FieldType::Integer;
    return f;
}

TEST(MasterDetailLinkTest, RangeHoldsOnlyTheRowsOfTheMastersCurrentRow)
{
    struct Case {
        const char* what;
        bool linked;
        QVariant master;
        QVariant detail;
        bool shown;
    };
    const Case cases[] = {
        {"no link shows every row", false, QVariant(), 5, true},
        {"the master's row", true, 5, 5, true},
        {"another master row", true, 5, 6, false},
        {"a master value of another type", true, QStringLiteral("5"), 5, true},
        {"no current master row shows none", true, QVariant(), 5, false},
        {"nor rows without a master value", true, QVariant(), QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MasterDetailLink link;
        if (c.linked)
            link.link(QStringLiteral("idPrzedmiot"), QStringLiteral("idPrzedmiot"), [&c] { return c.master; });
        // The 1 is the position of the linked field in the row, so the leading "x" plays no part:
        // master 5 against {"x", 6} is out of range.
        const MasterDetailLink::Range range = link.range(1, intField());
        EXPECT_EQ(range.contains({QStringLiteral("x"), c.detail}), c.shown);
    }
}

TEST(MasterDetailLinkTest, EachMasterValueIsReadOnceUntilTheReadsAreForgotten)
{
    QVariant master;
    MasterDetailLink link;
    link.link(QStringLiteral("id"), QStringLiteral("idPrzedmiot"), [&master] { return master; });

    EXPECT_FALSE(link.valueToRead().isValid()); // no master row: nothing to read
    master = 3;
    EXPECT_EQ(link.valueToRead(), 3);
    link.markRead(3);
    EXPECT_FALSE(link.valueToRead().isValid());
    master = 4;
    EXPECT_EQ(link.valueToRead(), 4);
    // Going back to 3 asks for nothing, because the link remembers 3 even after it has offered
    // another value.
    master = 3;
    EXPECT_FALSE(link.valueToRead().isValid());

    link.forgetReads(); // a new read of every row
    EXPECT_EQ(link.valueToRead(), 3);
}

TEST(MasterDetailLinkTest, UnlinkedShowsEveryRowAndReadsNothing)
{
    MasterDetailLink link;
    link.link(QStringLiteral("id"), QStringLiteral("idPrzedmiot"), [] { return QVariant(1); });
    link.unlink();
    EXPECT_FALSE(link.isLinked());
    EXPECT_FALSE(link.valueToRead().isValid());
    EXPECT_TRUE(link.range(0, intField()).contains({2}));
}

} // namespace
