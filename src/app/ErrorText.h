#pragma once

#include <QString>

#include <exception>

// The text to show for an exception: the message of the program's own error
// kinds, the raw text of anything else.
QString errorText(const std::exception& e);
