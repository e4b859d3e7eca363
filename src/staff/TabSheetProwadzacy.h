#pragma once

#include <QWidget>

class Sesja;

// The staff page of the main window.
class TabSheetProwadzacy : public QWidget {
    Q_OBJECT
public:
    explicit TabSheetProwadzacy(QWidget* parent = nullptr);

    void setSesja(const Sesja* sesja) { sesja_ = sesja; }

    // Runs each time the page is shown.
    void TabSheetProwadzacyShow();

private:
    const Sesja* sesja_ = nullptr;
};
