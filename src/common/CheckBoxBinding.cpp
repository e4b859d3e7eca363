/*
 * Keeps a check box and a numeric field of the current row in step. Dataset signals lead to
 * show(), which copies field to box; a click takes the opposite path, and storing_ keeps the
 * signals it causes from running show() halfway.
 */
#include "common/CheckBoxBinding.h"

#include "data/CachedDataset.h"
#include "data/DataSource.h"

#include <QCheckBox>
#include <QSignalBlocker>

CheckBoxBinding::CheckBoxBinding(DataSource& source, const QString& field, QCheckBox* box)
    : QObject(box), source_(source), field_(field), box_(box)
{
    connect(&source_, &DataSource::reset, this, &CheckBoxBinding::show);
    connect(&source_, &DataSource::currentChanged, this, &CheckBoxBinding::show);
    connect(&source_, &DataSource::rowChanged, this, [this](int row) {
        if (row == source_.dataset().currentRow())
            show();
    });
    // Only a user's click changes the field; showing a row does not.
    connect(box_, &QCheckBox::clicked, this, [this](bool checked) {
        CachedDataset& ds = source_.dataset();
        if (!ds.isActive() || !ds.hasField(field_))
            return;
        storing_ = true;
        source_.edit();
        ds.setValue(field_, checked ? 1 : 0);
        storing_ = false;
        Q_EMIT tickChanged(true);
    });
    show();
}

void CheckBoxBinding::show()
{
    if (storing_ || !box_)
        return;
    const CachedDataset& ds = source_.dataset();
    // Exactly 1 counts as ticked: 0, 2 and null (which converts to 0) all show an empty box, as
    // does a closed dataset or an absent field.
    const bool ticked = ds.isActive() && ds.hasField(field_) && ds.value(field_).toDouble() == 1.0;
    if (box_->isChecked() == ticked)
        return;
    {
        const QSignalBlocker block(box_);
        box_->setChecked(ticked);
    }
    Q_EMIT tickChanged(false);
}
