// Broken templates: every fault names the file, line and column where it is.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// Feeds faulty, oversized and endless report templates to the engine and checks that the failure
// comes back as an error text opening with the file, line and column. The XML is mostly built by
// withBody, whose fixed layout makes the expected positions countable by hand, and repeat inflates
// it to the sizes that strain the parser. The result of loadError is then compared, an empty
// string standing for a template that loaded and ran without error. The tests on size and
// recursion also time the run, so that a slow refusal fails as well.
QString repeat(const char* text, int times)
{
    return QString::fromUtf8(text).repeated(times);
}

QString withBody(const QString& body, const QString& script = {})
{
    // line 1: <report>, line 2: datasets, line 3: variables, line 4: script, line 5: <page>, body from line 6
    return QStringLiteral("<report>\n"
                          "<datasets><dataset alias=\"Q\"/></datasets>\n"
                          "<variables><variable name=\"varRok\" value=\"2014\"/></variables>\n"
                          "<script><![CDATA[%1]]></script>\n"
                          "<page>\n%2\n</page>\n</report>\n")
        .arg(script, body);
}

} // namespace

// The table runs from malformed XML through structure, attributes and expressions to the script,
// and expects a position in the raw file for each of them.
TEST(Templates, EachFaultNamesFileLineAndColumn)
{
    // The expected text is only the beginning of the error, so wording after it may change freely.
    struct Case {
        QString xml;
        const char* expected;
    };
    const Data data{{"Q", table({"nazwa"}, {{QStringLiteral("Fizyka")}})}};
    const Case cases[] = {
        {QStringLiteral("<report>\n<page>\n<band height=\"5\">\n</page>"), "fixture.zrt:4:8: bad XML: Opening and ending tag mismatch"},
        {QStringLiteral("<raport/>"), "fixture.zrt:1:1: the root element must be <report>"},
        {withBody(QStringLiteral("<band><text text=\"[X.&quot;a&quot;]\"/></band>")),
         "fixture.zrt:6:20: unknown dataset alias 'X'"},
        {withBody(QStringLiteral("<band><text text=\"ab [Q.&quot;brak&quot;]\"/></band>")),
         "fixture.zrt:6:23: unknown field 'brak' in dataset 'Q'"},
        {withBody(QStringLiteral("<band>\n  <text text=\"[1 + ]\"/></band>")), "fixture.zrt:7:20: unexpected ']'"},
        {withBody(QStringLiteral("<band><text text=\"[jakisemestr(1)]\"/></band>")),
         "fixture.zrt:6:20: unknown function 'jakisemestr'"},
        {withBody(QStringLiteral("<band><text text=\"[varRok\"/></band>")), "fixture.zrt:6:26: missing ']'"},
        {withBody(QStringLiteral("<band><text txt=\"a\"/></band>")), "fixture.zrt:6:13: unknown attribute 'txt' of <text>"},
        {withBody(QStringLiteral("<band><image/></band>")), "fixture.zrt:6:7: <image> is not allowed in <band>"},
        {withBody(QStringLiteral("<data alias=\"Z\"/>")), "fixture.zrt:6:14: unknown dataset alias 'Z'"},
        {withBody(QStringLiteral("<band height=\"abc\"/>")), "fixture.zrt:6:15: 'abc' is not a valid height"},
        {withBody(QStringLiteral("<band><text text=\"x\" format=\"%2.2x\"/></band>")), "fixture.zrt:6:34: unknown display format"},
        {withBody(QStringLiteral("<band><text text=\"x\"><highlight when=\"Q.&quot;nazwa&quot; =\"/></text></band>")),
         "fixture.zrt:6:60: unexpected end of expression"},
        {withBody(QStringLiteral("<band/>"), QStringLiteral("\nfunction f(x)\n  x +* 1\nend")),
         "fixture.zrt:6:6: unexpected '*'"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(loadError(c.xml, data).startsWith(QString::fromUtf8(c.expected)))
            << c.expected << "\n got: " << loadError(c.xml, data).toStdString();
}

// Faults that lie outside the template's text are reported as the same error type: a file that
// cannot be read, a run without a template, and a declared alias without data.
TEST(Templates, MissingFileAndMissingDataAreErrorsToo)
{
    ReportEngine engine;
    try {
        engine.loadTemplate(QStringLiteral("/nonexistent/reports/A-9.zrt"));
        ADD_FAILURE() << "a missing template loaded";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("/nonexistent/reports/A-9.zrt: nie można odczytać szablonu")))
            << e.text().toStdString();
    }
    // A failed load must leave the engine without a template, so that prepare refuses to run
    // instead of printing something half read.
    EXPECT_FALSE(engine.hasTemplate());
    EXPECT_THROW(engine.prepare(), ReportError);

    // an alias declared but not given
    EXPECT_TRUE(loadError(withBody(QStringLiteral("<band/>"))).startsWith(QStringLiteral("fixture.zrt:2:27: no data given for dataset alias 'Q'")))
        << loadError(withBody(QStringLiteral("<band/>"))).toStdString();
    // a handler that the script does not define does nothing
    EXPECT_EQ(loadError(withBody(QStringLiteral("<data alias=\"Q\" onBeforePrint=\"RMWOnAfterData\"/>")),
                        {{"Q", table({"a"}, {{1}})}}),
              QString());
}

