#include "data/CachedDataset.h"

#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/DatasetObserver.h"
#include "data/DatasetProvider.h"
#include "data/FieldValue.h"
#include "data/MasterDetailLink.h"
#include "data/RowStore.h"
#include "data/RowView.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

// The dataset is a front over three parts: the rows and their change log
// (RowStore), the rows shown with their order, filters and current row
// (RowView), and the link to a master (MasterDetailLink). What is left here
// is what ties them together: fields and their checks, the row being edited,
// reading through the provider, saving the log, and telling observers and
// details.

namespace {

struct RowConstraint {
    std::function<bool(const CachedDataset&)> holds;
    QString message;
};

QString lowered(const QString& s) { return s.toLower(); }

// A limit of a number field as the user writes numbers (Polish format).
QString numberText(const FieldDef& f, double value)
{
    const bool whole = f.type == FieldType::Integer || f.type == FieldType::LargeInt;
    QLocale polish(QLocale::Polish, QLocale::Poland);
    polish.setNumberOptions(QLocale::OmitGroupSeparator);
    return polish.toString(value, 'f', whole ? 0 : 2);
}

} // namespace

class CachedDataset::Private {
public:
    class RowCalc : public CalcRow {
    public:
        RowCalc(Private& d, QVector<QVariant>& values) : d_(d), values_(values) {}
        QVariant value(const QString& field) const override { return values_[d_.indexOf(field)]; }
        void setValue(const QString& field, const QVariant& value) override
        {
            const int i = d_.indexOf(field);
            if (!d_.fields[i].calculated)
                throw DatasetError(QStringLiteral("Pole „%1” nie jest polem wyliczanym.").arg(field));
            values_[i] = toFieldValue(d_.fields[i], value);
        }

    private:
        Private& d_;
        QVector<QVariant>& values_;
    };

    CachedDataset& q;
    QString name;
    DatasetProvider* provider = nullptr;
    QVariantMap params;
    QStringList requiredNames, readOnlyNames, hiddenNames, keyNames, emptyTextNames;
    QHash<QString, QString> captions; // by lowered field name
    QList<FieldDef> calculatedDefs;
    std::function<void(CalcRow&)> onCalcFields;
    std::vector<RowConstraint> constraints;

    bool active = false;
    QList<FieldDef> fields;
    QHash<QString, int> fieldByName;
    RowStore store;
    RowView view{[this](const QString& field) { return indexOf(field); }};

    DatasetState state = DatasetState::Inactive;
    QVector<QVariant> buffer; // values of the row being edited or inserted

    CachedDataset* master = nullptr;
    MasterDetailLink link;
    QList<CachedDataset*> details;

    QList<DatasetObserver*> observers;
    int disabled = 0;
    bool pendingReset = false;

    std::function<void()> beforeDelete, afterPost;
    std::function<void(int)> afterApplyUpdates;
    std::function<void(const ReconcileError&)> onReconcileError;

    Private(CachedDataset& owner, const QString& n) : q(owner), name(n) {}

    int indexOf(const QString& field) const
    {
        const auto it = fieldByName.constFind(lowered(field));
        if (it == fieldByName.constEnd())
            throw DatasetError(QStringLiteral("Zbiór %1 nie ma pola „%2”.").arg(name, field));
        return *it;
    }

    void requireActive() const
    {
        if (!active)
            throw DatasetError(QStringLiteral("Zbiór %1 nie jest otwarty.").arg(name));
    }

