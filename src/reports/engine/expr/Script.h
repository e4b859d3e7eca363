#pragma once

#include "reports/engine/expr/EvalContext.h"
#include "reports/engine/expr/ExprNode.h"
#include "reports/engine/expr/NameResolver.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace zep3::reports {

// The template's own script: functions of one expression each (text
// lookups such as jakisemestr) and handlers that a band or an object names
// (before print, after data), which may only set properties of what is
// being printed. Nothing in it reaches outside the report.
//
//   function jakisemestr(x)
//     if x = 0 then 'zimowym' else 'letnim'
//   end
//   handler MasterData1OnBeforePrint
//     Visible := <DBXQuery2."OKOK"> = 0
//   end
class Script {
public:
    struct Function {
        QString name;
        QStringList parameters;
        std::unique_ptr<ExprNode> body;
    };
    struct Statement {
        QString target;                    // assignment: property name
        std::unique_ptr<ExprNode> value;   // assignment value, or if-condition
        std::vector<Statement> thenBranch; // non-empty or isIf: an if statement
        std::vector<Statement> elseBranch;
        bool isIf = false;
    };
    struct Handler {
        QString name;
        std::vector<Statement> statements;
    };

    Script();
    ~Script();
    Script(Script&&) noexcept;
    Script& operator=(Script&&) noexcept;

    // throws SyntaxError (offset within source)
    static Script parse(const QString& source, const NameResolver& outer);
    // the function names and arities of a script, read before its bodies so
    // that functions may call ones defined further down
    static std::vector<std::pair<QString, int>> declaredFunctions(const QString& source);

    int functionIndex(const QString& name) const;
    int functionArity(int index) const;
    int handlerIndex(const QString& name) const;
    const std::vector<Function>& functions() const { return m_functions; }
    // every expression tree of the script: bodies, conditions, assigned values
    void forEachExpression(const std::function<void(const ExprNode&)>& visit) const;

    Value call(int function, std::vector<Value> args, EvalContext& outer) const;
    void runHandler(int handler, EvalContext& context) const;

private:
    void run(const std::vector<Statement>& statements, EvalContext& context) const;

    std::vector<Function> m_functions;
    std::vector<Handler> m_handlers;
};

} // namespace zep3::reports
