#pragma once

#include <QApplication>

// The application object: an exception escaping an event handler is shown
// in the standard error box and the event loop goes on.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};
