/*
 * Hands the report engine one alias's column names and cells by forwarding its reads to a held
 * AliasData, whose copy shares its cells with the run's data.
 */
#pragma once

#include "reports/engine/data/ReportDataSource.h"
#include "reports/run/ReportData.h"

// A query's rows as the report engine reads them.
class AliasDataSource : public zep3::reports::ReportDataSource {
public:
    explicit AliasDataSource(AliasData data) : data_(std::move(data)) {}

    QStringList columns() const override { return data_.columns; }
    int rowCount() const override { return int(data_.rows.size()); }
    QVariant value(int row, int column) const override { return data_.rows.store().value(row, column); }

private:
    AliasData data_;
};
