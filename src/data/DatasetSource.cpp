/*
 * Hands reads and writes to the provider, adding the stored parameters to each read.
 */
#include "data/DatasetSource.h"

#include "data/DatasetError.h"

DatasetProvider& DatasetSource::provider() const
{
    if (!provider_)
        throw DatasetError(QStringLiteral("Zbiór %1 nie ma źródła danych.").arg(datasetName_));
    return *provider_;
}

DatasetProvider::Rows DatasetSource::read(const QVariantMap& extra) const
{
    DatasetProvider& from = provider();
    QVariantMap bound = params_;
    // An extra value replaces a stored one of the same name for this read only: 7 over 1 binds 7,
    // and params_ keeps 1.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        bound.insert(it.key(), it.value());
    return from.read(bound);
}

void DatasetSource::apply(const QList<FieldDef>& fields, std::vector<Change>& changes) const
{
    provider().apply(fields, changes);
}
