#pragma once

class QSplitter;
class QWidget;

// Remembers a window's size and place and a splitter's positions between
// runs, per user (QSettings: ~/.config/ZEP3/zep3.conf on Linux), each under
// its object name.
class WindowMemory {
public:
    // Puts the window back where it was left; false when nothing is stored
    // (the window keeps its default size and place).
    static bool restore(QWidget* window);
    static void save(const QWidget* window);

    // Puts the splitter back and stores each move the user makes with it.
    static void follow(QSplitter* splitter);
};
