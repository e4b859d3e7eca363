#pragma once

#include <QWidget>

class Sesja;
class TMainForm;

// The courses page of the main window.
class TabSheetPrzedmiot : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetPrzedmiot(QWidget* parent = nullptr);

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }
    // The window whose pages a department user does not see.
    void setMainForm(TMainForm* mainForm) { mainForm_ = mainForm; }

    // Runs each time the page is shown.
    void TabSheetPrzedmiotShow();

Q_SIGNALS:
    // "Sprawdź pokrycie godzin": the data-check report is wanted.
    void checkCoverageRequested();

private:
    const Sesja* sesja_ = nullptr;
    TMainForm* mainForm_ = nullptr;
};
