#pragma once

#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/SqlDatasetProvider.h"

#include <memory>

// One kind of record as the windows see it: the query with its provider,
// the cached rows, and the data source bound controls listen to.
struct DatasetChain {
    DatasetChain(DatabaseConnection& connection, const QString& datasetName, const QString& statement,
                 WriteRules rules = {})
        : provider(std::make_unique<SqlDatasetProvider>(connection, statement, std::move(rules))),
          dataset(std::make_unique<CachedDataset>(datasetName)),
          source(std::make_unique<DataSource>(*dataset))
    {
        dataset->setProvider(provider.get());
        dataset->setKeyFields(provider->rules().keyColumns);
    }

    std::unique_ptr<SqlDatasetProvider> provider;
    std::unique_ptr<CachedDataset> dataset;
    std::unique_ptr<DataSource> source;
};
