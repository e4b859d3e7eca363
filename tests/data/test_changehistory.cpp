/*
 * Checks against a real database that the change history agrees with the data it describes. A test
 * edits cached datasets of a data module and saves them with applyUpdates, then reads
 * historia_zmian back as text over a separate connection and compares kinds, keys, columns, values
 * and owners. Saves that are refused, cut off or rolled back are set up with a second module, a
 * duplicate row or a before-commit hook, and must leave no history that the data lacks. The
 * reading side is tested on hand-written history rows, and the formatting functions without a
 * database.
 */
#include "data/ChangeHistory.h"
#include "data/ChangeHistoryText.h"
#include "data/ChangeHistoryWriter.h"
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/NewAcademicYear.h"
#include "data/TZEPMainDataModule.h"
#include "login/Authenticator.h"
#include "support/CourseFixtures.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"
#include "support/ScratchDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace {

// The history has to be started on a module before its saves are recorded, which module() does.
// Tests that need a missing table or an unrecorded module build TZEPMainDataModule themselves.
class ChangeHistoryTest : public DatabaseTest {
protected:
    // The history table is added on top of the small faculty data, so it exists before a module
    // asks for it. The expected keys, names and counts in the tests below rest on this data.
    QString fixture() const override { return smallFacultyFixture() + historyTableSql(); }

    // Each call makes a separate module with its own login, so two calls stand for two users
    // working at once. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
    // function that returns a value.
    std::unique_ptr<TZEPMainDataModule> module(int idUser = 1, const QString& login = QStringLiteral("ala"))
    {
        auto dm = std::make_unique<TZEPMainDataModule>(db().settings());
        EXPECT_TRUE(dm->startChangeHistory(idUser, login));
        return dm;
    }

    // Every history row as "kind|table|key|column|old|new" (∅ for NULL), in the order written.
    QStringList rows(const QString& where = QStringLiteral("1"))
    {
        // Reading goes over a connection of its own rather than the module's, so the rows are seen
        // as another session sees them and not from inside the session that wrote them.
        DatabaseConnection c(db().settings(), QStringLiteral("check"));
        // CONCAT_WS skips NULL arguments, so without COALESCE a NULL old value would shift the new
        // value into its place: "a||b" could not be told from a row with the sides swapped.
        QSqlQuery q = c.select(QStringLiteral("SELECT CONCAT_WS('|', rodzaj, tabela, klucz, kolumna, "
                                              "COALESCE(stara_wartosc, '∅'), COALESCE(nowa_wartosc, '∅')) "
                                              "FROM historia_zmian WHERE ")
                               + where + QStringLiteral(" ORDER BY idZmiana"));
        QStringList list;
        while (q.next())
            list << q.value(0).toString();
        return list;
    }

    // The condition goes into the SQL text as it stands, so it must be a complete WHERE
    // expression; "1" counts the whole table.
    int count(const QString& where) { return int(rows(where).size()); }

};

