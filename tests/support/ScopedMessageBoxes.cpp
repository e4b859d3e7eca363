/*
 * Installs boxes_ after saving current(), which the destructor then puts back.
 */
#include "ScopedMessageBoxes.h"

ScopedMessageBoxes::ScopedMessageBoxes() : previous_(&MessageBoxes::current())
{
    MessageBoxes::install(&boxes_);
}

ScopedMessageBoxes::~ScopedMessageBoxes()
{
    MessageBoxes::install(previous_);
}
