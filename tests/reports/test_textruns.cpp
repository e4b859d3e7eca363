// Texts drawn from remembered glyph runs land on exactly the pixels that
// QPainter::drawText gives them, for every alignment, wrapped or not; what
// drawText would clip is left to drawText.
#include "ReportFixtures.h"

#include "reports/engine/render/TextRuns.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace zep3::reports;
using namespace zep3::reports::testing;

namespace {

QImage drawn(const QRectF& box, int flags, const QString& text, const QFont& font, bool withRuns, bool* taken = nullptr)
{
    // 300 dots per inch, as the PDF writer draws
    QImage image(700, 260, QImage::Format_RGB32);
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    if (withRuns) {
        TextRuns runs(p);
        const bool ok = runs.add(box, flags, text, Qt::black);
        if (taken)
            *taken = ok;
        if (!ok)
            p.drawText(box, flags, text);
    } else {
        p.drawText(box, flags, text);
    }
    return image;
}

} // namespace

TEST(TextRuns, SameGlyphsOnTheSamePixelsAsDrawText)
{
    ensureGuiApplication();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    QFont bold = font;
    bold.setBold(true);
    // boxes at fractional positions, as millimetres give them
    const QRectF box(13.37, 7.81, 402.29, 171.4);
    const QRectF narrow(13.37, 7.81, 301.3, 240.7);
    struct Case {
        QString text;
        int flags;
        QRectF box;
        const QFont* font;
    };
    const Case cases[] = {
        {QStringLiteral("Przedmiot 48"), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, box, &font},
        {QStringLiteral("120,50"), Qt::AlignRight | Qt::AlignVCenter, box, &font},
        {QStringLiteral("WFiIS"), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap, box, &bold},
        {QStringLiteral("Zażółć gęślą jaźń"), Qt::AlignHCenter | Qt::AlignBottom, box, &font},
        {QStringLiteral("Przedmiot o bardzo długiej nazwie, który zawija się w komórce"),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, narrow, &font},
        {QStringLiteral("Liczba godzin\nwg planu"), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, box, &bold},
        {QStringLiteral("7"), Qt::AlignRight | Qt::AlignBottom | Qt::TextWordWrap, narrow, &font},
    };
    for (const Case& c : cases) {
        TextRuns::forgetLayouts();
        bool taken = false;
        const QImage runs = drawn(c.box, c.flags, c.text, *c.font, true, &taken);
        EXPECT_TRUE(taken) << c.text.toStdString();
        EXPECT_TRUE(runs == drawn(c.box, c.flags, c.text, *c.font, false)) << c.text.toStdString();
        // and again from the remembered layout
        EXPECT_TRUE(drawn(c.box, c.flags, c.text, *c.font, true) == runs) << c.text.toStdString();
    }

    // drawText would clip these, justify them or treat their spaces its own way
    const Case refused[] = {
        {QStringLiteral("Przedmiot o bardzo długiej nazwie"), Qt::AlignLeft | Qt::AlignTop, QRectF(0, 0, 60, 30), &font},
        {QStringLiteral("a\nb\nc\nd"), Qt::AlignLeft | Qt::AlignTop, QRectF(0, 0, 200, 20), &font},
        {QStringLiteral("wyjustowany tekst"), Qt::AlignJustify | Qt::TextWordWrap, box, &font},
        {QStringLiteral("  12"), Qt::AlignRight, box, &font},
        {QStringLiteral("a\tb"), Qt::AlignLeft, box, &font},
    };
    for (const Case& c : refused) {
        bool taken = true;
        drawn(c.box, c.flags, c.text, *c.font, true, &taken);
        EXPECT_FALSE(taken) << c.text.toStdString();
    }
}
