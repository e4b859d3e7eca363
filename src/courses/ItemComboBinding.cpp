/*
 * Keeps a combo box and one field of the current row in step. Signals of the data source lead to
 * show(), which selects the item equal to the field's text; an item the user picks is written back
 * into the field.
 */
#include "courses/ItemComboBinding.h"

#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/FieldText.h"

#include <QComboBox>
#include <QSignalBlocker>

ItemComboBinding::ItemComboBinding(DataSource& source, const QString& field, QComboBox* box)
    : QObject(box), source_(source), field_(field), box_(box)
{
    connect(&source_, &DataSource::reset, this, &ItemComboBinding::show);
    connect(&source_, &DataSource::currentChanged, this, &ItemComboBinding::show);
    connect(&source_, &DataSource::rowChanged, this, [this](int row) {
        if (row == source_.dataset().currentRow())
            show();
    });
    connect(box_, &QComboBox::activated, this, [this](int index) {
        CachedDataset& ds = source_.dataset();
        if (!ds.isActive() || !ds.hasField(field_) || index < 0)
            return;
        // Signals raised while the value is written would lead back into show(); storing_ makes it
        // return at once until the value is in.
        storing_ = true;
        source_.edit();
        ds.setValue(field_, box_->itemText(index));
        storing_ = false;
    });
    show();
}

void ItemComboBinding::show()
{
    if (storing_ || !box_)
        return;
    const CachedDataset& ds = source_.dataset();
    const bool ready = ds.isActive() && ds.hasField(field_);
    const QString text = ready ? fieldText(ds.field(field_), ds.value(field_)) : QString();
    // Selecting an item from code must not reach listeners of the box as a change.
    const QSignalBlocker block(box_);
    box_->setCurrentIndex(text.isEmpty() ? -1 : box_->findText(text));
}
