#pragma once

class CachedDataset;
class QWidget;

// After a save refused because another user changed or deleted a row (the
// refused change is dropped): offers to read the list again from the
// database, so that it shows the rows as they now are. Offered only when no
// other change waits in the list, as reading again would drop it; that
// change can be saved first, and the page read again when it is shown.
void offerReadingAgain(QWidget* parent, CachedDataset& dataset);

// Applies a dataset's change log (no error tolerated). A change refused
// because another user deleted or changed its row is shown in an error box
// over `parent` (who did it and what, from the change history) and reading
// again is offered; any other refusal is thrown as before. Returns the
// number of refused changes.
int applyShowingRowChanged(QWidget* parent, CachedDataset& dataset);