// Templates an office might break (or a hostile one): each ends, quickly and
// without exhausting the stack or memory, in an error naming the place.
TEST(Templates, HostileTemplatesEndInAnErrorWithItsPlace)
{
    struct Case {
        const char* what;
        QString xml;
        const char* place;   // "line:column" (column may be left out as "line:")
        const char* message; // part of the message
    };
    const auto text = [](const QString& expression) {
        return withBody(QStringLiteral("<band><text text=\"[%1]\"/></band>").arg(expression));
    };
    const Data data{{"Q", table({"nazwa"}, {{QStringLiteral("Fizyka")}})}};
    const Case cases[] = {
        {"5,000 nested parentheses", text(repeat("(", 5000) + u'1' + repeat(")", 5000)), "6:", "nests too deeply"},
        {"35,000 unary minus", text(repeat("-", 35000) + u'1'), "6:", "nests too deeply"},
        {"35,000 not", text(repeat("not ", 35000) + QStringLiteral("true")), "6:", "nests too deeply"},
        {"50,000 nested Abs(", text(repeat("Abs(", 50000) + u'1' + repeat(")", 50000)), "6:", "nests too deeply"},
        {"a 20,000-deep if", text(repeat("if true then ", 20000) + u'1' + repeat(" else 0", 20000)), "6:", "nests too deeply"},
        {"a 1,000,000-term sum", text(repeat("1+", 999999) + u'1'), "6:", "too long"},
        {"a million expressions in one text",
         withBody(QStringLiteral("<band><text text=\"%1\"/></band>").arg(repeat("[1]", 1000000))), "6:", "expressions in one text"},
        {"10,000 nested <child> bands",
         withBody(QStringLiteral("<band>") + repeat("<child>", 10000) + repeat("</child>", 10000) + QStringLiteral("</band>")),
         "6:", "nest too deeply"},
        {"20,000 nested if statements in a handler",
         withBody(QStringLiteral("<band/>"), QStringLiteral("handler H ") + repeat("if true then ", 20000)
                                                 + QStringLiteral("Visible := true") + repeat(" end", 20000) + QStringLiteral(" end")),
         "4:", "nest too deeply"},
        {"exponential script recursion",
         withBody(QStringLiteral("<band><text text=\"[f(1)]\"/></band>"),
                  QStringLiteral("function f(x) if x > 40 then 0 else f(x + 1) + f(x + 1) end")),
         "4:", "called more than"},
        {"endless script recursion at run time",
         withBody(QStringLiteral("<band><text text=\"[g(1)]\"/></band>"), QStringLiteral("function g(x) g(x + 1) end")),
         "4:32", "recurses too deeply"},
        {"a huge display width", withBody(QStringLiteral("<band><text text=\"[1]\" format=\"%99999999d\"/></band>")), "6:",
         "at most 100"},
        {"a font size of nan", withBody(QStringLiteral("<band><text text=\"a\" size=\"nan\"/></band>")), "6:", "not a valid size"},
        {"a width of inf", withBody(QStringLiteral("<band><text text=\"a\" width=\"inf\"/></band>")), "6:", "not a valid width"},
        {"a height of 1e9", withBody(QStringLiteral("<band height=\"1e9\"/>")), "6:15", "not a valid height"},
        {"margins of nan", QStringLiteral("<report>\n<page margins=\"nan\"/></report>"), "2:", "margins"},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const QString error = loadError(c.xml, data);
        const QString place = QStringLiteral("fixture.zrt:") + QString::fromUtf8(c.place);
        // Since the place may omit the column, the pattern separately demands that both a line and
        // a column are present.
        EXPECT_TRUE(error.startsWith(place) && QRegularExpression(QStringLiteral("^fixture\\.zrt:\\d+:\\d+: ")).match(error).hasMatch())
            << c.what << ": " << error.left(300).toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.what << ": " << error.left(300).toStdString();
        // linear, not quadratic: each ends at once (the slowest was seconds, some never)
        EXPECT_LT(clock.elapsed(), 5000) << c.what;
    }

    // the call budget is per value: a sum over rows calls a function for each row
    const Data rows{{"Q", table({"n"}, QList<QVariantList>(3000, QVariantList{1}))}};
    // For x = 1 the function g makes 1 + 2 + 4 and so on up to 64 calls, 127 in all. Over 3,000
    // rows that is 381,000, which still fits the budget of 1,000,000 for a whole run that the next
    // test relies on.
    EXPECT_EQ(loadError(withBody(QStringLiteral("<data name=\"D\" alias=\"Q\"/><band><text text=\"[Sum(g(&lt;Q.&quot;n&quot;&gt;), D)]\"/></band>"),
                                 QStringLiteral("function g(x) if x > 6 then 1 else g(x + 1) + g(x + 1) end")),
                        rows),
              QString());

    // 10,000 expressions in one text are allowed, and read in linear time
    // (their values short enough for a text's 32,767 characters)
    QElapsedTimer clock;
    // Three letters times 10,000 give 30,000 characters, just under the limit; the six-letter
    // value used above would give 60,000 and fail for its length instead.
    clock.start();
    EXPECT_EQ(loadError(withBody(QStringLiteral("<band><text text=\"%1\"/></band>").arg(repeat("[Q.&quot;nazwa&quot;]", 10000))),
                        {{"Q", table({"nazwa"}, {{QStringLiteral("Fiz")}})}}),
              QString());
    EXPECT_LT(clock.elapsed(), 5000);
}

