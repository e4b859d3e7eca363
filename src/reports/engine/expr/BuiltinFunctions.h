#pragma once

#include "reports/engine/expr/Value.h"

#include <QString>
#include <vector>

namespace zep3::reports {

// The scalar functions every template may call (Abs, Round, IntToStr, IIF,
// Copy ...); all pure, none reaches outside the report.
class BuiltinFunctions {
public:
    static int find(const QString& name);
    static bool acceptsArity(int function, int count);
    static Value call(int function, const std::vector<Value>& args);
};

} // namespace zep3::reports
