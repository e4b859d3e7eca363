/*
 * Checks that toPositional rewrites named SQL placeholders to question marks and lists their names
 * in order of occurrence. The table of cases feeds one parameterised test, which compares both the
 * rewritten text and the name list.
 */
#include "data/NamedParameters.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* statement;
    const char* text;
    QStringList order;
};

// gtest finds this through the namespace of Case, so it has to stay beside that type.
void PrintTo(const Case& c, std::ostream* os) { *os << c.statement; }

class NamedParameters : public ::testing::TestWithParam<Case> {};

TEST_P(NamedParameters, BecomeOnePositionalPlaceholderPerOccurrence)
{
    const Case& c = GetParam();
    const PositionalStatement p = toPositional(QString::fromUtf8(c.statement));
    EXPECT_EQ(p.text, QString::fromUtf8(c.text));
    EXPECT_EQ(p.parameterOrder, c.order);
}

// A repeated name is listed again: the second case has four marks and four names, parSemestr three
// times. Quoted text, comments, :=, :: and 10:30 must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Statements, NamedParameters,
    ::testing::Values(
        Case{"SELECT * FROM t WHERE a = :rok", "SELECT * FROM t WHERE a = ?", {"rok"}},
        Case{"WHERE s = :parSemestr OR (s = :parSemestr AND r = :parRok) OR x=:parSemestr",
             "WHERE s = ? OR (s = ? AND r = ?) OR x=?", {"parSemestr", "parSemestr", "parRok", "parSemestr"}},
        Case{"SELECT ':rok', \":rok\", `:rok` FROM t WHERE a=:rok", "SELECT ':rok', \":rok\", `:rok` FROM t WHERE a=?",
             {"rok"}},
        Case{"SELECT 'it''s :x' , 'a\\':y' WHERE b = :z", "SELECT 'it''s :x' , 'a\\':y' WHERE b = ?", {"z"}},
        Case{"SELECT 1 -- :commented\nFROM t # :hash\nWHERE /* :block */ a = :a",
             "SELECT 1 -- :commented\nFROM t # :hash\nWHERE /* :block */ a = ?", {"a"}},
        Case{"SET @v := 1; SELECT a::b, TIME '10:30'", "SET @v := 1; SELECT a::b, TIME '10:30'", {}},
        Case{"SELECT :ąb_1,:c", "SELECT ?,?", {"ąb_1", "c"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

} // namespace
