#pragma once

#include "data/DatasetProvider.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Where a dataset's rows come from and where its changes go: the provider
// and the parameters of its select, bound at every read.
class DatasetSource {
public:
    explicit DatasetSource(const QString& datasetName) : datasetName_(datasetName) {}

    // Not owned.
    void setProvider(DatasetProvider* provider) { provider_ = provider; }
    void setParam(const QString& name, const QVariant& value) { params_.insert(name, value); }
    QVariant param(const QString& name) const { return params_.value(name); }

    // Reads with the dataset's parameters, `extra` (a detail's master value)
    // bound over them. Throws DatasetError when there is no provider.
    DatasetProvider::Rows read(const QVariantMap& extra) const;
    // Writes the change log in one transaction (DatasetProvider::apply).
    // Throws DatasetError when there is no provider.
    void apply(const QList<FieldDef>& fields, std::vector<Change>& changes) const;

private:
    DatasetProvider& provider() const;

    QString datasetName_;
    DatasetProvider* provider_ = nullptr;
    QVariantMap params_;
};