// One save holds an update of course 1, an insert and a delete of course 2, so the three kinds can
// be checked separately by rodzaj and their counts added up.
TEST_F(ChangeHistoryTest, ASaveWritesItsInsertsUpdatesAndDeletesColumnByColumnWithWhoAndWhere)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 1));
    courses.edit();
    courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Elektrotechnika I"));
    courses.setValue(QStringLiteral("w_grupy"), 2);
    courses.setValue(QStringLiteral("c_ang1"), 1.15);
    courses.setValue(QStringLiteral("kod"), QStringLiteral("E-1")); // set, but not changed
    courses.post();
    courses.append();
    fillNewCourse(courses, QStringLiteral("Nowy"));
    courses.post();
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
    ASSERT_TRUE(courses.deleteRecord());
    // Nothing reaches the database until here: the posts and the delete above only change the
    // cached dataset, so the whole set is saved in one go.
    ASSERT_EQ(courses.applyUpdates(0), 0);

    // the update: exactly the changed columns, old and new, a float as typed
    EXPECT_EQ(rows(QStringLiteral("rodzaj = 'zmiana'")),
              QStringList({"zmiana|przedmiot|1|nazwa|Elektrotechnika|Elektrotechnika I", "zmiana|przedmiot|1|w_grupy|1|2",
                           "zmiana|przedmiot|1|c_ang1|0|1.15"}));
    // the insert: every value it stored (not the key, nor the columns never written), under the new key
    const QString newKey = QString::number(courses.locate(QStringLiteral("nazwa"), QStringLiteral("Nowy"))
                                               ? courses.value(QStringLiteral("idPrzedmiot")).toInt()
                                               : -1);
    // The new course is found by name because its key is known only after the save. If it is not
    // found, the key becomes -1 and the counts by key below fail instead of matching some other
    // record.
    const QStringList inserted = rows(QStringLiteral("rodzaj = 'dodanie'"));
    EXPECT_EQ(inserted.size(), 36);
    // With 36 insert rows in total and 36 under this key with no old value, no insert row can
    // belong to another record.
    EXPECT_EQ(count(QStringLiteral("rodzaj = 'dodanie' AND klucz = '%1' AND stara_wartosc IS NULL").arg(newKey)), 36);
    EXPECT_TRUE(inserted.contains(QStringLiteral("dodanie|przedmiot|%1|nazwa|∅|Nowy").arg(newKey)));
    EXPECT_TRUE(inserted.contains(QStringLiteral("dodanie|przedmiot|%1|c_g|∅|30").arg(newKey)));
    EXPECT_TRUE(inserted.contains(QStringLiteral("dodanie|przedmiot|%1|wsp_c|∅|1").arg(newKey)));
    // These columns are looked for in rows of every kind, so they must be missing from the update
    // and the delete as well as from the insert.
    EXPECT_EQ(count(QStringLiteral("kolumna IN ('idPrzedmiot', 'skrot', 'wsp_kosztochlonnosc')")), 0);
    // the delete: every value the row had (66 written columns, none of them null)
    EXPECT_EQ(count(QStringLiteral("rodzaj = 'usuniecie' AND klucz = '2' AND nowa_wartosc IS NULL")), 66);
    // The same number without the key condition shows that no record other than course 2 was
    // logged as deleted.
    EXPECT_EQ(count(QStringLiteral("rodzaj = 'usuniecie'")), 66);
    EXPECT_TRUE(rows(QStringLiteral("rodzaj = 'usuniecie'")).contains(QStringLiteral("usuniecie|przedmiot|2|nazwa|Mechanika płynów|∅")));

    // who, and where each record belongs (a deleted one too)
    EXPECT_EQ(count(QStringLiteral("login = 'ala' AND idUser = 1 AND kiedy IS NOT NULL")), 3 + 36 + 66);
    // The description is the course's name after the change, "Elektrotechnika I", although the row
    // for nazwa has "Elektrotechnika" as its old value.
    EXPECT_EQ(count(QStringLiteral("klucz = '1' AND idWydzial = 1 AND rok = 2026 AND idZaklad = 1 "
                                   "AND opis = 'Elektrotechnika I'")), 3);
    // The course is gone from przedmiot by now, so its faculty, year, department and name must
    // have been stored in the history row itself when it was deleted.
    EXPECT_EQ(count(QStringLiteral("klucz = '2' AND idWydzial = 1 AND rok = 2026 AND idZaklad = 2 "
                                   "AND opis = 'Mechanika płynów'")), 66);

    // saving again with nothing changed writes nothing
    ASSERT_EQ(courses.applyUpdates(0), 0);
    // The second applyUpdates must find no pending changes; if the first save had left its changes
    // in the cache, the total would rise above 3 + 36 + 66 = 105.
    EXPECT_EQ(count(QStringLiteral("1")), 3 + 36 + 66);
}