// Values each within the limits above may still add up: a run as a whole
// has a budget of script calls, text length, pages and cross-table columns,
// each overrun a template error naming its place, in bounded time.
TEST(Templates, ARunHasABudgetWhateverItsValuesAre)
{
    struct Case {
        const char* what;
        QString xml;
        Data data;
        // An empty place accepts an error anywhere in the template, as for the page limit.
        const char* place;
        const char* message;
    };
    const QString twentyTexts = repeat("<text text=\"[f(1)]\"/>", 20);
    const Data oneRow{{"Q", table({"t"}, {{QStringLiteral("x")}})}};
    QList<QVariantList> manyColumns;
    // The rows share one row value and differ in the column value, so they make a single line of
    // 2,500 columns.
    for (int i = 0; i < 2500; ++i)
        manyColumns << QVariantList{QStringLiteral("WFiIS"), i, 1};
    // Each case passes the smaller limits and breaks a larger one. Doubling reaches 32,768
    // characters at the fifteenth step, one over the limit, long before the 40 asked for. One f(1)
    // makes 65,535 calls, which a single value is allowed; the total passes 1,000,000 in the
    // sixteenth of the 20 texts. Forty parts of 1,000 characters make 40,000, though none is too
    // long alone. The bands of 270 mm are meant to take a page per row.
    const Case cases[] = {
        {"a script doubling a text",
         withBody(QStringLiteral("<band><text text=\"[d('x', 40)]\"/></band>"),
                  QStringLiteral("function d(s, n) if n = 0 then s else d(s + s, n - 1) end")),
         oneRow, "4:", "at most 32767"},
        {"20 texts of 65,000 script calls each",
         withBody(QStringLiteral("<band>%1</band>").arg(twentyTexts),
                  QStringLiteral("function f(x) if x > 15 then 0 else f(x + 1) + f(x + 1) end")),
         oneRow, "4:", "more than 1000000 times in one run"},
        {"a data value of 100,000 characters",
         withBody(QStringLiteral("<band><text text=\"[Q.&quot;t&quot;]\" wrap=\"true\"/></band>")),
         {{"Q", table({"t"}, {{QString(100000, u'w')}})}}, "6:", "a text of 100000 characters"},
        {"a text of many parts, each short enough",
         withBody(QStringLiteral("<band><text text=\"%1\"/></band>").arg(repeat("[Q.&quot;t&quot;]", 40))),
         {{"Q", table({"t"}, {{QString(1000, u'w')}})}}, "6:", "more than 32767 characters"},
        {"a cross-table of 2,500 columns",
         QStringLiteral("<report>\n<datasets><dataset alias=\"Q\"/></datasets>\n<page>\n<data alias=\"Q\" height=\"5\">\n"
                        "<crosstab alias=\"Q\" rowField=\"a\" columnFields=\"b\" cellField=\"c\" rowHeaderWidth=\"30\" "
                        "cellWidth=\"20\" rowHeight=\"5\"/>\n</data>\n</page>\n</report>\n"),
         {{"Q", table({"a", "b", "c"}, manyColumns)}}, "5:", "more than 2000 columns"},
        {"20,001 pages",
         withBody(QStringLiteral("<data alias=\"Q\" height=\"270\"><text text=\"[Q.&quot;n&quot;]\"/></data>")),
         {{"Q", table({"n"}, QList<QVariantList>(20001, QVariantList{1}))}}, "", "more than 20000 pages"},
    };
    for (const Case& c : cases) {
        QElapsedTimer clock;
        clock.start();
        const QString error = loadError(c.xml, c.data);
        EXPECT_TRUE(error.startsWith(QStringLiteral("fixture.zrt:") + QString::fromUtf8(c.place)))
            << c.what << ": " << error.left(300).toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << c.what << ": " << error.left(300).toStdString();
        EXPECT_LT(clock.elapsed(), 20000) << c.what;
    }
}

