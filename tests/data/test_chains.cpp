/*
 * Drives the cached datasets of a data module against a running MariaDB server and checks both
 * what the client keeps and what the server stores. A typical test opens a dataset, changes the
 * current row, posts it into the local change log and sends the log with applyUpdates. It then
 * reads the outcome through db(), a connection separate from the module's, so the dataset's cache
 * cannot hide a wrong write. Other users are played by a second data module or by statements sent
 * through db(). Refusals reach the caller in two ways, as an error count plus a reconcile handler
 * or as a thrown DatabaseError, and the tests check what is left in the log after either. Further
 * tests work on the connection itself: lost links, timeouts, prepared statements and refused
 * settings.
 */
#include "data/DatabaseConnection.h"
#include "data/DatabaseError.h"
#include "data/DatasetError.h"
#include "data/TZEPMainDataModule.h"
#include "support/CourseFixtures.h"
#include "support/DatabaseTest.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <optional>

namespace {

// The literal ids, names and counts in the tests come from the rows of smallFacultyFixture(), for
// example the two listed courses with ids 1 and 2. Changing that data means changing the
// expectations here.
class ChainsTest : public DatabaseTest {
protected:
    QString fixture() const override { return smallFacultyFixture(); }

    // A test that calls this twice gets two modules with separate datasets and change logs, which
    // is how two users are simulated. The constructor already talks to the server and throws
    // DatabaseError when it cannot start, so the call itself can fail.
    std::unique_ptr<TZEPMainDataModule> module()
    {
        return std::make_unique<TZEPMainDataModule>(db().settings());
    }

};

TEST_F(ChainsTest, CoursesAreListedWithTheSkrotOfTheirFacultyEvenWhenItIsMissing)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    ASSERT_EQ(courses.recordCount(), 2);
    // Course 2 has no skrot to show, yet it must stay in the list with an empty one. A lookup that
    // dropped rows without a match would leave one record instead of two.
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
    EXPECT_EQ(courses.value(QStringLiteral("nazwa")).toString(), QStringLiteral("Mechanika płynów"));
    EXPECT_TRUE(courses.value(QStringLiteral("skrot")).toString().isEmpty());
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 1));
    EXPECT_EQ(courses.value(QStringLiteral("skrot")).toString(), QStringLiteral("WE"));
}

TEST_F(ChainsTest, CourseInsertLearnsItsKeyOnRefreshAndDeleteRemovesTheRow)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    courses.append();
    fillNewCourse(courses, QStringLiteral("Źródła światła"));
    courses.post();
    // post() puts the row in the local log and sends nothing, so the key the server hands out is
    // still null here.
    EXPECT_TRUE(courses.value(QStringLiteral("idPrzedmiot")).isNull());
    ASSERT_EQ(courses.applyUpdates(0), 0);
    // The refresh has to come after the save, because a dataset with unsaved changes refuses to
    // refresh. The new row is then found by its name, as the test does not know its key yet.
    courses.refresh();
    ASSERT_TRUE(courses.locate(QStringLiteral("nazwa"), QStringLiteral("Źródła światła")));
    const int id = courses.value(QStringLiteral("idPrzedmiot")).toInt();
    EXPECT_GT(id, 3);
    // columns never written took their database defaults
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(wsp_kosztochlonnosc, '/', przelicznik_liczbaStudentow, '/', "
                                         "idPrzelicznik) FROM przedmiot WHERE idPrzedmiot = %1").arg(id)).toString(),
              QStringLiteral("1/0/0"));

    // Deletes the row that locate() made current. The deletion is also just a log entry until the
    // next applyUpdates, which is why the server is asked after that call.
    ASSERT_TRUE(courses.deleteRecord());
    ASSERT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE idPrzedmiot = %1").arg(id)).toInt(), 0);
}

TEST_F(ChainsTest, TwoUsersEditingOneCourseKeepEachOthersOtherColumns)
{
    auto first = module();
    auto second = module();
    // Both modules read course 1 before either one saves, so the later save works from a row that
    // is already out of date.
    openCourses(*first);
    openCourses(*second);
    CachedDataset& a = first->ClientDataSetPrzedmiotyWylicz();
    CachedDataset& b = second->ClientDataSetPrzedmiotyWylicz();
    ASSERT_TRUE(a.locate(QStringLiteral("idPrzedmiot"), 1));
    ASSERT_TRUE(b.locate(QStringLiteral("idPrzedmiot"), 1));

    // The second user saves first, changing nazwa, which the first user leaves alone, and kod,
    // which both change.
    b.edit();
    b.setValue(QStringLiteral("nazwa"), QStringLiteral("Elektrotechnika ogólna"));
    b.setValue(QStringLiteral("kod"), QStringLiteral("E-1b"));
    b.post();
    ASSERT_EQ(b.applyUpdates(0), 0);

    a.edit();
    a.setValue(QStringLiteral("liczbaStudentow"), 130);
    a.setValue(QStringLiteral("kod"), QStringLiteral("E-1a"));
    a.post();
    ASSERT_EQ(a.applyUpdates(0), 0);

    // The name survives because the first user's save did not write it. For kod the later save
    // wins, so E-1b is replaced by E-1a, and 130 comes from the first user alone. A save of the
    // whole row would have put the old name back.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT(nazwa, '|', kod, '|', liczbaStudentow) FROM przedmiot "
                                         "WHERE idPrzedmiot = 1")).toString(),
              QStringLiteral("Elektrotechnika ogólna|E-1a|130"));
}

