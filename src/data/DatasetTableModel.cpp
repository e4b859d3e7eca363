/*
 * Presents a dataset's rows to Qt's table views and carries cell edits back into the dataset.
 * Signals of the DataSource become model signals, upon which the views ask again for what they
 * show. Cells, headers, flags and edits find their field through fieldAt(), whose numbering has to
 * agree with columnCount(): the set columns if there are some, otherwise the fields that are not
 * hidden.
 */
#include "data/DatasetTableModel.h"

#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "data/FieldText.h"

#include <algorithm>


DatasetTableModel::DatasetTableModel(DataSource& source, QObject* parent)
    : QAbstractTableModel(parent), source_(source)
{
    connect(&source_, &DataSource::reset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(&source_, &DataSource::rowChanged, this, [this](int row) {
        // The signal names a row but no field, so the whole row is announced as changed.
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

void DatasetTableModel::setColumns(const QList<GridColumn>& columns)
{
    beginResetModel();
    columns_ = columns;
    endResetModel();
}

QString DatasetTableModel::fieldAt(int column) const
{
    // Asked for every value drawn: found without building the list of names.
    if (column < 0)
        return {};
    if (!columns_.isEmpty())
        return column < columns_.size() ? columns_[column].field : QString();
    // Counts the column down over the shown fields: for column 1 of a hidden id, name and city,
    // name lowers it to 0 and city is returned.
    for (const FieldDef& f : source_.dataset().fields()) {
        if (!f.hidden && column-- == 0)
            return f.name;
    }
    return {};
}

int DatasetTableModel::rowCount(const QModelIndex& parent) const
{
    // Cells have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : source_.dataset().recordCount();
}

int DatasetTableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!columns_.isEmpty())
        return int(columns_.size());
    const QList<FieldDef>& fields = source_.dataset().fields();
    return int(std::count_if(fields.begin(), fields.end(), [](const FieldDef& f) { return !f.hidden; }));
}

QVariant DatasetTableModel::data(const QModelIndex& index, int role) const
{
    const CachedDataset& ds = source_.dataset();
    // Tested before the field lookup, because a computed column's name need not be a field of the
    // dataset.
    if (index.isValid() && index.column() < columns_.size() && columns_[index.column()].computed)
        return role == Qt::EditRole ? QVariant() : columns_[index.column()].computed(index.row(), role);
    // A field's column answers only these roles: the others need no lookup.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::TextAlignmentRole)
        return {};
    const QString field = fieldAt(index.column());
    if (!index.isValid() || field.isEmpty() || !ds.hasField(field))
        return {};
    const FieldDef& def = ds.field(field);
    const QVariant value = ds.valueAt(index.row(), field);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        // The editor gets the same text as the display, and setData() turns it back with
        // fieldValueFromText().
        return fieldText(def, value);
    case Qt::TextAlignmentRole:
        return def.isNumeric() ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        // A column without a title falls back to its field name.
        if (section >= 0 && section < columns_.size() && !columns_[section].title.isEmpty())
            return columns_[section].title;
        return fieldAt(section);
    }
    // No size hint: a hint of height 0 made the header collapse and hide the
    // titles; the grids set their column widths from GridColumn::width.
    return {};
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const CachedDataset& ds = source_.dataset();
    const QString field = fieldAt(index.column());
    // hasField() has to come before field(), since a column may name something the dataset does
    // not have.
    if (index.isValid() && ds.hasField(field) && !ds.field(field).readOnly && !ds.field(field).calculated)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DatasetTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    CachedDataset& ds = source_.dataset();
    const QString field = fieldAt(index.column());
    try {
        // setValue() takes a field but no row, so the edited row must be made current before the
        // edit starts and the value is written.
        ds.setCurrentRow(index.row());
        source_.edit();
        ds.setValue(field, fieldValueFromText(ds.field(field), value.toString()));
        return true;
    } catch (const std::exception& e) {
        // A DatasetError carries a message for the user; other exceptions give only what(). They
        // are caught here because Qt's event handling does not support exceptions passing through
        // it; false tells the view that the edit was not taken.
        const auto* error = dynamic_cast<const DatasetError*>(&e);
        if (onError_)
            onError_(error ? error->message() : QString::fromUtf8(e.what()));
        return false;
    }
}
