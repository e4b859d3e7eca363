// Saving the change log: all of it in one transaction, or, refused, the log
// kept but for what can never be written, and the refusal reported.
#include "data/CachedDataset.h"

#include "data/CachedDatasetPrivate.h"
#include "data/DatabaseError.h"

#include <algorithm>

// The link broke while the save was being committed: nobody knows whether
// the log was stored. Kept, it could be written a second time; the rows as
// the database now holds them show what was stored.
void CachedDataset::Private::dropLogAfterLostCommit(ReconcileError& error)
{
    dropEdit();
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
void CachedDataset::Private::dropVanishedRow(int changeIndex)
{
    if (changeIndex >= int(store.log().size()))
        return;
    StoredRow* gone = store.log()[size_t(changeIndex)];
    if (gone == current() && editing())
        dropEdit();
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

// A refused save: the log stays (but for a lost commit or a vanished row),
// the refusal goes to the handler or is thrown.
int CachedDataset::Private::refused(const DatasetProvider::Refusal& refusal, const std::vector<Change>& changes)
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

// Saved: the rows keep their values (inserted ones now with their generated
// keys), the log is empty.
void CachedDataset::Private::saved(const std::vector<Change>& changes)
{
    store.commit(changes);
    notifyReset();
    if (afterApplyUpdates)
        afterApplyUpdates(0);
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
    std::vector<Change> changes = d->store.changes();
    try {
        d->source.apply(d->fields.list(), changes);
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
