/*
 * Builds the surroundings of a logged-in user in layers: startSession() makes the message boxes,
 * the database and the data module, logIn() adds the session and the main window, and show()
 * activates it. logOut() removes only the upper layer, endSession() both.
 */
#include "MainWindowSession.h"

#include "app/TMainForm.h"
#include "courses/TabSheetPrzedmiot.h"
#include "data/TZEPMainDataModule.h"
#include "support/ScopedMessageBoxes.h"
#include "support/ScratchDatabase.h"

#include <QApplication>
#include <QTabWidget>
#include <QtTest>

namespace {

// long enough for a busy machine; a window not up by then never comes
constexpr int activeWithin = 20000;

// qFatal ends the program, so the null pointer is not dereferenced.
template <typename T> T& existing(T* part, const char* what)
{
    if (!part)
        qFatal("MainWindowSession: no %s now", what);
    return *part;
}

} // namespace

MainWindowSession::MainWindowSession() = default;

MainWindowSession::MainWindowSession(const QString& fixtureSql)
{
    startSession(fixtureSql);
}

MainWindowSession::MainWindowSession(ScratchDatabase& database)
{
    startSession(database);
}

MainWindowSession::~MainWindowSession()
{
    endSession();
}

void MainWindowSession::startSession(const QString& fixtureSql)
{
    // Must come before the new boxes: made while the old fake is installed, they would save it as
    // the one to restore, and its destructor would then uninstall them.
    endSession();
    boxes_ = std::make_unique<ScopedMessageBoxes>();
    ownDb_ = std::make_unique<ScratchDatabase>(fixtureSql);
    db_ = ownDb_.get();
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
}

void MainWindowSession::startSession(ScratchDatabase& database)
{
    endSession();
    boxes_ = std::make_unique<ScopedMessageBoxes>();
    // ownDb_ stays empty, so endSession() forgets the test's database without dropping it.
    db_ = &database;
    dm_ = std::make_unique<TZEPMainDataModule>(db_->settings());
}

void MainWindowSession::endSession()
{
    logOut();
    dm_.reset();
    db_ = nullptr;
    ownDb_.reset();
    boxes_.reset();
}

TMainForm& MainWindowSession::logIn(const User& user, int rok, int semestr)
{
    // Only the user's layer is replaced; without an earlier startSession(), dm() below stops the
    // program.
    logOut();
    // from here on every save writes its history, when the database keeps one
    dm().startChangeHistory(user.idUser(), user.username());
    sesja_ = std::make_unique<Sesja>(user, rok, semestr);
    main_ = std::make_unique<TMainForm>();
    main_->setSesja(sesja_.get());
    main_->PageControlMainForm()->setCurrentWidget(main_->TabSheetPrzedmiot());
    return *main_;
}

bool MainWindowSession::show(QWidget* page)
{
    TMainForm& window = main();
    if (page)
        window.PageControlMainForm()->setCurrentWidget(page);
    window.show();
    QApplication::setActiveWindow(&window);
    // Waits at most 20000 ms, that is 20 seconds.
    return QTest::qWaitForWindowActive(&window, activeWithin);
}

void MainWindowSession::logOut()
{
    // The window goes first because it was given a plain pointer to the session.
    main_.reset();
    sesja_.reset();
}

TMainForm& MainWindowSession::main() { return existing(main_.get(), "main window"); }
const Sesja& MainWindowSession::sesja() { return existing(sesja_.get(), "session"); }
ScratchDatabase& MainWindowSession::db() { return existing(db_, "database"); }
TZEPMainDataModule& MainWindowSession::dm() { return existing(dm_.get(), "data module"); }
RecordingMessageBoxes& MainWindowSession::boxes() { return existing(boxes_.get(), "message boxes").boxes(); }
