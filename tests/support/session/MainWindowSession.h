#pragma once

#include "common/Sesja.h"

#include <QString>

#include <memory>

class QWidget;
class RecordingMessageBoxes;
class ScopedMessageBoxes;
class ScratchDatabase;
class TMainForm;
class TZEPMainDataModule;

// A user at the main window as the login leaves them: recording message
// boxes, a scratch database (the session's own or the test's), the data
// module on it, the session of a given year and semester (always given, so
// that no test depends on today's date) and the main window with its pages.
// A suite derives from it (startSession in init, endSession in cleanup) or
// keeps one for a test. It ends in the reverse order: the window, the
// session, the data module, the database, the boxes.
class MainWindowSession {
public:
    // The small faculty's users: "ala" of the faculty's office (role 1) and
    // "ola" of department 2 (role 2).
    static User ala() { return User(QStringLiteral("ala"), 1, 1, 1, 0, 1); }
    static User ola() { return User(QStringLiteral("ola"), 2, 1, 2, 0, 2); }
    // The demonstration data's faculty office.
    static User dziekanat() { return User(QStringLiteral("dziekanat"), 1, 1, 0, 0, 1); }

    MainWindowSession();
    explicit MainWindowSession(const QString& fixtureSql);
    explicit MainWindowSession(ScratchDatabase& database);
    ~MainWindowSession();
    MainWindowSession(const MainWindowSession&) = delete;
    MainWindowSession& operator=(const MainWindowSession&) = delete;

    // A database with the schema and `fixtureSql` (or one the test keeps and
    // that outlives the session) and the data module on it; nobody logged
    // in yet. What an earlier start left is ended first.
    void startSession(const QString& fixtureSql);
    void startSession(ScratchDatabase& database);
    void endSession();

    // As the login does: the change history started for the user, the
    // session, the main window made on the courses page, not shown yet. A
    // window open before is closed and its session ended first.
    TMainForm& logIn(const User& user, int rok, int semestr);
    // Shows the main window on `page` (or the page it is on) and makes it
    // the active window; false when it did not become active in time.
    [[nodiscard]] bool show(QWidget* page = nullptr);
    // Closes the main window and ends the user's session; the database stays.
    void logOut();

    // Each only while it exists (a test that asks otherwise stops at once).
    TMainForm& main();
    const Sesja& sesja();
    ScratchDatabase& db();
    TZEPMainDataModule& dm();
    RecordingMessageBoxes& boxes();

private:
    std::unique_ptr<ScopedMessageBoxes> boxes_;
    std::unique_ptr<ScratchDatabase> ownDb_;
    ScratchDatabase* db_ = nullptr;
    std::unique_ptr<TZEPMainDataModule> dm_;
    std::unique_ptr<Sesja> sesja_;
    std::unique_ptr<TMainForm> main_;
};
