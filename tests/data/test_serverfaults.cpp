// Saves under server faults, each on a server of the test's own or with a
// second connection holding locks: a server killed between two statements
// of one save, a server restarted while the program is idle, a lock wait
// timeout and a deadlock. Every fault ends in a message, nothing of the save
// in the database, and the whole change log kept for the next save.
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/TZEPMainDataModule.h"
#include "support/CourseFixtures.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"
#include "support/PrivateServer.h"

#include <QSqlDatabase>
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <thread>

namespace {

class ServerFaultsTest : public DatabaseTest {
protected:
    static void SetUpTestSuite()
    {
        DatabaseTest::SetUpTestSuite();
        if (ScratchDatabase::serverSettings())
            server_ = new PrivateServer;
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    QString fixture() const override { return smallFacultyFixture(); }

    // two changes, so a save writes two statements: course 1, then course 2
    static void renameBoth(CachedDataset& courses, const QString& first, const QString& second)
    {
        for (const auto& [id, name] : {std::pair{1, first}, std::pair{2, second}}) {
            EXPECT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), id));
            courses.edit();
            courses.setValue(QStringLiteral("nazwa"), name);
            courses.post();
        }
        EXPECT_EQ(courses.changeCount(), 2);
    }

    QString storedNames() { return db().scalar(QStringLiteral("SELECT GROUP_CONCAT(nazwa ORDER BY idPrzedmiot) FROM przedmiot WHERE idPrzedmiot IN (1, 2)")).toString(); }

    static inline PrivateServer* server_ = nullptr;
};

// A connection of its own, as another user's program holding locks; used
// from one thread only.
class OtherUser {
public:
    explicit OtherUser(const ConnectionSettings& s)
        : name_(QStringLiteral("other-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name_);
        db.setHostName(s.host);
        db.setPort(s.port);
        db.setUserName(s.user);
        db.setPassword(s.password);
        db.setDatabaseName(s.database);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
    }
    ~OtherUser()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    // waits (up to 20 s) until a query's first column is above 0
    bool waitFor(const QString& sql)
    {
        for (int i = 0; i < 400; ++i) {
            QSqlQuery q(QSqlDatabase::database(name_, false));
            if (q.exec(sql) && q.next() && q.value(0).toInt() > 0)
                return true;
            QThread::msleep(50);
        }
        return false;
    }
    // the error's native code, 0 when the statement ran
    int run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(name_, false));
        return q.exec(sql) ? 0 : q.lastError().nativeErrorCode().toInt();
    }

private:
    QString name_;
};

TEST_F(ServerFaultsTest, ServerKilledBetweenTwoStatementsOfASaveLeavesNothingAndTheLogWhole)
{
    // the second statement waits long enough for the kill to land inside the save
    db().run(QStringLiteral("CREATE TRIGGER wolno BEFORE UPDATE ON przedmiot FOR EACH ROW "
                            "BEGIN IF NEW.nazwa = 'Druga' THEN DO SLEEP(5); END IF; END;"));
    auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
    CachedDataset& courses = openCourses(*dm);
    renameBoth(courses, QStringLiteral("Pierwsza"), QStringLiteral("Druga"));

    const ConnectionSettings settings = db().settings();
    std::atomic<bool> sleeping{false};
    std::string watchError;
    std::thread killer([&] {
        try {
            OtherUser watcher(settings); // the kill lands while the second statement runs
            sleeping = watcher.waitFor(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE STATE = 'User sleep'"));
        } catch (const std::exception& e) {
            watchError = e.what();
        }
        server_->kill(); // also when the watch failed, so that the save ends
    });
    try {
        courses.applyUpdates(0);
        ADD_FAILURE() << "a save reported success while the server was killed";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLinkLost()) << e.message().toStdString();
        EXPECT_EQ(e.message().section(u'\n', 0, 0),
                  QStringLiteral("Połączenie z serwerem bazy danych zostało przerwane w trakcie zapisu. Nic nie "
                                 "zapisano, Twoje zmiany czekają: zapisz ponownie, gdy serwer będzie dostępny."));
    }
    killer.join();
    EXPECT_TRUE(sleeping) << "the save's second statement was never seen running before the kill " << watchError;
    EXPECT_EQ(courses.changeCount(), 2);

    server_->start();
    EXPECT_EQ(storedNames(), QStringLiteral("Elektrotechnika,Mechanika płynów")); // the crash rolled it all back
    db().run(QStringLiteral("DROP TRIGGER wolno;"));
    EXPECT_EQ(courses.applyUpdates(0), 0); // on a new link, with the log as it was
    EXPECT_EQ(storedNames(), QStringLiteral("Pierwsza,Druga"));
}

