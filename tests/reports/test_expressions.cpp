// The expression language: tokenizer, parser and evaluator by a table of
// cases, display formats, and the template script.
#include "reports/engine/expr/DisplayFormat.h"
#include "reports/engine/expr/Evaluator.h"
#include "reports/engine/expr/Script.h"
#include "reports/engine/expr/SyntaxError.h"
#include "reports/engine/expr/TextTemplate.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace zep3::reports;

namespace {

// Names of a small report: variables varRok and varSemestr, alias A with
// fields n (number), t (text), z (null), d (real); script functions from
// an optional script.
class Names : public NameResolver {
public:
    // Null means that there are no script functions. The pointer is only borrowed, so the script
    // has to outlive this object.
    const Script* script = nullptr;
    // Variables match in any letter case, while the alias and the data band below must be spelled
    // exactly.
    bool isVariable(const QString& n) const override
    {
        return n.compare(u"varRok", Qt::CaseInsensitive) == 0 || n.compare(u"varSemestr", Qt::CaseInsensitive) == 0;
    }
    bool isAlias(const QString& n) const override { return n == u"A"; }
    // -1 says that the name is no script function; any other result is the index that
    // scriptFunctionArity and Context::callScript take.
    int scriptFunction(const QString& n) const override { return script ? script->functionIndex(n) : -1; }
    int scriptFunctionArity(int i) const override { return script->functionArity(i); }
    bool isDataBand(const QString& n) const override { return n == u"MasterData1"; }
};

// The run-time partner of Names: Names tells the compiler which names exist, this class supplies
// their values. The answers are fixed, so an expected result in the tables can be worked out by
// hand.
class Context : public EvalContext {
public:
    const Script* script = nullptr;
    Value field(const ExprNode& n) override
    {
        // Built once and shared by all contexts. Only the field name is looked up, as Names lets
        // no alias but A through.
        static const QHash<QString, Value> row = {
            {QStringLiteral("n"), Value::fromInt(30)},
            {QStringLiteral("t"), Value::fromString(QStringLiteral("Analiza"))},
            {QStringLiteral("z"), Value()},
            {QStringLiteral("d"), Value::fromDouble(1.5)},
        };
        // An unknown field gives a default Value, which is the same null as field z.
        return row.value(n.field);
    }
    // Anything but varRok gives 1, which makes 1 the value of varSemestr.
    Value variable(const QString& n) override
    {
        return n.compare(u"varRok", Qt::CaseInsensitive) == 0 ? Value::fromInt(2014) : Value::fromInt(1);
    }
    Value system(ExprNode::SystemValue) override { return Value::fromInt(7); }
    // A fixed 100 for any aggregate means that these tests check how aggregates are parsed and
    // combined, not how they add up: Sum + Sum gives 200, and 98 * Sum gives 9800.
    Value aggregate(const ExprNode&) override { return Value::fromInt(100); }
    // Passing *this on lets the function's body read fields, variables and further script
    // functions from the same context as the expression that called it.
    Value callScript(int f, std::vector<Value> args) override { return script->call(f, std::move(args), *this); }
};

// Compiles and evaluates one expression. The same script goes to Names and to Context, because the
// function index found while compiling is used again while evaluating. Null comes back as "<null>"
// so that it can be told from an empty text.
QString evaluate(const QString& text, const Script* script = nullptr)
{
    Names names;
    names.script = script;
    Context ctx;
    ctx.script = script;
    int next = 0;
    // The callback gives out 0, 1, 2 and so on, a new number for each call, whatever text it is
    // handed.
    auto node = TextTemplate::compileExpression(text, names, [&](const QString&) { return next++; });
    const Value v = Evaluator::evaluate(*node, ctx);
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

// Results are compared as text, so the spelling counts too: "True" with a capital, 7 / 2 as "3.5"
// but 7 div 2 as "3".
struct Case {
    const char* expression;
    const char* expected;
};

} // namespace

// Goes through the language row by row. In "<varRok>>=2014" the first '>' closes the name and ">="
// is the operator, so 2014 >= 2014 is True. In "<A.\"z\"> - <A.\"n\"> <> 0" the null counts as 0,
// and -30 <> 0 is True.
TEST(Expressions, EvaluateTableOfCases)
{
    // The smallest 64-bit integer is written as -9223372036854775807-1 because its digits without
    // the sign do not fit. 3 * 3074457345618258603 is 2^63 + 1, just past the range. 4294967298 is
    // 2^32 + 2: cut to 32 bits it would be 2 and Copy would return 'b' instead of nothing. With
    // start 2 and the largest count, start plus count would overflow.
    const Case cases[] = {
        // precedence and associativity
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 - 4 - 3", "3"},
        {"-2 * 3", "-6"},
        {"7 / 2", "3.5"},
        {"7 div 2", "3"},
        {"7 mod 4", "3"},
        {"1 / 0", "<null>"},
        // variables in both spellings, fields with and without angle brackets
        {"<varRok>+1", "2015"},
        {"varRok - 1", "2013"},
        {"[A.\"n\"] ", ""},
        {"<A.\"n\"> * 2", "60"},
        {"A.\"d\" * 2", "3"},
        // nulls count as 0 in arithmetic and as nothing in texts
        {"<A.\"z\"> - <A.\"n\"> <> 0", "True"},
        {"<A.\"z\"> + 0", "0"},
        {"'x' + <A.\"z\"> + 'y'", "xy"},
        {"<A.\"z\"> = 0", "True"},
        // comparisons bind tighter than and/or; '<' right after a value is less-than
        {"<A.\"n\"> = 30 and <varSemestr> <> 0", "True"},
        {"1 < 2 or 1 > 2", "True"},
        {"2 <= 2 and 3 >= 4", "False"},
        {"not 1 = 2", "True"},
        {"<varRok>>=2014", "True"},
        // texts
        {"'a' + 'b'", "ab"},
        {"'It''s'", "It's"},
        {"<A.\"t\"> + ' ' + 'I'", "Analiza I"},
        {"'10' = 10", "True"},
        // built-ins, aggregates, conditionals
        {"Abs(2 - 5)", "3"},
        {"Round(2.345, 2)", "2.35"},
        {"Copy('Analiza', 1, 3)", "Ana"},
        {"IIF(1 = 1, 'y', 'n')", "y"},
        {"Sum(<A.\"n\">, MasterData1) + Sum(<A.\"d\">)", "200"},
        {"98 * Sum(<A.\"n\">)", "9800"},
        {"if 1 = 2 then 'a' else 'b'", "b"},
        {"case 3 of 1: 'one', 3: 'three' else 'other' end", "three"},
        {"case 9 of 1: 'one' else 'other' end", "other"},
        {"case 9 of 1: 'one' end", "<null>"},
        {"[Line#] ", ""},
        // beyond 64-bit integers: the real result, never a wrapped number, a trap or a 0
        {"(-9223372036854775807-1) div -1", "9.22337203685478e+18"},
        {"(-9223372036854775807-1) mod -1", "0"},
        {"9223372036854775807 + 1", "9.22337203685478e+18"},
        {"-9223372036854775807 - 2", "-9.22337203685478e+18"},
        {"3 * 3074457345618258603", "9.22337203685478e+18"},
        {"-(-9223372036854775807-1)", "9.22337203685478e+18"},
        {"Abs(-9223372036854775807-1)", "9.22337203685478e+18"},
        {"99999999999999999999", "1e+20"},
        {"StrToInt('99999999999999999999')", "1e+20"},
        {"99999999999999999999 div 7", "1.42857142857143e+19"},
        {"IntToStr(StrToFloat('1e20'))", "100000000000000000000"},
        {"Trunc(StrToFloat('1e300'))", "1e+300"},
        {"Copy('abc', -2147483648, 5)", "abc"},
        {"Copy('abc', 4294967298, 1)", ""},
        {"Copy('abc', 2, 9223372036854775807)", "bc"},
        {"Round(2.5, 400)", "2.5"},
        {"Round(2.5, -400)", "0"},
        {"Round(StrToFloat('1e300'), 10)", "1e+300"},
    };
    for (const Case& c : cases) {
        // A trailing space marks the bracketed rows. Their empty expected text is a placeholder
        // that is compared with nothing.
        const QString text = QString::fromUtf8(c.expression);
        if (text.endsWith(u' '))
            continue; // bracketed forms are text templates, checked below
        // The result is turned into std::string so that the comparison with the char pointer is by
        // content and a failure prints both texts.
        EXPECT_EQ(evaluate(text).toStdString(), c.expected) << c.expression;
    }
}

// A template is split into segments, each of them either literal text or a compiled expression.
// Joining the pieces in order has to give the whole text back, with 2014, 2015 and "Analiza" in
// place of the brackets.
TEST(Expressions, TextTemplatesMixLiteralsAndExpressions)
{
    Names names;
    Context ctx;
    auto tpl = TextTemplate::compile(QStringLiteral("w roku [<varRok>]/[<varRok>+1] [A.\"t\"]!"), names, {});
    QString out;
    // A segment without an expression is a literal, so the pointer decides which of the two
    // members to use.
    for (const auto& s : tpl.segments())
        out += s.expression ? Evaluator::evaluate(*s.expression, ctx).toString() : s.literal;
    EXPECT_EQ(out, QStringLiteral("w roku 2014/2015 Analiza!"));
    // soleExpression is set only when one bracket makes up the whole text; then a caller can work
    // with the value itself and not just with its text.
    EXPECT_FALSE(tpl.soleExpression());
    EXPECT_TRUE(TextTemplate::compile(QStringLiteral("[Line#]"), names, {}).soleExpression());
}

// Offsets count characters from 0 in the text that was passed in. "1 +" breaks off at its end,
// offset 3; in the Sum case "Nowhere" starts at 13; an unterminated text is reported at its
// opening quote, not at the end.
TEST(Expressions, SyntaxErrorsPointAtTheFault)
{
    struct Bad {
        const char* text;
        int offset;
        const char* message;
    };
    const Bad cases[] = {
        {"1 +", 3, "unexpected end of expression"},
        {"(1 + 2", 6, "expected ')'"},
        {"Foo(1)", 0, "unknown function 'Foo'"},
        {"Abs(1, 2)", 0, "wrong number of arguments"},
        {"varJunk + 1", 0, "unknown name 'varJunk'"},
        {"B.\"x\"", 0, "unknown dataset alias 'B'"},
        {"Sum(<A.\"n\">, Nowhere)", 13, "unknown data band 'Nowhere'"},
        {"Sum(Sum(<A.\"n\">))", 4, "aggregates cannot be nested"},
        {"'open", 0, "unterminated text"},
        {"1 ? 2", 2, "unexpected character '?'"},
        {"1 2", 2, "unexpected '2' after the expression"},
    };
    Names names;
    for (const Bad& b : cases) {
        // Only SyntaxError is caught. An error of another type leaves the test body and fails it,
        // so the type is checked along with the offset.
        try {
            TextTemplate::compileExpression(QString::fromUtf8(b.text), names, {});
            ADD_FAILURE() << "no error for " << b.text;
        } catch (const SyntaxError& e) {
            EXPECT_EQ(e.offset(), b.offset) << b.text;
            // Only a part of the message is required, so its wording around that part may change.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.message))) << b.text << ": " << e.message().toStdString();
        }
    }
    try {
        // The offset is counted in the whole template, not inside the bracket: 'b' is character 6
        // of the expression, which itself starts at 3, so 9. The error points at the first
        // character that does not belong to the expression, not at the open bracket.
        TextTemplate::compile(QStringLiteral("a [1 + 2 b"), names, {});
        ADD_FAILURE() << "missing ']' accepted";
    } catch (const SyntaxError& e) {
        EXPECT_EQ(e.offset(), 9);
    }
}

TEST(DisplayFormats, NumbersDatesAndSpreadsheetFormats)
{
    // The locale is named outright so that the decimal comma and the grouping do not depend on the
    // machine that runs the test.
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    // Thousands are separated by a no-break space, which looks like a plain space in a failure
    // message but does not compare equal to one.
    const QString nbsp = QString(QChar(0x00A0));
    struct F {
        const char* format;
        Value value;
        QString text;
        // The number format for the spreadsheet keeps '.' and ',' in any locale; spreadsheetFormat
        // is not even given one.
        const char* sheet;
    };
    // 'n' groups thousands and 'f' does not. With %g the sheet's format follows the value: 3 gives
    // "0" and 2.5 gives "General". A null prints nothing and a text prints unchanged, yet the
    // sheet's format stays. 1.1499999999999999 is the same double as 1.15 and must not show its
    // binary tail.
    const F cases[] = {
        {"%2.2f", Value::fromDouble(1234.5), QStringLiteral("1234,50"), "0.00"},
        {"%2.2n", Value::fromDouble(1234567.891), QStringLiteral("1") + nbsp + QStringLiteral("234") + nbsp + QStringLiteral("567,89"), "#,##0.00"},
        {"%2.2n", Value::fromInt(98), QStringLiteral("98,00"), "#,##0.00"},
        {"%2.2n", Value::fromDouble(-1234.5), QStringLiteral("-1") + nbsp + QStringLiteral("234,50"), "#,##0.00"},
        {"%g", Value::fromDouble(2.5), QStringLiteral("2,5"), "General"},
        {"%g", Value::fromInt(3), QStringLiteral("3"), "0"},
        {"%2.2f", Value(), QString(), "0.00"},
        {"%2.2f", Value::fromString(QStringLiteral("x")), QStringLiteral("x"), "0.00"},
        {"", Value::fromDouble(1.1499999999999999), QStringLiteral("1,15"), "General"},
    };
    for (const F& c : cases) {
        const DisplayFormat f = DisplayFormat::parse(QString::fromUtf8(c.format));
        EXPECT_EQ(f.format(c.value, pl), c.text) << c.format;
        EXPECT_EQ(f.spreadsheetFormat(c.value).toStdString(), c.sheet) << c.format;
    }
    // "mm" means the month after "yyyy" and minutes after "hh". Month 3 and minute 5 differ, so
    // mixing them up would show. The double space has to survive as well.
    const DisplayFormat date = DisplayFormat::parse(QStringLiteral("yyyy-mm-dd -  hh:mm:ss"));
    const QDateTime when(QDate(2015, 3, 7), QTime(9, 5, 2));
    EXPECT_EQ(date.format(Value::fromDateTime(when), pl), QStringLiteral("2015-03-07 -  09:05:02"));
    // An unknown conversion letter is refused while parsing, before there is any value to format.
    EXPECT_THROW(DisplayFormat::parse(QStringLiteral("%2.2q")), SyntaxError);
}

// Function calls run through evaluate, which hands the script to both Names and Context; handlers
// are run directly with a context that also has properties.
TEST(Script, FunctionsLookupsAndHandlers)
{
    // A body has no return statement: the value of its expression, if or case is the result. Names
    // may hold letters outside ASCII, and opis calls two functions defined before it.
    const QString source = QStringLiteral(R"(
// semester in the locative
function jakisemestr(x)
  if x = 0 then 'zimowym' else 'letnim'
end
function jakiStopień(s)
  case s of 1: 'I', 2: 'II', 3: 'III' else '' end
end
function jakiTytułSumy(x)
  case x of 2: 'Łącznie wszyscy nauczyciele akademiccy AK:', 3: 'Łącznie AK:'
  else 'Łącznie zlecenia z umów cywilno - prawnych:' end
end
function opis(a, b)
  jakisemestr(a) + '/' + jakiStopień(b)
end
handler Pokaż
  if Text <> '' then Frame := 'left right top' else Frame := 'left right' end
  Visible := true
end
)");
    Names outer;
    // Names not defined in the script itself are looked up in outer, whose own script pointer
    // stays null.
    const Script script = Script::parse(source, outer);
    struct C {
        const char* expression;
        const char* expected;
    };
    // Anything but 0 takes the else branch of jakisemestr, so 5 gives the same as 1.
    // jakiStopień(7) gives an empty text and not "<null>", because its case has an else. opis(0,
    // 3) joins "zimowym", "/" and "III".
    const C cases[] = {
        {"jakisemestr(0)", "zimowym"},
        {"jakisemestr(1)", "letnim"},
        {"jakisemestr(5)", "letnim"},
        {"jakiStopień(2)", "II"},
        {"jakiStopień(7)", ""},
        {"jakiTytułSumy(3)", "Łącznie AK:"},
        {"jakiTytułSumy(1)", "Łącznie zlecenia z umów cywilno - prawnych:"},
        {"opis(0, 3)", "zimowym/III"},
    };
    for (const C& c : cases)
        EXPECT_EQ(evaluate(QString::fromUtf8(c.expression), &script), QString::fromUtf8(c.expected)) << c.expression;
    // An index from 0 up means that the handler was found and can go to runHandler; -1 marks an
    // unknown name.
    EXPECT_GE(script.handlerIndex(QStringLiteral("Pokaż")), 0);
    EXPECT_EQ(script.handlerIndex(QStringLiteral("NotDefined")), -1);

    // handlers set properties of what is printed
    struct Props : Context {
        QString text;
        QString frame;
        // Only Text has a value here; any other property reads as null.
        Value property(const QString& n) override { return n == u"Text" ? Value::fromString(text) : Value(); }
        // Only Frame is recorded. The handler's assignment to Visible also arrives here and is
        // dropped.
        void setProperty(const QString& n, const Value& v) override
        {
            if (n == u"Frame")
                frame = v.toString();
        }
    } ctx;
    ctx.text = QStringLiteral("adiunkci");
    script.runHandler(script.handlerIndex(QStringLiteral("Pokaż")), ctx);
    EXPECT_EQ(ctx.frame, QStringLiteral("left right top"));
    // The same context is used again, so "left right top" is still in frame. The second run has to
    // overwrite it through the else branch, which shows that Text is read afresh on each run.
    ctx.text.clear();
    script.runHandler(script.handlerIndex(QStringLiteral("Pokaż")), ctx);
    EXPECT_EQ(ctx.frame, QStringLiteral("left right"));
}

// These errors have to come out of Script::parse, so a bad template script is found before
// anything is printed.
TEST(Script, ErrorsAndLimits)
{
    Names outer;
    struct Bad {
        const char* source;
        const char* message;
    };
    // Each source breaks one rule: a keyword where a value is due, a call to an undefined
    // function, a name used twice, a property that handlers may not set, an unknown kind of
    // definition, and a name that is neither a parameter nor known to outer.
    const Bad cases[] = {
        {"function f(x) x + end", "unexpected 'end'"},
        {"function f(x) g(x) end", "unknown function 'g'"},
        {"function f(x) x end function f(y) y end", "defined twice"},
        {"handler H Caption := 1 end", "cannot be set"},
        {"procedure p", "expected 'function' or 'handler'"},
        {"function f(x) y end", "unknown name 'y'"},
    };
    for (const Bad& b : cases) {
        try {
            Script::parse(QString::fromUtf8(b.source), outer);
            ADD_FAILURE() << "accepted: " << b.source;
        } catch (const SyntaxError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.message))) << b.source << ": " << e.message().toStdString();
        }
    }
    // endless recursion stops with an error instead of a crash
    const Script loop = Script::parse(QStringLiteral("function f(x) f(x + 1) end"), outer);
    // Each level is one more nested call through Context::callScript. The type of the error is
    // left open; what counts is that it comes before the stack runs out, which would end the whole
    // test program.
    EXPECT_ANY_THROW(evaluate(QStringLiteral("f(1)"), &loop));
}