TEST_F(ChainsTest, SaveRefusedAtItsSecondChangeWritesNothingAndKeepsTheLog)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& assignments = dm->ClientDataSetOsobaPrzedmiot();
    // The courses are opened first because the assignments shown belong to a course. The row
    // appended below sets no idPrzedmiot itself; the dataset fills it in.
    assignments.open();
    ASSERT_EQ(assignments.recordCount(), 1);
    // The first change is valid on its own. It stands ahead of the failing one so that the test
    // can tell a rolled back save from one that stopped halfway.
    assignments.edit();
    assignments.setValue(QStringLiteral("w_g"), 20);
    assignments.post();
    assignments.append(); // the same person again: the key is taken
    assignments.setValue(QStringLiteral("idOsoba"), 1);
    assignments.setValue(QStringLiteral("wydzial"), QStringLiteral("1"));
    assignments.post();
    ASSERT_EQ(assignments.changeCount(), 2);

    try {
        assignments.applyUpdates(0);
        FAIL() << "the duplicate assignment was accepted";
    } catch (const DatabaseError& e) {
        // 1062 is the server's code for a duplicate key.
        EXPECT_EQ(e.nativeCode(), 1062);
    }
    EXPECT_EQ(assignments.changeCount(), 2);
    // The stored value is still 30, not the 20 of the first change, so the accepted UPDATE was
    // undone together with the refused INSERT. Both changes stay in the log for another attempt.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT w_g FROM osoba_przedmiot WHERE idPrzedmiot = 1")).toInt(), 30);

    // the course chain reports a refusal through its handler instead
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    QString reported;
    // With a handler set, a refused change is reported through it and counted in the result of
    // applyUpdates. The assignments above have none set here, and there the refusal arrives as an
    // exception.
    courses.setOnReconcileError([&](const ReconcileError& e) { reported = e.message; });
    db().run(QStringLiteral("CREATE TRIGGER odmowa BEFORE UPDATE ON przedmiot FOR EACH ROW "
                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera';"));
    // The last row is used on purpose: if the refused save moved the dataset back to its first
    // row, the final check would notice it.
    courses.last();
    const QVariant current = courses.value(QStringLiteral("idPrzedmiot"));
    courses.edit();
    courses.setValue(QStringLiteral("kod"), QStringLiteral("K-9"));
    courses.post();
    // The result is the number of refused changes, so 1 means failure and 0 means that the save
    // went through.
    EXPECT_EQ(courses.applyUpdates(0), 1);
    EXPECT_EQ(reported, QStringLiteral("Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera"));
    EXPECT_EQ(courses.changeCount(), 1);
    EXPECT_EQ(courses.value(QStringLiteral("idPrzedmiot")), current); // the user stays where they were
}

// Changes of one statement text go to the server together (one array of
// values); a save written that way must end exactly as one written change
// by change: all stored, or nothing stored, the refused change named and
// the log kept.
TEST_F(ChainsTest, ChangesWrittenTogetherEndAsChangeByChange)
{
    // seq_1_to_4 is a virtual table of MariaDB's sequence engine, so this adds courses 4 to 7 in
    // one statement. The trigger looks at the new name and refuses a row only when it is 'Odmowa',
    // which lets a case choose the change that fails.
    db().run(QStringLiteral(
        "INSERT INTO przedmiot (idPrzedmiot, kod, rodzaj, nazwa, idWydzial, semestr, liczbaStudentow, wydzial_dla, "
        "stopien, idZaklad, idUser, rok, letnizimowy) SELECT 3 + seq, CONCAT('K-', seq), 's', CONCAT('Kurs ', seq), 1, "
        "1, 10, 1, 1, 1, 1, 2026, 0 FROM seq_1_to_4;\n"
        "CREATE TRIGGER odmowa BEFORE UPDATE ON przedmiot FOR EACH ROW BEGIN IF NEW.nazwa = 'Odmowa' THEN "
        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Odmowa serwera'; END IF; END;"));
    // The position in this list ties the cases to the rows: typed[i] goes to the course ids[i].
    // The fifth text therefore belongs to course 6 and the third to course 4.
    const QList<int> ids{1, 2, 4, 5, 6, 7};
    // Reads the names from the server in the order of ids. A course that no longer exists gives an
    // empty string, so the list keeps its length and can be compared by position.
    const auto names = [&] {
        QStringList list;
        for (int id : ids)
            list << db().scalar(QStringLiteral("SELECT nazwa FROM przedmiot WHERE idPrzedmiot = %1").arg(id)).toString();
        return list;
    };
    const struct {
        const char* what;
        // Has to hold one text for each entry of ids, since the loop below indexes it with the
        // same i.
        QStringList typed;
        int deletedMeanwhile; // by another user, before the save
        int refusedId;        // 0: everything stored
        const char* reported;
    } cases[] = {
        {"all stored", {"Żółć 1", "Żółć 2", "Żółć 3", "Żółć 4", "Żółć 5", "Żółć 6"}, 0, 0, ""},
        {"the server refuses the fifth", {"A", "B", "C", "D", "Odmowa", "F"}, 0, 6,
         "Baza danych odmówiła zapisu tej zmiany.\nOdmowa serwera"},
        {"the third deleted meanwhile", {"A", "B", "C", "D", "E", "F"}, 4, 4, "innego użytkownika"},
    };
    // The order of the cases matters. The last one deletes course 4, and any case after it would
    // fail to locate that row.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Taken afresh for each case because the first one really stores its names; the later
        // cases must be compared with those, not with the names of the fixture.
        const QStringList before = names();
        // A new module starts with an empty log, so changes kept after a refused case do not leak
        // into the next one.
        auto dm = module();
        CachedDataset& courses = openCourses(*dm);
        for (int i = 0; i < ids.size(); ++i) {
            ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), ids[i]));
            courses.edit();
            courses.setValue(QStringLiteral("nazwa"), k.typed[i]);
            courses.post();
        }
        // The row goes after all six changes were posted and before the save, so the log holds a
        // change whose row the server no longer has.
        if (k.deletedMeanwhile)
            db().run(QStringLiteral("DELETE FROM przedmiot WHERE idPrzedmiot = %1;").arg(k.deletedMeanwhile));
        // An optional tells a handler that was never called from one called with an empty message.
        std::optional<ReconcileError> error;
        courses.setOnReconcileError([&](const ReconcileError& e) { error = e; });
        // Questions counts the statements of the session that asks, so it has to be read through
        // the module's own connection and not through db().
        QSqlQuery questions = dm->LOCALZEP().select(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
        const int questionsBefore = questions.next() ? questions.value(1).toInt() : -1;
        EXPECT_EQ(courses.applyUpdates(0), k.refusedId ? 1 : 0);
        if (!k.refusedId) {
            EXPECT_FALSE(error.has_value());
            EXPECT_EQ(names(), k.typed);
            EXPECT_EQ(courses.changeCount(), 0);
            // commands: the transaction's start, one UPDATE, one array of the other five, the commit, this query
            questions = dm->LOCALZEP().select(QStringLiteral("SHOW SESSION STATUS LIKE 'Questions'"));
            // Five stands for 1 start, 1 single UPDATE, 1 array, 1 commit and 1 status query. Sent
            // one by one, the six updates would bring the difference to 9.
            EXPECT_EQ((questions.next() ? questions.value(1).toInt() : -1) - questionsBefore, 5);
            continue;
        }
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->message.contains(QString::fromUtf8(k.reported))) << error->message.toStdString();
        // An assertion and not an expectation, because at(0) below needs at least one element.
        ASSERT_FALSE(error->values.isEmpty());
        // The first of the reported values is the course id. With the changes sent as one array,
        // the error still has to point at the row that failed and not at the start of the array.
        EXPECT_EQ(error->values.at(0).toInt(), k.refusedId) << "another change was named";
        // rowNotFound separates a row that has vanished from one the server refused to write.
        EXPECT_EQ(error->rowNotFound, k.deletedMeanwhile != 0);
        // Builds the names the server should have: those from before the save, with an empty entry
        // for a row deleted by the other user. In the third case that is index 2, the place of
        // course 4.
        QStringList unchanged = before;
        if (k.deletedMeanwhile)
            unchanged[ids.indexOf(k.deletedMeanwhile)] = QString();
        EXPECT_EQ(names(), unchanged) << "something of a refused save was stored";
        // the log keeps every change but one to a row that is gone
        EXPECT_EQ(courses.changeCount(), int(ids.size()) - (k.deletedMeanwhile ? 1 : 0));
    }
}