// A word longer than its line is broken inside in time of its length: the
// lines of a 32,000-letter word (the most a text may have) in a narrow
// wrapped box are found at once, and together hold the whole word.
TEST(Templates, AVeryLongWordIsLaidOutInLinearTime)
{
    // Six letters and 31,994 more make 32,000, below the limit of 32,767, so the word is laid out
    // and not refused. The letters outside ASCII at the front show that breaking keeps them whole.
    const QString word = QStringLiteral("Zażółć") + QString(31994, u'w');
    QElapsedTimer clock;
    clock.start();
    const Pages pages =
        run(withBody(QStringLiteral("<data alias=\"Q\" height=\"5\" stretch=\"true\"><text width=\"40\" height=\"5\" "
                                    "wrap=\"true\" text=\"[Q.&quot;t&quot;]\"/></data>")),
            {{"Q", table({"t"}, {{word}})}});
    EXPECT_LT(clock.elapsed(), 5000);
    QString printed;
    for (const Page& p : pages)
        for (const QString& t : texts(p))
            printed += t;
    // Line separators come from the wrapping and not from the data. With them gone, the pieces
    // joined in page order must equal the word, so a letter lost, doubled or moved at a line or
    // page break is noticed.
    printed.remove(QChar::LineSeparator);
    EXPECT_EQ(printed, word);
    EXPECT_GT(pages.size(), 3u);
}

// The bad byte is located by characters and not by bytes, and the whole message is compared, not
// just its beginning.
TEST(Templates, AFileThatIsNotUtf8IsRefusedAtTheBadByte)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zly.zrt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The literal is split after the byte 99 because a hex escape takes in all hex digits that
    // follow, and the c of the next syllable is one. The two bytes C4 99 form one letter and count
    // as one column, which puts the byte FF, never valid in UTF-8, at column 33.
    file.write("<report>\n<page><band><text text=\"Zaj\xc4\x99" "cia \xff\"/></band></page></report>\n");
    // Closing writes out the buffered bytes before the engine opens the same path.
    file.close();
    ReportEngine engine;
    try {
        engine.loadTemplate(path);
        ADD_FAILURE() << "invalid UTF-8 was read";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.text(), path + QStringLiteral(":2:33: the file is not valid UTF-8"));
    }
}
