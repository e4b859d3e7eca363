#include "common/GridSpreadsheet.h"
#include "common/SaveFileChooser.h"
#include "support/ScopedMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Kind = RecordingMessageBoxes::Kind;

// Copying a grid to a spreadsheet and exporting it to XLSX: titles, the
// shown columns in the shown order, the listed rows only, Polish numbers
// that a spreadsheet reads as numbers.
class TestGridSpreadsheet : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void copyGivesTitlesAndTheSelectedOrAllListedRows();
    void theXlsxAndAPastedCopyHoldTheSameNumbersAndTexts();
    void anUnwritableFileIsReportedAndNothingIsLeft();

private:
    QAction* action(const char* name) { return view_->findChild<QAction*>(QLatin1String(name)); }
    // Runs the python check, returns its output (fails the test on error).
    QString python(const QString& script, const QStringList& arguments);

    std::unique_ptr<QStandardItemModel> model_;
    std::unique_ptr<QSortFilterProxyModel> proxy_;
    std::unique_ptr<QTableView> view_;
    std::unique_ptr<ScopedMessageBoxes> boxes_;
    QTemporaryDir dir_;
};

void TestGridSpreadsheet::initTestCase()
{
    // The grid writes numbers in the program's locale (English here, so the
    // copy has to turn them into Polish ones).
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(dir_.isValid());
}

void TestGridSpreadsheet::init()
{
    boxes_ = std::make_unique<ScopedMessageBoxes>();
    model_ = std::make_unique<QStandardItemModel>(0, 5);
    model_->setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kod"), QStringLiteral("Godz. w roku"),
                                       QStringLiteral("Różnica"), QStringLiteral("Ukryta")});
    const QStringList rows[] = {
        {QStringLiteral("Żak Ewa"), QStringLiteral("0123"), QStringLiteral("312.5"), QStringLiteral("+72.5"), QStringLiteral("x")},
        {QStringLiteral("Adamski\tJan"), QStringLiteral("E-1"), QStringLiteral("1234.25"), QStringLiteral("-10"), QStringLiteral("y")},
        {QStringLiteral("Nowak Ola"), QStringLiteral("7"), QStringLiteral(""), QStringLiteral("0"), QStringLiteral("z")},
    };
    for (const QStringList& texts : rows) {
        QList<QStandardItem*> items;
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QStandardItem(texts[c]);
            // numbers are the right-aligned cells, as in the program's grids
            item->setData(int(c == 2 || c == 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, Qt::TextAlignmentRole);
            items.append(item);
        }
        model_->appendRow(items);
    }
    // the grid shows a filtered, sorted view, a hidden column and a moved one
    proxy_ = std::make_unique<QSortFilterProxyModel>();
    proxy_->setSourceModel(model_.get());
    proxy_->setFilterKeyColumn(0);
    proxy_->setFilterRegularExpression(QStringLiteral("^(Żak|Adamski)"));
    proxy_->sort(0, Qt::AscendingOrder);
    view_ = std::make_unique<QTableView>();
    view_->setModel(proxy_.get());
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setColumnHidden(4, true);
    view_->horizontalHeader()->moveSection(1, 0); // "Kod" first
    GridSpreadsheet::install(view_.get());
    QCOMPARE(GridSpreadsheet::install(view_.get()), view_->findChild<GridSpreadsheet*>()); // once
    view_->show();
    QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
}

void TestGridSpreadsheet::cleanup()
{
    SaveFileChooser::install({});
    view_.reset();
    proxy_.reset();
    model_.reset();
    boxes_.reset();
}

