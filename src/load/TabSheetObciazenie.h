#pragma once

#include "load/LoadPerson.h"

#include <QWidget>

#include <memory>

class LoadChart;
class Sesja;

namespace Ui {
class TabSheetObciazenie;
}

// "Obciążenie": the faculty's load at a glance. One bar per person with the
// year's hours against the duty, grouped by department, with the summary of
// who is over and under the duty above it. A department user sees the own
// department only. The figures are the faculty statement's year hours
// (the installed YearHours), read again each time the page is shown.
class TabSheetObciazenie : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetObciazenie(QWidget* parent = nullptr);
    ~TabSheetObciazenie() override;

    void setSesja(const Sesja* sesja);
    // Runs each time the page is shown: reads the persons and their hours.
    void TabSheetObciazenieShow();
    // Clicks on bars report persons (the main window shows them on the staff page).
    void setPersonsClickable(bool clickable);

    // "Zapisz obraz…": asks for the file and saves the chart as PNG or PDF.
    void BtnZapiszObrazClick();
    // Writes the whole chart with its summary; the file's extension (.png,
    // .pdf) chooses the format. Throws std::runtime_error (Polish) on failure.
    void savePicture(const QString& path) const;

    const QList<LoadPerson>& persons() const;
    LoadChart* chart() const;

Q_SIGNALS:
    // A person's bar was clicked.
    void personChosen(qlonglong idOsoba);

private:
    QString title() const;
    QString summaryText() const;

    std::unique_ptr<Ui::TabSheetObciazenie> ui;
    const Sesja* sesja_ = nullptr;
};
