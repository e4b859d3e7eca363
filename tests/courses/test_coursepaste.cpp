/*
 * Checks how text copied from a spreadsheet becomes course rows: it is split into cells, the first
 * line is matched to the grid's columns, and each further line gets a verdict of Create, Duplicate
 * or Refused. The helpers build the columns, the lookups and the session by hand, so the tests
 * need no database or window. read() puts a title line before the pasted body and passes
 * everything to CoursePaste::read(). The tests then look at the verdict, the reason and the values
 * of the resulting rows.
 */
#include "common/Sesja.h"
#include "courses/CoursePaste.h"

#include <gtest/gtest.h>

namespace {

// The course grid's columns as the page shows them.
QList<GridColumn> gridColumns()
{
    // Six general columns come first, then three for each teaching form, so the "lk" columns start
    // at index 6 + 4 × 3 = 18.
    QList<GridColumn> columns = {{QStringLiteral("nazwa"), QStringLiteral("Nazwa przedmiotu")},
                                 {QStringLiteral("kod"), QStringLiteral("Kod")},
                                 {QStringLiteral("skrot"), QStringLiteral("Wydział")},
                                 {QStringLiteral("semestr"), QStringLiteral("Sem.")},
                                 {QStringLiteral("liczbaStudentow"), QStringLiteral("Liczba studentów")},
                                 {QStringLiteral("rodzaj"), QStringLiteral("Rodzaj stud.")}};
    // Spelling out std::pair on the first entry gives the list its element type; the other braces
    // are converted to it.
    for (const auto& [prefix, label] : {std::pair{"w", "W"}, {"c", "C"}, {"l", "L"}, {"p", "P"}, {"lk", "LK"}}) {
        const QString p = QString::fromLatin1(prefix), t = QString::fromLatin1(label);
        // The title for "lk" has two blanks after the bracket, the others one; the default titles
        // in read() repeat this.
        columns.append({p + QStringLiteral("_liczbaGodzin"),
                        QStringLiteral("(%1)%2l. godzin").arg(t, p == QLatin1String("lk") ? "  " : " ")});
        columns.append({p + QStringLiteral("_g"), QStringLiteral("(%1) godz. wypr.").arg(t)});
        columns.append({QStringLiteral("wsp_") + p, QStringLiteral("(%1) Wspł.").arg(t)});
    }
    return columns;
}

// The faculty and department names go in through folded(), so a cell is found whatever its letter
// case: "weii" leads to faculty 1.
CoursePasteLookups lookups()
{
    CoursePasteLookups l;
    l.faculties = {{CoursePasteLookups::folded(QStringLiteral("WEiI")), 1}, {CoursePasteLookups::folded(QStringLiteral("WM")), 2}};
    l.kinds = {{QStringLiteral("s"), QStringLiteral("s")}, {QStringLiteral("n"), QStringLiteral("n")}};
    l.departments = {{CoursePasteLookups::folded(QStringLiteral("Zakład Sieci")), 7}};
    // One course counts as stored already: code E-1 on semester 3. The same code on another
    // semester is free.
    l.existing = {CoursePasteLookups::duplicateKey(QStringLiteral("E-1"), 3)};
    FieldDef nazwa{QStringLiteral("nazwa")};
    // Small enough for a test name to exceed it: "Bardzo długa nazwa przedmiotu" has 29
    // characters.
    nazwa.size = 20;
    l.fields.insert(nazwa.name, nazwa);
    return l;
}

// Supplies what the pasted cells do not carry: the good row is expected to get idUser 5, rok 2026
// and letnizimowy 1 from here.
const Sesja sesja(User(QStringLiteral("dziekanat"), 5, 1, 0, 0, 1), 2026, 1);

// Returns an invalid QVariant when the row has no such field, which keeps an absent value distinct
// from a stored 0 or empty text.
QVariant valueOf(const PastedCourse& row, const char* field)
{
    for (const auto& [name, value] : row.values)
        if (name == QLatin1String(field))
            return value;
    return {};
}

// The titles have to end with a line break, because the body is appended directly. With the
// default titles a body line gives its cells in that order.
CoursePaste read(const QString& body, const QString& titles = QStringLiteral(
                                          "Nazwa przedmiotu\tKod\tWydział\tSem.\tLiczba studentów\tRodzaj stud.\t(W) l. godzin\t(W) godz. wypr.\t(LK)  l. godzin\n"))
{
    return CoursePaste::read(titles + body, gridColumns(), lookups(), sesja);
}

} // namespace

