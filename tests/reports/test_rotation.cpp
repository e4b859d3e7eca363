// Texts turned by 90 degrees (column captions of narrow columns) as the PDF
// and XLSX exporters write them, read back with pdftotext and openpyxl.
#include "ReportFixtures.h"

#include "reports/engine/export/PdfExporter.h"
#include "reports/engine/export/XlsxExporter.h"
#include "support/ToolCheck.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

// One row of captions over one row of data, with the same three column widths in both bands. Only
// the two captions above the 8-wide columns carry rotate="90", so the wide caption and the data
// cells serve as the unturned counterpart in each test. One turned caption has two words, to show
// that a space does not split it.
const QString rotatedTemplate = QStringLiteral(R"xml(<report>
  <datasets><dataset alias="Q"/></datasets>
  <page orientation="landscape">
    <pageHeader height="30">
      <text width="60" height="30" frame="all" text="Przedmiot (nazwa)"/>
      <text x="60" width="8" height="30" frame="all" rotate="90" text="Kierunek"/>
      <text x="68" width="8" height="30" frame="all" rotate="90" text="Liczba grup"/>
    </pageHeader>
    <data alias="Q" height="5">
      <text width="60" height="5" frame="all" text="[Q.&quot;nazwa&quot;]"/>
      <text x="60" width="8" height="5" frame="all" text="[Q.&quot;kierunek&quot;]"/>
      <text x="68" width="8" height="5" frame="all" text="[Q.&quot;grupy&quot;]"/>
    </data>
  </page>
</report>)xml");

// Success needs a start within 5 seconds, an end within 60 and exit code 0. The && chain stops at
// the first failure, so the exit code is read only from a process that has ended.
QString runTool(const QString& program, const QStringList& args, bool* ok)
{
    QProcess p;
    p.start(program, args);
    *ok = p.waitForStarted(5000) && p.waitForFinished(60000) && p.exitCode() == 0;
    // Error output is appended to normal output, so a failed run returns its own explanation for
    // the caller to print or search.
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

// Each test gets an engine that is already laid out and a temporary directory of its own, so the
// tests only export and read back.
class Rotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApplication();
        load(engine, rotatedTemplate, {{"Q", table({"nazwa", "kierunek", "grupy"}, {{"Fizyka", "FT", 2}})}});
        engine.prepare();
    }
    ReportEngine engine;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Rotation, PdfPrintsTurnedCaptionsAsText)
{
    const QString file = dir.filePath(QStringLiteral("rotated.pdf"));
    engine.exportTo(PdfExporter(), file);
    bool ok = false;
    // The final "-" sends the text to standard output, where runTool picks it up. With -layout,
    // texts side by side on the page share an output line, which the negative check below relies
    // on.
    const QString text = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")}, &ok);
    if (!ok)
        ZEP3_TOOL_FAILED("pdftotext", text);
    // turned texts come out whole, apart from the horizontal ones
    EXPECT_TRUE(text.contains(QStringLiteral("Kierunek"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Liczba grup"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Przedmiot (nazwa)"))) << text.toStdString();
    // A caption drawn horizontally would follow its left neighbour on the same line.
    EXPECT_FALSE(text.contains(QStringLiteral("Przedmiot (nazwa) Kierunek"))) << text.toStdString();
}

TEST_F(Rotation, XlsxCellsTurnedBy90)
{
    const QString file = dir.filePath(QStringLiteral("rotated.xlsx"));
    engine.exportTo(XlsxExporter(), file);
    // Prints one value=rotation line per filled cell, so a single search checks both a text and
    // its angle.
    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "for row in ws.iter_rows():\n"
        "    for c in row:\n"
        "        if c.value is not None: print('%s=%s' % (c.value, c.alignment.textRotation))\n");
    bool ok = false;
    const QString out = runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file}, &ok);
    // Only a missing Python module counts as an absent tool. Another failure goes on to the
    // assertion below, which shows the script's output.
    if (!ok && out.contains(QStringLiteral("No module named")))
        ZEP3_WITHOUT_TOOL("openpyxl");
    ASSERT_TRUE(ok) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Kierunek=90"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Liczba grup=90"))) << out.toStdString();
    // The unturned caption and a data cell must stay at 0, so a rotation applied to the whole
    // sheet or column would fail here.
    EXPECT_TRUE(out.contains(QStringLiteral("Przedmiot (nazwa)=0"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("FT=0"))) << out.toStdString();
}
