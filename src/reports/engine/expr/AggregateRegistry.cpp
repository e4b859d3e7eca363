/*
 * Keeps the running value of each aggregate and maps function names to the classes that compute
 * them. A name as typed goes through canonicalName first, since create expects the spelling it
 * returns; the new accumulator is then fed with add and read with result. Null values leave every
 * accumulator unchanged.
 */
#include "reports/engine/expr/AggregateRegistry.h"

#include <map>

namespace zep3::reports {

namespace {

// Sums stay integral while every value is; empty values are skipped, and a
// sum over no rows is 0.
class SumAccumulator : public AggregateRegistry::Accumulator {
public:
    void add(const Value& v) override
    {
        if (v.isNull())
            return;
        if (v.type() == Value::Type::Int || v.type() == Value::Type::Bool)
            m_int += v.toInt();
        else {
            // One real value makes the total real for good, while integers stay apart in m_int
            // until result joins them: 2, 3 and 0.5 give 5 and 0.5, so 5.5.
            m_integral = false;
            m_double += v.toDouble();
        }
    }
    Value result() const override
    {
        return m_integral ? Value::fromInt(m_int) : Value::fromDouble(m_double + double(m_int));
    }

private:
    qint64 m_int = 0;
    double m_double = 0;
    bool m_integral = true;
};

class ExtremeAccumulator : public AggregateRegistry::Accumulator {
public:
    explicit ExtremeAccumulator(int sign) : m_sign(sign) {}
    void add(const Value& v) override
    {
        if (v.isNull())
            return;
        // The sign lets one test serve both searches: with -1, a 3 after a best of 5 compares
        // lower, the product is positive and 3 replaces it. Equal values keep the first one.
        if (m_best.isNull() || v.compare(m_best) * m_sign > 0)
            m_best = v;
    }
    Value result() const override { return m_best; }

private:
    int m_sign;
    Value m_best;
};

class CountAccumulator : public AggregateRegistry::Accumulator {
public:
    void add(const Value& v) override
    {
        if (!v.isNull())
            ++m_count;
    }
    Value result() const override { return Value::fromInt(m_count); }

private:
    qint64 m_count = 0;
};

class AverageAccumulator : public AggregateRegistry::Accumulator {
public:
    void add(const Value& v) override
    {
        if (v.isNull())
            return;
        m_sum += v.toDouble();
        ++m_count;
    }
    // Nulls enter neither the sum nor the divisor, so 2, null, 4 average 3. Without values the
    // result is null, unlike Sum's 0.
    Value result() const override { return m_count ? Value::fromDouble(m_sum / double(m_count)) : Value(); }

private:
    double m_sum = 0;
    qint64 m_count = 0;
};

const std::map<QString, AggregateRegistry::Factory>& factories()
{
    static const std::map<QString, AggregateRegistry::Factory> map = {
        {QStringLiteral("Sum"), [] { return std::make_unique<SumAccumulator>(); }},
        {QStringLiteral("Max"), [] { return std::make_unique<ExtremeAccumulator>(1); }},
        {QStringLiteral("Min"), [] { return std::make_unique<ExtremeAccumulator>(-1); }},
        {QStringLiteral("Count"), [] { return std::make_unique<CountAccumulator>(); }},
        {QStringLiteral("Avg"), [] { return std::make_unique<AverageAccumulator>(); }},
    };
    return map;
}

} // namespace

std::optional<QString> AggregateRegistry::canonicalName(const QString& name)
{
    for (const auto& [key, factory] : factories())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return std::nullopt;
}

std::unique_ptr<AggregateRegistry::Accumulator> AggregateRegistry::create(const QString& canonicalName)
{
    // This lookup is case-sensitive: "Sum" is found, while "sum" gives nullptr just as an unknown
    // name does.
    const auto it = factories().find(canonicalName);
    return it == factories().end() ? nullptr : it->second();
}

} // namespace zep3::reports