// Quotes protect tabs and line breaks inside a cell, and a doubled quote stands for one. The line
// holding only tabs is dropped, while the tab after "last" still yields an empty second cell.
TEST(CoursePaste, spreadsheetTextIsSplitIntoLinesAndCells)
{
    const auto lines = CoursePaste::splitTsv(
        QStringLiteral("a\tb\r\n\"x\ty\"\t\"say \"\"hi\"\"\"\r\n\t\t\r\n\"two\nlines\"\tz\nlast\t"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(lines[1], (QStringList{QStringLiteral("x\ty"), QStringLiteral("say \"hi\"")}));
    EXPECT_EQ(lines[2], (QStringList{QStringLiteral("two\nlines"), QStringLiteral("z")}));
    EXPECT_EQ(lines[3], (QStringList{QStringLiteral("last"), QString()}));
}

// The form totals decide the groups: 60 hours over 30 planned make 2 groups. No degree is pasted,
// so stopien 1 is a default.
TEST(CoursePaste, aGoodRowGetsTheNewCourseDialogsValues)
{
    const CoursePaste paste = read(QStringLiteral("Sieci komputerowe\tE-2\tweii\t3\t120\ts\t30\t60\t15\n"));
    ASSERT_TRUE(paste.error.isEmpty());
    ASSERT_EQ(paste.rows.size(), 1);
    const PastedCourse& row = paste.rows[0];
    ASSERT_EQ(row.verdict, PastedCourse::Verdict::Create) << row.reason.toStdString();
    EXPECT_EQ(row.line, 2);
    struct Expected {
        const char* field;
        QVariant value;
    };
    const Expected expected[] = {
        {"nazwa", QStringLiteral("Sieci komputerowe")}, {"kod", QStringLiteral("E-2")}, {"wydzial_dla", 1},
        {"semestr", 3}, {"stopien", 1}, {"liczbaStudentow", 120}, {"rodzaj", QStringLiteral("s")},
        // lectures: 30 hours × 2 groups, over 100 students ×1,2
        {"w_liczbaGodzin", 30}, {"w_grupy", 2}, {"w_g", 60}, {"wsp_w", 1.2},
        // computer classes without a total: one group
        {"lk_liczbaGodzin", 15}, {"lk_grupy", 1}, {"lk_g", 15}, {"wsp_lk", 1.0}, {"lk_s", 0},
        // forms not pasted: nothing
        {"c_liczbaGodzin", 0}, {"c_grupy", 0}, {"c_g", 0}, {"wsp_c", 1.0},
        {"w_ang1", 0.0}, {"w_ang2", 0}, {"c_sobota", 0}, {"lk_po21", 0},
        {"idWydzial", 1}, {"idUser", 5}, {"rok", 2026}, {"letnizimowy", 1},
        {"wsp_kosztochlonnosc", QStringLiteral("1")}, {"przelicznik_liczbaStudentow", 1},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(valueOf(row, e.field), e.value) << e.field;
    EXPECT_FALSE(valueOf(row, "idZaklad").isValid()); // the dialog's choice
    EXPECT_FALSE(row.hasDepartment);
}

// Each line breaks one rule, and the reason must start with the title of the column at fault. For
// example, 45 hours cannot be whole groups of 30, and semester 11 is above the limit of 10.
TEST(CoursePaste, badRowsAreRefusedNamingTheColumnAndTheReason)
{
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"\tE-2\tWEiI\t3\t60\ts\t30\t\t", "Nazwa przedmiotu: brak nazwy"},
        {"Sieci\t\tWEiI\t3\t60\ts\t30\t\t", "Kod: brak kodu"},
        {"Sieci\tE-2\tWX\t3\t60\ts\t30\t\t", "Wydział: nie ma wydziału „WX”"},
        {"Sieci\tE-2\tWEiI\t3\t60\tq\t30\t\t", "Rodzaj stud.: nie ma rodzaju studiów „q”"},
        {"Sieci\tE-2\tWEiI\t3\t60\t\t30\t\t", "Rodzaj stud.: brak rodzaju studiów"},
        {"Sieci\tE-2\tWEiI\tIII\t60\ts\t30\t\t", "Sem.: „III” nie jest liczbą"},
        {"Sieci\tE-2\tWEiI\t11\t60\ts\t30\t\t", "Sem.: 11 jest poza zakresem 1–10"},
        {"Sieci\tE-2\tWEiI\t3\t60\ts\t1,5\t\t", "(W) l. godzin: „1,5” nie jest liczbą całkowitą"},
        {"Sieci\tE-2\tWEiI\t3\t0\ts\t30\t\t", "Liczba studentów: liczba studentów musi być większa od zera"},
        {"Sieci\tE-2\tWEiI\t3\t60\ts\t30\t45\t", "(W) godz. wypr.: 45 nie jest wielokrotnością liczby godzin 30"},
        {"Bardzo długa nazwa przedmiotu\tE-2\tWEiI\t3\t60\ts\t30\t\t", "Nazwa przedmiotu: dłuższy niż 20 znaków"},
    };
    for (const Case& c : cases) {
        // The literals hold Polish letters and quotation marks, so they are read as UTF-8.
        const CoursePaste paste = read(QString::fromUtf8(c.line) + u'\n');
        ASSERT_EQ(paste.rows.size(), 1) << c.line;
        EXPECT_EQ(paste.rows[0].verdict, PastedCourse::Verdict::Refused) << c.line;
        EXPECT_EQ(paste.rows[0].reason, QString::fromUtf8(c.reason)) << c.line;
        // A refused row carries no values, so there is nothing in it to store.
        EXPECT_TRUE(paste.rows[0].values.isEmpty());
    }
}

// A pasted coefficient is compared with the computed one. Row A agrees: 120 students give 1,2 for
// lectures. Row B has no hours or marks for (C), which means 1, so its 1,5 is refused.
TEST(CoursePaste, aPastedCoefficientMustAgreeWithTheRules)
{
    const QString titles = QStringLiteral("Nazwa przedmiotu\tKod\tLiczba studentów\tRodzaj stud.\t(W) l. godzin\t(W) Wspł.\t(C) Wspł.\n");
    const CoursePaste agree = read(QStringLiteral("A\tK1\t120\ts\t30\t1,2\t1\nB\tK2\t20\ts\t30\t1\t1,5\n"), titles);
    ASSERT_EQ(agree.rows.size(), 2);
    EXPECT_EQ(agree.rows[0].verdict, PastedCourse::Verdict::Create) << agree.rows[0].reason.toStdString();
    EXPECT_EQ(agree.rows[1].verdict, PastedCourse::Verdict::Refused);
    EXPECT_TRUE(agree.rows[1].reason.startsWith(QStringLiteral("(C) Wspł.: 1,5 nie wynika"))) << agree.rows[1].reason.toStdString();
}

// The key is code and semester together. Row 2 differs from E-1 by its semester 4 and is created;
// row 4 repeats the key of row 3, so only the later of the two is a duplicate. The empty faculty
// cells are no error.
TEST(CoursePaste, duplicatesOfCoursesThereOrOfEarlierRowsAreWarned)
{
    const CoursePaste paste = read(QStringLiteral("Stary\te-1\t\t3\t60\ts\t30\t\t\n"   // there already (case ignored)
                                                  "Inny semestr\tE-1\t\t4\t60\ts\t30\t\t\n"
                                                  "Nowy\tN-1\t\t1\t60\ts\t30\t\t\n"
                                                  "Nowy raz jeszcze\tN-1\t\t1\t60\ts\t30\t\t\n"));
    ASSERT_EQ(paste.rows.size(), 4);
    EXPECT_EQ(paste.rows[0].verdict, PastedCourse::Verdict::Duplicate);
    EXPECT_EQ(paste.rows[0].reason, QStringLiteral("przedmiot o kodzie „e-1” na semestrze 3 już jest"));
    EXPECT_EQ(paste.rows[1].verdict, PastedCourse::Verdict::Create);
    EXPECT_EQ(paste.rows[2].verdict, PastedCourse::Verdict::Create);
    EXPECT_EQ(paste.rows[3].verdict, PastedCourse::Verdict::Duplicate);
    EXPECT_TRUE(paste.rows[3].reason.endsWith(QStringLiteral("wyżej we wklejonych wierszach")));
    EXPECT_EQ(paste.count(PastedCourse::Verdict::Create), 2);
    EXPECT_TRUE(paste.rows[0].values.isEmpty());
}

// The first line is taken as titles whatever it holds. Without the name column there are no rows,
// just an error quoting the expected title; empty text gives no rows either.
TEST(CoursePaste, titlesAreMatchedLooselyAndTheNameColumnIsRequired)
{
    // other order, letter case and blanks ignored; unknown titles listed; a department by name
    const CoursePaste loose = read(QStringLiteral("A\ts\t  kod-1 \tZakład Sieci\t2\tx\t10\n"),
                                   QStringLiteral("nazwa PRZEDMIOTU\trodzaj stud.\tKod\tZakład\tStopień\tUwagi\tLiczba studentów\n"));
    ASSERT_EQ(loose.rows.size(), 1);
    ASSERT_EQ(loose.rows[0].verdict, PastedCourse::Verdict::Create) << loose.rows[0].reason.toStdString();
    EXPECT_EQ(valueOf(loose.rows[0], "kod"), QStringLiteral("kod-1"));
    EXPECT_EQ(valueOf(loose.rows[0], "idZaklad"), 7);
    EXPECT_EQ(valueOf(loose.rows[0], "stopien"), 2);
    EXPECT_TRUE(loose.rows[0].hasDepartment);
    EXPECT_EQ(loose.ignoredTitles, QStringList{QStringLiteral("Uwagi")});

    const CoursePaste noTitles = read(QStringLiteral("A\tK\n"), QStringLiteral("Sieci\tE-2\n"));
    EXPECT_TRUE(noTitles.rows.isEmpty());
    EXPECT_TRUE(noTitles.error.contains(QStringLiteral("„Nazwa przedmiotu”")));
    EXPECT_TRUE(CoursePaste::read(QString(), gridColumns(), lookups(), sesja).rows.isEmpty());
}
