#include "reports/engine/expr/BuiltinFunctions.h"

#include <cmath>

namespace zep3::reports {

namespace {

struct Builtin {
    const char* name;
    int minArgs;
    int maxArgs;
    Value (*fn)(const std::vector<Value>&);
};

Value number(double d)
{
    if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
        return Value::fromInt(qint64(d));
    return Value::fromDouble(d);
}

const Builtin builtins[] = {
    {"Abs", 1, 1, [](const std::vector<Value>& a) {
         return a[0].type() == Value::Type::Int ? Value::fromInt(std::llabs(a[0].toInt())) : Value::fromDouble(std::fabs(a[0].toDouble()));
     }},
    // half away from zero, to the given number of decimals
    {"Round", 1, 2, [](const std::vector<Value>& a) {
         const int decimals = a.size() > 1 ? int(a[1].toInt()) : 0;
         const double scale = std::pow(10.0, decimals);
         const double r = std::round(a[0].toDouble() * scale) / scale;
         return decimals > 0 ? Value::fromDouble(r) : number(r);
     }},
    {"Trunc", 1, 1, [](const std::vector<Value>& a) { return Value::fromInt(qint64(std::trunc(a[0].toDouble()))); }},
    {"IntToStr", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(QString::number(a[0].toInt())); }},
    {"FloatToStr", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(QString::number(a[0].toDouble(), 'g', 15)); }},
    {"StrToInt", 1, 1, [](const std::vector<Value>& a) { return Value::fromInt(a[0].toString().trimmed().toLongLong()); }},
    {"StrToFloat", 1, 1, [](const std::vector<Value>& a) {
         QString s = a[0].toString().trimmed();
         s.replace(u',', u'.');
         return Value::fromDouble(s.toDouble());
     }},
    {"Length", 1, 1, [](const std::vector<Value>& a) { return Value::fromInt(a[0].toString().size()); }},
    {"UpperCase", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().toUpper()); }},
    {"LowerCase", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().toLower()); }},
    {"Trim", 1, 1, [](const std::vector<Value>& a) { return Value::fromString(a[0].toString().trimmed()); }},
    // Pascal's Copy: 1-based start
    {"Copy", 3, 3, [](const std::vector<Value>& a) {
         return Value::fromString(a[0].toString().mid(int(a[1].toInt()) - 1, int(a[2].toInt())));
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
    return function >= 0 && function < int(std::size(builtins)) && count >= builtins[function].minArgs
        && count <= builtins[function].maxArgs;
}

Value BuiltinFunctions::call(int function, const std::vector<Value>& args)
{
    return builtins[function].fn(args);
}

} // namespace zep3::reports
