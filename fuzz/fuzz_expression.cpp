// Expressions, text templates with [expressions], display formats and the
// template script: compiled and evaluated, each ends in a value or in the
// engine's own errors.
//
// Input: script source, a NUL byte, then the text to compile; the first
// byte of the text picks how it is compiled and which format is applied.
#include "FuzzSupport.h"

#include "reports/engine/ReportError.h"
#include "reports/engine/expr/DisplayFormat.h"
#include "reports/engine/expr/EvaluationError.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/expr/Script.h"
#include "reports/engine/expr/SyntaxError.h"
#include "reports/engine/expr/TextTemplate.h"
#include "reports/engine/expr/Tokenizer.h"

#include <QHash>
#include <QLocale>

#include <limits>

using namespace zep3::reports;

namespace {

// The names of a small report: two variables, alias A, a data band, the
// script's functions.
class Names : public NameResolver {
public:
    const Script* script = nullptr;
    bool isVariable(const QString& n) const override
    {
        return n.compare(u"varRok", Qt::CaseInsensitive) == 0 || n.compare(u"varSemestr", Qt::CaseInsensitive) == 0;
    }
    bool isAlias(const QString& n) const override { return n == u"A"; }
    int scriptFunction(const QString& n) const override { return script ? script->functionIndex(n) : -1; }
    int scriptFunctionArity(int i) const override { return script->functionArity(i); }
    bool isDataBand(const QString& n) const override { return n == u"MasterData1"; }
    bool allowsProperties() const override { return true; }
};

class Context : public EvalContext {
public:
    const Script* script = nullptr;
    Value field(const ExprNode& n) override
    {
        static const QHash<QString, Value> row = {
            {QStringLiteral("n"), Value::fromInt(30)},
            {QStringLiteral("big"), Value::fromInt(std::numeric_limits<qint64>::min())},
            {QStringLiteral("t"), Value::fromString(QStringLiteral("Zażółć"))},
            {QStringLiteral("z"), Value()},
            {QStringLiteral("d"), Value::fromDouble(-1.5e300)},
        };
        return row.value(n.field);
    }
    Value variable(const QString&) override { return Value::fromInt(2014); }
    Value system(ExprNode::SystemValue) override { return Value::fromInt(7); }
    Value aggregate(const ExprNode&) override { return Value::fromDouble(0.1); }
    Value callScript(int f, std::vector<Value> args) override { return script->call(f, std::move(args), *this); }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::startApplication(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = fuzzsupport::bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    const QString scriptSource = split < 0 ? QString() : QString::fromUtf8(input.left(split));
    const QByteArray rest = split < 0 ? input : input.mid(split + 1);
    const unsigned char mode = rest.isEmpty() ? 0 : static_cast<unsigned char>(rest[0]);
    const QString text = QString::fromUtf8(rest.mid(1));

    // the bare tokenizer must always reach the end of any text
    {
        Tokenizer tokens(text);
        for (int guard = 0; guard <= text.size() + 1; ++guard) {
            int before = tokens.position();
            try {
                if (tokens.next().kind == Token::Kind::End)
                    break;
            } catch (const SyntaxError&) {
                break;
            }
            if (tokens.position() <= before)
                std::abort(); // a token that consumed nothing: a parser over it would loop
        }
    }

    Names names;
    Script script;
    if (!scriptSource.isEmpty()) {
        try {
            script = Script::parse(scriptSource, names);
        } catch (const SyntaxError&) {
            return 0;
        } catch (const ReportError&) {
            return 0;
        }
    }
    names.script = &script;
    Context context;
    context.script = &script;
    int nextAggregate = 0;
    const auto intern = [&](const QString&) { return nextAggregate++; };
    const QLocale locale = (mode & 1) ? QLocale(QLocale::Polish, QLocale::Poland) : QLocale::c();
    try {
        std::vector<Value> values;
        if (mode & 2) {
            const TextTemplate t = TextTemplate::compile(text, names, intern);
            for (const auto& s : t.segments())
                if (s.expression)
                    values.push_back(Evaluator::evaluate(*s.expression, context));
        } else {
            values.push_back(Evaluator::evaluate(*TextTemplate::compileExpression(text, names, intern), context));
        }
        static const char* const formats[] = {"%2.2f", "%2.2n", "%g", "%d", "yyyy-mm-dd -  hh:mm:ss", "%100.20f", "%0.0n", "%1.20g"};
        const DisplayFormat format = DisplayFormat::parse(QString::fromLatin1(formats[(mode >> 2) % std::size(formats)]));
        for (const Value& v : values) {
            format.format(v, locale);
            format.spreadsheetFormat(v);
            DisplayFormat::plain(v, locale);
        }
    } catch (const SyntaxError&) {
    } catch (const ReportError&) {
    }
    // a format written by the office: parsed, then applied to a few values
    if (mode & 0x80) {
        try {
            const DisplayFormat f = DisplayFormat::parse(text);
            for (const Value& v : {Value::fromInt(-1234567), Value::fromDouble(2.675), Value::fromDouble(1e308),
                                   Value::fromString(QStringLiteral("x")), Value()})
                f.format(v, locale);
        } catch (const SyntaxError&) {
        }
    }
    return 0;
}