// Three datasets are saved one after another through the same module, so the full list at the end
// also checks that the rows follow the order of the saves.
TEST_F(ChangeHistoryTest, StaffAssignmentsAndPasswordsHaveTheirHistoryAndPasswordsNeverTheirValues)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& staff = dm->ClientDataSetOsoby();
    // The year and faculty are parameters of the query, so they are set before the dataset is
    // opened.
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();
    ASSERT_TRUE(staff.locate(QStringLiteral("idOsoba"), 1));
    staff.edit();
    staff.setValue(QStringLiteral("pensum"), 250.5);
    staff.setValue(QStringLiteral("uwagi"), QStringLiteral("urlop"));
    staff.post();
    ASSERT_EQ(staff.applyUpdates(0), 0);

    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    // The course is made current before the assignments are opened; the single assignment expected
    // is the one of course 1 and person 1, logged below under the key 1/1.
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 1));
    CachedDataset& assignments = dm->ClientDataSetOsobaPrzedmiot();
    assignments.open();
    ASSERT_EQ(assignments.recordCount(), 1);
    assignments.edit();
    assignments.setValue(QStringLiteral("c_g"), 15);
    assignments.post();
    ASSERT_EQ(assignments.applyUpdates(0), 0);

    Authenticator login(dm->ClientDataSetUsers());
    ASSERT_TRUE(login.check(QStringLiteral("ala"), QStringLiteral("tajne")));
    // No applyUpdates is called here for the users: storing the credential saves by itself,
    // through the dataset given to the Authenticator, and so must pass through the same history.
    login.storeCredential(QStringLiteral("nowe-haslo"));

    // A key of two parts is written as course/person. For the password columns both sides are
    // NULL: the row tells that the column changed and who did it, but not from what or to what.
    EXPECT_EQ(rows(), QStringList({"zmiana|osoba|1|pensum|240|250.5", "zmiana|osoba|1|uwagi|∅|urlop",
                                   "zmiana|osoba_przedmiot|1/1|c_g|0|15", "zmiana|users|1|password|∅|∅",
                                   "zmiana|users|1|password_hash|∅|∅"}));
    // an assignment belongs where its course does, and is named by course and person
    EXPECT_EQ(count(QStringLiteral("tabela = 'osoba_przedmiot' AND idWydzial = 1 AND rok = 2026 AND idZaklad = 1 "
                                   "AND opis = 'Elektrotechnika – Kowalski Jan'")), 1);
    EXPECT_EQ(count(QStringLiteral("tabela = 'osoba' AND rok = 2026 AND idZaklad = 1 AND opis = 'Kowalski Jan'")), 2);
    // An account has no year, so rok stays NULL; the two rows are those of password and
    // password_hash.
    EXPECT_EQ(count(QStringLiteral("tabela = 'users' AND rok IS NULL AND idWydzial = 1 AND opis = 'ala'")), 2);
    // nothing of the password, old or new, is anywhere in the history
    EXPECT_EQ(count(QStringLiteral("CONCAT_WS('', stara_wartosc, nowa_wartosc) LIKE '%tajne%' "
                                   "OR CONCAT_WS('', stara_wartosc, nowa_wartosc) LIKE '%$y$%'")), 0);
}

TEST_F(ChangeHistoryTest, RefusedSavesWriteNoHistoryAndARowDeletedMeanwhileNamesWhoDeletedIt)
{
    auto ala = module(1, QStringLiteral("ala"));
    auto ola = module(2, QStringLiteral("ola"));
    // Both modules must load the courses before ola's delete is saved. Otherwise ala's dataset
    // would not hold course 2 any more and there would be no conflict to test.
    openCourses(*ala);
    openCourses(*ola);
    CachedDataset& theirs = ola->ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(theirs.locate(QStringLiteral("idPrzedmiot"), 2));
    ASSERT_TRUE(theirs.deleteRecord());
    ASSERT_EQ(theirs.applyUpdates(0), 0);

    // ala's first change is written, her second finds no row: all of it is rolled back
    CachedDataset& mine = ala->ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(mine.locate(QStringLiteral("idPrzedmiot"), 1));
    mine.edit();
    mine.setValue(QStringLiteral("liczbaStudentow"), 121);
    mine.post();
    ASSERT_TRUE(mine.locate(QStringLiteral("idPrzedmiot"), 2));
    mine.edit();
    mine.setValue(QStringLiteral("liczbaStudentow"), 41);
    mine.post();
    // The exception is caught by hand, not with EXPECT_THROW, because its text is what matters.
    // FAIL ends the test if the save goes through.
    try {
        mine.applyUpdates(0);
        FAIL() << "the save of a deleted row was taken";
    } catch (const RowChangedElsewhere& e) {
        const QString m = e.message();
        EXPECT_TRUE(m.startsWith(QStringLiteral("Nie zapisano zmian: rekord tabeli przedmiot"))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Rekord usunął użytkownik „ola” "))) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Miał wtedy wartości: Kod: M-2; Rodzaj studiów: s; Nazwa: Mechanika płynów; ")))
            << m.toStdString();
        // The delete left 66 values in the history, so "54 others" means that 12 of them are
        // spelled out in the message.
        EXPECT_TRUE(m.contains(QStringLiteral(" i 54 innych (wszystkie pokazuje okno „Historia zmian”)."))) << m.toStdString();
        // The time of the delete differs from run to run, so only its form is checked:
        // day.month.year and hours:minutes:seconds.
        EXPECT_TRUE(m.contains(QRegularExpression(QStringLiteral("„ola” \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\."))))
            << m.toStdString();
    }
    // The row for course 1 had already been recorded when course 2 was refused. A count of 0 shows
    // that it was rolled back with its data, while ola's earlier, committed rows remain.
    EXPECT_EQ(count(QStringLiteral("login = 'ala'")), 0);
    EXPECT_EQ(count(QStringLiteral("login = 'ola' AND rodzaj = 'usuniecie'")), 66);

    // the database refusing a change (a second assignment of the same person) rolls its history back too
    ASSERT_TRUE(mine.locate(QStringLiteral("idPrzedmiot"), 1));
    // The refused change of course 2 is no longer pending, but that of course 1 still is, so this
    // save succeeds. It writes history too, and so must come before the count is taken.
    ASSERT_EQ(mine.applyUpdates(0), 0); // the remaining change of course 1
    const int before = count(QStringLiteral("1"));
    CachedDataset& assignments = ala->ClientDataSetOsobaPrzedmiot();
    assignments.open();
    assignments.edit();
    assignments.setValue(QStringLiteral("w_g"), 20);
    assignments.post();
    // The dataset already holds the assignment of person 1 to course 1, so this second one is
    // refused by the database itself. The valid edit of w_g comes first, to have something
    // recorded that must be undone.
    assignments.append();
    assignments.setValue(QStringLiteral("idPrzedmiot"), 1);
    assignments.setValue(QStringLiteral("idOsoba"), 1);
    assignments.setValue(QStringLiteral("wydzial"), QStringLiteral("1"));
    assignments.post();
    EXPECT_THROW(assignments.applyUpdates(0), DatabaseError);
    EXPECT_EQ(count(QStringLiteral("1")), before);
}

