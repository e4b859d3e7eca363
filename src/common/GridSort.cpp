/*
 * Toggles a dataset between two indexes of one field, with the active index's name as the only
 * memory of the last click.
 */
#include "common/GridSort.h"

#include "data/CachedDataset.h"

void sortujWgKolumny(CachedDataset& dataset, const QString& fieldName)
{
    const QString previous = dataset.indexName();
    const QString ascending = fieldName + QStringLiteral("Index");
    const QString descending = fieldName + QStringLiteral("DescIndex");
    if (previous == descending) {
        dataset.addIndex({ascending, {fieldName}, {}, {fieldName}});
        dataset.setIndexName(ascending);
    } else {
        dataset.addIndex({descending, {fieldName}, {fieldName}, {fieldName}});
        dataset.setIndexName(descending);
    }
    // Deleted last, when the new index is already active.
    if (!previous.isEmpty() && previous != dataset.indexName())
        dataset.deleteIndex(previous);
}
