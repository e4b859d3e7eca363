/*
 * Turns the user's answer about unsaved changes into a go-on flag; only a Save answer runs the
 * callback, whose result or exception then decides.
 */
#include "common/PendingChanges.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"

#include <QString>

bool mayDropPendingChanges(QWidget* parent, bool pending, const std::function<bool()>& save)
{
    if (!pending)
        return true;
    switch (MessageBoxes::current().askToSave(parent, QStringLiteral("Zapisać zmiany?"))) {
    case MessageBoxes::SaveAnswer::Save:
        try {
            return save();
        } catch (const std::exception& e) {
            MessageBoxes::current().error(parent, errorText(e));
            return false;
        }
    case MessageBoxes::SaveAnswer::Discard:
        return true;
    // Cancel leaves the switch for the final false, so the caller stays where it is.
    case MessageBoxes::SaveAnswer::Cancel:
        break;
    }
    return false;
}