TEST_F(ChainsTest, StaffAndAssignmentChainsWriteOnlyTheirWritableColumns)
{
    auto dm = module();
    CachedDataset& staff = dm->ClientDataSetOsoby();
    // The parameters choose the year and the faculty of the staff list and are set before open(),
    // which reads the rows.
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();
    ASSERT_EQ(staff.recordCount(), 2);
    ASSERT_TRUE(staff.locate(QStringLiteral("idOsoba"), 2));
    EXPECT_EQ(staff.value(QStringLiteral("nazwiskoimie")).toString(), QStringLiteral("Źdźbło Łucja"));
    EXPECT_EQ(staff.value(QStringLiteral("zakladtxt")).toString(), QStringLiteral("Zakład Układów Łączności"));
    EXPECT_TRUE(staff.field(QStringLiteral("nieobecnosci")).hidden);
    // This column can be shown but not set, and the attempt is refused at setValue, before any
    // post or save.
    EXPECT_THROW(staff.setValue(QStringLiteral("nazwiskoimie"), QStringLiteral("x")), DatasetError);

    staff.append();
    // Holds no timestamp, so that the first post below fails for that one reason.
    const std::pair<const char*, QVariant> person[] = {
        {"imie", QStringLiteral("Zażółć")}, {"nazwisko", QStringLiteral("Gęślą Jaźń")}, {"pensum", 240.5},
        {"idZaklad", 1}, {"idWydzial", 1}, {"stanowisko", 3}, {"tytul", 4}, {"idUser", 1},
        {"rok", QStringLiteral("2026")}, {"uwagi", QStringLiteral("„cytat” – ąęłńóśźż")}};
    for (const auto& [name, value] : person)
        staff.setValue(QString::fromLatin1(name), value);
    EXPECT_THROW(staff.post(), DatasetError); // timestamp is required in the client
    // The refused post keeps the new row open with the values already typed, so adding the one
    // field is enough for the second post.
    staff.setValue(QStringLiteral("timestamp"), QDateTime::currentDateTime());
    staff.post();
    ASSERT_EQ(staff.applyUpdates(0), 0);
    staff.refresh();
    ASSERT_TRUE(staff.locate(QStringLiteral("nazwisko"), QStringLiteral("Gęślą Jaźń")));
    // Read back after a refresh, so the Polish letters, typographic quotes and dash have travelled
    // to the server and back.
    EXPECT_EQ(staff.value(QStringLiteral("uwagi")).toString(), QStringLiteral("„cytat” – ąęłńóśźż"));
    EXPECT_EQ(staff.value(QStringLiteral("pensum")).toDouble(), 240.5);

    // assignments: rows are found by both key columns
    openCourses(*dm);
    CachedDataset& assignments = dm->ClientDataSetOsobaPrzedmiot();
    assignments.open();
    assignments.append();
    assignments.setValue(QStringLiteral("idOsoba"), 2);
    assignments.setValue(QStringLiteral("c_g"), 12);
    assignments.setValue(QStringLiteral("wydzial"), QStringLiteral("1"));
    assignments.post();
    // idPrzedmiot was not set above; the appended assignment got it from the dataset.
    EXPECT_EQ(assignments.value(QStringLiteral("idPrzedmiot")).toInt(), 1);
    ASSERT_EQ(assignments.applyUpdates(0), 0);
    ASSERT_TRUE(assignments.locate(QStringLiteral("idOsoba"), 1));
    // At this moment course 1 has two assignments, for persons 1 and 2. A deletion that matched
    // idPrzedmiot alone would remove both.
    ASSERT_TRUE(assignments.deleteRecord());
    ASSERT_EQ(assignments.applyUpdates(0), 0);
    // Lists the whole table as person:hours pairs, so a leftover row of person 1 or a lost row of
    // person 2 would both change the text.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(idOsoba, ':', c_g)) FROM osoba_przedmiot")).toString(),
              QStringLiteral("2:12"));
}

