#include "common/EditBinding.h"

#include "common/LengthLimit.h"

#include "data/CachedDataset.h"
#include "data/DataSource.h"
#include "data/DatasetError.h"
#include "data/FieldText.h"
#include "data/FieldValue.h"

#include <QLineEdit>

EditBinding::EditBinding(DataSource& source, const QString& field, QLineEdit* edit)
    : QObject(edit), source_(source), field_(field), edit_(edit)
{
    const auto showAfresh = [this] {
        unstored_ = false;
        typing_ = false;
        show();
    };
    connect(&source_, &DataSource::reset, this, showAfresh);
    connect(&source_, &DataSource::currentChanged, this, showAfresh);
    connect(&source_, &DataSource::rowChanged, this, [this](int row) {
        if (row != source_.dataset().currentRow())
            return;
        // A text the user typed that is no value of the field stays in the
        // edit while other fields of the row change; only a new value of
        // this field replaces it.
        if (unstored_ && sameFieldValue(source_.dataset().value(field_), valueWhenRefused_))
            return;
        unstored_ = false;
        show();
    });
    connect(edit_, &QLineEdit::textEdited, this, [this] {
        if (!typing_) {
            typing_ = true;
            const CachedDataset& ds = source_.dataset();
            valueBeforeTyping_ = ds.isActive() && ds.hasField(field_) ? ds.value(field_) : QVariant();
        }
        store(false);
    });
    connect(edit_, &QLineEdit::editingFinished, this, [this] {
        if (store(true))
            typing_ = false;
    });
    show();
}

void EditBinding::show()
{
    if (storing_ || !edit_)
        return;
    const CachedDataset& ds = source_.dataset();
    const bool ready = ds.isActive() && ds.hasField(field_);
    const QString text = ready ? fieldText(ds.field(field_), ds.value(field_)) : QString();
    // Setting the text already shown would move the cursor and count as no change.
    if (edit_->text() != text) {
        typing_ = false;
        edit_->setText(text);
    }
    edit_->setReadOnly(displayOnly_ || (ready && ds.field(field_).readOnly));
    // No more characters than the column holds can be typed or pasted.
    if (ready && ds.field(field_).type == FieldType::String && ds.field(field_).size > 0)
        LengthLimit::apply(edit_, ds.field(field_).size);
}

bool EditBinding::updateRecord() { return store(true); }

void EditBinding::setDisplayOnly(bool on)
{
    displayOnly_ = on;
    show();
}

bool EditBinding::store(bool report)
{
    CachedDataset& ds = source_.dataset();
    if (!edit_ || displayOnly_ || !ds.isActive() || !ds.hasField(field_) || ds.field(field_).readOnly)
        return true;
    storing_ = true;
    bool ok = true;
    try {
        const QVariant value = fieldValueFromText(ds.field(field_), edit_->text());
        if (ds.state() == DatasetState::Browse) {
            if (!edit_->isModified())
                ok = true;
            else
                source_.edit();
        }
        if (ds.state() != DatasetState::Browse)
            ds.setValue(field_, value);
        unstored_ = false;
    } catch (const DatasetError& e) {
        ok = false;
        // Typing "1.5" stored the "1" on the way: a refused text leaves the
        // field as it was before the user began typing, never a part of it.
        if (typing_ && ds.state() != DatasetState::Browse && !sameFieldValue(ds.value(field_), valueBeforeTyping_)) {
            try {
                ds.setValue(field_, valueBeforeTyping_);
            } catch (const DatasetError&) {
                // that value was the row's own: it cannot be refused now
            }
        }
        unstored_ = true;
        valueWhenRefused_ = ds.value(field_);
        if (report && onError_)
            onError_(e.message());
    }
    storing_ = false;
    return ok;
}
