// The preview: starts at 100 % on the first page, navigates, finds text.
#include "reports/engine/render/ReportPreview.h"

#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace zep3::reports;

class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void navigatesZoomsAndFinds()
    {
        Pages pages(3);
        for (int i = 0; i < 3; ++i) {
            pages[size_t(i)].size = QSizeF(210, 297);
            PageItem item;
            item.rect = QRectF(10, 10, 50, 5);
            item.text = QStringLiteral("strona %1").arg(i + 1);
            pages[size_t(i)].items.push_back(item);
        }
        pages[2].items[0].text = QStringLiteral("Sumarycznie: plan - osoby");
        ReportPreview preview;
        preview.setPages(pages);
        preview.show();
        QCOMPARE(preview.currentPage(), 0);
        QCOMPARE(preview.zoom(), 1.0);
        preview.findChild<QToolButton*>(QStringLiteral("buttonNext"))->click();
        QCOMPARE(preview.currentPage(), 1);
        preview.findChild<QToolButton*>(QStringLiteral("buttonLast"))->click();
        QCOMPARE(preview.currentPage(), 2);
        QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("pageBox"))->value(), 3);
        preview.findChild<QSpinBox*>(QStringLiteral("pageBox"))->setValue(1);
        QCOMPARE(preview.currentPage(), 0);
        QVERIFY(preview.findNext(QStringLiteral("PLAN - osoby")));
        QCOMPARE(preview.currentPage(), 2);
        QVERIFY(!preview.findNext(QStringLiteral("nie ma")));
        preview.setZoom(2.0);
        QCOMPARE(preview.zoom(), 2.0);
    }
};

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
