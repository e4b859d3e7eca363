/*
 * Turns Qt variants into the single tagged value that expressions compute with, and settles how
 * such values convert and compare. The tag says which field holds the content, and booleans share
 * the integer field. A variant is first sorted by kindOf and then passed to the matching factory,
 * so text from outside also goes through the NUL removal of fromString. Comparison picks its
 * method from the pair of types: two date-times, then a text on either side, then two integers,
 * then doubles.
 */
#include "reports/engine/expr/Value.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace zep3::reports {

Value Value::fromBool(bool b)
{
    Value v;
    v.m_type = Type::Bool;
    v.m_int = b ? 1 : 0;
    return v;
}

Value Value::fromInt(qint64 i)
{
    Value v;
    v.m_type = Type::Int;
    v.m_int = i;
    return v;
}

Value Value::fromDouble(double d)
{
    Value v;
    v.m_type = Type::Double;
    v.m_double = d;
    return v;
}

Value Value::fromString(QString s)
{
    Value v;
    v.m_type = Type::String;
    v.m_string = std::move(s);
    // a NUL would end the text early in files and libraries that read C strings
    if (v.m_string.contains(QChar(0)))
        v.m_string.remove(QChar(0));
    return v;
}

Value Value::fromDateTime(QDateTime dt)
{
    Value v;
    v.m_type = Type::DateTime;
    v.m_dateTime = std::move(dt);
    return v;
}

Value::Kind Value::kindOf(const QVariant& v)
{
    // Null is tested before the type, because a null variant can still carry one: a null integer
    // would otherwise read as 0.
    if (v.isNull() || !v.isValid())
        return Kind::Null;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return Kind::Bool;
    // every integer type: SMALLINT and TINYINT columns arrive as the short
    // and char ones
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::Double;
    case QMetaType::QDateTime:
        return Kind::DateTime;
    case QMetaType::QDate:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

Value Value::fromVariant(const QVariant& v)
{
    switch (kindOf(v)) {
    case Kind::Null:
        break;
    case Kind::Bool:
        return fromBool(v.toBool());
    case Kind::Int:
        return fromInt(v.toLongLong());
    case Kind::Double:
        return fromDouble(v.toDouble());
    case Kind::DateTime:
        return fromDateTime(v.toDateTime());
    case Kind::Date:
        // The day's first valid moment is not 00:00 where the clocks change at midnight, which
        // startOfDay allows for.
        return fromDateTime(v.toDate().startOfDay());
    case Kind::Text:
        return fromString(v.toString());
    }
    return {};
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Int:
        return double(m_int);
    case Type::Double:
        return m_double;
    case Type::String: {
        // Parsed with a '.' whatever the locale: "12.5" gives 12.5, while "12,5" gives 0 like any
        // text that is no number.
        bool ok = false;
        const double d = m_string.trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    default:
        return 0.0;
    }
}

qint64 Value::toInt() const
{
    // Integers skip the double, which cannot hold every value above 2^53: 9007199254740993 would
    // come back as 9007199254740992.
    if (m_type == Type::Int || m_type == Type::Bool)
        return m_int;
    // saturated: converting a real beyond 64 bits would be undefined
    const double d = std::trunc(toDouble());
    if (std::isnan(d))
        return 0;
    // The literal rounds to 2^63 as a double, the first value that no longer fits, hence >= and
    // not >.
    if (d >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

bool Value::fitsInt() const
{
    if (m_type != Type::Double && m_type != Type::String)
        return true;
    const double d = std::trunc(toDouble());
    // NaN fails both comparisons and so does not fit. Both limits are excluded, so a true answer
    // means toInt did not saturate.
    return d > -9223372036854775808.0 && d < 9223372036854775807.0;
}

bool Value::toBool() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Int:
        return m_int != 0;
    case Type::Double:
        return m_double != 0.0;
    case Type::String:
        // Only an empty text, "false" in any case and exactly "0" are false; "0.0" and a single
        // space are true.
        return !m_string.isEmpty() && m_string.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0
            && m_string != QLatin1String("0");
    default:
        return false;
    }
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::Null:
        return {};
    case Type::Bool:
        return m_int ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Int:
        return QString::number(m_int);
    case Type::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints as 0.3, not
        // 0.30000000000000004.
        return QString::number(m_double, 'g', 15);
    case Type::String:
        return m_string;
    case Type::DateTime:
        return m_dateTime.toString(Qt::ISODate);
    }
    return {};
}

namespace {
bool numericText(const QString& s, double& out)
{
    bool ok = false;
    out = s.trimmed().toDouble(&ok);
    return ok;
}

// Sums of decimal hours carry binary rounding noise (0.1 + 0.2 + 0.3 is not
// 0.6 in doubles): numbers closer than a billionth of the larger magnitude
// (of 1 for smaller numbers) are equal.
bool integralType(Value::Type t)
{
    // Null belongs here because its integer field stays 0, so it compares as the integer 0.
    return t == Value::Type::Int || t == Value::Type::Bool || t == Value::Type::Null;
}

int compareNumbers(double a, double b)
{
    // For 1000000 and 1000000.0005 the tolerance is about 0.001, so they are equal; 1 and 1.0005
    // are not.
    const double scale = std::max({1.0, std::abs(a), std::abs(b)});
    if (std::abs(a - b) <= 1e-9 * scale)
        return 0;
    return a < b ? -1 : 1;
}

// Texts sort in Polish order (Ł after L, Ź and Ż after Z); only equal texts
// are equal.
int compareTexts(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    static thread_local const QCollator collator(QLocale(QLocale::Polish, QLocale::Poland));
    // The collator may rank two different texts as equal; the plain comparison then decides, so 0
    // is left to identical texts.
    int c = collator.compare(a, b);
    if (c == 0)
        c = a.compare(b);
    return c < 0 ? -1 : 1;
}
} // namespace

int Value::compare(const Value& other) const
{
    if (m_type == Type::DateTime && other.m_type == Type::DateTime)
        return m_dateTime < other.m_dateTime ? -1 : (m_dateTime == other.m_dateTime ? 0 : 1);
    if (m_type == Type::String || other.m_type == Type::String) {
        // a text against a number compares as numbers when the text is one
        double a = 0, b = 0;
        const bool aNum = isNumber() || isNull() || (isString() && numericText(m_string, a));
        const bool bNum = other.isNumber() || other.isNull() || (other.isString() && numericText(other.m_string, b));
        const bool mixed = isString() != other.isString();
        // Only a text against a real number compares by value: "10" is above 9 and "7.0" equals 7.
        // Two texts stay texts, so "7.0" and "7" differ, and null is compared as an empty text.
        if (mixed && aNum && bNum && !(isNull() || other.isNull())) {
            if (!isString())
                a = toDouble();
            if (!other.isString())
                b = other.toDouble();
            return compareNumbers(a, b);
        }
        return compareTexts(toString(), other.toString());
    }
    // Integers compare exactly, without the tolerance: 5000000000 and 5000000001 differ by 1,
    // which the relative limit of about 5 would treat as equal.
    if (integralType(m_type) && integralType(other.m_type))
        return m_int < other.m_int ? -1 : (m_int > other.m_int ? 1 : 0);
    return compareNumbers(toDouble(), other.toDouble());
}

bool Value::equals(const Value& other) const
{
    return compare(other) == 0;
}

} // namespace zep3::reports