// A save's history rows are kept and written together in a few multi-row
// INSERTs: the rows must be exactly those written change by change, and a
// rolled-back save's rows must never reach a later save.
TEST_F(ChangeHistoryTest, OneSavesHistoryInFewStatementsHasExactlyTheRowsWrittenChangeByChange)
{
    // The second database starts from the same fixture, so the same work gives the same keys and
    // the two histories can be compared as text.
    ScratchDatabase other(smallFacultyFixture() + historyTableSql());
    // Com_insert counts statements, not rows, and counts them per session, so it has to be read on
    // the very connection that saves. INSERTs into other tables are included.
    const auto historyInserts = [](DatabaseConnection& c) {
        QSqlQuery q = c.select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_insert'"));
        return q.next() ? q.value(1).toInt() : -1;
    };
    // the same work on either database; the number of INSERT statements of the last save
    const auto work = [&](const ConnectionSettings& settings, bool grouped) {
        TZEPMainDataModule dm(settings);
        EXPECT_TRUE(dm.startChangeHistory(1, QStringLiteral("ala")));
        // With a limit of one pending row the history is not gathered into groups, which gives the
        // reference to compare with. The limit must be set before the first save.
        if (!grouped)
            dm.changeHistory()->setMaxPendingRows(1);
        openCourses(dm);
        // refused by the database after one change was recorded: nothing of it stays
        CachedDataset& assignments = dm.ClientDataSetOsobaPrzedmiot();
        assignments.open();
        assignments.edit();
        assignments.setValue(QStringLiteral("w_g"), 20);
        assignments.post();
        assignments.append();
        assignments.setValue(QStringLiteral("idPrzedmiot"), 1);
        assignments.setValue(QStringLiteral("idOsoba"), 1);
        assignments.setValue(QStringLiteral("wydzial"), QStringLiteral("1"));
        assignments.post();
        EXPECT_THROW(assignments.applyUpdates(0), DatabaseError);
        // The refused changes would otherwise stay pending in the assignments. The course save
        // that follows must start with nothing left of them, neither in the dataset nor among the
        // kept history rows.
        assignments.cancelUpdates();

        CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
        EXPECT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 1));
        courses.edit();
        // Letters outside ASCII and typographic quotes check that text goes unharmed through the
        // multi-row INSERT as well as the single one.
        courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Żółć – «teoria»"));
        courses.setValue(QStringLiteral("c_ang1"), 1.15);
        courses.setValue(QStringLiteral("liczbaStudentow"), 121);
        courses.post();
        for (const char* name : {"Nowy A", "Nowy B"}) {
            courses.append();
            fillNewCourse(courses, QString::fromUtf8(name));
            courses.post();
        }
        EXPECT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
        EXPECT_TRUE(courses.deleteRecord());
        // The counter is read right before the save, so the INSERTs of the refused save above stay
        // out of the difference.
        const int before = historyInserts(dm.LOCALZEP());
        EXPECT_EQ(courses.applyUpdates(0), 0);
        return historyInserts(dm.LOCALZEP()) - before;
    };
    // idZmiana only sets the order and is not part of the text, so the numbers themselves may
    // differ between the databases. The time differs too and is reduced to being present or not.
    const auto stored = [](const ConnectionSettings& settings) {
        DatabaseConnection c(settings, QStringLiteral("check"));
        QSqlQuery q = c.select(QStringLiteral(
            "SELECT CONCAT_WS('|', idUser, login, rodzaj, tabela, klucz, kolumna, COALESCE(stara_wartosc, '∅'), "
            "COALESCE(nowa_wartosc, '∅'), COALESCE(idWydzial, '∅'), COALESCE(rok, '∅'), COALESCE(idZaklad, '∅'), "
            "COALESCE(opis, '∅'), kiedy IS NOT NULL) FROM historia_zmian ORDER BY idZmiana"));
        QStringList list;
        while (q.next())
            list << q.value(0).toString();
        return list;
    };
    const int changeByChange = work(other.settings(), false);
    const int grouped = work(db().settings(), true);
    const QStringList expected = stored(other.settings());
    // Three changed columns of course 1, 36 values for each of the two new courses and 66 of the
    // deleted one make 3 + 72 + 66 = 141 rows. The refused assignment adds none.
    EXPECT_EQ(expected.size(), 3 + 2 * 36 + 66);
    EXPECT_EQ(stored(db().settings()), expected);
    // two course INSERTs, and 141 history rows as 128 + 8 + 4 + 1
    EXPECT_EQ(grouped, 2 + 4);
    EXPECT_GT(changeByChange, grouped);
}

