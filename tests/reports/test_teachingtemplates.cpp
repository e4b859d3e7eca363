// The templates of parts B and D, the contract list and the pay order over
// in-memory rows shaped like their queries: part B's consistency cells, part
// D's category list (suppressed positions with their frames, the footers'
// captions), and pages that never begin with a total nor end with a header
// whatever the number of rows.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

QString templatePath(const char* name)
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().absoluteFilePath(QStringLiteral("../../reports/%1.zrt").arg(QLatin1String(name)));
}

const QStringList personColumns = {"wNazwisko", "wImie", "wStanowisko", "wTytul", "wPensum", "wOPWLK", "wOPC",
                                   "wOPLP", "wPrzyrost", "wNieobecnosci", "wNieregularne", "wLGDOzima",
                                   "wLGDOlato", "wLGDOrok", "wPonadwymiar", "wNiedoca", "wUwagi"};

// hours taught (W/LK, C, LB/P, increase, absences, irregular) and the computed hours of the three columns
QVariantList person(const char* name, QVariantList taught, QVariantList computed)
{
    QVariantList row{QString::fromUtf8(name), QStringLiteral("Jan"), QStringLiteral("adiunkt"), QStringLiteral("dr"), 240};
    row << taught << computed << 0.0 << 0.0 << QVariant();
    return row;
}

Pages prepare(ReportEngine& engine, const char* name, const Data& data, int semestr)
{
    ensureGuiApplication();
    engine.loadTemplate(templatePath(name));
    for (const auto& [alias, source] : data)
        engine.setDataSource(alias, source);
    engine.setVariable(QStringLiteral("varRok"), 2026);
    engine.setVariable(QStringLiteral("varSemestr"), semestr);
    return engine.prepare();
}

// the item of the row holding `rowText` whose box covers x (mm from the page's left edge)
const PageItem* cellAt(const Page& page, const QString& rowText, double x)
{
    const PageItem* row = find(page, rowText);
    if (!row)
        return nullptr;
    for (const auto& item : page.items)
        if (item.rect.contains(QPointF(x, row->rect.center().y())) && item.rect.width() < 40)
            return &item;
    return nullptr;
}

TEST(TeachingTemplates, PartBMarksComputedHoursThatDoNotAddUp)
{
    // columns 10, 11, 12 at 182..197, 197..212, 212..227 mm (10 mm margin)
    const double zima = 189, lato = 204, rok = 219;
    const QColor red(Qt::red);
    const struct {
        int semestr;
        QVariantList row;
        bool zimaRed, latoRed, rokRed;
    } cases[] = {
        {0, person("Zgodny", {30, 30, 0, 2.5, 100, 80}, {242.5, 0, 0}), false, false, false},
        {0, person("Niezgodny", {30, 30, 0, 2.5, 100, 80}, {240, 0, 0}), true, false, false},
        // sums of hundredths differ from the stored figure only by rounding noise
        {0, person("Szum", {0, 0, 0, 0.1, 0.2, 0}, {0.3, 0, 0}), false, false, false},
        // a summer run checks the summer and the year, never the winter column
        {1, person("Lato", {10, 0, 0, 0.5, 0, 0}, {99, 10.5, 109.5}), false, false, false},
        {1, person("LatoZle", {10, 0, 0, 0.5, 0, 0}, {99, 10, 110}), false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.value(0).toString().toStdString());
        ReportEngine engine;
        const Pages pages = prepare(engine, "Bv2-01",
                                    {{"DBXQuery1", table({"opis"}, {{QStringLiteral("Wydział Fizyki")}})},
                                     {"DBXQuery2", table(personColumns, {c.row})}},
                                    c.semestr);
        ASSERT_EQ(pages.size(), 1u);
        const QString name = c.row.value(0).toString() + QStringLiteral(" Jan");
        const PageItem* z = cellAt(pages[0], name, zima);
        const PageItem* l = cellAt(pages[0], name, lato);
        const PageItem* r = cellAt(pages[0], name, rok);
        ASSERT_TRUE(z && l && r);
        EXPECT_EQ(z->style.fill == red, c.zimaRed);
        EXPECT_EQ(z->style.bold, c.zimaRed);
        EXPECT_EQ(l->style.fill == red, c.latoRed);
        EXPECT_EQ(r->style.fill == red, c.rokRed);
        EXPECT_FALSE(l->style.bold);
    }
}

