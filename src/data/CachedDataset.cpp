#include "data/CachedDataset.h"

#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/DatasetFilter.h"
#include "data/DatasetObserver.h"
#include "data/DatasetProvider.h"
#include "data/FieldValue.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <optional>

namespace {

enum class RowStatus { Unmodified, Inserted, Modified, Deleted };

struct Row {
    QVector<QVariant> values;
    QVector<QVariant> original;
    RowStatus status = RowStatus::Unmodified;
    quint64 order = 0; // position in the default order
};

struct RowConstraint {
    std::function<bool(const CachedDataset&)> holds;
    QString message;
};

int compareValues(const QVariant& a, const QVariant& b, const QCollator* collator)
{
    const bool aNull = isNullValue(a), bNull = isNullValue(b);
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return collator->compare(a.toString(), b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    return 0;
}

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
    std::vector<std::unique_ptr<Row>> rows; // storage in default order
    std::vector<Row*> view;                 // rows shown, in the current order
    std::vector<Row*> log;                  // changed rows in the order they changed
    Row* current = nullptr;
    quint64 nextOrder = 0;

    DatasetState state = DatasetState::Inactive;
    QVector<QVariant> buffer; // values of the row being edited or inserted

    QList<DatasetIndex> indexes;
    QString indexName;
    QStringList indexFieldNames;
    QString filterText;
    DatasetFilter filter;
    bool filtered = false;
    std::function<bool(const RowValues&)> rowFilter;

    CachedDataset* master = nullptr;
    QString masterField, detailField;
    QList<CachedDataset*> details;
    QSet<QString> fetchedRanges; // master values whose detail rows were read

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
    void notifyRow(Row* row)
    {
        const auto it = std::find(view.begin(), view.end(), row);
        if (it == view.end())
            return;
        const int index = int(it - view.begin());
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

    std::unique_ptr<Row> makeRow(QVector<QVariant> providerValues)
    {
        auto row = std::make_unique<Row>();
        row->values = std::move(providerValues);
        row->values.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i) {
            if (!fields[i].calculated)
                row->values[i] = toFieldValue(fields[i], row->values[i]);
        }
        calculate(row->values);
        row->original = row->values;
        row->order = nextOrder++;
        return row;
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
            rows.push_back(makeRow(std::move(values)));
    }

    QVariant masterValue() const
    {
        if (!master || !master->d->active || master->d->view.empty() || !master->d->current)
            return {};
        return master->value(masterField);
    }

    static QString rangeKey(const QVariant& v) { return isNullValue(v) ? QString() : v.toString(); }

    // Makes sure the current master value's detail rows are in memory.
    void fetchRange()
    {
        const QVariant key = masterValue();
        if (isNullValue(key) || fetchedRanges.contains(rangeKey(key)))
            return;
        readRange({{detailField, key}});
        fetchedRanges.insert(rangeKey(key));
    }

    // Whether a row belongs to the master's current row (never, without one).
    bool inMasterRange(const Row* row) const
    {
        const Visibility v = visibility();
        return !v.noMaster && sameFieldValue(shownValues(row)[v.detailIndex], v.key);
    }

    void followMaster()
    {
        if (!active)
            return;
        // A row being edited belongs to the master row it was started on:
        // once that row is no longer current the edit is posted, as a move
        // of the master posts it. Kept in edit, it would stay shown (and be
        // saved) under whatever master row came next, or under none.
        if (editing() && current && !inMasterRange(current))
            q.post();
        fetchRange();
        rebuildView(nullptr);
        notifyReset();
    }

    void readAll()
    {
        // Details read afresh too, unless they hold unsaved changes.
        for (CachedDataset* detail : details) {
            Private& dd = *detail->d;
            if (dd.active && dd.log.empty() && !dd.editing()) {
                dd.rows.clear();
                dd.view.clear();
                dd.current = nullptr;
                dd.fetchedRanges.clear();
            }
        }
        rows.clear();
        view.clear();
        log.clear();
        current = nullptr;
        fetchedRanges.clear();
        if (master) {
            // A detail reads its rows per master row, when that row becomes current.
            if (fields.isEmpty()) {
                QVariantMap none{{detailField, QVariant()}};
                readRange(none);
                rows.clear();
            }
            fetchRange();
        } else {
            readRange({});
        }
    }

    // --- the view --------------------------------------------------------
    const DatasetIndex* currentIndex() const
    {
        for (const DatasetIndex& i : indexes) {
            if (i.name == indexName)
                return &i;
        }
        return nullptr;
    }

    // What decides whether a row is shown, worked out once for a pass over
    // every row (a detail keeps the rows of every master row it has seen).
    struct Visibility {
        int detailIndex = -1;
        QVariant key;
        bool noMaster = false;
    };
    Visibility visibility() const
    {
        Visibility v;
        if (master) {
            const QVariant key = masterValue();
            v.noMaster = isNullValue(key);
            v.detailIndex = indexOf(detailField);
            if (!v.noMaster)
                v.key = toFieldValue(fields[v.detailIndex], key);
        }
        return v;
    }

    bool visible(const Row* row, const Visibility& v) const
    {
        if (row->status == RowStatus::Deleted)
            return false;
        if (master && (v.noMaster || !sameFieldValue(row->values[v.detailIndex], v.key)))
            return false;
        const RowValues valueOf = [&](const QString& f) { return row->values[indexOf(f)]; };
        if (filtered && !filter.isEmpty() && !filter.matches(valueOf))
            return false;
        return !rowFilter || rowFilter(valueOf);
    }

    const QVector<QVariant>& shownValues(const Row* row) const
    {
        return (editing() && row == current) ? buffer : row->values;
    }

    void sortView()
    {
        struct Key {
            int field;
            bool descending;
            bool caseInsensitive;
        };
        std::vector<Key> keys;
        if (const DatasetIndex* index = currentIndex()) {
            for (const QString& f : index->fields) {
                keys.push_back({indexOf(f), index->descendingFields.contains(f, Qt::CaseInsensitive),
                                index->caseInsensitiveFields.contains(f, Qt::CaseInsensitive)});
            }
        } else {
            for (const QString& f : indexFieldNames)
                keys.push_back({indexOf(f), false, false});
        }
        if (keys.empty()) {
            std::sort(view.begin(), view.end(), [](const Row* a, const Row* b) { return a->order < b->order; });
            return;
        }
        QCollator exact(QLocale(QLocale::Polish, QLocale::Poland));
        exact.setCaseSensitivity(Qt::CaseSensitive);
        QCollator folded(QLocale(QLocale::Polish, QLocale::Poland));
        folded.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(view.begin(), view.end(), [&](const Row* a, const Row* b) {
            for (const Key& k : keys) {
                int c = compareValues(a->values[k.field], b->values[k.field], k.caseInsensitive ? &folded : &exact);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return a->order < b->order;
        });
    }

    // Whether a field decides which rows are shown or their order.
    bool shapesView(int field) const
    {
        const QString& name = fields[field].name;
        if (master && field == indexOf(detailField))
            return true;
        if (filtered && !filter.isEmpty() && filter.fieldNames().contains(name, Qt::CaseInsensitive))
            return true;
        if (const DatasetIndex* index = currentIndex())
            return index->fields.contains(name, Qt::CaseInsensitive);
        return indexFieldNames.contains(name, Qt::CaseInsensitive);
    }

    // Recomputes the rows shown; the current row stays current when still
    // shown, otherwise the row at `fallback`'s place or the first.
    void rebuildView(Row* keep)
    {
        Row* wanted = keep ? keep : current;
        const int oldIndex = currentRowIndex();
        view.clear();
        const Visibility v = visibility();
        for (const auto& r : rows) {
            if (visible(r.get(), v) || (editing() && r.get() == current))
                view.push_back(r.get());
        }
        sortView();
        if (std::find(view.begin(), view.end(), wanted) != view.end()) {
            current = wanted;
        } else if (view.empty()) {
            current = nullptr;
        } else {
            current = view[std::clamp(oldIndex, 0, int(view.size()) - 1)];
        }
    }

    int currentRowIndex() const
    {
        const auto it = std::find(view.begin(), view.end(), current);
        return it == view.end() ? -1 : int(it - view.begin());
    }

    void removeRow(Row* row)
    {
        log.erase(std::remove(log.begin(), log.end(), row), log.end());
        view.erase(std::remove(view.begin(), view.end(), row), view.end());
        rows.erase(std::remove_if(rows.begin(), rows.end(), [row](const auto& r) { return r.get() == row; }),
                   rows.end());
    }

    void addToLog(Row* row)
    {
        if (std::find(log.begin(), log.end(), row) == log.end())
            log.push_back(row);
    }

    // --- editing ---------------------------------------------------------
    void checkBrowseMode()
    {
        if (editing())
            q.post();
    }

    void postDetails()
    {
        for (CachedDataset* detail : details) {
            if (detail->d->active)
                detail->d->checkBrowseMode();
        }
    }

    void startInsert(bool atEnd)
    {
        requireActive();
        checkBrowseMode();
        postDetails();
        auto row = std::make_unique<Row>();
        row->values.resize(fields.size());
        row->status = RowStatus::Inserted;
        if (master) {
            const int i = indexOf(detailField);
            row->values[i] = toFieldValue(fields[i], masterValue());
        }
        Row* raw = row.get();
        if (atEnd || !current) {
            row->order = nextOrder++;
            rows.push_back(std::move(row));
        } else {
            // Take the place of the current row in the default order.
            const quint64 at = current->order;
            for (auto& r : rows) {
                if (r->order >= at)
                    ++r->order;
            }
            row->order = at;
            ++nextOrder;
            rows.push_back(std::move(row));
        }
        current = raw;
        buffer = raw->values;
        state = DatasetState::Insert;
        calculate(buffer);
        rebuildView(raw);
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
};

CachedDataset::CachedDataset(const QString& name) : d(std::make_unique<Private>(*this, name)) {}

CachedDataset::~CachedDataset()
{
    if (d->master)
        d->master->d->details.removeAll(this);
    for (CachedDataset* detail : d->details)
        detail->d->master = nullptr;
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
        d->rows.clear();
        d->fields.clear();
        d->fieldByName.clear();
        throw;
    }
    d->active = true;
    d->state = DatasetState::Browse;
    d->rebuildView(nullptr);
    d->current = d->view.empty() ? nullptr : d->view.front();
    d->notifyReset();
}

void CachedDataset::close()
{
    if (!d->active)
        return;
    d->active = false;
    d->state = DatasetState::Inactive;
    d->rows.clear();
    d->view.clear();
    d->log.clear();
    d->current = nullptr;
    d->buffer.clear();
    d->fetchedRanges.clear();
    d->indexes.clear();
    d->indexName.clear();
    d->notifyReset();
}

bool CachedDataset::isActive() const { return d->active; }

void CachedDataset::refresh()
{
    d->requireActive();
    d->checkBrowseMode();
    d->postDetails();
    if (!d->log.empty())
        throw DatasetError(QStringLiteral(
            "Nie można odświeżyć danych zbioru %1: są w nim niezapisane zmiany.").arg(d->name));
    // Find the current row again by its key after the new read.
    QVector<QVariant> key;
    for (const QString& k : d->keyNames)
        key << (d->current ? d->current->values[d->indexOf(k)] : QVariant());
    const int oldIndex = d->currentRowIndex();
    d->readAll();
    d->rebuildView(nullptr);
    Row* found = nullptr;
    if (!d->keyNames.isEmpty()) {
        for (Row* r : d->view) {
            bool same = true;
            for (int i = 0; i < d->keyNames.size() && same; ++i)
                same = sameFieldValue(r->values[d->indexOf(d->keyNames[i])], key[i]);
            if (same) {
                found = r;
                break;
            }
        }
    }
    if (!found && !d->view.empty())
        found = d->view[std::clamp(oldIndex, 0, int(d->view.size()) - 1)];
    d->current = found;
    d->notifyReset();
}

const QList<FieldDef>& CachedDataset::fields() const { return d->fields; }
bool CachedDataset::hasField(const QString& name) const { return d->fieldByName.contains(lowered(name)); }
const FieldDef& CachedDataset::field(const QString& name) const { return d->fields[d->indexOf(name)]; }

int CachedDataset::fieldIndex(const QString& name) const
{
    return d->fieldByName.value(lowered(name), -1);
}

int CachedDataset::recordCount() const { return int(d->view.size()); }
int CachedDataset::currentRow() const { return d->currentRowIndex(); }

void CachedDataset::setCurrentRow(int row)
{
    d->requireActive();
    if (row < 0 || row >= int(d->view.size()))
        return;
    if (d->view[row] == d->current)
        return;
    d->postDetails();
    Row* target = d->view[row];
    d->checkBrowseMode();
    // Posting may have reordered the rows; the target row is still there.
    if (std::find(d->view.begin(), d->view.end(), target) != d->view.end())
        d->current = target;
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
    for (int r = 0; r < int(d->view.size()); ++r) {
        if (sameFieldValue(d->shownValues(d->view[r])[i], wanted)) {
            setCurrentRow(r);
            return true;
        }
    }
    return false;
}

QVariant CachedDataset::value(const QString& field) const
{
    const int i = d->indexOf(field);
    if (!d->current)
        return {};
    return d->shownValues(d->current)[i];
}

QVariant CachedDataset::valueAt(int row, const QString& field) const
{
    const int i = d->indexOf(field);
    if (row < 0 || row >= int(d->view.size()))
        return {};
    return d->shownValues(d->view[row])[i];
}

QVariant CachedDataset::oldValue(const QString& field) const
{
    const int i = d->indexOf(field);
    if (!d->current || d->current->status == RowStatus::Inserted)
        return {};
    return d->current->original[i];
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
    d->notifyRow(d->current);
}

DatasetState CachedDataset::state() const { return d->state; }

void CachedDataset::edit()
{
    d->requireActive();
    if (d->editing())
        return;
    if (!d->current) {
        // Editing an empty dataset starts a new row, as bound controls expect.
        append();
        return;
    }
    d->buffer = d->current->values;
    d->state = DatasetState::Edit;
    d->notifyState();
}

void CachedDataset::insert() { d->startInsert(false); }
void CachedDataset::append() { d->startInsert(true); }

void CachedDataset::post()
{
    if (!d->editing())
        return;
    Row* row = d->current;
    const bool inserting = d->state == DatasetState::Insert;
    // A row left as it was read is not checked: a stored row that breaks a
    // rule (an empty code of old) must not trap the user who only looks at it.
    bool touched = inserting;
    for (int i = 0; i < d->fields.size() && !touched; ++i)
        touched = !d->fields[i].calculated && !sameFieldValue(row->values[i], d->buffer[i]);
    if (touched)
        d->checkRequired();
    bool reshapes = inserting;
    for (int i = 0; i < d->fields.size() && !reshapes; ++i)
        reshapes = !sameFieldValue(row->values[i], d->buffer[i]) && d->shapesView(i);
    if (inserting) {
        row->values = d->buffer;
        d->addToLog(row);
    } else {
        bool changed = false;
        for (int i = 0; i < d->fields.size() && !changed; ++i)
            changed = !d->fields[i].calculated && !sameFieldValue(row->values[i], d->buffer[i]);
        row->values = d->buffer;
        if (changed && row->status == RowStatus::Unmodified) {
            row->status = RowStatus::Modified;
            d->addToLog(row);
        }
    }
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
    Row* row = d->current;
    const bool inserting = d->state == DatasetState::Insert;
    d->state = DatasetState::Browse;
    d->buffer.clear();
    if (inserting) {
        const int at = d->currentRowIndex();
        d->removeRow(row);
        d->current = d->view.empty() ? nullptr : d->view[std::clamp(at, 0, int(d->view.size()) - 1)];
        d->rebuildView(d->current);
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
    if (!d->current)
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
    Row* row = d->current;
    const int at = d->currentRowIndex();
    if (row->status == RowStatus::Inserted) {
        d->removeRow(row);
    } else {
        row->status = RowStatus::Deleted;
        d->addToLog(row);
    }
    d->current = nullptr;
    d->rebuildView(nullptr);
    if (!d->view.empty())
        d->current = d->view[std::clamp(at, 0, int(d->view.size()) - 1)];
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
    Row* row = d->current;
    if (row && row->status == RowStatus::Inserted) {
        const int at = d->currentRowIndex();
        d->removeRow(row);
        d->current = nullptr;
        d->rebuildView(nullptr);
        if (!d->view.empty())
            d->current = d->view[std::clamp(at, 0, int(d->view.size()) - 1)];
    } else if (row && row->status == RowStatus::Modified) {
        row->values = row->original;
        row->status = RowStatus::Unmodified;
        d->log.erase(std::remove(d->log.begin(), d->log.end(), row), d->log.end());
        d->rebuildView(row);
    }
    d->notifyReset();
}

int CachedDataset::changeCount() const { return int(d->log.size()); }

int CachedDataset::pendingRowCount() const
{
    if (!d->active)
        return 0;
    int rows = int(d->log.size());
    const bool inLog = d->current && std::find(d->log.begin(), d->log.end(), d->current) != d->log.end();
    if (d->state == DatasetState::Insert && !inLog)
        return rows + 1;
    if (d->state == DatasetState::Edit && d->current && !inLog) {
        for (int i = 0; i < d->fields.size(); ++i) {
            if (!d->fields[i].calculated && !sameFieldValue(d->current->values[i], d->buffer[i]))
                return rows + 1;
        }
    }
    return rows;
}

bool CachedDataset::hasPendingChanges() const
{
    if (!d->active)
        return false;
    if (!d->log.empty() || d->state == DatasetState::Insert)
        return true;
    if (d->state != DatasetState::Edit || !d->current)
        return false;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!d->fields[i].calculated && !sameFieldValue(d->current->values[i], d->buffer[i]))
            return true;
    }
    return false;
}

int CachedDataset::applyUpdates(int maxErrors)
{
    Q_UNUSED(maxErrors); // every save is all or nothing: the first refusal ends it
    d->requireActive();
    d->checkBrowseMode();
    if (d->log.empty()) {
        if (d->afterApplyUpdates)
            d->afterApplyUpdates(0);
        return 0;
    }
    if (!d->provider)
        throw DatasetError(QStringLiteral("Zbiór %1 nie ma źródła danych.").arg(d->name));
    std::vector<Change> changes;
    changes.reserve(d->log.size());
    for (const Row* row : d->log) {
        const ChangeKind kind = row->status == RowStatus::Inserted   ? ChangeKind::Insert
                                : row->status == RowStatus::Deleted ? ChangeKind::Delete
                                                                    : ChangeKind::Update;
        changes.push_back({kind, row->values, kind == ChangeKind::Insert ? QVector<QVariant>() : row->original});
    }
    try {
        d->provider->apply(d->fields, changes);
    } catch (const DatasetProvider::Refusal& refusal) {
        const int i = std::clamp(refusal.changeIndex, 0, int(changes.size()) - 1);
        ReconcileError error{changes[i].kind, refusal.message, refusal.nativeCode, changes[i].values,
                             refusal.rowNotFound};
        if (refusal.outcomeUnknown) {
            // Kept, the log could be written a second time; the rows as the
            // database now holds them show what was stored.
            d->state = DatasetState::Browse;
            d->buffer.clear();
            d->log.clear();
            try {
                QVector<QVariant> key;
                for (const QString& k : d->keyNames)
                    key << (d->current ? d->current->values[d->indexOf(k)] : QVariant());
                d->readAll();
                d->rebuildView(nullptr);
                d->current = d->view.empty() ? nullptr : d->view.front();
                for (Row* r : d->view) {
                    bool same = !d->keyNames.isEmpty();
                    for (int k = 0; k < d->keyNames.size() && same; ++k)
                        same = sameFieldValue(r->values[d->indexOf(d->keyNames[k])], key[k]);
                    if (same) {
                        d->current = r;
                        break;
                    }
                }
                error.message += QStringLiteral("\nDane odczytano ponownie z bazy: sprawdź, czy są w nich Twoje "
                                                "zmiany, i wprowadź ponownie te, których brak.");
            } catch (const std::exception&) {
                d->rows.clear();
                d->view.clear();
                d->current = nullptr;
                error.message += QStringLiteral("\nNie udało się odczytać danych ponownie: otwórz tę stronę "
                                                "jeszcze raz, gdy połączenie z bazą wróci, i sprawdź swoje zmiany.");
            }
            d->notifyReset();
        }
        if (refusal.rowNotFound) {
            // The row is no longer in the database as it was read, so this change
            // can never be written; kept, it would refuse every later save.
            // Only it goes: the rest of the log stays for the next save.
            Row* gone = d->log[size_t(i)];
            if (gone == d->current && d->editing()) {
                d->state = DatasetState::Browse;
                d->buffer.clear();
            }
            const int at = d->currentRowIndex();
            d->removeRow(gone);
            if (d->current == gone) {
                d->current = nullptr;
                d->rebuildView(nullptr);
                if (!d->view.empty())
                    d->current = d->view[std::clamp(at, 0, int(d->view.size()) - 1)];
            }
            d->notifyReset();
        }
        if (d->onReconcileError)
            d->onReconcileError(error);
        if (d->afterApplyUpdates)
            d->afterApplyUpdates(1);
        if (!d->onReconcileError && refusal.rowNotFound)
            throw RowChangedElsewhere(error.message, refusal.nativeCode);
        if (!d->onReconcileError)
            throw DatabaseError(error.message, refusal.nativeCode);
        return 1;
    }
    // Saved: the rows keep their values (inserted ones now with their
    // generated keys), the log is empty.
    for (size_t c = 0; c < d->log.size(); ++c) {
        Row* row = d->log[c];
        if (row->status == RowStatus::Inserted)
            row->values = changes[c].values;
    }
    for (Row* row : std::vector<Row*>(d->log)) {
        if (row->status == RowStatus::Deleted) {
            d->removeRow(row);
        } else {
            row->status = RowStatus::Unmodified;
            row->original = row->values;
        }
    }
    d->log.clear();
    d->notifyReset();
    if (d->afterApplyUpdates)
        d->afterApplyUpdates(0);
    return 0;
}

void CachedDataset::cancelUpdates()
{
    cancel();
    for (Row* row : std::vector<Row*>(d->log)) {
        if (row->status == RowStatus::Inserted) {
            d->removeRow(row);
        } else {
            row->values = row->original;
            row->status = RowStatus::Unmodified;
        }
    }
    d->log.clear();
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
    d->indexes << index;
}

void CachedDataset::deleteIndex(const QString& name)
{
    for (int i = 0; i < d->indexes.size(); ++i) {
        if (d->indexes[i].name == name) {
            d->indexes.removeAt(i);
            if (d->indexName == name) {
                d->postDetails();
                d->indexName.clear();
                d->rebuildView(nullptr);
                d->notifyReset();
            }
            return;
        }
    }
}

void CachedDataset::setIndexName(const QString& name)
{
    if (!name.isEmpty() && name != QLatin1String("DEFAULT_ORDER")) {
        bool known = false;
        for (const DatasetIndex& i : d->indexes)
            known = known || i.name == name;
        if (!known)
            throw DatasetError(QStringLiteral("Zbiór %1 nie ma indeksu %2.").arg(d->name, name));
    }
    d->checkBrowseMode();
    d->postDetails();
    d->indexName = name == QLatin1String("DEFAULT_ORDER") ? QString() : name;
    d->rebuildView(nullptr);
    d->notifyReset();
}

QString CachedDataset::indexName() const { return d->indexName; }

QStringList CachedDataset::indexNames() const
{
    QStringList names;
    for (const DatasetIndex& i : d->indexes)
        names << i.name;
    return names;
}

void CachedDataset::setIndexFieldNames(const QStringList& fields)
{
    if (d->active)
        d->postDetails();
    d->indexFieldNames = fields;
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
    d->filterText = text;
    d->filter = std::move(parsed);
    if (d->active && d->filtered) {
        d->checkBrowseMode();
        d->postDetails();
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

QString CachedDataset::filter() const { return d->filterText; }

void CachedDataset::setFiltered(bool on)
{
    if (d->filtered == on)
        return;
    if (d->active) {
        d->checkBrowseMode();
        d->postDetails();
    }
    d->filtered = on;
    if (d->active) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

bool CachedDataset::filtered() const { return d->filtered; }

void CachedDataset::setRowFilter(std::function<bool(const RowValues&)> matches)
{
    if (d->active) {
        d->checkBrowseMode();
        d->postDetails();
    }
    d->rowFilter = std::move(matches);
    if (d->active) {
        d->rebuildView(nullptr);
        d->notifyReset();
    }
}

bool CachedDataset::hasRowFilter() const { return bool(d->rowFilter); }

void CachedDataset::setMasterSource(CachedDataset* master, const QString& masterField, const QString& detailField)
{
    if (d->master)
        d->master->d->details.removeAll(this);
    d->master = master;
    d->masterField = masterField;
    d->detailField = detailField;
    if (master)
        master->d->details << this;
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
    for (auto& row : d->rows)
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
