#pragma once

#include "RecordingMessageBoxes.h"

// Installs a recording fake for its lifetime and puts back the boxes it found
// (the real ones, or an enclosing fake) when it ends, also when a test fails
// half-way.
class ScopedMessageBoxes {
public:
    ScopedMessageBoxes();
    ~ScopedMessageBoxes();
    ScopedMessageBoxes(const ScopedMessageBoxes&) = delete;
    ScopedMessageBoxes& operator=(const ScopedMessageBoxes&) = delete;

    RecordingMessageBoxes& boxes() { return boxes_; }
    RecordingMessageBoxes* operator->() { return &boxes_; }

private:
    RecordingMessageBoxes boxes_;
    MessageBoxes* previous_;
};
