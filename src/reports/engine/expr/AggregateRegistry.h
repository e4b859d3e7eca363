#pragma once

#include "reports/engine/expr/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace zep3::reports {

// The aggregate functions a template may call over a data band (Sum, Max,
// Min, Count, Avg). Each keeps its running value in an Accumulator; the
// layout feeds it the rows of the aggregate's scope.
class AggregateRegistry {
public:
    class Accumulator {
    public:
        virtual ~Accumulator() = default;
        virtual void add(const Value& v) = 0;
        virtual Value result() const = 0;
    };
    using Factory = std::function<std::unique_ptr<Accumulator>()>;

    // "sum" -> "Sum"; nullopt when the name is no aggregate
    static std::optional<QString> canonicalName(const QString& name);
    static std::unique_ptr<Accumulator> create(const QString& canonicalName);
};

} // namespace zep3::reports
