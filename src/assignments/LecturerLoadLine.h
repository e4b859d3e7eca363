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
//
// The year hours take the longest read of the courses page, so each time
// the line is shown they are read only after it was first drawn (with the
// page's grid beside it), through the event loop; until then the line says
// "Jan Kowalski: …".
class LecturerLoadLine : public QLabel {
    Q_OBJECT
public:
    // The five hours edits of the panel: lectures, tutorials, laboratories,
    // projects, computer classes.
    // `sesja` gives the Session once the window has it.
    LecturerLoadLine(QList<QLineEdit*> hoursEdits, std::function<const Sesja*()> sesja, QWidget* parent);

    // Reads the saved year hours now (after a save), then shows the line.
    void reload();
    // Shows the line for the current assignment and the typed hours.
    void showLoad();
    // The hours of this showing are not read yet.
    bool hoursPending() const { return state_ != Hours::Read; }

Q_SIGNALS:
    // The year hours were read (or their read failed and was reported) and
    // the line shows them.
    void hoursRead();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class Hours { Unread, Scheduled, Read };
    void readScheduled();

    QList<QLineEdit*> edits_;
    std::function<const Sesja*()> sesja_;
    PersonLoad load_;
    Hours state_ = Hours::Read;
};
