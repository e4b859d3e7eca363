#pragma once

#include "common/PersonLoad.h"

#include <QLabel>
#include <QList>

#include <functional>

class QLineEdit;
class Sesja;

// The line under the lecturers panel: the current lecturer's year hours
// with the hours being typed counted in, before anything is saved —
// "Jan Kowalski: 312,5 z 240 godz. (+72,5)". It only reads.
class LecturerLoadLine : public QLabel {
    Q_OBJECT
public:
    // The five hours edits of the panel: lectures, tutorials, laboratories,
    // projects, computer classes.
    // `sesja` gives the Session once the window has it.
    LecturerLoadLine(QList<QLineEdit*> hoursEdits, std::function<const Sesja*()> sesja, QWidget* parent);

    // Reads the saved year hours again (after a save), then shows the line.
    void reload();
    // Shows the line for the current assignment and the typed hours.
    void showLoad();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<QLineEdit*> edits_;
    std::function<const Sesja*()> sesja_;
    PersonLoad load_;
};
