// The row being edited or inserted: putting values into it, posting it
// into the change log, cancelling it, deleting and reverting rows.
#include "data/CachedDataset.h"

#include "data/CachedDatasetPrivate.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"

void CachedDataset::Private::checkBrowseMode()
{
    if (editing())
        q.post();
}

void CachedDataset::Private::startInsert(bool atEnd)
{
    requireActive();
    checkBrowseMode();
    postDetails();
    StoredRow* row = store.addNew(fields.size(), (atEnd || !current()) ? nullptr : current());
    if (link.isLinked()) {
        const int i = fields.indexOf(link.detailField());
        row->values[i] = toFieldValue(fields.at(i), masterValue());
    }
    view.setCurrent(row);
    buffer = row->values;
    state = DatasetState::Insert;
    fields.calculate(buffer);
    rebuildView(row);
    notifyReset();
}

void CachedDataset::Private::checkRequired() const
{
    fields.checkRequired(buffer);
    for (const RowConstraint& c : constraints) {
        if (!c.holds(q))
            throw DatasetError(c.message);
    }
}

// Whether the row being edited holds values other than those it had.
bool CachedDataset::Private::editChanged() const { return fields.differ(current()->values, buffer); }

void CachedDataset::Private::removeRow(StoredRow* row)
{
    view.forget(row);
    store.remove(row);
}

void CachedDataset::setValue(const QString& field, const QVariant& value)
{
    const int i = d->fields.indexOf(field);
    if (!d->editing())
        throw DatasetError(QStringLiteral("Zbiór %1 nie jest w trybie edycji.").arg(d->name));
    const QVariant converted = d->fields.typed(i, value);
    if (sameFieldValue(d->buffer[i], converted) && d->buffer[i].typeId() == converted.typeId())
        return;
    d->fields.checkFits(i, converted);
    d->buffer[i] = converted;
    d->fields.calculate(d->buffer);
    d->notifyRow(d->current());
}

void CachedDataset::edit()
{
    d->requireActive();
    if (d->editing())
        return;
    if (!d->current()) {
        // Editing an empty dataset starts a new row, as bound controls expect.
        append();
        return;
    }
    d->buffer = d->current()->values;
    d->state = DatasetState::Edit;
    d->observers.stateChanged();
}

void CachedDataset::insert() { d->startInsert(false); }
void CachedDataset::append() { d->startInsert(true); }

void CachedDataset::post()
{
    if (!d->editing())
        return;
    StoredRow* row = d->current();
    const bool inserting = d->state == DatasetState::Insert;
    // A row left as it was read is not checked: a stored row that breaks a
    // rule (an empty code of old) must not trap the user who only looks at it.
    const bool changed = d->editChanged();
    if (inserting || changed)
        d->checkRequired();
    bool reshapes = inserting;
    for (int i = 0; i < d->fields.size() && !reshapes; ++i)
        reshapes = !sameFieldValue(row->values[i], d->buffer[i]) && d->shapesView(i);
    row->values = d->buffer;
    if (inserting)
        d->store.logInsert(row);
    else if (changed)
        d->store.logEdit(row);
    d->dropEdit();
    if (reshapes) {
        d->rebuildView(row);
        d->notifyReset();
    } else {
        // Order and membership of the shown rows stay as they are: no new
        // sort of every row and no reset of the grids on each move.
        d->notifyRow(row);
        d->observers.stateChanged();
    }
    if (d->afterPost)
        d->afterPost();
}

void CachedDataset::cancel()
{
    if (!d->editing())
        return;
    StoredRow* row = d->current();
    const bool inserting = d->state == DatasetState::Insert;
    d->dropEdit();
    if (inserting) {
        const int at = d->view.currentIndex();
        d->removeRow(row);
        d->view.setCurrentNear(at);
        d->rebuildView(d->current());
    }
    d->notifyReset();
}

bool CachedDataset::deleteRecord()
{
    d->requireActive();
    if (d->state == DatasetState::Insert) {
        cancel();
        return true;
    }
    if (!d->current())
        throw DatasetError(QStringLiteral("Zbiór %1 jest pusty: nie ma czego usunąć.").arg(d->name));
    if (d->beforeDelete) {
        try {
            d->beforeDelete();
        } catch (const SilentAbort&) {
            return false;
        }
    }
    // A pending edit is dropped without telling the views: a view answering
    // the reverted values could put the doomed row back into edit mode, and
    // its values would then be shown, and posted, as those of the next row.
    if (d->state == DatasetState::Edit)
        d->dropEdit();
    StoredRow* row = d->current();
    const int at = d->view.currentIndex();
    d->view.forget(row);
    d->store.markDeleted(row);
    d->view.setCurrent(nullptr);
    d->rebuildView(nullptr);
    d->view.setCurrentNear(at);
    d->notifyReset();
    return true;
}

void CachedDataset::revertRecord()
{
    d->requireActive();
    if (d->state == DatasetState::Insert) {
        cancel();
        return;
    }
    d->dropEdit();
    StoredRow* row = d->current();
    if (row && row->status == RowStatus::Inserted) {
        const int at = d->view.currentIndex();
        d->removeRow(row);
        d->view.setCurrent(nullptr);
        d->rebuildView(nullptr);
        d->view.setCurrentNear(at);
    } else if (row && row->status == RowStatus::Modified) {
        d->store.revert(row);
        d->rebuildView(row);
    }
    d->notifyReset();
}

int CachedDataset::changeCount() const { return int(d->store.log().size()); }

int CachedDataset::pendingRowCount() const
{
    if (!d->active)
        return 0;
    const int rows = int(d->store.log().size());
    const bool inLog = d->current() && d->store.inLog(d->current());
    if (d->state == DatasetState::Insert && !inLog)
        return rows + 1;
    if (d->state == DatasetState::Edit && d->current() && !inLog && d->editChanged())
        return rows + 1;
    return rows;
}

bool CachedDataset::hasPendingChanges() const
{
    if (!d->active)
        return false;
    if (!d->store.log().empty() || d->state == DatasetState::Insert)
        return true;
    if (d->state != DatasetState::Edit || !d->current())
        return false;
    return d->editChanged();
}

void CachedDataset::recalculate()
{
    for (const auto& row : d->store.rows())
        d->fields.calculate(row->values);
    if (d->editing())
        d->fields.calculate(d->buffer);
    d->notifyReset();
}