// Each save writes only its changed columns: two users ticking different
// conditions of one form would leave both ticks and one side's coefficient.
// A save that writes a coefficient (or its inputs) finds the row only while
// the inputs are as it read them; other forms and plain columns are free.
TEST_F(ChainsTest, ACoefficientIsNeverStoredOverInputsAnotherUserChanged)
{
    struct Case {
        const char* what;
        // Columns that the second user writes and saves before the first user does, given as name
        // and value pairs.
        std::vector<std::pair<const char*, QVariant>> secondWrites;
        bool refused;
    };
    // What decides is whether the second user touched something wsp_c depends on. In the first
    // case both users start from two clear ticks and 1.2, and each stores one tick with 1.5.
    // Accepting the later save would leave two ticks beside a coefficient worked out for one. The
    // hours per group and the columns of the other form do not enter into wsp_c, so those saves go
    // through.
    const std::vector<Case> cases = {
        {"another tick of the same form", {{"c_niedziela", 1.0}, {"wsp_c", 1.5}}, true},
        {"the same form's English multiplier", {{"c_ang1", 2.0}, {"wsp_c", 2.5}}, true},
        {"the same form's hours per group", {{"c_liczbaGodzin", 20}, {"c_g", 40}}, false},
        {"a tick of another form", {{"l_sobota", 1.0}, {"wsp_l", 1.5}}, false},
        {"a plain column", {{"nazwa", QStringLiteral("Elektrotechnika II")}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // an English multiplier that FLOAT holds only roughly, read back through six digits
        db().run(QStringLiteral("UPDATE przedmiot SET c_sobota = 0, c_niedziela = 0, c_ang1 = 1.2345678, "
                                 "wsp_c = 1.2, c_liczbaGodzin = 15, c_grupy = 2, c_g = 30, l_sobota = 0, wsp_l = 1, "
                                 "nazwa = 'Elektrotechnika' WHERE idPrzedmiot = 1;"));
        // The modules are opened after the row was reset, so in each case both users read the same
        // starting values and nothing is carried over from the case before.
        auto first = module();
        auto second = module();
        openCourses(*first);
        openCourses(*second);
        CachedDataset& a = first->ClientDataSetPrzedmiotyWylicz();
        CachedDataset& b = second->ClientDataSetPrzedmiotyWylicz();
        ASSERT_TRUE(a.locate(QStringLiteral("idPrzedmiot"), 1));
        ASSERT_TRUE(b.locate(QStringLiteral("idPrzedmiot"), 1));

        b.edit();
        for (const auto& [column, value] : c.secondWrites)
            b.setValue(QString::fromLatin1(column), value);
        b.post();
        ASSERT_EQ(b.applyUpdates(0), 0);

        // The first user still holds the row as read before the other save, and writes a tick
        // together with the coefficient that follows from it.
        a.edit();
        a.setValue(QStringLiteral("c_sobota"), 1.0);
        a.setValue(QStringLiteral("wsp_c"), 1.5);
        a.post();
        QString reported;
        a.setOnReconcileError([&](const ReconcileError& e) { reported = e.message; });
        // The accepted cases also cover the rough multiplier. Comparing the stored FLOAT with the
        // shorter number read by the client for exact equality would find no row, and the save
        // would be refused although nobody had changed c_ang1.
        EXPECT_EQ(a.applyUpdates(0), c.refused ? 1 : 0);
        EXPECT_EQ(reported.contains(QStringLiteral("innego użytkownika")), c.refused) << reported.toStdString();
        // The tick has to share the fate of the coefficient: a refused save leaves c_sobota at 0,
        // an accepted one stores 1.
        const QString sobota = db().scalar(QStringLiteral("SELECT c_sobota FROM przedmiot WHERE idPrzedmiot = 1")).toString();
        EXPECT_EQ(sobota, c.refused ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

TEST_F(ChainsTest, AChangeToARowSomeoneElseDeletedIsDroppedAndTheRestSavesNextTime)
{
    auto first = module();
    auto second = module();
    openCourses(*first);
    openCourses(*second);
    CachedDataset& a = first->ClientDataSetPrzedmiotyWylicz();
    CachedDataset& b = second->ClientDataSetPrzedmiotyWylicz();
    // The second user's deletion is saved before the first user edits anything, but the first
    // user's dataset was opened earlier and still shows course 1.
    ASSERT_TRUE(b.locate(QStringLiteral("idPrzedmiot"), 1));
    ASSERT_TRUE(b.deleteRecord());
    ASSERT_EQ(b.applyUpdates(0), 0);

    // Course 2 is changed first so that its valid update stands ahead of the failing one in the
    // log. Without a rollback its code would already be X-2 after the refused save.
    for (int id : {2, 1}) {
        ASSERT_TRUE(a.locate(QStringLiteral("idPrzedmiot"), id));
        a.edit();
        a.setValue(QStringLiteral("kod"), QStringLiteral("X-%1").arg(id));
        a.post();
    }
    QString reported;
    a.setOnReconcileError([&](const ReconcileError& e) { reported = e.message; });
    EXPECT_EQ(a.applyUpdates(0), 1);
    EXPECT_TRUE(reported.contains(QStringLiteral("innego użytkownika"))) << reported.toStdString();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = 2")).toString(),
              QStringLiteral("M-2")); // all or nothing: the other change waits
    // Of the two logged changes the one for course 1 is dropped, since it can never succeed;
    // keeping it would block every later save. The row leaves the cache as well, as the failing
    // locate shows.
    EXPECT_EQ(a.changeCount(), 1);
    EXPECT_FALSE(a.locate(QStringLiteral("idPrzedmiot"), 1));
    // The remaining change is saved without being typed again.
    EXPECT_EQ(a.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT kod FROM przedmiot WHERE idPrzedmiot = 2")).toString(),
              QStringLiteral("X-2"));
}

TEST_F(ChainsTest, ClientChecksRefuseTheRowBeforeTheDatabaseSeesIt)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    courses.edit();
    courses.setValue(QStringLiteral("liczbaStudentow"), 0);
    try {
        // The zero is accepted by setValue and refused here, so this rule is checked when the row
        // is posted and not when the field is set.
        courses.post();
        FAIL();
    } catch (const DatasetError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Liczba studentów musi być większa od zera"));
    }
    // Puts a valid number back, so that the refusals below can come only from the text fields.
    courses.setValue(QStringLiteral("liczbaStudentow"), 10);
    // A required text missing, empty or all blanks is refused naming its caption; the row stays in edit mode.
    const struct {
        const char* field;
        QVariant value;
        const char* caption;
    } missing[] = {{"kod", QVariant(), "Kod"}, {"kod", QStringLiteral(""), "Kod"}, {"nazwa", QStringLiteral("   "), "Nazwa"}};
    for (const auto& m : missing) {
        // Both texts are made valid before one of them is spoiled. Otherwise the bad value of the
        // previous case would still be there and the message could name the wrong field.
        courses.setValue(QStringLiteral("kod"), QStringLiteral("E-9"));
        courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Elektrotechnika"));
        courses.setValue(QString::fromLatin1(m.field), m.value);
        try {
            courses.post();
            FAIL() << m.field << " accepted";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Pole „%1” musi mieć wartość.").arg(QLatin1String(m.caption)));
        }
        EXPECT_EQ(courses.state(), DatasetState::Edit);
    }
    courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Elektrotechnika"));
    courses.setValue(QStringLiteral("kod"), QStringLiteral("E-9"));
    courses.post();
    // The posted change is not saved yet and a refresh would lose it, so the dataset refuses and
    // the log still holds its one entry.
    EXPECT_THROW(courses.refresh(), DatasetError);
    EXPECT_EQ(courses.changeCount(), 1);

    // a stored course without a code can be looked at and left, not changed without one
    db().run(QStringLiteral("UPDATE przedmiot SET kod = '' WHERE idPrzedmiot = 2;"));
    // Empties the log, without which the refresh would be refused. The refresh then brings in the
    // empty code just written on the server.
    courses.cancelUpdates();
    courses.refresh();
    ASSERT_TRUE(courses.locate(QStringLiteral("idPrzedmiot"), 2));
    courses.edit();
    // Nothing was changed, so the empty code is not held against the row.
    EXPECT_NO_THROW(courses.post());
    courses.edit();
    // Changing an unrelated field is enough to have the whole row checked, and the post then fails
    // because of the empty kod.
    courses.setValue(QStringLiteral("liczbaStudentow"), 41);
    EXPECT_THROW(courses.post(), DatasetError);
}

TEST_F(ChainsTest, UsersSaveIsRefusedWhenTheCredentialChangedMeanwhile)
{
    auto dm = module();
    CachedDataset& users = dm->ClientDataSetUsers();
    // The dataset is filled for one login, so the parameter has to be set before open().
    users.setParam(QStringLiteral("login"), QStringLiteral("ala"));
    users.open();
    ASSERT_EQ(users.recordCount(), 1);
    EXPECT_THROW(users.setValue(QStringLiteral("username"), QStringLiteral("x")), DatasetError);

    // Changes the password on the server after the dataset has read it. The save looks for the row
    // with the credential it read, finds none, and so cannot overwrite the newer one.
    db().run(QStringLiteral("UPDATE users SET password = 'inne' WHERE username = 'ala';"));
    users.edit();
    users.setValue(QStringLiteral("password_hash"), QStringLiteral("$y$nowy"));
    users.setValue(QStringLiteral("password"), QString());
    users.post();
    EXPECT_THROW(users.applyUpdates(0), DatabaseError);
    EXPECT_EQ(users.changeCount(), 0); // a change whose row is gone can never be written
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT password FROM users WHERE username = 'ala'")).toString(),
              QStringLiteral("inne"));

    // read afresh, the same change goes through
    users.close();
    // Reopening reads the current password, so the same edit now matches the stored row.
    users.open();
    users.edit();
    users.setValue(QStringLiteral("password_hash"), QStringLiteral("$y$nowy"));
    users.setValue(QStringLiteral("password"), QString());
    users.post();
    EXPECT_EQ(users.applyUpdates(0), 0);
    // CONCAT gives NULL when one of its parts is NULL, so the brackets show that the cleared
    // password was stored as an empty text and not as NULL.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CONCAT('[', password, ']', password_hash) FROM users "
                                         "WHERE username = 'ala'")).toString(),
              QStringLiteral("[]$y$nowy"));
}

