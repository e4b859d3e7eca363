#pragma once

#include <QString>

class CachedDataset;

// Sorts a grid's dataset by the clicked column's field: the first click
// orders it descending (index F + "DescIndex"), the next ascending
// (F + "Index"), and so on; letter case is ignored; the previous click's
// index is deleted. A field that cannot be indexed throws and the order
// stays as it was.
void sortujWgKolumny(CachedDataset& dataset, const QString& fieldName);
