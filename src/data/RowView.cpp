/*
 * Works out which stored rows are visible and in what order, and keeps a current row among them.
 * shown_ and current_ point to rows the store owns, so the caller calls forget() before the store
 * deletes one. Filter and index setters mostly just record state; rebuild() applies it by testing
 * every stored row, sorting those that pass and then settling the current row. Field names become
 * columns through fieldIndex_, both when filtering and when sorting.
 */
#include "data/RowView.h"

#include "data/FieldValue.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {

int compareValues(const QVariant& a, const QVariant& b, const QCollator* collator)
{
    const bool aNull = isNullValue(a), bNull = isNullValue(b);
    // Two nulls are equal and a null comes before any value, so an ascending order starts with
    // nulls and a descending one ends with them.
    if (aNull || bNull)
        return aNull == bNull ? 0 : (aNull ? -1 : 1);
    // One string is enough to compare both sides as text; the other side is converted. The
    // collator must not be null here.
    if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString)
        return collator->compare(a.toString(), b.toString());
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return -1;
    if (order == QPartialOrdering::Greater)
        return 1;
    // Equal and unordered values both count as a tie, which the next key or the read order
    // settles.
    return 0;
}

} // namespace

RowView::RowView(FieldIndex fieldIndex) : fieldIndex_(std::move(fieldIndex)) {}

bool RowView::contains(const StoredRow* row) const { return indexOf(row) >= 0; }

int RowView::indexOf(const StoredRow* row) const
{
    const auto it = std::find(shown_.begin(), shown_.end(), row);
    return it == shown_.end() ? -1 : int(it - shown_.begin());
}

void RowView::setCurrentNear(int index)
{
    // clamp needs a low bound no higher than the high one, so an empty view is handled first. With
    // 4 rows, index 4 gives the row at 3, and -1 gives the first.
    current_ = shown_.empty() ? nullptr : shown_[size_t(std::clamp(index, 0, size() - 1))];
}

void RowView::clear()
{
    shown_.clear();
    current_ = nullptr;
}

void RowView::forget(const StoredRow* row)
{
    shown_.erase(std::remove(shown_.begin(), shown_.end(), row), shown_.end());
}

bool RowView::passes(const StoredRow& row) const
{
    const RowValues valueOf = [&](const QString& f) { return row.values[fieldIndex_(f)]; };
    if (filtered_ && !filter_.isEmpty() && !filter_.matches(valueOf))
        return false;
    return !rowFilter_ || rowFilter_(valueOf);
}

void RowView::rebuild(const RowStore::Rows& rows, const InRange& inRange, StoredRow* keep,
                      const StoredRow* alwaysShown)
{
    StoredRow* wanted = keep ? keep : current_;
    // Taken before shown_ is cleared: this place is the fallback when the wanted row is no longer
    // shown.
    const int oldIndex = currentIndex();
    shown_.clear();
    for (const auto& r : rows) {
        const bool shown = r->status != RowStatus::Deleted && inRange(*r) && passes(*r);
        if (shown || r.get() == alwaysShown)
            shown_.push_back(r.get());
    }
    sort();
    if (contains(wanted))
        current_ = wanted;
    else
        setCurrentNear(oldIndex);
}

const DatasetIndex* RowView::currentIndexDef() const
{
    for (const DatasetIndex& i : indexes_) {
        if (i.name == indexName_)
            return &i;
    }
    return nullptr;
}

void RowView::sort()
{
    struct Key {
        int field;
        bool descending;
        bool caseInsensitive;
    };
    std::vector<Key> keys;
    // A current index takes precedence over indexFieldNames_. A name that matches no index falls
    // back to those fields, all ascending and case-sensitive.
    if (const DatasetIndex* index = currentIndexDef()) {
        for (const QString& f : index->fields) {
            keys.push_back({fieldIndex_(f), index->descendingFields.contains(f, Qt::CaseInsensitive),
                            index->caseInsensitiveFields.contains(f, Qt::CaseInsensitive)});
        }
    } else {
        for (const QString& f : indexFieldNames_)
            keys.push_back({fieldIndex_(f), false, false});
    }
    const auto byOrder = [](const StoredRow* a, const StoredRow* b) { return a->order < b->order; };
    if (keys.empty()) {
        std::sort(shown_.begin(), shown_.end(), byOrder);
        return;
    }
    QCollator exact(QLocale(QLocale::Polish, QLocale::Poland));
    exact.setCaseSensitivity(Qt::CaseSensitive);
    QCollator folded(QLocale(QLocale::Polish, QLocale::Poland));
    folded.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown_.begin(), shown_.end(), [&](const StoredRow* a, const StoredRow* b) {
        for (const Key& k : keys) {
            const int c = compareValues(a->values[k.field], b->values[k.field], k.caseInsensitive ? &folded : &exact);
            if (c != 0)
                return k.descending ? c > 0 : c < 0;
        }
        // Ties follow the default order, even under a descending key.
        return a->order < b->order;
    });
}

void RowView::addIndex(const DatasetIndex& index)
{
    // An index of the same name is replaced. If it was the current one, indexName_ is cleared as
    // well.
    removeIndex(index.name);
    indexes_ << index;
}

bool RowView::removeIndex(const QString& name)
{
    for (int i = 0; i < indexes_.size(); ++i) {
        if (indexes_[i].name == name) {
            indexes_.removeAt(i);
            if (indexName_ != name)
                return false;
            indexName_.clear();
            return true;
        }
    }
    return false;
}

void RowView::clearIndexes()
{
    indexes_.clear();
    indexName_.clear();
}

bool RowView::hasIndex(const QString& name) const
{
    for (const DatasetIndex& i : indexes_) {
        if (i.name == name)
            return true;
    }
    return false;
}

QStringList RowView::indexNames() const
{
    QStringList names;
    for (const DatasetIndex& i : indexes_)
        names << i.name;
    return names;
}

void RowView::setFilter(const QString& text, DatasetFilter parsed)
{
    filterText_ = text;
    filter_ = std::move(parsed);
}

bool RowView::shapedBy(const QString& field) const
{
    if (filtered_ && !filter_.isEmpty() && filter_.fieldNames().contains(field, Qt::CaseInsensitive))
        return true;
    if (const DatasetIndex* index = currentIndexDef())
        return index->fields.contains(field, Qt::CaseInsensitive);
    return indexFieldNames_.contains(field, Qt::CaseInsensitive);
}