TEST_F(ChainsTest, RepeatedParameterIsBoundAtEveryOccurrence)
{
    auto dm = module();
    DatabaseConnection& c = dm->LOCALZEP();
    // The first column gives 4 * 100 + 4 * 10 + 7 = 447, which comes out right only if both places
    // of :v get 4 and :w gets 7. The quoted ':v' is plain text and must stay as it is. In the
    // subquery :s stands three times with :r in between, so a value bound one place off would
    // spoil the count.
    QSqlQuery q = c.select(QStringLiteral(
        "SELECT CAST(:v AS SIGNED) * 100 + CAST(:v AS SIGNED) * 10 + CAST(:w AS SIGNED), ':v', "
        "(SELECT COUNT(*) FROM przedmiot WHERE letnizimowy = :s AND (rok = :r OR letnizimowy = :s + 5) "
        "AND :s = 0)"),
        {{QStringLiteral("v"), 4}, {QStringLiteral("w"), 7}, {QStringLiteral("s"), 0}, {QStringLiteral("r"), 2026}});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 447);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral(":v"));
    EXPECT_EQ(q.value(2).toInt(), 2);
    // A placeholder without a value is an error; it is not quietly bound as NULL.
    EXPECT_THROW(c.select(QStringLiteral("SELECT :missing")), DatabaseError);
}

