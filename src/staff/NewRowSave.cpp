/*
 * Stores a row in two stages: a failure while filling or posting is cancelled and thrown, one
 * while applying is only shown, and the call then returns normally.
 */
#include "staff/NewRowSave.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "data/CachedDataset.h"

void saveNewRow(CachedDataset& ds, const FieldValues& values, QWidget* parent)
{
    ds.insert();
    try {
        for (const auto& [field, value] : values)
            ds.setValue(field, value);
        ds.post();
    } catch (...) {
        ds.cancel();
        throw;
    }
    try {
        ds.applyUpdates(0);
    } catch (const std::exception& e) {
        MessageBoxes::current().error(parent, errorText(e));
        return;
    }
    ds.refresh();
}