    bool editing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }
    StoredRow* current() const { return view.current(); }

    // --- notifications ---------------------------------------------------
    template <typename F> void notify(F f)
    {
        if (disabled > 0) {
            pendingReset = true;
            return;
        }
        const auto copy = observers;
        for (DatasetObserver* o : copy)
            f(o);
    }
    void notifyReset()
    {
        notify([](DatasetObserver* o) { o->datasetReset(); });
        notify([](DatasetObserver* o) { o->currentChanged(); });
        notify([](DatasetObserver* o) { o->stateChanged(); });
        notifyDetails();
    }
    void notifyRow(StoredRow* row)
    {
        const int index = view.indexOf(row);
        if (index < 0)
            return;
        notify([index](DatasetObserver* o) { o->rowChanged(index); });
    }
    void notifyCurrent()
    {
        notify([](DatasetObserver* o) { o->currentChanged(); });
        notifyDetails();
    }
    void notifyState()
    {
        notify([](DatasetObserver* o) { o->stateChanged(); });
    }

    // --- the details -----------------------------------------------------
    // Every change of the master's rows or current row reaches the details
    // through these two: postDetails before it (a detail's edit belongs to
    // the master row it was started on), notifyDetails after it.
    void postDetails()
    {
        for (CachedDataset* detail : details) {
            if (detail->d->active)
                detail->d->checkBrowseMode();
        }
    }
    void notifyDetails()
    {
        // Like bound controls, details stop following while updates are suspended.
        if (disabled > 0) {
            pendingReset = true;
            return;
        }
        for (CachedDataset* detail : details)
            detail->d->followMaster();
    }

    // The master's current value of the linked field; null without a current row.
    QVariant masterValue() const
    {
        if (!master || !master->d->active || master->d->view.isEmpty() || !master->d->current())
            return {};
        return master->value(link.masterField());
    }

    MasterDetailLink::Range masterRange() const
    {
        if (!link.isLinked())
            return {};
        const int i = indexOf(link.detailField());
        return link.range(i, fields[i]);
    }

    // Makes sure the current master value's detail rows are in memory.
    void fetchRange()
    {
        const QVariant key = link.valueToRead();
        if (isNullValue(key))
            return;
        readRange({{link.detailField(), key}});
        link.markRead(key);
    }

    void followMaster()
    {
        if (!active)
            return;
        // A row being edited belongs to the master row it was started on:
        // once that row is no longer current the edit is posted, as a move
        // of the master posts it. Kept in edit, it would stay shown (and be
        // saved) under whatever master row came next, or under none.
        if (editing() && current() && !masterRange().contains(shownValues(current())))
            q.post();
        fetchRange();
        rebuildView(nullptr);
        notifyReset();
    }

    // --- structure -------------------------------------------------------
    void buildFields(const QList<FieldDef>& fromProvider)
    {
        fields = fromProvider;
        const auto flag = [this](const QStringList& names, bool FieldDef::*member) {
            for (const QString& n : names) {
                for (FieldDef& f : fields) {
                    if (f.name.compare(n, Qt::CaseInsensitive) == 0)
                        f.*member = true;
                }
            }
        };
        flag(requiredNames, &FieldDef::required);
        flag(readOnlyNames, &FieldDef::readOnly);
        flag(hiddenNames, &FieldDef::hidden);
        flag(emptyTextNames, &FieldDef::allowsEmptyText);
        for (FieldDef& f : fields)
            f.caption = captions.value(lowered(f.name));
        for (FieldDef calc : calculatedDefs) {
            calc.calculated = true;
            fields << calc;
        }
        fieldByName.clear();
        for (int i = 0; i < fields.size(); ++i)
            fieldByName.insert(lowered(fields[i].name), i);
    }

    void calculate(QVector<QVariant>& values)
    {
        if (!onCalcFields)
            return;
        for (int i = 0; i < fields.size(); ++i) {
            if (fields[i].calculated)
                values[i] = QVariant();
        }
        RowCalc calc(*this, values);
        onCalcFields(calc);
    }

    // A provider's row with the dataset's field types and calculated fields.
    QVector<QVariant> readValues(QVector<QVariant> values)
    {
        values.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields[i].calculated)
                values[i] = toFieldValue(fields[i], values[i]);
        }
        calculate(values);
        return values;
    }

    // --- reading ---------------------------------------------------------
    void readRange(const QVariantMap& extra)
    {
        if (!provider)
            throw DatasetError(QStringLiteral("Zbiór %1 nie ma źródła danych.").arg(name));
        QVariantMap p = params;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            p.insert(it.key(), it.value());
        DatasetProvider::Rows read = provider->read(p);
        if (fields.isEmpty())
            buildFields(read.fields);
        for (auto& values : read.values)
            store.addRead(readValues(std::move(values)));
    }

    void forgetRows()
    {
        store.clear();
        view.clear();
        link.forgetReads();
    }

    void readAll()
    {
        // Details read afresh too, unless they hold unsaved changes.
        for (CachedDataset* detail : details) {
            Private& dd = *detail->d;
            if (dd.active && dd.store.log().empty() && !dd.editing())
                dd.forgetRows();
        }
        forgetRows();
        if (link.isLinked()) {
            // A detail reads its rows per master row, when that row becomes current.
            if (fields.isEmpty()) {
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
    QVector<QVariant> currentKey() const
    {
        QVector<QVariant> key;
        for (const QString& k : keyNames)
            key << (current() ? current()->values[indexOf(k)] : QVariant());
        return key;
    }

    StoredRow* shownRowWithKey(const QVector<QVariant>& key) const
    {
        if (keyNames.isEmpty())
            return nullptr;
        for (StoredRow* r : view.rows()) {
            bool same = true;
            for (int i = 0; i < keyNames.size() && same; ++i)
                same = sameFieldValue(r->values[indexOf(keyNames[i])], key[i]);
            if (same)
                return r;
        }
        return nullptr;
    }

    // Reads every row again; the current row stays current when its key is
    // read again, otherwise the row at `fallback`'s place is.
    void readAgain(int fallback)
    {
        const QVector<QVariant> key = currentKey();
        readAll();
        rebuildView(nullptr);
        if (StoredRow* found = shownRowWithKey(key))
            view.setCurrent(found);
        else
            view.setCurrentNear(fallback);
    }

    // --- the view --------------------------------------------------------
    const QVector<QVariant>& shownValues(const StoredRow* row) const
    {
        return (editing() && row == current()) ? buffer : row->values;
    }

    // Whether a field decides which rows are shown or their order.
    bool shapesView(int field) const
    {
        if (link.isLinked() && field == indexOf(link.detailField()))
            return true;
        return view.shapedBy(fields[field].name);
    }

    // Recomputes the rows shown; the current row (or `keep`) stays current
    // when still shown, otherwise the row at its place or the first.
    void rebuildView(StoredRow* keep)
    {
        const MasterDetailLink::Range range = masterRange();
        view.rebuild(store.rows(), [&range](const StoredRow& row) { return range.contains(row.values); }, keep,
                     editing() ? current() : nullptr);
    }

    void removeRow(StoredRow* row)
    {
        view.forget(row);
        store.remove(row);
    }

    // --- editing ---------------------------------------------------------
    void checkBrowseMode()
    {
        if (editing())
            q.post();
    }

    void startInsert(bool atEnd)
    {
        requireActive();
        checkBrowseMode();
        postDetails();
        StoredRow* row = store.addNew(int(fields.size()), (atEnd || !current()) ? nullptr : current());
        if (link.isLinked()) {
            const int i = indexOf(link.detailField());
            row->values[i] = toFieldValue(fields[i], masterValue());
        }
        view.setCurrent(row);
        buffer = row->values;
        state = DatasetState::Insert;
        calculate(buffer);
        rebuildView(row);
        notifyReset();
    }

    void checkRequired()
    {
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef& f = fields[i];
            if (!f.required || f.calculated)
                continue;
            // A text of blanks only is as empty as none.
            const bool blank = f.type == FieldType::String && !f.allowsEmptyText
                               && buffer[i].toString().trimmed().isEmpty();
            if (isNullValue(buffer[i]) || blank)
                throw DatasetError(QStringLiteral("Pole „%1” musi mieć wartość.").arg(f.displayName()));
        }
        for (const RowConstraint& c : constraints) {
            if (!c.holds(q))
                throw DatasetError(c.message);
        }
    }

    // Whether the row being edited holds values other than those it had.
    bool editChanged() const
    {
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields[i].calculated && !sameFieldValue(current()->values[i], buffer[i]))
                return true;
        }
        return false;
    }

    // --- saving ----------------------------------------------------------
    // The link broke while the save was being committed: nobody knows
    // whether the log was stored. Kept, it could be written a second time;
    // the rows as the database now holds them show what was stored.
    void dropLogAfterLostCommit(ReconcileError& error)
    {
        state = DatasetState::Browse;
        buffer.clear();
        try {
            readAgain(0);
            error.message += QStringLiteral("\nDane odczytano ponownie z bazy: sprawdź, czy są w nich Twoje "
                                            "zmiany, i wprowadź ponownie te, których brak.");
        } catch (const std::exception&) {
            store.clear();
            view.clear();
            error.message += QStringLiteral("\nNie udało się odczytać danych ponownie: otwórz tę stronę "
                                            "jeszcze raz, gdy połączenie z bazą wróci, i sprawdź swoje zmiany.");
        }
        notifyReset();
    }

    // The row of change `changeIndex` is no longer in the database as it was
    // read, so its change can never be written; kept, it would refuse every
    // later save. Only it goes: the rest of the log stays for the next save.
    void dropVanishedRow(int changeIndex)
    {
        if (changeIndex >= int(store.log().size()))
            return;
        StoredRow* gone = store.log()[size_t(changeIndex)];
        if (gone == current() && editing()) {
            state = DatasetState::Browse;
            buffer.clear();
        }
        const int at = view.currentIndex();
        const bool wasCurrent = gone == current();
        removeRow(gone);
        if (wasCurrent) {
            view.setCurrent(nullptr);
            rebuildView(nullptr);
            view.setCurrentNear(at);
        }
        notifyReset();
    }

    // A refused save: the log stays (but for a lost commit or a vanished
    // row), the refusal goes to the handler or is thrown.
    int refused(const DatasetProvider::Refusal& refusal, const std::vector<Change>& changes)
    {
        const int i = std::clamp(refusal.changeIndex, 0, int(changes.size()) - 1);
        ReconcileError error{changes[i].kind, refusal.message, refusal.nativeCode, changes[i].values,
                             refusal.rowNotFound};
        if (refusal.outcomeUnknown)
            dropLogAfterLostCommit(error);
        if (refusal.rowNotFound)
            dropVanishedRow(i);
        if (onReconcileError)
            onReconcileError(error);
        if (afterApplyUpdates)
            afterApplyUpdates(1);
        if (!onReconcileError && refusal.rowNotFound)
            throw RowChangedElsewhere(error.message, refusal.nativeCode);
        if (!onReconcileError)
            throw DatabaseError(error.message, refusal.nativeCode);
        return 1;
    }

    // Saved: the rows keep their values (inserted ones now with their
    // generated keys), the log is empty.
    void saved(const std::vector<Change>& changes)
    {
        store.commit(changes);
        notifyReset();
        if (afterApplyUpdates)
            afterApplyUpdates(0);
    }
};