QString TestGridSpreadsheet::python(const QString& script, const QStringList& arguments)
{
    const QString path = dir_.filePath(QStringLiteral("check.py"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write the script");
    file.write(script.toUtf8());
    file.close();
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), QStringList{path} + arguments);
    if (!process.waitForFinished(60000))
        return QStringLiteral("python did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

void TestGridSpreadsheet::copyGivesTitlesAndTheSelectedOrAllListedRows()
{
    const QString titles = QStringLiteral("Kod\tNazwa\tGodz. w roku\tRóżnica\n");
    const QString adamski = QStringLiteral("E-1\tAdamski Jan\t1234,25\t-10\n");
    const QString zak = QStringLiteral("0123\tŻak Ewa\t312,5\t72,5\n");
    QClipboard* clipboard = QApplication::clipboard();

    // nothing selected: every listed row (Nowak is filtered out), in the shown order
    view_->setFocus();
    view_->clearSelection();
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), titles + adamski + zak);

    // the selected row only; Ctrl+Shift+C all of them again
    view_->selectRow(1);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(clipboard->text(), titles + zak);
    QTest::keyClick(view_.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(clipboard->text(), titles + adamski + zak);

    // the menu offers the three entries and a window's own after them
    auto* own = new QAction(QStringLiteral("Wklej z arkusza"), view_.get());
    view_->findChild<GridSpreadsheet*>()->addAction(own);
    QVERIFY(action("ActionKopiujDoArkusza") && action("ActionKopiujWszystkieDoArkusza") && action("ActionEksportujDoXlsx"));
    QCOMPARE(view_->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(view_->actions().contains(own));

    // numbers the Polish way, whatever the value
    const std::pair<double, const char*> numbers[] = {{0.1, "0,1"}, {-3, "-3"}, {-0.0, "0"}, {1e7, "10000000"},
                                                      {2.25, "2,25"}, {1.0 / 3, "0,333333333333333"}};
    for (const auto& [value, text] : numbers)
        QCOMPARE(GridSpreadsheet::polishNumber(value), QString::fromLatin1(text));
}

void TestGridSpreadsheet::theXlsxAndAPastedCopyHoldTheSameNumbersAndTexts()
{
    const QString xlsx = dir_.filePath(QStringLiteral("osoby.xlsx"));
    SaveFileChooser::install([&](QWidget*, const QString&, const QString& filter) {
        return filter.contains(QStringLiteral("*.xlsx")) ? dir_.filePath(QStringLiteral("osoby")) : QString();
    });
    view_->selectRow(0); // the export takes every listed row, not the selection
    action("ActionEksportujDoXlsx")->trigger();
    QCOMPARE(boxes_->boxes().count(), 0);
    QVERIFY(QFile::exists(xlsx));
    QVERIFY(!QFile::exists(xlsx + QStringLiteral(".part")));

    view_->clearSelection();
    action("ActionKopiujDoArkusza")->trigger();
    const QString tsvPath = dir_.filePath(QStringLiteral("wklejone.tsv"));
    QFile tsv(tsvPath);
    QVERIFY(tsv.open(QIODevice::WriteOnly));
    tsv.write(QApplication::clipboard()->text().toUtf8());
    tsv.close();
    const QString htmlPath = dir_.filePath(QStringLiteral("wklejone.html"));
    QFile html(htmlPath);
    QVERIFY(html.open(QIODevice::WriteOnly));
    QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
    html.write(QApplication::clipboard()->mimeData()->html().toUtf8());
    html.close();

    // The copy pasted into a Polish spreadsheet: a cell in the Polish number
    // format becomes a number unless the HTML flavour marks it as text. It
    // must give the very cells of the XLSX.
    const QString script = QStringLiteral(R"(
import re, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheet = book.active
exported = [[c.value for c in row] for row in sheet.iter_rows()]
assert sheet["A1"].font.b, "titles not bold"
from html.parser import HTMLParser
class Marks(HTMLParser):
    def __init__(self):
        super().__init__()
        self.rows = []
    def handle_starttag(self, tag, attrs):
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.rows[-1].append("mso-number-format:'\\@'" in (dict(attrs).get("style") or ""))
marks = Marks()
marks.feed(open(sys.argv[3], encoding="utf-8").read())
number = re.compile(r"^[-+]?\d+(,\d+)?$")
def cell(text, isText):
    if text == "":
        return None
    return float(text.replace(",", ".")) if number.match(text) and not isText else text
lines = open(sys.argv[2], encoding="utf-8").read().splitlines()
assert len(lines) == len(marks.rows), (lines, marks.rows)
pasted = [[cell(t, m) for t, m in zip(line.split("\t"), mark)] for line, mark in zip(lines, marks.rows)]
pasted = [[int(v) if isinstance(v, float) and v.is_integer() and isinstance(e, int) else v for v, e in zip(p, x)]
          for p, x in zip(pasted, exported)]
print(exported)
assert exported == pasted, (exported, pasted)
print("OK")
)");
    const QString output = python(script, {xlsx, tsvPath, htmlPath});
    QVERIFY2(output.endsWith(QLatin1String("OK")), qPrintable(output));
    // texts stay texts ("0123" keeps its zero), numbers are numbers
    QVERIFY2(output.contains(QStringLiteral("['Kod', 'Nazwa', 'Godz. w roku', 'Różnica']")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("['E-1', 'Adamski Jan', 1234.25, -10")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("['0123', 'Żak Ewa', 312.5, 72.5]")), qPrintable(output));
}

void TestGridSpreadsheet::anUnwritableFileIsReportedAndNothingIsLeft()
{
    const QString path = dir_.filePath(QStringLiteral("brak/osoby.xlsx"));
    SaveFileChooser::install([&](QWidget*, const QString&, const QString&) { return path; });
    action("ActionEksportujDoXlsx")->trigger();
    QCOMPARE(boxes_->boxes().count(Kind::Error), 1);
    QVERIFY2(boxes_->boxes().last().text.contains(QStringLiteral("Nie można zapisać pliku")) && boxes_->boxes().last().text.endsWith(QStringLiteral("brak nie istnieje.")),
             qPrintable(boxes_->boxes().last().text));
    QVERIFY(!QFile::exists(path));

    // cancelled: nothing asked, nothing written
    SaveFileChooser::install([](QWidget*, const QString&, const QString&) { return QString(); });
    action("ActionEksportujDoXlsx")->trigger();
    QCOMPARE(boxes_->boxes().count(), 1);
}

QTEST_MAIN(TestGridSpreadsheet)
#include "tst_gridspreadsheet.moc"
