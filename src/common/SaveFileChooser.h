#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks where a file is to be saved (Qt's save dialog). Tests install a
// chooser of their own, so that no dialog blocks them. An empty answer
// means the user cancelled.
class SaveFileChooser {
public:
    using Chooser = std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>;

    // `filter` as Qt's file dialogs take it, e.g. "Skoroszyt XLSX (*.xlsx)".
    static QString choose(QWidget* parent, const QString& caption, const QString& filter);
    // Replaces the dialog (an empty function puts it back).
    static void install(Chooser chooser);
};
