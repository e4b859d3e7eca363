#pragma once

#include <QMainWindow>

#include <memory>

class Sesja;
class TabSheetHaslo;
class QTabWidget;
class QWidget;

namespace Ui {
class TMainForm;
}

// The tabbed main window a successful login opens. Page 0 is the staff,
// 1 the courses, 2 the reports, 3 the password change. Closing it ends the
// program at once, without saving or asking.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // The Session handed over by the login, read by every page when shown.
    void setSesja(const Sesja* sesja);
    const Sesja* sesja() const { return sesja_; }

    QTabWidget* PageControlMainForm() const;
    QWidget* TabSheetProwadzacy() const { return tabSheetProwadzacy_; }
    QWidget* TabSheetPrzedmiot() const { return tabSheetPrzedmiot_; }
    QWidget* TabSheetRaporty() const { return tabSheetRaporty_; }
    QWidget* TabSheetHaslo() const;

    // Shows or hides a page's tab (department users see fewer pages).
    void setPageVisible(QWidget* page, bool visible);
    bool isPageVisible(QWidget* page) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Runs a page's show handler each time the page is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TabSheetProwadzacyShow();
    void TabSheetPrzedmiotShow();

    std::unique_ptr<Ui::TMainForm> ui;
    const Sesja* sesja_ = nullptr;
    QWidget* tabSheetProwadzacy_ = nullptr;
    QWidget* tabSheetPrzedmiot_ = nullptr;
    QWidget* tabSheetRaporty_ = nullptr;
    ::TabSheetHaslo* tabSheetHaslo_ = nullptr;
};
