#pragma once

#include <QString>

namespace zep3::reports {

// What a name in an expression can mean where that expression stands: the
// parser asks, so that an unknown name is an error at compile time.
class NameResolver {
public:
    virtual ~NameResolver() = default;
    virtual int parameter(const QString&) const { return -1; }
    virtual bool isVariable(const QString&) const { return false; }
    virtual bool isAlias(const QString&) const { return false; }
    virtual int scriptFunction(const QString&) const { return -1; }
    virtual int scriptFunctionArity(int) const { return 0; }
    virtual bool isDataBand(const QString&) const { return false; }
    virtual bool allowsProperties() const { return false; }
    virtual bool allowsAggregates() const { return true; }
};

} // namespace zep3::reports
