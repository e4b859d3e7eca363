#pragma once

#include "data/DatasetTableModel.h"

// The course grid's model: the name title on a lime background and the
// centred columns of the course grid.
class CoursesGridModel : public DatasetTableModel {
    Q_OBJECT
public:
    explicit CoursesGridModel(DataSource& source, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    bool isCentred(int column) const;
};
