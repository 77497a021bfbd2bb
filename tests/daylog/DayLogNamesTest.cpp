/*
 * Tests how day-log names are ordered and decoded. InDayLogNameOrder sorts plain strings or
 * DayLogName values ascending, ignoring case, and keeps names that compare equal in the order they
 * arrived. DayLogNameFromBytes turns listed raw bytes into shown text and keeps the bytes.
 * DayLogNameLess is checked on its own as a strict order.
 */
#include "daylog/DayLogNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// One sort case: given is the input list, shown is the order expected back, and name becomes the
// test's name.
struct OrderCase
{
    const char *name;
    QStringList given;
    QStringList shown;
};

class DayLogNameOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(DayLogNameOrder, SortsAscendingIgnoringCaseAndKeepsEqualsInTheirOrder)
{
    EXPECT_EQ(InDayLogNameOrder(GetParam().given), GetParam().shown);
}

// In equals_keep_arrival, X.log and x.log are equal when case is ignored, so they keep their given
// order after "a".
INSTANTIATE_TEST_SUITE_P(
    Cases, DayLogNameOrder,
    ::testing::Values(OrderCase{"server_order",
                                {u"b.log"_s, u"c.log"_s, u"a.log"_s},
                                {u"a.log"_s, u"b.log"_s, u"c.log"_s}},
                      OrderCase{"case_ignored",
                                {u"B.log"_s, u"a.LOG"_s, u"c.log"_s},
                                {u"a.LOG"_s, u"B.log"_s, u"c.log"_s}},
                      OrderCase{"equals_keep_arrival",
                                {u"X.log"_s, u"x.log"_s, u"a"_s},
                                {u"a"_s, u"X.log"_s, u"x.log"_s}},
                      OrderCase{"days",
                                {u"20261211.log"_s, u"20261209.log"_s, u"20261210.log"_s},
                                {u"20261209.log"_s, u"20261210.log"_s, u"20261211.log"_s}},
                      OrderCase{"empty", {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return info.param.name; });

// One listed name: raw is the bytes as listed, and shown is the text expected from them.
struct ListedCase
{
    const char *name;
    QByteArray raw;
    QString shown;
};

class ListedDayLogName : public ::testing::TestWithParam<ListedCase>
{
};

TEST_P(ListedDayLogName, IsShownDecodedAsADayLogAndKeepsItsBytes)
{
    const DayLogName name = DayLogNameFromBytes(GetParam().raw);
    EXPECT_EQ(name.shown, GetParam().shown);
    EXPECT_EQ(name.raw, GetParam().raw);
}

// Valid UTF-8 and CP949 bytes both decode to the same Korean text; 0xFF fits neither and becomes
// U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Names, ListedDayLogName,
    ::testing::Values(ListedCase{"ascii", "20240501.log", u"20240501.log"_s},
                      ListedCase{"utf8", "\xEA\xB1\xB0\xEB\x9E\x98.log", u"거래.log"_s},
                      ListedCase{"cp949", "\xB0\xC5\xB7\xA1.log", u"거래.log"_s},
                      ListedCase{"neither", "\xFF.log", u"\uFFFD.log"_s}),
    [](const ::testing::TestParamInfo<ListedCase> &info) { return info.param.name; });

// The CP949 name sorts by its decoded text, before "나" and after the Latin names; lower stays
// ahead of upper because it arrived first.
TEST(DayLogNameOrderOfListedNames, FollowsTheShownText)
{
    const DayLogName ga = DayLogNameFromBytes("\xB0\xA1.log"); // CP949
    const DayLogName na = DayLogNameFromText(u"나.log"_s);
    const DayLogName upper = DayLogNameFromText(u"A.log"_s);
    const DayLogName lower = DayLogNameFromText(u"a.log"_s);
    EXPECT_EQ(InDayLogNameOrder(QList<DayLogName>{na, ga, lower, upper}),
              (QList<DayLogName>{lower, upper, ga, na}));
}

TEST(DayLogNameLess, IsAStrictOrderIgnoringCase)
{
    EXPECT_TRUE(DayLogNameLess(u"a.log", u"B.log"));
    EXPECT_FALSE(DayLogNameLess(u"B.log", u"a.log"));
    // Names equal when case is ignored are not less in either direction, so equal names keep their
    // arrival order.
    EXPECT_FALSE(DayLogNameLess(u"x.log", u"X.LOG"));
    EXPECT_FALSE(DayLogNameLess(u"X.LOG", u"x.log"));
}

} // namespace
