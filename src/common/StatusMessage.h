#pragma once

class QString;
class QWidget;

// A brief note in the status bar of the main window that holds `from`, for
// outcomes the user need not click away (a successful save). Nothing is
// shown when `from` is not inside a main window.
void showStatusMessage(QWidget* from, const QString& text);
