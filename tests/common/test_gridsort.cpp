/*
 * Checks that repeated calls of sortujWgKolumny on an open in-memory dataset turn the sort
 * direction round, as clicks on a grid's header would. The clicks run in sequence on one dataset,
 * so each starts from the index the previous one left.
 */
#include "data/MemoryProvider.h"

#include "common/GridSort.h"
#include "data/CachedDataset.h"
#include "data/DatasetError.h"

#include <gtest/gtest.h>

namespace {

// Reads the field row by row in the dataset's present order, so the result shows the effect of the
// active index.
QStringList column(const CachedDataset& ds, const QString& field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, field).toString();
    return out;
}

TEST(SortujWgKolumny, ClicksAlternateDescendingAndAscendingIgnoringCase)
{
    MemoryProvider provider;
    FieldDef nazwa{QStringLiteral("nazwa"), FieldType::String};
    FieldDef kod{QStringLiteral("kod"), FieldType::Integer};
    provider.fields = {nazwa, kod};
    // The numbers do not follow the alphabet, so sorting by kod gives a different order from
    // sorting by nazwa.
    provider.rows = {{QStringLiteral("beta"), 2}, {QStringLiteral("Alfa"), 3}, {QStringLiteral("Ćma"), 1},
                     {QStringLiteral("celina"), 4}};
    CachedDataset ds(QStringLiteral("grid"));
    ds.setProvider(&provider);
    ds.open();

    const struct {
        const char* field;
        const char* index;
        QStringList order;
    } clicks[] = {
        {"nazwa", "nazwaDescIndex", {"Ćma", "celina", "beta", "Alfa"}},
        {"nazwa", "nazwaIndex", {"Alfa", "beta", "celina", "Ćma"}},
        {"nazwa", "nazwaDescIndex", {"Ćma", "celina", "beta", "Alfa"}},
        {"kod", "kodDescIndex", {"celina", "Alfa", "beta", "Ćma"}},
    };
    // The first click on a column sorts descending and the next one ascending. Moving to kod
    // starts again with descending: 4, 3, 2, 1 gives celina, Alfa, beta, Ćma.
    for (const auto& click : clicks) {
        sortujWgKolumny(ds, QString::fromLatin1(click.field));
        EXPECT_EQ(ds.indexName(), QString::fromLatin1(click.index));
        EXPECT_EQ(ds.indexNames(), QStringList{QString::fromLatin1(click.index)}); // one such index at a time
        EXPECT_EQ(column(ds, QStringLiteral("nazwa")), click.order) << click.index;
    }

    // An unknown column must throw before anything changes, leaving both the index and the row
    // order of the last click.
    EXPECT_THROW(sortujWgKolumny(ds, QStringLiteral("brak")), DatasetError);
    EXPECT_EQ(ds.indexName(), QStringLiteral("kodDescIndex"));
    EXPECT_EQ(column(ds, QStringLiteral("nazwa")), (QStringList{"celina", "Alfa", "beta", "Ćma"}));
}

} // namespace
