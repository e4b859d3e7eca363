#include "app/TMainForm.h"

#include "app/TFormNowyRok.h"
#include "app/TabSheetHaslo.h"
#include "common/ErrorText.h"
#include "common/Mnemonics.h"
#include "common/PendingChanges.h"
#include "common/SearchBox.h"
#include "common/Sesja.h"
#include "common/TFormHistoriaZmian.h"
#include "common/WindowMemory.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/CachedDataset.h"
#include "data/TZEPMainDataModule.h"
#include "data/TZEPMainDataModule.h"
#include "load/TabSheetObciazenie.h"
#include "reports/page/StatementYearHours.h"
#include "reports/page/TabSheetRaporty.h"
#include "staff/TabSheetProwadzacy.h"

#include "ui_TMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>

TMainForm::TMainForm(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    // The pages show each person's year hours as part B of the statement counts them.
    static StatementYearHours statementYearHours;
    if (!YearHours::current())
        YearHours::install(&statementYearHours);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    tabSheetProwadzacy_ = new ::TabSheetProwadzacy;
    tabSheetPrzedmiot_ = new ::TabSheetPrzedmiot;
    tabSheetRaporty_ = new ::TabSheetRaporty;
    connect(tabSheetPrzedmiot_, &TabSheetPrzedmiot::checkCoverageRequested, tabSheetRaporty_,
            &TabSheetRaporty::runDataCheckReport);
    tabSheetHaslo_ = new ::TabSheetHaslo;
    QTabWidget* pages = ui->PageControlMainForm;
    pages->addTab(tabSheetProwadzacy_, QStringLiteral("Prowadzący"));
    pages->addTab(tabSheetPrzedmiot_, QStringLiteral("Przedmiot"));
    pages->addTab(tabSheetRaporty_, QStringLiteral("Raporty"));
    pages->addTab(tabSheetHaslo_, QStringLiteral("Zmiana hasła"));
    tabSheetObciazenie_ = new ::TabSheetObciazenie;
    pages->addTab(tabSheetObciazenie_, QStringLiteral("Obciążenie"));
    connect(tabSheetObciazenie_, &TabSheetObciazenie::personChosen, this, &TMainForm::showPersonOnStaffPage);
    QString keys;
    Mnemonics::applyToTabs(pages, keys);
    tabSheetProwadzacy_->installEventFilter(this);
    tabSheetPrzedmiot_->installEventFilter(this);
    tabSheetObciazenie_->installEventFilter(this);
    pages->installEventFilter(this);
    pages->tabBar()->installEventFilter(this);

    statusBar(); // there from the start, so the pages are laid out with it
    resize(958, 836);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->availableGeometry()));
    // The size and place the user left it in the last run, if any.
    WindowMemory::restore(this);
}

TMainForm::~TMainForm()
{
    if (TZEPMainDataModule::exists())
        TZEPMainDataModule::instance().LOCALZEP().setServerChanged({});
}

void TMainForm::showServerInUse()
{
    if (!TZEPMainDataModule::exists())
        return;
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("LabelSerwer"));
    statusBar()->addPermanentWidget(label);
    DatabaseConnection& connection = TZEPMainDataModule::instance().LOCALZEP();
    const auto show = [label = QPointer<QLabel>(label)](const QString& server) {
        if (label)
            label->setText(QStringLiteral("Serwer: %1").arg(server));
    };
    show(connection.serverInUse());
    // With several servers a lost link may be made again to another one.
    connection.setServerChanged(show);
}

void TMainForm::setSesja(const Sesja* sesja)
{
    sesja_ = sesja;
    tabSheetProwadzacy_->setSesja(sesja);
    tabSheetPrzedmiot_->setSesja(sesja);
    tabSheetRaporty_->setSesja(sesja);
    tabSheetHaslo_->setSesja(sesja);
    tabSheetObciazenie_->setSesja(sesja);

    // A department user works on the courses of the own department only and
    // sees neither the staff nor the reports page.
    if (sesja && sesja->user().isDepartmentUser()) {
        for (QWidget* hidden : {static_cast<QWidget*>(tabSheetProwadzacy_), static_cast<QWidget*>(tabSheetRaporty_)}) {
            setPageVisible(hidden, false);
            hidden->setEnabled(false);
        }
        // no staff page to show a clicked person on
        tabSheetObciazenie_->setPersonsClickable(false);
    }
    addYearMenu();
    if (!findChild<QLabel*>(QStringLiteral("LabelSerwer")))
        showServerInUse();
    addHistoryMenu();
    // A department user has no menu: no empty strip above the tabs.
    menuBar()->setVisible(!menuBar()->actions().isEmpty());
}

void TMainForm::addHistoryMenu()
{
    if (!sesja_ || !TZEPMainDataModule::exists() || !TZEPMainDataModule::instance().changeHistory()
        || findChild<QAction*>(QStringLiteral("ActionHistoriaZmian")))
        return;
    QAction* action = menuBar()->addAction(QStringLiteral("Historia zmian"));
    action->setObjectName(QStringLiteral("ActionHistoriaZmian"));
    connect(action, &QAction::triggered, this, [this] {
        runShowingErrors(this, [this] {
            TFormHistoriaZmian dialog(this);
            dialog.showFaculty(*sesja_);
            dialog.exec();
        });
    });
}