TEST_F(ChainsTest, ALostLinkIsReopenedForTheNextQueryButNeverInsideATransaction)
{
    auto dm = module();
    DatabaseConnection& c = dm->LOCALZEP();
    // Asks for the session id at the moment of the call, because a reopened link has a new one.
    // The command goes through db(), whose own connection stays up.
    const auto kill = [&] { db().run(QStringLiteral("KILL CONNECTION %1;").arg(c.serverSessionId())); };

    kill();
    openCourses(*dm); // reads again on a new link, with the session set up again
    EXPECT_EQ(dm->ClientDataSetPrzedmiotyWylicz().recordCount(), 2);
    // Collation and SQL mode belong to the session and are lost with it, so a link that was merely
    // reconnected would have the server's defaults here.
    QSqlQuery collation = c.select(QStringLiteral("SELECT @@collation_connection, @@sql_mode"));
    ASSERT_TRUE(collation.next());
    EXPECT_TRUE(collation.value(0).toString().endsWith(QStringLiteral("_polish_ci")));
    EXPECT_TRUE(collation.value(1).toString().contains(QStringLiteral("STRICT_TRANS_TABLES")));

    c.beginTransaction();
    c.execute(QStringLiteral("UPDATE przedmiot SET nazwa = 'X' WHERE idPrzedmiot = 1"));
    // The server rolls back the open transaction when its connection dies, so the name X is lost.
    // Running the next UPDATE on a new link would store Y without the first half of the work; that
    // is why the link must not be reopened here.
    kill();
    try {
        c.execute(QStringLiteral("UPDATE przedmiot SET nazwa = 'Y' WHERE idPrzedmiot = 2"));
        FAIL() << "a statement ran after the link broke inside a transaction";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.isLinkLost());
    }
    // The connection has to forget the dead transaction, or the saves that follow could not start
    // one of their own.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa IN ('X', 'Y')")).toInt(), 0);

    // a save after the break starts on a fresh link and keeps its log when refused
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    courses.edit();
    courses.setValue(QStringLiteral("nazwa"), QStringLiteral("Po przerwie"));
    courses.post();
    // The link breaks before the save has sent anything, so there is no half-done work and a new
    // link can be opened without risk of losing a part.
    kill();
    EXPECT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Po przerwie'")).toInt(), 1);
}

// A save repeats one UPDATE text per set of changed columns: it is prepared
// once per link, and prepared again on the new link after a break.
TEST_F(ChainsTest, RepeatedWritesArePreparedOnceAndAgainAfterALostLink)
{
    auto dm = module();
    DatabaseConnection& c = dm->LOCALZEP();
    // The text is the same for all calls and only the bound values differ, which is what allows
    // one prepared statement to be used again.
    const QString update = QStringLiteral("UPDATE przedmiot SET liczbaStudentow = :n WHERE idPrzedmiot = :id");
    // Must run on the connection under test, since the counter belongs to the session. The status
    // query is prepared too and therefore counts itself.
    const auto prepares = [&] {
        QSqlQuery q = c.select(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'"));
        return q.next() ? q.value(1).toInt() : -1;
    };
    const int before = prepares();
    // 1 + n % 2 sends odd n to course 2 and even n to course 1. The last writes are 9 and 10,
    // which gives "10,9" in the order of the ids. Preparing on every call would make the
    // difference below 11 and not 2.
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(c.execute(update, {{QStringLiteral("n"), n}, {QStringLiteral("id"), 1 + n % 2}}), 1);
    EXPECT_EQ(prepares() - before, 2); // the write once, the second status query once
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT GROUP_CONCAT(liczbaStudentow ORDER BY idPrzedmiot) FROM przedmiot "
                                         "WHERE idPrzedmiot IN (1, 2)")).toString(),
              QStringLiteral("10,9"));

    db().run(QStringLiteral("KILL CONNECTION %1;").arg(c.serverSessionId()));
    // A prepared statement dies with its session, so the kept one is useless after the KILL. The
    // write still has to succeed and report one changed row, without an error reaching the caller.
    EXPECT_EQ(c.execute(update, {{QStringLiteral("n"), 33}, {QStringLiteral("id"), 1}}), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT liczbaStudentow FROM przedmiot WHERE idPrzedmiot = 1")).toInt(), 33);
}

TEST_F(ChainsTest, StartUpRefusesADatabaseMissingATableOrAServerThatIsDown)
{
    // The missing table has to be noticed while the module is being constructed, and the error has
    // to name it.
    db().run(QStringLiteral("DROP TABLE reportZestZbiorLogic;"));
    try {
        module();
        FAIL();
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("reportZestZbiorLogic"))) << e.message().toStdString();
    }
    ConnectionSettings down = db().settings();
    down.host = QStringLiteral("127.0.0.1");
    // With the socket cleared, the connection goes by host and port, which is what this case is
    // about.
    down.socket.clear();
    down.port = 1; // nothing listens there
    try {
        TZEPMainDataModule dm(down);
        FAIL();
    } catch (const DatabaseError& e) {
        // in Polish, naming host and port, without the client library's errno "(111)"
        EXPECT_EQ(e.message().section(u'\n', 0, 0),
                  QStringLiteral("Nie można połączyć się z bazą danych: serwer 127.0.0.1, port 1 nie odpowiada."));
        EXPECT_FALSE(e.message().contains(u'(')) << e.message().toStdString();
    }
    // a host the client library would read as "no host" (and so the default
    // local socket, another server) is refused before any connect
    ConnectionSettings decoy = db().settings();
    // Cleared for the same reason as above: the host must be the part of the settings that
    // decides.
    decoy.socket.clear();
    decoy.host = QStringLiteral("127.0.0.1   ; or socket=/run/mysqld/mysqld.sock");
    try {
        TZEPMainDataModule dm(decoy);
        FAIL() << "connected with a host holding a comment";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Nieprawidłowa nazwa serwera bazy danych"))) << e.message().toStdString();
    }
    ConnectionSettings tls = db().settings(); // the test server speaks no TLS
    tls.ssl = true;
    try {
        TZEPMainDataModule dm(tls);
        FAIL() << "an unencrypted link was accepted although the settings ask for TLS";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nie zestawił połączenia szyfrowanego (TLS)")))
            << e.message().toStdString();
    }
    ConnectionSettings wrongPassword = db().settings();
    wrongPassword.password += QStringLiteral("x");
    EXPECT_THROW(TZEPMainDataModule dm(wrongPassword), DatabaseError);
}

