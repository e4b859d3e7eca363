#include "common/GridColumnFit.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QPixmap>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest>

#include <algorithm>

// A column is as wide as its title and its widest value of the first screen
// of rows, whatever texts repeat: a repeated text standing in a bold font,
// beside an icon or a check box, or in a column of a delegate of its own
// needs the room of that cell, not of the plain text measured before it.
class TestGridColumnFit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void widthIsTheWidestCellOfTheFirstScreen_data();
    void widthIsTheWidestCellOfTheFirstScreen();
};

namespace {

// Wider than any plain cell of its text.
class WideDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(index.row() * 7, 0);
    }
};

// Every cell of the first screen measured.
int widestCell(const QTableView& view, int column)
{
    const QAbstractItemModel* model = view.model();
    int width = view.horizontalHeader()->sectionSizeHint(column);
    for (int r = 0; r < std::min(model->rowCount(), 40); ++r)
        width = std::max(width, view.sizeHintForIndex(model->index(r, column)).width());
    return width;
}

} // namespace

void TestGridColumnFit::widthIsTheWidestCellOfTheFirstScreen_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("specialRow"); // -1: none
    QTest::addColumn<QString>("special");

    const QStringList repeated(50, QStringLiteral("30"));
    QStringList distinct;
    for (int i = 0; i < 50; ++i)
        distinct << QStringLiteral("Przedmiot %1").arg(QString(i % 9 + 1, QLatin1Char('W')));
    QStringList mixed = repeated;
    mixed[3] = QStringLiteral("Zajęcia z łacińskiego");
    mixed[45] = QStringLiteral("Tekst spoza pierwszego ekranu, najdłuższy ze wszystkich");

    QTest::newRow("repeated") << repeated << -1 << QString();
    QTest::newRow("distinct") << distinct << -1 << QString();
    QTest::newRow("mixed, widest past the first screen") << mixed << -1 << QString();
    QTest::newRow("repeated, one bold") << repeated << 20 << QStringLiteral("bold");
    QTest::newRow("repeated, one with an icon") << repeated << 20 << QStringLiteral("icon");
    QTest::newRow("repeated, one with a check box") << repeated << 20 << QStringLiteral("check");
    QTest::newRow("repeated, one sized by the model") << repeated << 20 << QStringLiteral("size");
    QTest::newRow("repeated, own delegate") << repeated << -1 << QStringLiteral("delegate");
    QTest::newRow("empty and blank") << QStringList{QString(), QStringLiteral(" "), QString()} << -1 << QString();
    QTest::newRow("no rows") << QStringList{} << -1 << QString();
}

void TestGridColumnFit::widthIsTheWidestCellOfTheFirstScreen()
{
    QFETCH(QStringList, texts);
    QFETCH(int, specialRow);
    QFETCH(QString, special);

    QStandardItemModel model(int(texts.size()), 2);
    model.setHorizontalHeaderLabels({QStringLiteral("L."), QStringLiteral("Druga kolumna")});
    for (int r = 0; r < texts.size(); ++r) {
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(texts[r]));
    }
    if (specialRow >= 0) {
        QStandardItem* item = model.item(specialRow, 0);
        QVERIFY(item);
        if (special == QLatin1String("bold")) {
            QFont bold;
            bold.setBold(true);
            bold.setPointSize(bold.pointSize() * 2);
            item->setFont(bold);
        } else if (special == QLatin1String("icon")) {
            QPixmap pixmap(16, 16);
            pixmap.fill(Qt::red);
            item->setIcon(QIcon(pixmap));
        } else if (special == QLatin1String("check")) {
            item->setCheckable(true);
            item->setCheckState(Qt::Checked);
        } else if (special == QLatin1String("size")) {
            item->setSizeHint(QSize(400, 20));
        }
    }
    QTableView view;
    WideDelegate wide;
    if (special == QLatin1String("delegate"))
        view.setItemDelegateForColumn(0, &wide);
    view.setModel(&model);
    view.resize(600, 400);

    const int frame = view.showGrid() ? 1 : 0;
    for (int c = 0; c < 2; ++c) {
        const int needed = GridColumnFit::neededWidth(&view, c);
        QCOMPARE(needed, widestCell(view, c) + 6 + frame);
    }
    // The fitted grid takes those widths for every column but the name
    // column, which may only grow.
    new GridColumnFit(&view, 1);
    QCOMPARE(view.columnWidth(0), widestCell(view, 0) + 6 + frame);
    QVERIFY(view.columnWidth(1) >= widestCell(view, 1) + 6 + frame);
}

QTEST_MAIN(TestGridColumnFit)
#include "tst_gridcolumnfit.moc"
