/*
 * Asks about unsaved changes and turns the answer, together with the outcome of the save, into one
 * yes or no for the caller.
 */
#include "common/PendingChanges.h"

#include "common/ErrorText.h"
#include "common/MessageBoxes.h"

#include <QString>

QString pendingChangesLine(const QString& page, int rows)
{
    // The empty line makes mayDropPendingChanges() ask its bare question.
    if (rows <= 0)
        return {};
    return QStringLiteral("Niezapisane zmiany na stronie „%1”: w %2 %3.")
        .arg(page)
        .arg(rows)
        .arg(rows == 1 ? QStringLiteral("wierszu") : QStringLiteral("wierszach"));
}

bool mayDropPendingChanges(QWidget* parent, bool pending, const std::function<bool()>& save, const QString& detail)
{
    if (!pending)
        return true;
    QString question = QStringLiteral("Zapisać zmiany?");
    if (!detail.isEmpty())
        question += QStringLiteral("\n\n") + detail;
    switch (MessageBoxes::current().askToSave(parent, question)) {
    case MessageBoxes::SaveAnswer::Save:
        try {
            // When save() returns false the caller stays and no message is added here; only an
            // exception is shown by this function.
            return save();
        } catch (const std::exception& e) {
            MessageBoxes::current().error(parent, errorText(e));
            return false;
        }
    case MessageBoxes::SaveAnswer::Discard:
        return true;
    case MessageBoxes::SaveAnswer::Cancel:
        break;
    }
    return false;
}