TEST_F(ChangeHistoryTest, ALinkLostAtTheCommitLeavesTheHistoryExactlyWhereTheDataIs)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    DatabaseConnection& c = dm->LOCALZEP();
    const qlonglong session = c.serverSessionId();
    // The hook runs when the changes and their history are written but not yet committed. The kill
    // has to come from the other connection, db(), with the session number read while the link was
    // still up.
    c.setBeforeCommit([&] { db().run(QStringLiteral("KILL CONNECTION %1;").arg(session)); });
    courses.append();
    fillNewCourse(courses, QStringLiteral("Przy zerwaniu"));
    courses.post();
    EXPECT_THROW(courses.applyUpdates(0), DatabaseError);
    // The hook refers to a session that is gone, so it is removed before the connection can be
    // used again.
    c.setBeforeCommit({});
    const int stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Przy zerwaniu'")).toInt();
    // Either outcome passes: a stored course needs its 36 rows and a lost one needs none. What
    // must not happen is one without the other.
    EXPECT_EQ(count(QStringLiteral("opis = 'Przy zerwaniu'")), stored == 1 ? 36 : 0);
}

TEST_F(ChangeHistoryTest, WithoutTheTableEverySaveWorksAsBeforeAndWritesNothing)
{
    // The table is dropped before the module is made, so startChangeHistory already finds it
    // missing, returns false and leaves changeHistory() null.
    db().run(QStringLiteral("DROP TABLE historia_zmian;"));
    TZEPMainDataModule dm(db().settings());
    EXPECT_FALSE(dm.startChangeHistory(1, QStringLiteral("ala")));
    EXPECT_EQ(dm.changeHistory(), nullptr);
    // The second module plays the other user and deletes course 2 after both have loaded it, as in
    // the test of refused saves above.
    TZEPMainDataModule other(db().settings());
    openCourses(dm);
    openCourses(other);
    CachedDataset& theirs = other.ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(theirs.locate(QStringLiteral("idPrzedmiot"), 2));
    ASSERT_TRUE(theirs.deleteRecord());
    ASSERT_EQ(theirs.applyUpdates(0), 0);

    CachedDataset& courses = dm.ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 1));
    courses.edit();
    courses.setValue(QStringLiteral("liczbaStudentow"), 121);
    courses.post();
    ASSERT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT liczbaStudentow FROM przedmiot WHERE idPrzedmiot = 1")).toInt(), 121);
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
    courses.edit();
    courses.setValue(QStringLiteral("liczbaStudentow"), 41);
    courses.post();
    try {
        courses.applyUpdates(0);
        FAIL() << "the save of a deleted row was taken";
    } catch (const DatabaseError& e) {
        // With no history to ask, the message cannot name who deleted the row, so the general text
        // is compared word for word.
        EXPECT_EQ(e.message(), QStringLiteral("Nie zapisano zmian: rekord tabeli przedmiot został w międzyczasie "
                                              "zmieniony lub usunięty przez innego użytkownika. Tę zmianę wycofano; "
                                              "pozostałe zmiany można zapisać ponownie."));
    }
}

