/*
 * Keeps a combo box and one field of the current record in step. A reset of the list source
 * rebuilds the items through fillItems(), signals of the bound source select the matching item
 * through show(), and the user's choice goes back as the item's key. The combo box owns the
 * binding, while both sources are held by reference and must outlive it.
 */
#include "common/LookupComboBinding.h"

#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/FieldValue.h"

#include <QComboBox>
#include <QSignalBlocker>

LookupComboBinding::LookupComboBinding(DataSource& source, const QString& field, DataSource& list,
                                       const QString& keyField, const QString& displayField, QComboBox* box)
    : QObject(box), source_(source), field_(field), list_(list), keyField_(keyField), displayField_(displayField),
      box_(box)
{
    connect(&list_, &DataSource::reset, this, [this] {
        // Refilling clears the selection, so show() has to follow.
        fillItems();
        show();
    });
    connect(&source_, &DataSource::reset, this, &LookupComboBinding::show);
    connect(&source_, &DataSource::currentChanged, this, &LookupComboBinding::show);
    connect(&source_, &DataSource::rowChanged, this, [this](int row) {
        if (row == source_.dataset().currentRow())
            show();
    });
    connect(box_, &QComboBox::activated, this, [this](int index) {
        CachedDataset& ds = source_.dataset();
        if (updating_ || !ds.isActive() || !ds.hasField(field_) || index < 0)
            return;
        // Keeps show() out while the key is written; a signal from source_ could otherwise put the
        // old item back halfway.
        updating_ = true;
        source_.edit();
        ds.setValue(field_, box_->itemData(index));
        updating_ = false;
    });
    fillItems();
    show();
}

void LookupComboBinding::fillItems()
{
    if (!box_)
        return;
    const QSignalBlocker block(box_);
    box_->clear();
    const CachedDataset& ds = list_.dataset();
    if (!ds.isActive() || !ds.hasField(keyField_) || !ds.hasField(displayField_))
        return;
    for (int r = 0; r < ds.recordCount(); ++r)
        box_->addItem(ds.valueAt(r, displayField_).toString(), ds.valueAt(r, keyField_));
}

void LookupComboBinding::show()
{
    if (updating_ || !box_)
        return;
    const CachedDataset& ds = source_.dataset();
    int index = -1;
    if (ds.isActive() && ds.hasField(field_)) {
        const QVariant key = ds.value(field_);
        // A null key selects nothing, and neither does a key missing from the list; of items with
        // equal keys the first is chosen.
        for (int i = 0; i < box_->count() && !isNullValue(key); ++i) {
            if (box_->itemData(i) == key) {
                index = i;
                break;
            }
        }
    }
    const QSignalBlocker block(box_);
    box_->setCurrentIndex(index);
}

QVariant LookupComboBinding::keyValue() const
{
    if (!box_ || box_->currentIndex() < 0)
        return {};
    return box_->currentData();
}
