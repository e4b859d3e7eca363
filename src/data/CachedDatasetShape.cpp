// The rows shown: their order (indexes), the filters, and the master whose
// current row decides a detail's rows.
#include "data/CachedDataset.h"

#include "data/CachedDatasetPrivate.h"
#include "data/DatasetError.h"
#include "data/FieldValue.h"

// Every change of the master's rows or current row reaches the details
// through these two: postDetails before it (a detail's edit belongs to the
// master row it was started on), notifyDetails after it.
void CachedDataset::Private::postDetails()
{
    for (CachedDataset* detail : details) {
        if (detail->d->active)
            detail->d->checkBrowseMode();
    }
}

void CachedDataset::Private::notifyDetails()
{
    // Like bound controls, details stop following while updates are suspended.
    if (observers.holdBack())
        return;
    for (CachedDataset* detail : details)
        detail->d->followMaster();
}

// The master's current value of the linked field; null without a current row.
QVariant CachedDataset::Private::masterValue() const
{
    if (!master || !master->d->active || master->d->view.isEmpty() || !master->d->current())
        return {};
    return master->value(link.masterField());
}

MasterDetailLink::Range CachedDataset::Private::masterRange() const
{
    if (!link.isLinked())
        return {};
    const int i = fields.indexOf(link.detailField());
    return link.range(i, fields.at(i));
}

// Makes sure the current master value's detail rows are in memory.
void CachedDataset::Private::fetchRange()
{
    const QVariant key = link.valueToRead();
    if (isNullValue(key))
        return;
    readRange({{link.detailField(), key}});
    link.markRead(key);
}

void CachedDataset::Private::followMaster()
{
    if (!active)
        return;
    // A row being edited belongs to the master row it was started on: once
    // that row is no longer current the edit is posted, as a move of the
    // master posts it. Kept in edit, it would stay shown (and be saved)
    // under whatever master row came next, or under none.
    if (editing() && current() && !masterRange().contains(shownValues(current())))
        q.post();
    fetchRange();
    rebuildView(nullptr);
    notifyReset();
}

// Whether a field decides which rows are shown or their order.
bool CachedDataset::Private::shapesView(int field) const
{
    if (link.isLinked() && field == fields.indexOf(link.detailField()))
        return true;
    return view.shapedBy(fields.at(field).name);
}

// Recomputes the rows shown; the current row (or `keep`) stays current when
// still shown, otherwise the row at its place or the first.
void CachedDataset::Private::rebuildView(StoredRow* keep)
{
    const MasterDetailLink::Range range = masterRange();
    view.rebuild(store.rows(), [&range](const StoredRow& row) { return range.contains(row.values); }, keep,
                 editing() ? current() : nullptr);
}

void CachedDataset::addIndex(const DatasetIndex& index)
{
    d->requireActive();
    for (const QString& f : index.fields)
        d->fields.indexOf(f); // an unknown field fails here, before anything changes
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
            d->fields.indexOf(f);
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
