/*
 * Opens, reads, moves through and closes a dataset. Rows from the source go into the store, the
 * view is rebuilt from the store, and only then are observers told, with detail datasets following
 * last and reading rows for the new master value. Values shown come from the edit buffer for the
 * row being edited and from the stored row otherwise. Steps that move or reread first post pending
 * edits, so a failing post stops them before the rows change.
 */
#include "data/CachedDataset.h"

#include "data/CachedDatasetPrivate.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"

// The dataset is a front over its parts: the fields and their checks
// (DatasetFields), where rows come from (DatasetSource), the rows and their
// change log (RowStore), the rows shown with their order, filters and current
// row (RowView), the link to a master (MasterDetailLink) and the views told
// of changes (DatasetObservers). This file opens and reads, moves, gives
// values and tells; editing, saving and the shape of the rows shown have
// files of their own.

void CachedDataset::Private::requireActive() const
{
    if (!active)
        throw DatasetError(QStringLiteral("Zbiór %1 nie jest otwarty.").arg(name));
}

// --- telling observers and details -----------------------------------------

void CachedDataset::Private::notifyReset()
{
    // A detail's followMaster ends in its own notifyReset, so one reset travels down a whole chain
    // of masters and details.
    observers.reset();
    notifyDetails();
}

void CachedDataset::Private::notifyRow(StoredRow* row)
{
    const int index = view.indexOf(row);
    if (index < 0)
        return;
    observers.rowChanged(index);
}

void CachedDataset::Private::notifyCurrent()
{
    observers.currentChanged();
    notifyDetails();
}

// --- reading ---------------------------------------------------------------

void CachedDataset::Private::readRange(const QVariantMap& extra)
{
    DatasetProvider::Rows read = source.read(extra);
    // Fields are built by the first read after open() cleared them; later ranges of a linked
    // detail reuse them and add their rows to those already stored.
    if (fields.isEmpty())
        fields.build(read.fields);
    for (auto& values : read.values)
        store.addRead(fields.readRow(std::move(values)));
}

void CachedDataset::Private::forgetRows()
{
    store.clear();
    view.clear();
    // The marks of master values already read must go together with the rows, or fetchRange could
    // take a dropped range for one still in memory.
    link.forgetReads();
}

void CachedDataset::Private::readAll()
{
    // Details read afresh too, unless they hold unsaved changes.
    for (CachedDataset* detail : details) {
        // A detail emptied here is filled again when the caller's notifyReset reaches its
        // followMaster.
        Private& dd = *detail->d;
        if (dd.active && dd.store.log().empty() && !dd.editing())
            dd.forgetRows();
    }
    forgetRows();
    if (link.isLinked()) {
        // A detail reads its rows per master row, when that row becomes current.
        if (fields.isEmpty()) {
            // Without a current master row fetchRange reads nothing, yet masterRange needs the
            // detail field to exist. This read with a null key is made for its field list;
            // whatever rows it brings are dropped and the key is not marked as read.
            QVariantMap none{{link.detailField(), QVariant()}};
            readRange(none);
            store.clear();
        }
        fetchRange();
    } else {
        readRange({});
    }
}

// The key of the current row, to find it again after a new read.
QVector<QVariant> CachedDataset::Private::currentKey() const
{
    QVector<QVariant> key;
    // Without a current row the key still gets one null per key name, so shownRowWithKey can index
    // it by the same positions.
    for (const QString& k : keyNames)
        key << (current() ? current()->values[fields.indexOf(k)] : QVariant());
    return key;
}

StoredRow* CachedDataset::Private::shownRowWithKey(const QVector<QVariant>& key) const
{
    // With no key names the comparison loop would not run and `same` would stay true, making the
    // first row shown a false match.
    if (keyNames.isEmpty())
        return nullptr;
    for (StoredRow* r : view.rows()) {
        bool same = true;
        for (int i = 0; i < keyNames.size() && same; ++i)
            same = sameFieldValue(r->values[fields.indexOf(keyNames[i])], key[i]);
        if (same)
            return r;
    }
    return nullptr;
}

