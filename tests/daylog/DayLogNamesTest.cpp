#include "daylog/DayLogNames.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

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

TEST(DayLogNameLess, IsAStrictOrderIgnoringCase)
{
    EXPECT_TRUE(DayLogNameLess(u"a.log", u"B.log"));
    EXPECT_FALSE(DayLogNameLess(u"B.log", u"a.log"));
    EXPECT_FALSE(DayLogNameLess(u"x.log", u"X.LOG"));
    EXPECT_FALSE(DayLogNameLess(u"X.LOG", u"x.log"));
}

} // namespace