CachedDataset::CachedDataset(const QString& name) : d(std::make_unique<Private>(*this, name)) {}

CachedDataset::~CachedDataset()
{
    if (d->master)
        d->master->d->details.removeAll(this);
    for (CachedDataset* detail : d->details) {
        detail->d->master = nullptr;
        detail->d->link.unlink();
    }
}

QString CachedDataset::name() const { return d->name; }
void CachedDataset::setProvider(DatasetProvider* provider) { d->provider = provider; }
void CachedDataset::setParam(const QString& name, const QVariant& value) { d->params.insert(name, value); }
QVariant CachedDataset::param(const QString& name) const { return d->params.value(name); }
void CachedDataset::setRequiredFields(const QStringList& names) { d->requiredNames = names; }
void CachedDataset::setReadOnlyFields(const QStringList& names) { d->readOnlyNames = names; }
void CachedDataset::setHiddenFields(const QStringList& names) { d->hiddenNames = names; }
void CachedDataset::setEmptyTextAllowed(const QStringList& names) { d->emptyTextNames = names; }

void CachedDataset::setFieldCaptions(const QHash<QString, QString>& captions)
{
    d->captions.clear();
    for (auto it = captions.begin(); it != captions.end(); ++it)
        d->captions.insert(lowered(it.key()), it.value());
}
void CachedDataset::addCalculatedField(const FieldDef& field) { d->calculatedDefs << field; }
void CachedDataset::setOnCalcFields(std::function<void(CalcRow&)> handler) { d->onCalcFields = std::move(handler); }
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
    d->fieldByName.clear();
    try {
        d->readAll();
    } catch (...) {
        d->store.clear();
        d->fields.clear();
        d->fieldByName.clear();
        throw;
    }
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
    d->checkBrowseMode();
    d->postDetails();
    if (!d->store.log().empty())
        throw DatasetError(QStringLiteral(
            "Nie można odświeżyć danych zbioru %1: są w nim niezapisane zmiany.").arg(d->name));
    d->readAgain(d->view.currentIndex());
    d->notifyReset();
}