void CachedDataset::Private::readAgain(int fallback)
{
    // The key has to be copied before readAll, which drops the row it comes from. With key 7 at
    // place 2, the current row becomes wherever 7 now stands, or the row near place 2 if 7 is no
    // longer shown. Telling observers is left to the caller.
    const QVector<QVariant> key = currentKey();
    readAll();
    rebuildView(nullptr);
    if (StoredRow* found = shownRowWithKey(key))
        view.setCurrent(found);
    else
        view.setCurrentNear(fallback);
}

// --- the front -------------------------------------------------------------

CachedDataset::CachedDataset(const QString& name) : d(std::make_unique<Private>(*this, name)) {}

CachedDataset::~CachedDataset()
{
    // Master and details hold plain pointers to each other, so both directions are cut here; a
    // detail outliving its master keeps its rows but is no longer linked.
    if (d->master)
        d->master->d->details.removeAll(this);
    for (CachedDataset* detail : d->details) {
        detail->d->master = nullptr;
        detail->d->link.unlink();
    }
}

QString CachedDataset::name() const { return d->name; }
void CachedDataset::setProvider(DatasetProvider* provider) { d->source.setProvider(provider); }
void CachedDataset::setParam(const QString& name, const QVariant& value) { d->source.setParam(name, value); }
QVariant CachedDataset::param(const QString& name) const { return d->source.param(name); }
void CachedDataset::setRequiredFields(const QStringList& names) { d->fields.setRequired(names); }
void CachedDataset::setReadOnlyFields(const QStringList& names) { d->fields.setReadOnly(names); }
void CachedDataset::setHiddenFields(const QStringList& names) { d->fields.setHidden(names); }
void CachedDataset::setEmptyTextAllowed(const QStringList& names) { d->fields.setEmptyTextAllowed(names); }
void CachedDataset::setFieldCaptions(const QHash<QString, QString>& captions) { d->fields.setCaptions(captions); }
void CachedDataset::addCalculatedField(const FieldDef& field) { d->fields.addCalculated(field); }
void CachedDataset::setOnCalcFields(std::function<void(CalcRow&)> handler)
{
    d->fields.setOnCalcFields(std::move(handler));
}
void CachedDataset::setKeyFields(const QStringList& names) { d->keyNames = names; }

void CachedDataset::addRowConstraint(std::function<bool(const CachedDataset&)> holds, const QString& message)
{
    d->constraints.push_back({std::move(holds), message});
}

void CachedDataset::open()
{
    if (d->active)
        return;
    d->fields.clear();
    try {
        d->readAll();
    } catch (...) {
        d->store.clear();
        d->fields.clear();
        throw;
    }
    // Set after the read, so a failed open stays inactive, and before notifyReset, because
    // masterValue gives details null while their master is inactive.
    d->active = true;
    d->state = DatasetState::Browse;
    d->rebuildView(nullptr);
    d->view.setCurrentNear(0);
    d->notifyReset();
}

void CachedDataset::close()
{
    if (!d->active)
        return;
    // Nothing is posted or asked: a pending edit and the change log are lost, so callers check
    // hasPendingChanges first. The field list stays until the next open.
    d->active = false;
    d->state = DatasetState::Inactive;
    d->forgetRows();
    d->buffer.clear();
    d->view.clearIndexes();
    d->notifyReset();
}

bool CachedDataset::isActive() const { return d->active; }

void CachedDataset::refresh()
{
    d->requireActive();
    // Posting comes before the log check: a changed edit or a new row lands in the log and the
    // refresh is refused, while an untouched edit just ends.
    d->checkBrowseMode();
    d->postDetails();
    if (!d->store.log().empty())
        throw DatasetError(QStringLiteral(
            "Nie można odświeżyć danych zbioru %1: są w nim niezapisane zmiany.").arg(d->name));
    d->readAgain(d->view.currentIndex());
    d->notifyReset();
}

