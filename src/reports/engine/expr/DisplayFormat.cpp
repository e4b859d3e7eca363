/*
 * Reads the display format text of a template and prints values with it. parse() sorts the text
 * into one kind: empty text gives None, a leading '%' starts a number format, and anything else is
 * a date pattern, translated once into Qt's notation. format() then picks the conversion by that
 * kind and falls back to plain() when there is no format or when a date pattern meets a value that
 * is no date. The locale comes in with each call and is not kept in the format.
 * spreadsheetFormat() derives a cell format from the same kind and precision.
 */
#include "reports/engine/expr/DisplayFormat.h"

#include "reports/engine/expr/SyntaxError.h"

#include <cmath>

namespace zep3::reports {

namespace {

// The templates' own date pattern to Qt's: letters case-insensitive, "mm"
// right after an hour means minutes, "nn" is minutes too, "hh" is the
// 24-hour clock; other letters are kept as they are.
QString qtDatePattern(const QString& templatePattern)
{
    // Works on runs of one letter, upper or lower case alike, so "yyyy-mm-dd hh:mm" becomes
    // "yyyy-MM-dd HH:mm".
    QString out;
    // Set by an hour run and cleared by the next date or time letter. Separators leave it set,
    // which is how the "mm" in "hh:mm" is still read as minutes.
    bool afterHour = false;
    for (int i = 0; i < templatePattern.size();) {
        const QChar c = templatePattern[i];
        int run = 1;
        while (i + run < templatePattern.size() && templatePattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar lc = c.toLower();
        if (lc == u'y') {
            out += QString(run, u'y');
            afterHour = false;
        } else if (lc == u'd') {
            out += QString(run, u'd');
            afterHour = false;
        } else if (lc == u'm') {
            out += afterHour ? QString(run, u'm') : QString(run, u'M');
            afterHour = false;
        } else if (lc == u'n') {
            out += QString(run, u'm');
            afterHour = false;
        } else if (lc == u'h') {
            out += QString(run, u'H');
            afterHour = true;
        } else if (lc == u's') {
            out += QString(run, u's');
            afterHour = false;
        } else if (c.isLetter()) {
            // Quoted, because Qt would read some of these letters as fields of its own, 'z' as
            // milliseconds for one.
            out += u'\'' + QString(run, c) + u'\'';
        } else {
            out += QString(run, c);
        }
        i += run;
    }
    return out;
}

// Groups of three digits in the integer part with the locale's separator,
// from 1 000 up (Qt's own grouping skips four-digit numbers in Polish).
QString grouped(const QString& fixed, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    // With no decimals there is no decimal point, and the integer part then runs to the end of the
    // text.
    int end = int(fixed.indexOf(decimal));
    if (end < 0)
        end = int(fixed.size());
    // Skips a sign. A text without digits, such as an infinity, is skipped whole and comes back
    // unchanged.
    int start = 0;
    while (start < end && !fixed[start].isDigit())
        ++start;
    QString out = fixed.left(start);
    const QString separator = locale.groupSeparator();
    for (int i = start; i < end; ++i) {
        out += fixed[i];
        // Digits still to come in the integer part. For "-1234567" a separator follows the 1 (6
        // left) and the 4 (3 left), but not the last digit (0 left).
        const int remaining = end - i - 1;
        if (remaining > 0 && remaining % 3 == 0)
            out += separator;
    }
    return out + fixed.mid(end);
}

// Right-aligns with spaces; a text longer than the width is never cut.
QString pad(QString s, int width)
{
    return s.size() < width ? QString(width - s.size(), u' ') + s : s;
}

} // namespace

DisplayFormat DisplayFormat::parse(const QString& text)
{
    DisplayFormat f;
    if (text.isEmpty())
        return f;
    if (!text.startsWith(u'%')) {
        f.m_kind = Kind::DateTime;
        f.m_datePattern = qtDatePattern(text);
        return f;
    }
    int i = 1;
    // widths and decimals beyond these print nothing more, only waste memory
    auto readInt = [&](int& out, int max, const char* what) {
        // Without digits the target keeps its value, so "%.2f" has width 0 and "%2.f" has
        // precision 0.
        int start = i;
        while (i < text.size() && text[i].isDigit())
            ++i;
        if (i > start) {
            bool ok = false;
            out = text.mid(start, i - start).toInt(&ok);
            if (!ok || out > max)
                throw SyntaxError(start, QStringLiteral("the %1 of a display format is at most %2").arg(QLatin1String(what)).arg(max));
        }
    };
    readInt(f.m_width, maxWidth, "width");
    if (i < text.size() && text[i] == u'.') {
        ++i;
        f.m_precision = 0;
        readInt(f.m_precision, maxPrecision, "precision");
    }
    // Exactly one character, the kind letter, must be left. A lone "%" or "%2.2" has none, so the
    // reported offset is clamped to the last character.
    if (i != text.size() - 1)
        throw SyntaxError(qMin(i, int(text.size()) - 1), QStringLiteral("unknown display format '%1'").arg(text));
    switch (text[i].toLower().unicode()) {
    case 'f':
        f.m_kind = Kind::Fixed;
        break;
    case 'n':
    case 'm':
        f.m_kind = Kind::Grouped;
        break;
    case 'g':
        f.m_kind = Kind::General;
        break;
    case 'd':
        f.m_kind = Kind::Integer;
        break;
    default:
        throw SyntaxError(i, QStringLiteral("unknown display format '%1'").arg(text));
    }
    // Still -1 when the format has no '.', so "%f" prints 2 decimals and "%g" up to 15 significant
    // digits.
    if (f.m_precision < 0)
        f.m_precision = (f.m_kind == Kind::Fixed || f.m_kind == Kind::Grouped) ? 2 : 15;
    return f;
}

QString DisplayFormat::plain(const Value& v, const QLocale& locale)
{
    switch (v.type()) {
    case Value::Type::Double: {
        QLocale l = locale;
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        // 15 significant digits hide the noise of binary fractions: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return l.toString(v.toDouble(), 'g', 15);
    }
    case Value::Type::DateTime:
        return locale.toString(v.dateTime(), QLocale::ShortFormat);
    default:
        return v.toString();
    }
}

QString DisplayFormat::format(const Value& v, const QLocale& locale) const
{
    // Not even padded: a null prints as empty text whatever the width.
    if (v.isNull())
        return {};
    switch (m_kind) {
    case Kind::None:
        return plain(v, locale);
    case Kind::DateTime:
        return v.type() == Value::Type::DateTime ? v.dateTime().toString(m_datePattern) : plain(v, locale);
    default:
        break;
    }
    // a number format over a text that is no number leaves the text as it is
    if (v.isString()) {
        bool ok = false;
        // QString reads numbers in the C locale here, so "12.5" gets formatted while "12,5" is
        // left as text.
        v.toString().trimmed().toDouble(&ok);
        if (!ok)
            return v.toString();
    }
    QLocale l = locale;
    // grouped() counts bare digits, so Qt must not put in separators first.
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (m_kind) {
    case Kind::Fixed:
        return pad(l.toString(v.toDouble(), 'f', m_precision), m_width);
    case Kind::Grouped:
        return pad(grouped(l.toString(v.toDouble(), 'f', m_precision), l), m_width);
    case Kind::Integer:
        if (!v.fitsInt()) // beyond 64 bits: the digits of the real number
            return pad(l.toString(std::trunc(v.toDouble()), 'f', 0), m_width);
        return pad(l.toString(v.toInt()), m_width);
    case Kind::General:
        return pad(l.toString(v.toDouble(), 'g', m_precision), m_width);
    default:
        return plain(v, locale);
    }
}

QString DisplayFormat::spreadsheetFormat(const Value& v) const
{
    switch (m_kind) {
    case Kind::Fixed:
        // Precision 2 gives "0.00". The width is dropped, and the point is the same for all
        // locales.
        return m_precision > 0 ? QStringLiteral("0.") + QString(m_precision, u'0') : QStringLiteral("0");
    case Kind::Grouped:
        return m_precision > 0 ? QStringLiteral("#,##0.") + QString(m_precision, u'0') : QStringLiteral("#,##0");
    case Kind::Integer:
        return QStringLiteral("0");
    default:
        return v.type() == Value::Type::Int ? QStringLiteral("0") : QStringLiteral("General");
    }
}

} // namespace zep3::reports
