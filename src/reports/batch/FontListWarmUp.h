#pragma once

#include <thread>

// Reads the system's font list on a thread of its own, so that the first
// report font the layout asks for does not wait for fontconfig to load its
// configuration and scan its caches (a few milliseconds, done meanwhile by
// the batch tool while it connects and logs in). The font list is shared by
// every thread; the destructor waits for the reading to finish.
class FontListWarmUp {
public:
    FontListWarmUp();
    ~FontListWarmUp();
    FontListWarmUp(const FontListWarmUp&) = delete;
    FontListWarmUp& operator=(const FontListWarmUp&) = delete;

private:
    std::thread reader_;
};
