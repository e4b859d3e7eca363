#include "common/NewRowSave.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"
#include "data/CachedDataset.h"

bool saveNewRow(CachedDataset& ds, const FieldValues& values, QWidget* parent,
                const std::function<void()>& takeBackRow,
                const std::function<QString(const std::exception&)>& refusalText)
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
        // Refused rows are counted only where a reconcile-error handler has
        // told the user; otherwise the refusal is thrown.
        if (ds.applyUpdates(0) > 0) {
            takeBackRow();
            return false;
        }
    } catch (const std::exception& e) {
        takeBackRow();
        MessageBoxes::current().error(parent, refusalText ? refusalText(e) : errorText(e));
        return false;
    }
    ds.refresh();
    return true;
}
