#pragma once

#include <QWidget>

class Sesja;

// The reports page of the main window.
class TabSheetRaporty : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetRaporty(QWidget* parent = nullptr);

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    // The data-check report, also wanted from the courses page.
    void runDataCheckReport();

private:
    const Sesja* sesja_ = nullptr;
};
