/*
 * Holds a fixed table of functions for expressions and the three steps to use it. find() turns a
 * name into a table index, acceptsArity() checks an argument count against that entry, and call()
 * runs it. call() checks neither, and the entries read their arguments by position, so both
 * earlier steps must have succeeded.
 */
#include "reports/engine/expr/BuiltinFunctions.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zep3::reports {

namespace {

struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs;
    Value (*fn)(const std::vector<Value>&);
};

// Whole results below 9e15 become Int, a range in which a double still holds each whole number
// exactly; others stay Double.
Value number(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
        return Value::fromInt(qint64(d));
    return Value::fromDouble(d);
}

// A string position or count as Copy takes it: a 64-bit value clamped into int.
int clampedInt(const Value& v)
{
    // Cast directly, 4294967296 would narrow to 0; clamped, it becomes 2147483647.
    return int(std::clamp<qint64>(v.toInt(), -1, std::numeric_limits<int>::max()));
}

const Builtin builtins[] = {
    {"Abs", 1, 1, [](const std::vector<Value>& a) {
         // The smallest 64-bit integer has no positive counterpart, so it takes the double path
         // below.
         if (a[0].type() == Value::Type::Int && a[0].toInt() != std::numeric_limits<qint64>::min())
             return Value::fromInt(std::llabs(a[0].toInt()));
         return Value::fromDouble(std::fabs(a[0].toDouble()));
     }},
    // half away from zero, to the given number of decimals
    {"Round", 1, 2, [](const std::vector<Value>& a) {
         const qint64 decimals = a.size() > 1 ? a[1].toInt() : 0;
         const double x = a[0].toDouble();
         // a double holds about 15 decimals: more leave the value as it is
         if (decimals > 15)
             return a[0].isNumber() ? a[0] : Value::fromDouble(x);
         // Even the largest double, about 1.8e308, is under half of 1e309, so a step this coarse
         // rounds to 0.
         if (decimals < -308)
             return Value::fromInt(0);
         // Negative decimals round left of the point: for 1234 and -2 the scale is 0.01, 12.34
         // rounds to 12 and the result is 1200.
         const double scale = std::pow(10.0, double(decimals));
         const double r = std::round(x * scale) / scale;
         // The product can overflow, as with 1e300 and 10 decimals; the value then comes back
         // unrounded.
         if (!std::isfinite(r))
             return Value::fromDouble(x);
         return decimals > 0 ? Value::fromDouble(r) : number(r);
     }},
    {"Trunc", 1, 1, [](const std::vector<Value>& a) { return number(std::trunc(a[0].toDouble())); }},
    {"IntToStr", 1, 1, [](const std::vector<Value>& a) {
         if (!a[0].fitsInt())
             return Value::fromString(QString::number(std::trunc(a[0].toDouble()), 'f', 0));
         return Value::fromString(QString::number(a[0].toInt()));
     }},
    {"FloatToStr", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(QString::number(a[0].toDouble(), 'g', 15)); }},
    {"StrToInt", 1, 1, [](const std::vector<Value>& a) {
         const QString s = a[0].toString().trimmed();
         bool ok = false;
         const qlonglong i = s.toLongLong(&ok);
         if (ok)
             return Value::fromInt(i);
         // digits beyond 64 bits: the real number, not 0
         const double d = s.toDouble(&ok);
         if (ok && std::isfinite(d) && d == std::trunc(d))
             return Value::fromDouble(d);
         // Text such as "12.5" or "abc" ends here, while "1e3" has already returned 1000 as a
         // Double.
         return Value::fromInt(0);
     }},
    {"StrToFloat", 1, 1, [](const std::vector<Value>& a) {
         QString s = a[0].toString().trimmed();
         // "12,5" reads as 12.5, but "1,234.5" becomes "1.234.5", which does not parse and gives
         // 0.
         s.replace(u',', u'.');
         return Value::fromDouble(s.toDouble());
     }},
    {"Length", 1, 1, [](const std::vector<Value>& a) { return Value::fromInt(a[0].toString().size()); }},
    {"UpperCase", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().toUpper()); }},
    {"LowerCase", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().toLower()); }},
    {"Trim", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().trimmed()); }},
    // Copy(text, start, count): the templates count characters from 1
    {"Copy", 3, 3, [](const std::vector<Value>& a) {
         const QString s = a[0].toString();
         const qint64 start = std::max<qint64>(1, a[1].toInt()); // a start before 1 is 1
         const qint64 count = a[2].toInt();
         if (count <= 0 || start > s.size())
             return Value::fromString(QString());
         // For "abcdef", 3 and 2 this takes two characters from index 2, "cd"; a count past the
         // end stops at the end.
         return Value::fromString(s.mid(int(start - 1), clampedInt(Value::fromInt(count))));
     }},
    {"IIF", 3, 3, [](const std::vector<Value>& a) { return a[0].toBool() ? a[1] : a[2]; }},
};

} // namespace

int BuiltinFunctions::find(const QString& name)
{
    for (int i = 0; i < int(std::size(builtins)); ++i)
        if (name.compare(QLatin1String(builtins[i].name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool BuiltinFunctions::acceptsArity(int function, int count)
{
    // The lower bound turns the -1 of a failed find() into false.
    return function >= 0 && function < int(std::size(builtins)) && count >= builtins[function].minArgs
        && count <= builtins[function].maxArgs;
}

Value BuiltinFunctions::call(int function, const std::vector<Value>& args)
{
    return builtins[function].fn(args);
}

} // namespace zep3::reports
