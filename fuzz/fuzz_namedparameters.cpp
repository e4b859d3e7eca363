// ":name" placeholders turned into "?": every name read is one "?" written
// in its place, and the rest of the statement is unchanged.
#include "FuzzSupport.h"

#include "data/NamedParameters.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString sql = fuzzsupport::text(data, size);
    const PositionalStatement p = toPositional(sql);
    qsizetype removed = 0;
    for (const QString& name : p.parameterOrder) {
        if (name.isEmpty())
            std::abort();
        removed += name.size(); // ":" + name became "?"
    }
    if (p.text.size() != sql.size() - removed)
        std::abort();
    if (p.text.count(u'?') != sql.count(u'?') + p.parameterOrder.size())
        std::abort();
    return 0;
}