// A mistyped database name is named in Polish, whether the server says the
// account has no rights there (1044) or that no such database exists (1049,
// for a name the account may use).
TEST_F(ChainsTest, AMistypedDatabaseNameIsNamedInTheMessage)
{
    // The %1 in an expected text stands for the account name, which depends on the test settings
    // and is filled in at the comparison.
    const struct {
        const char* database;
        const char* expected;
    } cases[] = {
        {"zep4", "nie daje kontu %1 dostępu do bazy danych „zep4” albo nie ma takiej bazy."},
        {"zep3_brak_takiej", "nie ma bazy danych „zep3_brak_takiej”."},
    };
    for (const auto& c : cases) {
        ConnectionSettings wrong = db().settings();
        wrong.database = QString::fromLatin1(c.database);
        try {
            TZEPMainDataModule dm(wrong);
            // ADD_FAILURE records the failure and goes on, whereas FAIL would leave the test
            // before the second name is tried.
            ADD_FAILURE() << "connected to " << c.database;
        } catch (const DatabaseError& e) {
            // The first line holds the sentence for the user. The checks below it look at the
            // whole message, for the setting to correct and for the absence of the server's
            // English text.
            const QString first = e.message().section(u'\n', 0, 0);
            EXPECT_TRUE(first.startsWith(QStringLiteral("Nie można połączyć się z bazą danych: serwer ")))
                << first.toStdString();
            EXPECT_TRUE(first.endsWith(QString::fromUtf8(c.expected).replace(QStringLiteral("%1"), wrong.user)))
                << first.toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("Access denied"))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("ustawienie database"))) << e.message().toStdString();
        }
    }
}

} // namespace

namespace {

// Fills a staff row that has already been appended, including the timestamp the client insists on.
// Year 2026 and faculty 1 are the parameters the staff list is opened with below. The signature is
// that of fillNewCourse, so the test can keep either function in one table.
void fillNewPerson(CachedDataset& staff, const QString& nazwisko)
{
    const std::pair<const char*, QVariant> person[] = {
        {"imie", QStringLiteral("Anna")}, {"nazwisko", nazwisko}, {"pensum", 240}, {"idZaklad", 1},
        {"idWydzial", 1}, {"stanowisko", 3}, {"tytul", 4}, {"idUser", 1}, {"rok", QStringLiteral("2026")},
        {"timestamp", QDateTime::currentDateTime()}};
    for (const auto& [name, value] : person)
        staff.setValue(QString::fromLatin1(name), value);
}

} // namespace

TEST_F(ChainsTest, InsertedRowsLearnTheirKeysOnSaveAndCanBeEditedAgainWithoutARefresh)
{
    auto dm = module();
    auto other = module(); // a second user inserting at the same moment
    openCourses(*dm);
    openCourses(*other);
    CachedDataset& staff = dm->ClientDataSetOsoby();
    staff.setParam(QStringLiteral("rok"), 2026);
    staff.setParam(QStringLiteral("idWydzial"), 1);
    staff.open();

    // Runs the same steps for a course and for a person; the names of table, key and name column
    // are the parts put into the checking queries.
    const struct {
        CachedDataset* dataset;
        const char* key;
        const char* table;
        const char* nameField;
        std::function<void(CachedDataset&, const QString&)> fill;
    } chains[] = {{&dm->ClientDataSetPrzedmiotyWylicz(), "idPrzedmiot", "przedmiot", "nazwa", fillNewCourse},
                  {&staff, "idOsoba", "osoba", "nazwisko", fillNewPerson}};
    for (const auto& chain : chains) {
        SCOPED_TRACE(chain.table);
        CachedDataset& ds = *chain.dataset;
        const QString key = QString::fromLatin1(chain.key), nameField = QString::fromLatin1(chain.nameField);
        // Counted before the append, so that the later check can expect exactly one row more.
        const int rowsBefore = ds.recordCount();
        ds.append();
        chain.fill(ds, QStringLiteral("Nowy"));
        ds.post();
        // Another user's course gets its key while ours is being committed,
        // so "the highest id" would be theirs.
        dm->LOCALZEP().setBeforeCommit([&] {
            // Runs inside our applyUpdates, when our row is inserted but not yet committed. The
            // other module saves a course of its own at that point, also in the pass that saves a
            // person.
            CachedDataset& theirs = other->ClientDataSetPrzedmiotyWylicz();
            theirs.append();
            fillNewCourse(theirs, QStringLiteral("Cudzy"));
            theirs.post();
            ASSERT_EQ(theirs.applyUpdates(0), 0);
        });
        ASSERT_EQ(ds.applyUpdates(0), 0);
        // Removed at once, because the saves below commit too and each would otherwise insert
        // another foreign course.
        dm->LOCALZEP().setBeforeCommit({});
        // Read from the current row without a refresh, so it was the save that put the key there.
        const QVariant id = ds.value(key);
        ASSERT_FALSE(id.isNull());
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = 'Nowy'")
                                  .arg(key, QLatin1String(chain.table), nameField)).toInt(),
                  id.toInt());

        // edited and saved again: the update finds the row, nothing vanishes
        ds.edit();
        ds.setValue(nameField, QStringLiteral("Poprawiony"));
        ds.post();
        ASSERT_EQ(ds.applyUpdates(0), 0);
        // One row more than before the append: the second save neither lost the new row nor added
        // it twice.
        EXPECT_EQ(ds.recordCount(), rowsBefore + 1);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = %4")
                                  .arg(nameField, QLatin1String(chain.table), key).arg(id.toInt())).toString(),
                  QStringLiteral("Poprawiony"));
        ASSERT_TRUE(ds.deleteRecord());
        ASSERT_EQ(ds.applyUpdates(0), 0);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3")
                                  .arg(QLatin1String(chain.table), key).arg(id.toInt())).toInt(), 0);
    }
    // The other user has inserted two courses by now, one per pass, and stands on the later one.
    // Its key must be the larger of the two, so that dataset has not picked up a key of ours
    // either.
    EXPECT_EQ(other->ClientDataSetPrzedmiotyWylicz().value(QStringLiteral("idPrzedmiot")).toInt(),
              db().scalar(QStringLiteral("SELECT MAX(idPrzedmiot) FROM przedmiot WHERE nazwa = 'Cudzy'")).toInt());
}