const QList<FieldDef>& CachedDataset::fields() const { return d->fields; }
bool CachedDataset::hasField(const QString& name) const { return d->fieldByName.contains(lowered(name)); }
const FieldDef& CachedDataset::field(const QString& name) const { return d->fields[d->indexOf(name)]; }

int CachedDataset::fieldIndex(const QString& name) const
{
    return d->fieldByName.value(lowered(name), -1);
}

int CachedDataset::recordCount() const { return d->view.size(); }
int CachedDataset::currentRow() const { return d->view.currentIndex(); }

void CachedDataset::setCurrentRow(int row)
{
    d->requireActive();
    if (row < 0 || row >= d->view.size())
        return;
    if (d->view.at(row) == d->current())
        return;
    d->postDetails();
    StoredRow* target = d->view.at(row);
    d->checkBrowseMode();
    // Posting may have reordered the rows; the target row is still there.
    if (d->view.contains(target))
        d->view.setCurrent(target);
    d->notifyCurrent();
}

void CachedDataset::first() { setCurrentRow(0); }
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
    const int i = d->indexOf(field);
    const QVariant wanted = toFieldValue(d->fields[i], value);
    for (int r = 0; r < d->view.size(); ++r) {
        if (sameFieldValue(d->shownValues(d->view.at(r))[i], wanted)) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant CachedDataset::value(const QString& field) const
{
    const int i = d->indexOf(field);
    if (!d->current())
        return {};
    return d->shownValues(d->current())[i];
}

QVariant CachedDataset::valueAt(int row, const QString& field) const
{
    const int i = d->indexOf(field);
    if (row < 0 || row >= d->view.size())
        return {};
    return d->shownValues(d->view.at(row))[i];
}

QVariant CachedDataset::oldValue(const QString& field) const
{
    const int i = d->indexOf(field);
    if (!d->current() || d->current()->status == RowStatus::Inserted)
        return {};
    return d->current()->original[i];
}

void CachedDataset::setValue(const QString& field, const QVariant& value)
{
    const int i = d->indexOf(field);
    const FieldDef& f = d->fields[i];
    if (!d->editing())
        throw DatasetError(QStringLiteral("Zbiór %1 nie jest w trybie edycji.").arg(d->name));
    if (f.readOnly || f.calculated)
        throw DatasetError(QStringLiteral("Pola „%1” nie można zmieniać.").arg(f.name));
    const QVariant converted = toFieldValue(f, value);
    if (sameFieldValue(d->buffer[i], converted) && d->buffer[i].typeId() == converted.typeId())
        return;
    // What the column cannot hold is refused here, before the database would.
    if (!isNullValue(converted)) {
        if (f.type == FieldType::String && f.size > 0 && converted.toString().toUcs4().size() > f.size)
            throw DatasetError(QStringLiteral("Tekst w polu „%1” może mieć najwyżej %2 znaków.")
                                   .arg(f.displayName())
                                   .arg(f.size));
        if (f.isNumeric() && ((f.minimum && converted.toDouble() < *f.minimum)
                              || (f.maximum && converted.toDouble() > *f.maximum)))
            throw DatasetError(QStringLiteral("Liczba w polu „%1” musi być od %2 do %3.")
                                   .arg(f.displayName(), numberText(f, f.minimum.value_or(0)),
                                        numberText(f, f.maximum.value_or(0))));
    }
    d->buffer[i] = converted;
    d->calculate(d->buffer);
    d->notifyRow(d->current());
}

DatasetState CachedDataset::state() const { return d->state; }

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
    d->notifyState();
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
    d->state = DatasetState::Browse;
    d->buffer.clear();
    if (reshapes) {
        d->rebuildView(row);
        d->notifyReset();
    } else {
        // Order and membership of the shown rows stay as they are: no new
        // sort of every row and no reset of the grids on each move.
        d->notifyRow(row);
        d->notifyState();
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
    d->state = DatasetState::Browse;
    d->buffer.clear();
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
    if (d->state == DatasetState::Edit) {
        // Dropped without telling the views: a view answering the reverted
        // values could put the doomed row back into edit mode, and its values
        // would then be shown, and posted, as those of the next row.
        d->state = DatasetState::Browse;
        d->buffer.clear();
    }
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
    d->state = DatasetState::Browse;
    d->buffer.clear();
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

int CachedDataset::applyUpdates(int maxErrors)
{
    Q_UNUSED(maxErrors); // every save is all or nothing: the first refusal ends it
    d->requireActive();
    d->checkBrowseMode();
    if (d->store.log().empty()) {
        if (d->afterApplyUpdates)
            d->afterApplyUpdates(0);
        return 0;
    }
    if (!d->provider)
        throw DatasetError(QStringLiteral("Zbiór %1 nie ma źródła danych.").arg(d->name));
    std::vector<Change> changes = d->store.changes();
    try {
        d->provider->apply(d->fields, changes);
    } catch (const DatasetProvider::Refusal& refusal) {
        return d->refused(refusal, changes);
    }
    d->saved(changes);
    return 0;
}

void CachedDataset::cancelUpdates()
{
    cancel();
    for (StoredRow* row : d->store.log()) {
        if (row->status == RowStatus::Inserted)
            d->view.forget(row);
    }
    d->store.revertAll();
    d->rebuildView(nullptr);
    d->notifyReset();
}

void CachedDataset::addIndex(const DatasetIndex& index)
{
    d->requireActive();
    for (const QString& f : index.fields)
        d->indexOf(f); // an unknown field fails here, before anything changes
    if (index.fields.isEmpty())
        throw DatasetError(QStringLiteral("Indeks %1 nie ma pól.").arg(index.name));
    deleteIndex(index.name);
    d->view.addIndex(index);
}

void CachedDataset::deleteIndex(const QString& name)
{
    if (d->view.hasIndex(name) && d->view.indexName() == name)
        d->postDetails();
    if (d->view.removeIndex(name)) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

void CachedDataset::setIndexName(const QString& name)
{
    if (!name.isEmpty() && name != QLatin1String("DEFAULT_ORDER") && !d->view.hasIndex(name))
        throw DatasetError(QStringLiteral("Zbiór %1 nie ma indeksu %2.").arg(d->name, name));
    d->checkBrowseMode();
    d->postDetails();
    d->view.setIndexName(name == QLatin1String("DEFAULT_ORDER") ? QString() : name);
    d->rebuildView(nullptr);
    d->notifyReset();
}

QString CachedDataset::indexName() const { return d->view.indexName(); }
QStringList CachedDataset::indexNames() const { return d->view.indexNames(); }

void CachedDataset::setIndexFieldNames(const QStringList& fields)
{
    if (d->active)
        d->postDetails();
    d->view.setIndexFieldNames(fields);
    if (d->active) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

void CachedDataset::setFilter(const QString& text)
{
    DatasetFilter parsed = DatasetFilter::parse(text);
    if (d->active) {
        for (const QString& f : parsed.fieldNames())
            d->indexOf(f);
    }
    d->view.setFilter(text, std::move(parsed));
    if (d->active && d->view.filtered()) {
        d->checkBrowseMode();
        d->postDetails();
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

QString CachedDataset::filter() const { return d->view.filterText(); }

void CachedDataset::setFiltered(bool on)
{
    if (d->view.filtered() == on)
        return;
    if (d->active) {
        d->checkBrowseMode();
        d->postDetails();
    }
    d->view.setFiltered(on);
    if (d->active) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

bool CachedDataset::filtered() const { return d->view.filtered(); }

void CachedDataset::setRowFilter(std::function<bool(const RowValues&)> matches)
{
    if (d->active) {
        d->checkBrowseMode();
        d->postDetails();
    }
    d->view.setRowFilter(std::move(matches));
    if (d->active) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

bool CachedDataset::hasRowFilter() const { return d->view.hasRowFilter(); }

void CachedDataset::setMasterSource(CachedDataset* master, const QString& masterField, const QString& detailField)
{
    if (d->master)
        d->master->d->details.removeAll(this);
    d->master = master;
    if (master) {
        d->link.link(masterField, detailField, [this] { return d->masterValue(); });
        master->d->details << this;
    } else {
        d->link.unlink();
    }
}

void CachedDataset::addObserver(DatasetObserver* observer)
{
    if (!d->observers.contains(observer))
        d->observers << observer;
}

void CachedDataset::removeObserver(DatasetObserver* observer) { d->observers.removeAll(observer); }

void CachedDataset::disableControls() { ++d->disabled; }

void CachedDataset::enableControls()
{
    if (d->disabled == 0)
        return;
    if (--d->disabled == 0 && d->pendingReset) {
        d->pendingReset = false;
        d->notifyReset();
    }
}

bool CachedDataset::controlsDisabled() const { return d->disabled > 0; }

void CachedDataset::recalculate()
{
    for (const auto& row : d->store.rows())
        d->calculate(row->values);
    if (d->editing())
        d->calculate(d->buffer);
    d->notifyReset();
}

void CachedDataset::setBeforeDelete(std::function<void()> handler) { d->beforeDelete = std::move(handler); }
void CachedDataset::setAfterPost(std::function<void()> handler) { d->afterPost = std::move(handler); }
void CachedDataset::setAfterApplyUpdates(std::function<void(int)> handler) { d->afterApplyUpdates = std::move(handler); }

void CachedDataset::setOnReconcileError(std::function<void(const ReconcileError&)> handler)
{
    d->onReconcileError = std::move(handler);
}
