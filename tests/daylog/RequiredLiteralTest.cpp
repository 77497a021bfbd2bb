// The plain text every match of an expression holds: found where the pattern promises it, and
// never where a match may go without it (which would lose lines).
#include "daylog/RequiredLiteral.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

struct LiteralCase
{
    const char16_t *pattern;
    const char16_t *literal;
};

void PrintTo(const LiteralCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.pattern).toStdString();
}

class RequiredLiteralOf : public ::testing::TestWithParam<LiteralCase>
{
};

TEST_P(RequiredLiteralOf, Pattern)
{
    EXPECT_EQ(RequiredLiteral(QString::fromUtf16(GetParam().pattern)).text,
              QString::fromUtf16(GetParam().literal));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RequiredLiteralOf,
    ::testing::Values(LiteralCase{u"abc", u"abc"},
                      LiteralCase{u"실비1분: [0-9][0-9]", u"실비1분: "},
                      // Items that may be left out, and the longest run of what is left.
                      LiteralCase{u"ab?cde", u"cde"}, LiteralCase{u"ab*cd", u"cd"},
                      LiteralCase{u"ab{0,2}cd", u"cd"}, LiteralCase{u"a{,3}bc", u"bc"},
                      LiteralCase{u"a{ 0 }bc", u"bc"}, LiteralCase{u"xy+z", u"xy"},
                      LiteralCase{u"호가{2}율", u"호가"}, LiteralCase{u"ab*?c", u"a"},
                      LiteralCase{u"ab++c", u"ab"},
                      // Groups, classes and escapes promise nothing of their own.
                      LiteralCase{u"(체결|경고)가격:", u"가격:"}, LiteralCase{u"(?:ab)?cd", u"cd"},
                      LiteralCase{u"[abc]+xyz", u"xyz"}, LiteralCase{u"[]a]b", u"b"},
                      LiteralCase{u"[[:digit:]]원", u"원"}, LiteralCase{u"\\d+원", u"원"},
                      LiteralCase{u"\\x41BC", u"BC"}, LiteralCase{u"\\x4BC", u"C"},
                      LiteralCase{u"\\x{41}BC", u"BC"}, LiteralCase{u"\\p{Hangul}+체결", u"체결"},
                      LiteralCase{u"\\pL체결", u"체결"}, LiteralCase{u"(a)\\1xyz", u"xyz"},
                      LiteralCase{u"\\k<n>xyz", u"xyz"}, LiteralCase{u"(?<n>a)xyz", u"xyz"},
                      LiteralCase{u"(?=ab)xy", u"xy"}, LiteralCase{u"(?#comment)xy", u"xy"},
                      LiteralCase{u"\\bword\\b", u"word"},
                      // Escaped signs stand for themselves; a brace that quantifies nothing too.
                      LiteralCase{u"a\\.b", u"a.b"}, LiteralCase{u"x{abc}", u"abc"},
                      LiteralCase{u"^\\[09:", u"[09:"},
                      // Nothing is promised: alternatives at the top, options for the rest of the
                      // pattern, quoting and start settings this reading does not follow.
                      LiteralCase{u"a|b", u""}, LiteralCase{u"abc|d", u""},
                      LiteralCase{u"(?i)abc", u""}, LiteralCase{u"ab(?i)cd", u""},
                      LiteralCase{u"\\Qa|b\\E", u""}, LiteralCase{u"(*UTF)abc", u""},
                      LiteralCase{u"[0-9]{5}", u""}, LiteralCase{u".*", u""}),
    [](const ::testing::TestParamInfo<LiteralCase> &info) {
        return "Case" + std::to_string(info.index);
    });

TEST(RequiredLiteral, TellsWhenEveryMatchStartsWithIt)
{
    // The text a match starts with, when the pattern looks nowhere before that start.
    const struct
    {
        const char16_t *pattern;
        const char16_t *text;
        bool startsMatch;
    } cases[] = {
        {u"실비1분: [0-9][0-9]", u"실비1분: ", true},
        {u"abc", u"abc", true},
        {u"\\[1[0-2]:", u"[1", true},
        {u"xy+z", u"xy", true},
        {u"ab*cdef", u"cdef", false}, // the longer run is not at the start
        {u"^abc", u"abc", false},
        {u".abc", u"abc", false},
        {u"a?bc", u"bc", false},
        {u"(a)bc", u"bc", false},
        {u"abc(?<=c)d", u"abc", false}, // looks behind
        {u"abc(?<!x)d", u"abc", false},
    };
    for (const auto &c : cases) {
        const RequiredText required = RequiredLiteral(QString::fromUtf16(c.pattern));
        EXPECT_EQ(required.text, QString::fromUtf16(c.text))
            << QString::fromUtf16(c.pattern).toStdString();
        EXPECT_EQ(required.startsMatch, c.startsMatch)
            << QString::fromUtf16(c.pattern).toStdString();
    }
}

} // namespace
