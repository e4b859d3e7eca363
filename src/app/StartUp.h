#pragma once

class QApplication;

// The program's start: title, connection, login dialog, event loop. Every
// start-up failure is shown in one error box and ends the run with code 0.
class StartUp {
public:
    static int run(QApplication& app);
    // Application-wide settings every window relies on (title, font, Polish
    // numbers and Qt's Polish texts).
    static void initialiseToolkit(QApplication& app);
};