TEST_F(ChainsTest, ValuesTheColumnCannotHoldAreRefusedBeforeTheyArePosted)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    CachedDataset& assignments = dm->ClientDataSetOsobaPrzedmiot();
    assignments.open();
    // limits read from the schema: characters (not bytes) and the integer types' ranges
    EXPECT_EQ(courses.field(QStringLiteral("nazwa")).size, 200);
    EXPECT_EQ(courses.field(QStringLiteral("kod")).size, 100);
    // Each value lies just or well past the limit of its column: 201 characters against 200,
    // 3000000000 against 2147483647, 128 against 127 and 40000 against 32767. The messages name
    // the caption of the field and not the column.
    const struct {
        CachedDataset* dataset;
        const char* field;
        QVariant value;
        const char* message;
    } cases[] = {
        {&courses, "nazwa", QString(201, u'ż'), "Tekst w polu „Nazwa” może mieć najwyżej 200 znaków."},
        {&courses, "w_grupy", 3000000000LL, "Liczba w polu „Wykłady – liczba grup” musi być od -2147483648 do 2147483647."},
        {&courses, "letnizimowy", 128, "Liczba w polu „Semestr letni/zimowy” musi być od -128 do 127."},
        {&assignments, "c_g", 40000, "Liczba w polu „Ćwiczenia” musi być od -32768 do 32767."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CachedDataset& ds = *c.dataset;
        ds.edit();
        // Kept to show that a refused value leaves the field as it was.
        const QVariant before = ds.value(QString::fromLatin1(c.field));
        try {
            ds.setValue(QString::fromLatin1(c.field), c.value);
            FAIL() << "taken";
        } catch (const DatasetError& e) {
            EXPECT_EQ(e.message().toStdString(), std::string(c.message));
        }
        EXPECT_EQ(ds.value(QString::fromLatin1(c.field)), before);
        // Leaves edit mode without posting, so the next case on the same dataset starts clean and
        // nothing enters the log.
        ds.cancel();
    }
    // at the limit it is stored
    courses.edit();
    // Two hundred times ż is 400 bytes in UTF-8. It is stored whole, so the limit counts
    // characters.
    courses.setValue(QStringLiteral("nazwa"), QString(200, u'ż'));
    courses.post();
    EXPECT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT CHAR_LENGTH(nazwa) FROM przedmiot WHERE idPrzedmiot = %1")
                              .arg(courses.value(QStringLiteral("idPrzedmiot")).toInt())).toInt(), 200);

    // MariaDB's three-byte "utf8" is still accepted; an emoji is then refused, in Polish
    ConnectionSettings utf8 = db().settings();
    utf8.charset = QStringLiteral("utf8");
    TZEPMainDataModule old(utf8);
    openCourses(old);
    CachedDataset& c = old.ClientDataSetPrzedmiotyWylicz();
    c.edit();
    c.setValue(QStringLiteral("nazwa"), QStringLiteral("Emoji \U0001F600"));
    // The emoji passes the length check and the post. It takes four bytes in UTF-8, so the refusal
    // comes only when the change is sent over the three-byte connection.
    c.post();
    try {
        c.applyUpdates(0);
        FAIL() << "a four-byte character was stored through utf8";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Pole „Nazwa” zawiera wartość lub znaki"))) << e.message().toStdString();
    }
}

TEST_F(ChainsTest, AServerThatStopsAnsweringEndsTheStatementAfterTheReadTimeout)
{
    ConnectionSettings slow = db().settings();
    // One second against a statement that sleeps for six. The limit of 4000 ms below leaves room
    // for a slow machine and still proves that the call did not wait for the server.
    slow.readTimeout = 1;
    TZEPMainDataModule dm(slow);
    QElapsedTimer clock;
    clock.start();
    try {
        dm.LOCALZEP().select(QStringLiteral("SELECT SLEEP(6)"));
        FAIL() << "the statement waited for the server";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Serwer bazy danych nie odpowiedział w ciągu 1 s")))
            << e.message().toStdString();
    }
    EXPECT_LT(clock.elapsed(), 4000);
    // the next statement runs on a new link
    EXPECT_EQ(dm.LOCALZEP().serverSessionId() > 0, true);
}

TEST_F(ChainsTest, ALinkLostDuringTheCommitSaysTheOutcomeIsUnknownReadsAgainAndNeverWritesTwice)
{
    auto dm = module();
    openCourses(*dm);
    CachedDataset& courses = dm->ClientDataSetPrzedmiotyWylicz();
    DatabaseConnection& c = dm->LOCALZEP();
    // Read before the save, so the hook need not use the connection that is in the middle of its
    // transaction.
    const qlonglong session = c.serverSessionId();
    // The link is cut when the INSERT has been sent and the commit has not, the moment at which
    // the client cannot tell how the save ended.
    c.setBeforeCommit([&] { db().run(QStringLiteral("KILL CONNECTION %1;").arg(session)); });
    courses.append();
    fillNewCourse(courses, QStringLiteral("Przy zerwaniu"));
    courses.post();
    try {
        courses.applyUpdates(0);
        FAIL() << "the save was reported as done";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nie wiadomo, czy zmiany zostały zapisane")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("Dane odczytano ponownie"))) << e.message().toStdString();
    }
    // Without this, the save further down could run the hook again.
    c.setBeforeCommit({});
    // the rows are those of the database, the log is empty: saving again writes nothing
    const int stored = db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Przy zerwaniu'")).toInt();
    EXPECT_EQ(courses.changeCount(), 0);
    EXPECT_EQ(courses.locate(QStringLiteral("nazwa"), QStringLiteral("Przy zerwaniu")), stored == 1);
    // Had the insert stayed in the log, this call would send it again and could store the course
    // twice.
    EXPECT_EQ(courses.applyUpdates(0), 0);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM przedmiot WHERE nazwa = 'Przy zerwaniu'")).toInt(),
              stored);
}
