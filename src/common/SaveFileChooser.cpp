/*
 * Asks for the path to save to, through the installed function if there is one, otherwise through
 * Qt's dialog.
 */
#include "common/SaveFileChooser.h"

#include <QFileDialog>

namespace {
SaveFileChooser::Chooser& installed()
{
    // Built at first use, so install() does not depend on the order of static initialisation.
    static SaveFileChooser::Chooser chooser;
    return chooser;
}
} // namespace

QString SaveFileChooser::choose(QWidget* parent, const QString& caption, const QString& filter)
{
    if (installed())
        return installed()(parent, caption, filter);
    return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

void SaveFileChooser::install(Chooser chooser) { installed() = std::move(chooser); }
