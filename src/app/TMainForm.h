#pragma once

#include <QMainWindow>

#include <memory>

class Sesja;
class TabSheetHaslo;
class TabSheetObciazenie;
class TabSheetProwadzacy;
class TabSheetPrzedmiot;
class TabSheetRaporty;
class QTabWidget;
class QWidget;

namespace Ui {
class TMainForm;
}

// The tabbed main window a successful login opens. Page 0 is the staff,
// 1 the courses, 2 the reports, 3 the password change, 4 the load overview. Closing it ends the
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
    ::TabSheetProwadzacy* TabSheetProwadzacy() const { return tabSheetProwadzacy_; }
    ::TabSheetPrzedmiot* TabSheetPrzedmiot() const { return tabSheetPrzedmiot_; }
    ::TabSheetRaporty* TabSheetRaporty() const { return tabSheetRaporty_; }
    ::TabSheetHaslo* TabSheetHaslo() const { return tabSheetHaslo_; }
    ::TabSheetObciazenie* TabSheetObciazenie() const { return tabSheetObciazenie_; }

    // Shows or hides a page's tab (department users see fewer pages).
    void setPageVisible(QWidget* page, bool visible);
    bool isPageVisible(QWidget* page) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Runs a page's show handler each time the page is shown.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The "Rok akademicki" menu of faculty users.
    void addYearMenu();
    // The status bar's "Serwer: …", kept up to date when a link moves to another server.
    void showServerInUse();
    // A person's bar on the load page clicked: the staff page shows the person.
    void showPersonOnStaffPage(qlonglong idOsoba);
    // "Historia zmian": the year's latest changes, when the database keeps them.
    void addHistoryMenu();
    // Whether a user's event on the tabs would show another page.
    bool leavesCurrentPage(QObject* watched, QEvent* event) const;
    // Leaving the staff page with unsaved edits asks first (its next showing
    // reads the list again); false when the user stays.
    bool mayLeaveStaffPage();
    // The pending lines of both pages, for the question on closing.
    QString pendingDescription() const;

    std::unique_ptr<Ui::TMainForm> ui;
    const Sesja* sesja_ = nullptr;
    ::TabSheetProwadzacy* tabSheetProwadzacy_ = nullptr;
    ::TabSheetPrzedmiot* tabSheetPrzedmiot_ = nullptr;
    ::TabSheetRaporty* tabSheetRaporty_ = nullptr;
    ::TabSheetHaslo* tabSheetHaslo_ = nullptr;
    ::TabSheetObciazenie* tabSheetObciazenie_ = nullptr;
};
