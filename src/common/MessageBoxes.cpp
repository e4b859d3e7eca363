/*
 * Keeps one replaceable pointer to the message boxes in use, falling back to a built-in instance.
 */
#include "common/MessageBoxes.h"

#include "common/QtMessageBoxes.h"

namespace {

MessageBoxes* installedBoxes = nullptr;

} // namespace

MessageBoxes& MessageBoxes::current()
{
    static QtMessageBoxes real;
    return installedBoxes ? *installedBoxes : real;
}

void MessageBoxes::install(MessageBoxes* boxes)
{
    installedBoxes = boxes;
}