const QList<FieldDef>& CachedDataset::fields() const { return d->fields.list(); }
// find gives a negative index for an unknown name where indexOf throws, so a field that may be
// missing is asked for here or through fieldIndex, not field().
bool CachedDataset::hasField(const QString& name) const { return d->fields.find(name) >= 0; }
const FieldDef& CachedDataset::field(const QString& name) const { return d->fields.at(d->fields.indexOf(name)); }
int CachedDataset::fieldIndex(const QString& name) const { return d->fields.find(name); }

int CachedDataset::recordCount() const { return d->view.size(); }
int CachedDataset::currentRow() const { return d->view.currentIndex(); }

void CachedDataset::setCurrentRow(int row)
{
    d->requireActive();
    if (row < 0 || row >= d->view.size())
        return;
    // Choosing the row already current leaves its edit open.
    if (d->view.at(row) == d->current())
        return;
    d->postDetails();
    // Held by pointer because the post below can shift indexes: going from row 1 to 3, if row 1 is
    // sorted to the end, the target is then at 2.
    StoredRow* target = d->view.at(row);
    d->checkBrowseMode();
    // Posting may have reordered the rows; the target row is still there.
    if (d->view.contains(target))
        d->view.setCurrent(target);
    d->notifyCurrent();
}

void CachedDataset::first() { setCurrentRow(0); }
// On an empty dataset this passes -1, which setCurrentRow ignores.
void CachedDataset::last() { setCurrentRow(recordCount() - 1); }

bool CachedDataset::next()
{
    const int row = currentRow();
    if (row < 0 || row + 1 >= recordCount())
        return false;
    setCurrentRow(row + 1);
    return true;
}

bool CachedDataset::prior()
{
    const int row = currentRow();
    if (row <= 0)
        return false;
    setCurrentRow(row - 1);
    return true;
}

bool CachedDataset::locate(const QString& field, const QVariant& value)
{
    d->requireActive();
    const int i = d->fields.indexOf(field);
    // Searches the rows shown, in their order, so filtered rows are not found; without a match the
    // current row and its edit stay as they were.
    const QVariant wanted = toFieldValue(d->fields.at(i), value);
    for (int r = 0; r < d->view.size(); ++r) {
        if (sameFieldValue(d->shownValues(d->view.at(r))[i], wanted)) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

// During an edit this reads the buffer, which lets row constraints judge the new values before
// post() stores them.
QVariant CachedDataset::value(const QString& field) const
{
    const int i = d->fields.indexOf(field);
    if (!d->current())
        return {};
    return d->shownValues(d->current())[i];
}

QVariant CachedDataset::valueAt(int row, const QString& field) const
{
    const int i = d->fields.indexOf(field);
    if (row < 0 || row >= d->view.size())
        return {};
    return d->shownValues(d->view.at(row))[i];
}

QVariant CachedDataset::oldValue(const QString& field) const
{
    const int i = d->fields.indexOf(field);
    if (!d->current() || d->current()->status == RowStatus::Inserted)
        return {};
    return d->current()->original[i];
}

DatasetState CachedDataset::state() const { return d->state; }

void CachedDataset::addObserver(DatasetObserver* observer) { d->observers.add(observer); }
void CachedDataset::removeObserver(DatasetObserver* observer) { d->observers.remove(observer); }
void CachedDataset::disableControls() { d->observers.suspend(); }

void CachedDataset::enableControls()
{
    // Details stood still during the suspension too; this reset makes them catch up.
    if (d->observers.resume())
        d->notifyReset();
}

bool CachedDataset::controlsDisabled() const { return d->observers.suspended(); }

// The handler vetoes a deletion by throwing SilentAbort; other exceptions pass through
// deleteRecord.
void CachedDataset::setBeforeDelete(std::function<void()> handler) { d->beforeDelete = std::move(handler); }
void CachedDataset::setAfterPost(std::function<void()> handler) { d->afterPost = std::move(handler); }
// Gets 0 after a save, also when the log was empty, and 1 after a refusal.
void CachedDataset::setAfterApplyUpdates(std::function<void(int)> handler) { d->afterApplyUpdates = std::move(handler); }

void CachedDataset::setOnReconcileError(std::function<void(const ReconcileError&)> handler)
{
    d->onReconcileError = std::move(handler);
}
