/*
 * Saves a dataset's changes and, when a row was changed elsewhere, shows why the save was refused
 * and then offers a new read.
 */
#include "common/ReadAgainOffer.h"

#include "common/MessageBoxes.h"
#include "data/CachedDataset.h"
#include "data/DatabaseError.h"

#include <QString>

void offerReadingAgain(QWidget* parent, CachedDataset& dataset)
{
    if (!dataset.isActive() || dataset.changeCount() > 0)
        return;
    if (MessageBoxes::current().ask(parent, QStringLiteral("Odczytać dane ponownie z bazy danych, tak jak są teraz "
                                                           "zapisane?")))
        dataset.refresh();
}

int applyShowingRowChanged(QWidget* parent, CachedDataset& dataset)
{
    try {
        return dataset.applyUpdates(0);
    } catch (const RowChangedElsewhere& e) {
        MessageBoxes::current().error(parent, e.message());
        offerReadingAgain(parent, dataset);
        // Counts the refused change whether or not the user agreed to read again.
        return 1;
    }
}