TEST_F(ChangeHistoryTest, TheNewYearsCopyIsInTheHistoryAsItsOwnKindInTheSameTransaction)
{
    auto dm = module();
    NewYearOptions o;
    o.idWydzial = 1;
    o.idUser = 1;
    o.fromYear = 2026;
    o.toYear = 2027;
    // The copy works on the module's own connection and is handed its history writer, so both take
    // part in one transaction.
    NewAcademicYear copy(dm->LOCALZEP(), o, dm->changeHistory());
    const NewYearResult r = copy.create();
    ASSERT_EQ(r.personsCreated, 2);
    ASSERT_EQ(r.coursesCreated, 3);
    ASSERT_EQ(r.assignmentsCreated, 1);
    // A copied record gets a single row, for the column rok from 2026 to 2027, instead of a row
    // for each value: 2 persons + 3 courses + 1 assignment = 6.
    EXPECT_EQ(count(QStringLiteral("rodzaj = 'nowy_rok' AND kolumna = 'rok' AND stara_wartosc = '2026' "
                                   "AND nowa_wartosc = '2027' AND rok = 2027 AND login = 'ala'")), 6);
    EXPECT_EQ(count(QStringLiteral("rodzaj <> 'nowy_rok'")), 0);
    const QString course = db().scalar(QStringLiteral("SELECT idPrzedmiot FROM przedmiot WHERE rok = 2027 AND nazwa = 'Fizyka'")).toString();
    const QString person = db().scalar(QStringLiteral("SELECT idOsoba FROM osoba WHERE rok = '2027' AND nazwisko = 'Kowalski'")).toString();
    const QString newE = db().scalar(QStringLiteral("SELECT idPrzedmiot FROM przedmiot WHERE rok = 2027 AND nazwa = 'Elektrotechnika'")).toString();
    EXPECT_EQ(count(QStringLiteral("tabela = 'przedmiot' AND klucz = '%1' AND opis = 'Fizyka' AND idZaklad = 1").arg(course)), 1);
    EXPECT_EQ(count(QStringLiteral("tabela = 'osoba' AND klucz = '%1' AND opis = 'Kowalski Jan'").arg(person)), 1);
    // The key must join the new course with the new person; a key taken from the 2026 records
    // would not match.
    EXPECT_EQ(count(QStringLiteral("tabela = 'osoba_przedmiot' AND klucz = '%1/%2'").arg(newE, person)), 1);

    // a copy that fails writes no history either
    const int before = count(QStringLiteral("1"));
    NewYearOptions again = o;
    again.toYear = 2028;
    // Throwing just before the commit fails the copy at its last step, when the rows for 2028 have
    // been written, so only a rollback can bring the count back to its earlier value.
    dm->LOCALZEP().setBeforeCommit([] { throw DatabaseError(QStringLiteral("przerwano")); });
    EXPECT_THROW(NewAcademicYear(dm->LOCALZEP(), again, dm->changeHistory()).create(), DatabaseError);
    dm->LOCALZEP().setBeforeCommit({});
    EXPECT_EQ(count(QStringLiteral("1")), before);
}

