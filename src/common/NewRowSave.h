#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <exception>
#include <functional>
#include <utility>

class CachedDataset;
class QWidget;

using FieldValues = QList<std::pair<QString, QVariant>>;

// How the new-course, new-person and assign-lecturers dialogs store their
// new row: insert it, fill it, post it and apply the dataset's change log. A
// row the dataset refuses is cancelled, so that no half-filled row stays in
// the list, and the refusal is thrown. When the database refuses the change
// log, takeBackRow() takes the new row out of the list again (the page's
// other pending edits stay) and false is returned: the dialog stays open for
// a correction. The refusal is shown in an error box over `parent`
// (refusalText, when given, words it), unless the dataset's reconcile-error
// handler has shown it already. After a successful save the dataset is read
// again, so the new row shows its key and texts and stays current (found by
// its key), and true is returned.
bool saveNewRow(CachedDataset& ds, const FieldValues& values, QWidget* parent,
                const std::function<void()>& takeBackRow,
                const std::function<QString(const std::exception&)>& refusalText = {});