TEST_F(ServerFaultsTest, ServerRestartedWhileIdleIsReachedAgainByTheNextActions)
{
    auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
    CachedDataset& courses = openCourses(*dm);
    const qlonglong before = dm->LOCALZEP().serverSessionId();

    server_->stop();
    server_->start();
    courses.refresh(); // a read: reconnects with the same settings and session set-up
    EXPECT_EQ(courses.recordCount(), 2);
    EXPECT_NE(dm->LOCALZEP().serverSessionId(), before);

    server_->stop();
    server_->start();
    renameBoth(courses, QStringLiteral("Pierwsza"), QStringLiteral("Druga"));
    EXPECT_EQ(courses.applyUpdates(0), 0); // a save as the first action after the restart
    EXPECT_EQ(storedNames(), QStringLiteral("Pierwsza,Druga"));
}

TEST_F(ServerFaultsTest, LockWaitTimeoutRollsTheWholeSaveBackAndKeepsTheLog)
{
    auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
    CachedDataset& courses = openCourses(*dm);
    dm->LOCALZEP().execute(QStringLiteral("SET SESSION innodb_lock_wait_timeout = 1"));
    renameBoth(courses, QStringLiteral("Pierwsza"), QStringLiteral("Druga"));

    OtherUser other(db().settings());
    ASSERT_EQ(other.run(QStringLiteral("START TRANSACTION")), 0);
    ASSERT_EQ(other.run(QStringLiteral("SELECT * FROM przedmiot WHERE idPrzedmiot = 2 FOR UPDATE")), 0);
    try {
        courses.applyUpdates(0);
        ADD_FAILURE() << "a save went through a locked row";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.nativeCode(), 1205) << e.message().toStdString();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zapis czekał zbyt długo na dane zablokowane przez innego "
                                                          "użytkownika. Nic nie zapisano"))) << e.message().toStdString();
    }
    // the server undoes only the statement that timed out: the first update must go too
    ASSERT_EQ(other.run(QStringLiteral("ROLLBACK")), 0);
    EXPECT_EQ(storedNames(), QStringLiteral("Elektrotechnika,Mechanika płynów"));
    EXPECT_EQ(courses.changeCount(), 2);
    EXPECT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(storedNames(), QStringLiteral("Pierwsza,Druga"));
}

TEST_F(ServerFaultsTest, DeadlockIsReportedRolledBackAndTheLogKept)
{
    auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
    CachedDataset& courses = openCourses(*dm);
    renameBoth(courses, QStringLiteral("Pierwsza"), QStringLiteral("Druga"));

    // The other user locks course 2 (and more rows, so that the server picks
    // our smaller transaction as the victim), then waits for course 1, which
    // our save holds while it waits for course 2.
    std::atomic<int> otherResult{-1};
    enum class Other { Starting, Holding, Failed };
    std::atomic<Other> state{Other::Starting};
    std::atomic<bool> ourSaveWaited{false};
    std::string otherError;
    const ConnectionSettings settings = db().settings();
    std::thread otherThread([&] {
        try {
            OtherUser other(settings);
            int failed = 0;
            for (const char* sql : {"START TRANSACTION", "UPDATE przedmiot SET nazwa = 'Cudza' WHERE idPrzedmiot = 2",
                                    "UPDATE osoba SET uwagi = 'x'", "UPDATE osoba_przedmiot SET w_g = w_g",
                                    "UPDATE przedmiot SET kod = kod WHERE idPrzedmiot = 3"})
                if (!failed && (failed = other.run(QString::fromLatin1(sql))) != 0)
                    otherError = std::string(sql) + ": error " + std::to_string(failed);
            if (failed) {
                state = Other::Failed;
                return;
            }
            state = Other::Holding;
            ourSaveWaited = other.waitFor(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID <> "
                                                         "CONNECTION_ID() AND INFO LIKE 'UPDATE%przedmiot%'"));
            // our save holds course 1 and waits for course 2
            const int code = other.run(QStringLiteral("UPDATE przedmiot SET kod = 'K' WHERE idPrzedmiot = 1"));
            otherResult = code == 0 ? other.run(QStringLiteral("COMMIT")) : code;
        } catch (const std::exception& e) {
            otherError = e.what();
            state = Other::Failed;
        }
    });
    const QDeadlineTimer deadline(30000);
    while (state == Other::Starting && !deadline.hasExpired())
        QThread::msleep(10);
    if (state != Other::Holding) {
        otherThread.join();
        FAIL() << "the other user never held its locks: " << otherError;
    }
    int code = 0;
    try {
        courses.applyUpdates(0);
    } catch (const DatabaseError& e) {
        code = e.nativeCode();
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Zapis zderzył się z jednoczesnym zapisem innego "
                                                          "użytkownika"))) << e.message().toStdString();
    }
    otherThread.join();
    EXPECT_TRUE(ourSaveWaited) << "our save was never seen waiting for the other user's lock";
    EXPECT_EQ(code, 1213) << "our save was not the deadlock's victim";
    EXPECT_EQ(otherResult, 0);
    EXPECT_EQ(courses.changeCount(), 2);
    EXPECT_EQ(storedNames(), QStringLiteral("Elektrotechnika,Cudza"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = 1")).toString(), QStringLiteral("K"));
    EXPECT_EQ(courses.applyUpdates(0), 0); // the later writer's columns win
    EXPECT_EQ(storedNames(), QStringLiteral("Pierwsza,Druga"));
}

} // namespace
