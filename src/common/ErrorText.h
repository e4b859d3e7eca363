#pragma once

#include <QString>

#include <exception>
#include <functional>

// The text to show for an exception: the message of the program's own error
// kinds, a Polish one for a failed allocation, the raw text of anything else.
QString errorText(const std::exception& e);

class QWidget;

// Runs an event handler and shows what it throws in the error box, so that
// no exception leaves a handler into the event loop.
void runShowingErrors(QWidget* parent, const std::function<void()>& handler);