void TMainForm::addYearMenu()
{
    // Only the faculty's office prepares a new year: it copies the whole faculty.
    if (!sesja_ || sesja_->user().isDepartmentUser() || findChild<QMenu*>(QStringLiteral("MenuRokAkademicki")))
        return;
    QMenu* menu = menuBar()->addMenu(QStringLiteral("Rok akademicki"));
    menu->setObjectName(QStringLiteral("MenuRokAkademicki"));
    QAction* action = menu->addAction(QStringLiteral("Przygotuj nowy rok akademicki…"));
    action->setObjectName(QStringLiteral("ActionNowyRok"));
    connect(action, &QAction::triggered, this, [this] {
        // The new year is copied from the database: edits not saved yet
        // would be left out, so the user may save them first (Nie keeps
        // them, unsaved, on the pages).
        bool goOn = true;
        runShowingErrors(this, [&] {
            const bool pending = tabSheetPrzedmiot_->hasPendingChanges() || tabSheetProwadzacy_->hasPendingChanges();
            goOn = mayDropPendingChanges(this, pending, [this] {
                return (!tabSheetPrzedmiot_->hasPendingChanges() || tabSheetPrzedmiot_->savePendingChanges())
                       && (!tabSheetProwadzacy_->hasPendingChanges() || tabSheetProwadzacy_->savePendingChanges());
            }, pendingDescription());
        });
        if (!goOn)
            return;
        TFormNowyRok dialog(this);
        bool ready = false;
        runShowingErrors(this, [&] {
            dialog.setSesja(sesja_);
            ready = true;
        });
        if (ready)
            dialog.exec();
    });
}

void TMainForm::showPersonOnStaffPage(qlonglong idOsoba)
{
    if (!isPageVisible(tabSheetProwadzacy_) || !tabSheetProwadzacy_->isEnabled())
        return;
    ui->PageControlMainForm->setCurrentWidget(tabSheetProwadzacy_);
    runShowingErrors(this, [this, idOsoba] {
        CachedDataset& osoby = TZEPMainDataModule::instance().ClientDataSetOsoby();
        if (!osoby.isActive() || osoby.locate(QStringLiteral("idOsoba"), idOsoba))
            return;
        // the staff page's search hides the person: show everyone again
        for (auto* search : tabSheetProwadzacy_->findChildren<SearchBox*>())
            search->clear();
        osoby.locate(QStringLiteral("idOsoba"), idOsoba);
    });
}

QTabWidget* TMainForm::PageControlMainForm() const { return ui->PageControlMainForm; }

void TMainForm::setPageVisible(QWidget* page, bool visible)
{
    QTabWidget* pages = ui->PageControlMainForm;
    pages->setTabVisible(pages->indexOf(page), visible);
}

bool TMainForm::isPageVisible(QWidget* page) const
{
    QTabWidget* pages = ui->PageControlMainForm;
    return pages->isTabVisible(pages->indexOf(page));
}

bool TMainForm::leavesCurrentPage(QObject* watched, QEvent* event) const
{
    QTabWidget* pages = ui->PageControlMainForm;
    QTabBar* tabs = pages->tabBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        if (watched != tabs)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int index = tabs->tabAt(mouse->position().toPoint());
        return mouse->button() == Qt::LeftButton && index >= 0 && index != tabs->currentIndex();
    }
    case QEvent::Wheel:
    case QEvent::Shortcut: // a tab's access key
        return watched == tabs;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == tabs)
            return key->modifiers() == Qt::NoModifier
                   && QList<int>{Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End}
                          .contains(key->key());
        return watched == pages && (key->modifiers() & Qt::ControlModifier)
               && QList<int>{Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageUp, Qt::Key_PageDown}.contains(key->key());
    }
    default:
        return false;
    }
}

bool TMainForm::mayLeaveStaffPage()
{
    if (ui->PageControlMainForm->currentWidget() != tabSheetProwadzacy_ || !tabSheetProwadzacy_->hasPendingChanges())
        return true;
    bool goOn = false;
    bool discard = true;
    runShowingErrors(this, [&] {
        goOn = mayDropPendingChanges(this, true, [&] {
            discard = false;
            return tabSheetProwadzacy_->savePendingChanges();
        }, tabSheetProwadzacy_->pendingDescription());
    });
    // Nie: the edits go now, so that coming back asks nothing.
    if (goOn && discard)
        tabSheetProwadzacy_->discardPendingChanges();
    return goOn;
}

QString TMainForm::pendingDescription() const
{
    QStringList lines;
    for (const QString& line : {tabSheetProwadzacy_->pendingDescription(), tabSheetPrzedmiot_->pendingDescription()}) {
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(u'\n');
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event)
{
    QTabWidget* pages = ui->PageControlMainForm;
    if ((watched == pages || watched == pages->tabBar()) && leavesCurrentPage(watched, event)
        && !mayLeaveStaffPage()) {
        event->accept();
        return true;
    }
    // A page is shown when its tab is chosen and when the window appears on it;
    // a window coming back from being minimised shows nothing new.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        if (watched == tabSheetProwadzacy_)
            tabSheetProwadzacy_->TabSheetProwadzacyShow();
        else if (watched == tabSheetPrzedmiot_)
            tabSheetPrzedmiot_->TabSheetPrzedmiotShow();
        else if (watched == tabSheetObciazenie_)
            tabSheetObciazenie_->TabSheetObciazenieShow();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // FormClose ends the program; unsaved edits are first offered for saving,
    // and Anuluj (or a save that failed) keeps the window open.
    const bool pending = tabSheetPrzedmiot_->hasPendingChanges() || tabSheetProwadzacy_->hasPendingChanges();
    const bool goOn = mayDropPendingChanges(this, pending, [this] {
        return (!tabSheetPrzedmiot_->hasPendingChanges() || tabSheetPrzedmiot_->savePendingChanges())
               && (!tabSheetProwadzacy_->hasPendingChanges() || tabSheetProwadzacy_->savePendingChanges());
    }, pendingDescription());
    if (!goOn) {
        event->ignore();
        return;
    }
    // The window's size and place are kept for the next run.
    WindowMemory::save(this);
    event->accept();
    QCoreApplication::quit();
}
