/*
 * Passes MessageBoxes a pointer to boxes_, later null, so scopes must not nest.
 */
#include "ScopedMessageBoxes.h"

ScopedMessageBoxes::ScopedMessageBoxes()
{
    MessageBoxes::install(&boxes_);
}

ScopedMessageBoxes::~ScopedMessageBoxes()
{
    MessageBoxes::install(nullptr);
}
