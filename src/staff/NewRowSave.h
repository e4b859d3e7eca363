#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <utility>

class CachedDataset;
class QWidget;

using FieldValues = QList<std::pair<QString, QVariant>>;

// How the new-person and the assign-lecturers dialogs store their new row:
// insert it, fill it, post it and apply the dataset's change log. A row the
// dataset refuses is cancelled, so that no half-filled row stays in the
// list, and the refusal is thrown. A change log the database refuses is
// shown in an error box over `parent` and kept, the new row with it, for
// the page's "Zapisz zmiany" (the dialog closing all the same, as staying
// open would only add the row a second time); after a successful save the
// dataset is read again, so the new row shows its key and texts.
void saveNewRow(CachedDataset& ds, const FieldValues& values, QWidget* parent);
