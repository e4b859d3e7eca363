// Broken templates: every fault names the file, line and column where it is.
#include "ReportFixtures.h"

#include <gtest/gtest.h>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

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

TEST(Templates, EachFaultNamesFileLineAndColumn)
{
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