TEST_F(ChangeHistoryTest, TheListKeepsToTheFacultyTheYearAndADepartmentUsersOwnCourses)
{
    // (id, who, table, key, column, faculty, year, department, name, time)
    db().run(QStringLiteral(R"(
INSERT INTO historia_zmian (idZmiana, kiedy, idUser, login, rodzaj, tabela, klucz, kolumna, stara_wartosc, nowa_wartosc,
  idWydzial, rok, idZaklad, opis) VALUES
 (1, '2026-10-01 08:00:00', 1, 'ala', 'zmiana', 'przedmiot', '1', 'c_g', '0', '30', 1, 2026, 1, 'Elektrotechnika'),
 (2, '2026-10-02 09:00:00', 2, 'ola', 'zmiana', 'przedmiot', '2', 'nazwa', 'Mechanika', 'Mechanika płynów', 1, 2026, 2, 'Mechanika płynów'),
 (3, '2026-10-03 10:00:00', 1, 'ala', 'zmiana', 'osoba', '2', 'pensum', '210', '200.5', 1, 2026, 2, 'Źdźbło Łucja'),
 (4, '2026-10-04 11:00:00', 1, 'ala', 'dodanie', 'osoba_przedmiot', '2/1', 'w_g', NULL, '15', 1, 2026, 2, 'Mechanika płynów – Kowalski Jan'),
 (5, '2026-10-05 12:00:00', 1, 'ala', 'zmiana', 'users', '2', 'password_hash', NULL, NULL, 1, NULL, 2, 'ola'),
 (6, '2026-10-06 13:00:00', 3, 'ewa', 'zmiana', 'przedmiot', '9', 'nazwa', 'A', 'B', 2, 2026, 3, 'Obróbka'),
 (7, '2025-10-07 14:00:00', 1, 'ala', 'zmiana', 'przedmiot', '7', 'nazwa', 'A', 'B', 1, 2025, 2, 'Stary'),
 (8, '2026-10-08 15:00:00', 2, 'ola', 'usuniecie', 'przedmiot', '8', 'nazwa', 'Usunięty', NULL, 1, 2026, 2, 'Usunięty'),
 (9, '2026-10-09 16:00:00', 1, 'ala', 'zmiana', 'osoba_przedmiot', '12/1', 'c_g', '1', '2', 1, 2026, 1, 'Inny – Kowalski Jan');
)"));
    auto dm = module();
    ChangeHistory history(dm->LOCALZEP());
    const auto ids = [](const QList<ChangeEntry>& entries) {
        QStringList list;
        for (const ChangeEntry& e : entries)
            list << e.table + u':' + e.key;
        return list;
    };
    // Row 6 drops out because of its faculty and row 7 because of its year. Row 5, the account,
    // has no year and is kept all the same.
    ChangeFilter faculty;
    faculty.idWydzial = 1;
    faculty.rok = 2026;
    // newest first; deleted records with their last values; accounts belong to no year
    EXPECT_EQ(ids(history.latest(faculty)),
              QStringList({"osoba_przedmiot:12/1", "przedmiot:8", "users:2", "osoba_przedmiot:2/1", "osoba:2",
                           "przedmiot:2", "przedmiot:1"}));
    ChangeFilter department = faculty;
    department.department = 2;
    // Rows 3 and 5 also carry department 2 but are left out, being about a person and an account:
    // a department filter lets through only courses and their assignments.
    EXPECT_EQ(ids(history.latest(department)), QStringList({"przedmiot:8", "osoba_przedmiot:2/1", "przedmiot:2"}));
    // The newest row of department 2 is ola's, yet ala comes first, so the logins are not listed
    // by time. Ewa is missing from both lists, as her only row belongs to another faculty.
    EXPECT_EQ(history.logins(department), QStringList({"ala", "ola"}));
    EXPECT_EQ(history.logins(faculty), QStringList({"ala", "ola"}));

    // An unset login, record or date sets no limit. The days 2 to 4 October must include row 4,
    // written on the last day at 11:00, so the end date covers its whole day and not just
    // midnight.
    const struct {
        const char* what;
        QString login, record;
        QDate from, to;
        QStringList expected;
    } filters[] = {
        {"by user", QStringLiteral("ola"), {}, {}, {}, {"przedmiot:8", "przedmiot:2"}},
        {"by record, case ignored", {}, QStringLiteral("mechanika"), {}, {}, {"osoba_przedmiot:2/1", "przedmiot:2"}},
        {"LIKE's characters literally", {}, QStringLiteral("%"), {}, {}, {}},
        {"by days, both ends included", {}, {}, QDate(2026, 10, 2), QDate(2026, 10, 4),
         {"osoba_przedmiot:2/1", "osoba:2", "przedmiot:2"}},
    };
    for (const auto& f : filters) {
        SCOPED_TRACE(f.what);
        // Each case starts from a fresh copy of the faculty filter, so nothing carries over from
        // the case before.
        ChangeFilter filter = faculty;
        filter.login = f.login;
        filter.record = f.record;
        filter.from = f.from;
        filter.to = f.to;
        EXPECT_EQ(ids(history.latest(filter)), f.expected);
    }

    // a course's own history holds its assignments' rows (not another course's whose key starts alike)
    const QList<ChangeEntry> course = history.ofCourse(2);
    // The row with the key 12/1 contains "2/1" but belongs to course 12, so the course part of the
    // key has to match as a whole.
    EXPECT_EQ(ids(course), QStringList({"osoba_przedmiot:2/1", "przedmiot:2"}));
    // Person 1 appears in the keys 2/1 and 12/1, but the number after the slash is not a course
    // and must not count as one.
    EXPECT_EQ(ids(history.ofCourse(1)), QStringList({"przedmiot:1"}));
    EXPECT_EQ(ids(history.ofPerson(2)), QStringList({"osoba:2"}));
    // The size is an ASSERT because the entries are read by index next. Entry 0 is the newer one,
    // the hours column w_g, and entry 1 is the text column nazwa.
    ASSERT_EQ(course.size(), 2);
    EXPECT_TRUE(course[0].numeric);
    EXPECT_FALSE(course[1].numeric);
    EXPECT_EQ(course[1].when, QDateTime(QDate(2026, 10, 2), QTime(9, 0)));
    EXPECT_EQ(course[1].login, QStringLiteral("ola"));
}

TEST(ChangeHistoryTextTest, ValuesAreShownInThePolishFormat)
{
    // The numeric flag decides whether the point turns into a comma, and no thousands separator is
    // added. A NULL is shown as "(puste)" even in a numeric column, and a secret value is hidden
    // whatever it holds.
    const struct {
        QVariant stored;
        bool numeric;
        bool secret;
        const char* shown;
    } cases[] = {
        {QStringLiteral("1.15"), true, false, "1,15"},
        {QStringLiteral("2026"), true, false, "2026"},
        {QStringLiteral("1234567.25"), true, false, "1234567,25"},
        {QStringLiteral("1.5"), false, false, "1.5"}, // a text stays as typed
        {QVariant(), true, false, "(puste)"},
        {QStringLiteral(""), false, false, "(pusty tekst)"},
        {QStringLiteral("$y$abc"), false, true, "(ukryte)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChangeHistoryText::value(c.stored, c.numeric, c.secret).toStdString(), std::string(c.shown))
            << c.stored.toString().toStdString();
    EXPECT_EQ(ChangeHistoryText::change(QStringLiteral("0"), QStringLiteral("1.5"), true), QStringLiteral("0 → 1,5"));
    EXPECT_EQ(ChangeHistoryText::kind(ChangeHistoryWriter::deleted), QStringLiteral("usunięcie"));
    EXPECT_EQ(ChangeHistoryText::kind(ChangeHistoryWriter::yearCopy), QStringLiteral("nowy rok"));
    EXPECT_EQ(ChangeHistoryText::when(QDateTime(QDate(2027, 1, 2), QTime(8, 5, 9))), QStringLiteral("02.01.2027 08:05:09"));
    // values stored with a decimal point, no more digits than read back exactly
    FieldDef single{QStringLiteral("wsp_c"), FieldType::Single};
    FieldDef real{QStringLiteral("pensum"), FieldType::Double};
    // Widened to double, 1.15f is about 1.14999998, so a Single field must be written with float
    // precision to give back "1.15".
    EXPECT_EQ(ChangeHistoryWriter::storedText(single, double(1.15f)).toString(), QStringLiteral("1.15"));
    // The sum 0.1 + 0.2 is not the same double as 0.3, so all 17 digits are needed for the text to
    // read back as the same number, while 250.5 needs no more than it shows.
    EXPECT_EQ(ChangeHistoryWriter::storedText(real, 0.1 + 0.2).toString(), QStringLiteral("0.30000000000000004"));
    EXPECT_EQ(ChangeHistoryWriter::storedText(real, 250.5).toString(), QStringLiteral("250.5"));
    EXPECT_TRUE(ChangeHistoryWriter::storedText(real, QVariant()).isNull());
}

} // namespace
