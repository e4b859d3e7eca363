#pragma once

#include <QColor>
#include <QString>

namespace zep3::reports {

// How a text box looks; shared by the design and the prepared pages.
struct TextStyle {
    enum Side { NoSide = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, AllSides = 15 };
    enum class HAlign { Left, Center, Right, Justify };
    enum class VAlign { Top, Center, Bottom };

    QString fontFamily = QStringLiteral("Arial");
    double fontSize = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    QColor fill;          // invalid: transparent
    int frameSides = NoSide;
    double frameWidth = 0.5; // points
    QColor frameColor = Qt::black;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;     // 0 or 90 (counter-clockwise)

    // "left right top" -> sides; unknown words are ignored by the caller's check
    static int parseSides(const QString& text, bool* ok = nullptr);
};

inline int TextStyle::parseSides(const QString& text, bool* ok)
{
    int sides = NoSide;
    bool good = true;
    for (const QString& w : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString s = w.toLower();
        if (s == u"left")
            sides |= Left;
        else if (s == u"right")
            sides |= Right;
        else if (s == u"top")
            sides |= Top;
        else if (s == u"bottom")
            sides |= Bottom;
        else if (s == u"all")
            sides |= AllSides;
        else if (s != u"none")
            good = false;
    }
    if (ok)
        *ok = good;
    return sides;
}

} // namespace zep3::reports