TEST(TeachingTemplates, PartDListsCategoriesWithOnePositionCellPerRunAndFootersByBlock)
{
    const QStringList columns = {"wLevel1", "wLevel2", "wStan", "wTytul", "wIleOsob", "wPensum", "wOPWLK", "wOPC",
                                 "wOPLP", "wPrzyrost", "wNieobecnosci", "wNieregularne", "wLGDOzima", "wLGDOlato",
                                 "wLGDOrok", "wPonadwymiar", "wNiedoca"};
    const auto category = [](int level1, int level2, int stan, const char* tytul, int persons) {
        return QVariantList{level1, level2, stan, QString::fromUtf8(tytul), persons, 240 * persons, 10, 0, 0, 0.5,
                            0, 0, 10.5, 0, 0, 0, 229.5};
    };
    Data data{{"DBXQuery1", table({"opis"}, {{QStringLiteral("Wydział Fizyki")}})},
              {"reportDB", table(columns, {category(6, 2, 3, "dr", 1), category(7, 2, 3, "dr hab.", 2),
                                           category(8, 2, 3, "mgr", 1), category(14, 3, 7, "mgr", 1),
                                           category(31, 4, 10, "dr", 1), category(40, 4, 99, "mgr", 1),
                                           category(50, 5, 7, "inż.", 1)})}};
    for (int q = 2; q <= 23; ++q)
        data[QStringLiteral("DBXQuery%1").arg(q)] = table({"pwgw", "pcgw", "plgw", "ppgw", "plkgw", "przyrost", "totwsp"}, {});
    data["DBXQuery47"] = table({"nieregularne"}, {{QVariant()}});
    ReportEngine engine;
    const Pages pages = prepare(engine, "DB2", data, 0);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(texts(pages[0]).contains(QStringLiteral("str. 1/2")));
    // page 1: the hour and increase cells of detail rows are shaded, those of total rows not;
    // a kind without courses leaves its cells empty (the W cell and the increase cell of the row)
    for (const auto& [label, shaded] : {std::pair{"w języku polskim", true}, {"Łącznie dotowane", false},
                                        {"zaocznych", true}, {"Łącznie niedotowanych", false}}) {
        SCOPED_TRACE(label);
        const PageItem* row = find(pages[0], QString::fromUtf8(label));
        ASSERT_TRUE(row);
        for (double x : {row->rect.right() + 4, row->rect.right() + 50}) {
            const PageItem* cell = nullptr;
            for (const auto& item : pages[0].items)
                if (item.rect.contains(QPointF(x, row->rect.center().y())))
                    cell = &item;
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->style.fill, shaded ? QColor(128, 255, 255) : QColor());
            EXPECT_EQ(cell->text, QString());
        }
    }
    const Page& page = pages[1];
    const QStringList t = texts(page);
    EXPECT_TRUE(t.contains(QStringLiteral("str. 2/2")));

    // the position column (10..50 mm): printed once for the three adiunkt categories, the
    // cells below it without a top line; ids 10 and 99 have no label
    const struct {
        const char* tytul;
        int occurrence;
        const char* position;
    } rows[] = {{"dr", 0, "adiunkci"}, {"dr hab.", 0, ""}, {"mgr", 0, ""}, {"mgr", 1, "asystenci"},
                {"dr", 1, ""},        {"mgr", 2, ""},     {"inż.", 0, "asystenci"}};
    std::map<QString, int> seen;
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << r.tytul << " " << r.occurrence);
        const PageItem* tytul = nullptr;
        int n = 0;
        for (const auto& item : page.items)
            if (item.text == QString::fromUtf8(r.tytul) && item.rect.left() > 49 && item.rect.left() < 51 && n++ == r.occurrence)
                tytul = &item;
        ASSERT_TRUE(tytul);
        const PageItem* dbq = nullptr;
        for (const auto& item : page.items)
            if (item.rect.contains(QPointF(30, tytul->rect.center().y())))
                dbq = &item;
        ASSERT_TRUE(dbq);
        EXPECT_EQ(dbq->text, QString::fromUtf8(r.position));
        const int sides = TextStyle::Left | TextStyle::Right | (dbq->text.isEmpty() ? 0 : TextStyle::Top);
        EXPECT_EQ(dbq->style.frameSides, sides);
    }
    // footers by block: 2 academic teachers, 3 other staff, anything else contracts (printed
    // once where consecutive blocks give the same caption), then the total
    EXPECT_EQ(t.count(QStringLiteral("Łącznie wszyscy nauczyciele akademiccy AK:")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Łącznie AK:")), 1);
    EXPECT_EQ(t.count(QStringLiteral("Łącznie zlecenia z umów cywilno - prawnych:")), 1);
    const PageItem* total = find(page, QStringLiteral("Ogólnie część B:"));
    ASSERT_TRUE(total);
    // persons (column 3 at 80..92 mm) and pensum of all categories
    const PageItem* persons = nullptr;
    for (const auto& item : page.items)
        if (item.rect.contains(QPointF(86, total->rect.center().y())))
            persons = &item;
    ASSERT_TRUE(persons);
    EXPECT_EQ(persons->text, QStringLiteral("8"));
    const PageItem* adiunkci = find(page, QStringLiteral("Łącznie wszyscy nauczyciele akademiccy AK:"));
    ASSERT_TRUE(adiunkci);
    for (const auto& item : page.items) {
        if (item.rect.contains(QPointF(86, adiunkci->rect.center().y()))) {
            EXPECT_EQ(item.text, QStringLiteral("4"));
        }
    }
}

// Texts in the column at `left` (mm from the page's edge), top to bottom.
QStringList column(const Page& page, double left)
{
    std::vector<const PageItem*> items;
    for (const auto& item : page.items)
        if (std::abs(item.rect.left() - left) < 0.01 && !item.text.isEmpty())
            items.push_back(&item);
    std::stable_sort(items.begin(), items.end(),
                     [](const PageItem* a, const PageItem* b) { return a->rect.top() < b->rect.top(); });
    QStringList out;
    for (const PageItem* item : items)
        out << item->text;
    return out;
}

// One category of n persons in part B, n courses of one group in part A, and
// n persons over their duty in one section of the pay order and the
// contract list (the other sections empty): for every n up to 70 no page begins with a total, no section's
// header and captions end a page, and the grand total and signatures share
// their page with the last section's total.
TEST(TeachingTemplates, NoPageBeginsWithATotalOrEndsWithAHeader)
{
    for (int n = 1; n <= 70; ++n) {
        SCOPED_TRACE(::testing::Message() << n << " persons");
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i)
            rows.append(person("Nowak", {30, 30, 0, 2.5, 100, 80}, {242.5, 0, 0}));
        for (int semestr = 0; semestr <= 1; ++semestr) {
            ReportEngine engine;
            const Pages pages = prepare(engine, "Bv2-01",
                                        {{"DBXQuery1", table({"opis"}, {{QStringLiteral("Wydział Fizyki")}})},
                                         {"DBXQuery2", table(personColumns, rows)}},
                                        semestr);
            // the name column: caption, column number, names and totals
            for (size_t p = 0; p < pages.size(); ++p) {
                const QStringList names = column(pages[p], 17).mid(2);
                if (!names.isEmpty()) {
                    EXPECT_NE(names.first(), QStringLiteral("Razem")) << "part B, page " << p + 1;
                }
            }
        }
    }

    // part A: n courses of one kind, degree and faculty, under three nested
    // totals and the grand total
    const QStringList courseColumns = {
        "rodzaj", "stopien", "dlakogo", "nazwa", "semestr", "liczbaStudentow", "przyrgodz", "totwsp", "w_liczbaGodzin",
        "c_liczbaGodzin", "l_liczbaGodzin", "p_liczbaGodzin", "lk_liczbaGodzin", "w_grupy", "c_grupy", "l_grupy", "p_grupy",
        "lk_grupy", "c_s", "l_s", "p_s", "lk_s", "pwgw", "pcgw", "plgw", "ppgw", "plkgw", "wsp_w", "wsp_c", "wsp_l",
        "wsp_p", "wsp_lk"};
    for (int n = 1; n <= 70; ++n) {
        SCOPED_TRACE(::testing::Message() << "part A, " << n << " courses");
        QList<QVariantList> rows;
        for (int i = 0; i < n; ++i) {
            QVariantList row{QStringLiteral("s"), 1, QStringLiteral("WFiIS"), QStringLiteral("Przedmiot %1").arg(i), 1, 30};
            while (row.size() < courseColumns.size())
                row << 1;
            rows.append(row);
        }
        ReportEngine engine;
        const Pages pages = prepare(engine, "A-9",
                                    {{"DBXQuery1", table({"opis"}, {{QStringLiteral("Wydział Fizyki")}})},
                                     {"DBXQuery2", table(courseColumns, rows)}},
                                    0);
        // the first column: "Lp", its number, row numbers, totals
        for (size_t p = 0; p < pages.size(); ++p) {
            const QStringList first = column(pages[p], 10);
            const QStringList body = first.mid(first.indexOf(QStringLiteral("Lp")) + 2);
            ASSERT_FALSE(body.isEmpty()) << "page " << p + 1;
            EXPECT_FALSE(body.first().startsWith(QStringLiteral("Razem"))) << "page " << p + 1;
        }
    }

    const QStringList payColumns = {"idosoba", "nazwisko", "imie", "pensum", "uwagi", "tytulk", "tytul", "stanowisko",
                                    "LGDO"};
    struct Form {
        const char* name;
        int sections;
        const char* total; // after the last section's
    };
    for (const Form& form : {Form{"polecenie_wyplaty_bylo_pp_osobowy3", 11, "Ogółem do wypłaty"},
                             Form{"wykaz_osob_bylo_pp_bezosobowy-2", 5, "Sporządził:"}}) {
        for (int filled : {1, form.sections}) {
            for (int n = 0; n <= 70; n += (n < 45 ? 1 : 3)) {
                SCOPED_TRACE(::testing::Message() << form.name << ", section " << filled << ", " << n << " persons");
                QList<QVariantList> rows;
                for (int i = 0; i < n; ++i)
                    rows.append({i, QStringLiteral("Nowak"), QStringLiteral("Jan"), 240, QVariant(), 3,
                                 QStringLiteral("dr"), QStringLiteral("adiunkt"), 12.5});
                Data data;
                for (int q = 1; q <= form.sections; ++q)
                    data[QStringLiteral("DBXQuery%1").arg(q)] = table(payColumns, q == filled ? rows : QList<QVariantList>{});
                ReportEngine engine;
                const Pages pages = prepare(engine, form.name, data, 0);
                // the first column: section titles, "LP.", row numbers, totals
                for (size_t p = 0; p < pages.size(); ++p) {
                    QStringList body;
                    for (const QString& t : column(pages[p], 10))
                        if (t != u"pieczątka jednostki organizacyjnej" && t != u"Symbol:" && !t.startsWith(u"POLECENIE")
                            && !t.startsWith(u"WYKAZ"))
                            body << t;
                    ASSERT_FALSE(body.isEmpty()) << "page " << p + 1;
                    EXPECT_NE(body.first(), QStringLiteral("Razem:")) << "page " << p + 1;
                    EXPECT_NE(body.first(), QString::fromUtf8(form.total)) << "page " << p + 1;
                    const qsizetype lp = body.lastIndexOf(QStringLiteral("LP."));
                    EXPECT_TRUE(lp < 0 || lp + 1 < body.size()) << "captions end page " << p + 1;
                    const qsizetype total = body.indexOf(QString::fromUtf8(form.total));
                    if (total >= 0) {
                        EXPECT_EQ(body.value(total - 1), QStringLiteral("Razem:")) << "page " << p + 1;
                    }
                }
            }
        }
    }
}

} // namespace
