/*
 * Checks that ParseTimeOfDay reads hours, minutes and seconds split by the given separator and
 * throws ConversionError for any other text. The table accepts single-digit fields such as
 * "9:5:7". It rejects empty or missing fields, values out of range such as 24:00:00, a fourth
 * field, three-digit fields, surrounding spaces and fullwidth digits.
 */
#include "replay/TimeOfDay.h"

#include "logrecords/RecordErrors.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using velmorant::ConversionError;
using velmorant::ParseTimeOfDay;

namespace {

struct TimeCase
{
    QString text;
    QTime expected; // invalid: the text must not read
};

// Prints only the text, so gtest names a failing case by it.
void PrintTo(const TimeCase &c, std::ostream *os)
{
    *os << '"' << c.text.toStdString() << '"';
}

class TimeOfDayTest : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeOfDayTest, ReadsHoursMinutesSeconds)
{
    const TimeCase &c = GetParam();
    if (c.expected.isValid()) {
        EXPECT_EQ(ParseTimeOfDay(c.text, u':'), c.expected) << c.text.toStdString();
    } else {
        EXPECT_THROW(ParseTimeOfDay(c.text, u':'), ConversionError) << c.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimeOfDayTest,
    ::testing::Values(
        TimeCase{u"09:15:30"_s, QTime(9, 15, 30)}, TimeCase{u"00:00:00"_s, QTime(0, 0, 0)},
        TimeCase{u"23:59:59"_s, QTime(23, 59, 59)}, TimeCase{u"9:5:7"_s, QTime(9, 5, 7)},
        TimeCase{u"::"_s, {}}, TimeCase{u"09:15:"_s, {}}, TimeCase{u"09::30"_s, {}},
        TimeCase{u"24:00:00"_s, {}}, TimeCase{u"09:60:00"_s, {}}, TimeCase{u"09:00:60"_s, {}},
        TimeCase{u"02:4-:1-"_s, {}}, TimeCase{u"09:15:30:00"_s, {}}, TimeCase{u"009:15:30"_s, {}},
        TimeCase{u" 9:15:30"_s, {}}, TimeCase{u"09:15:30 "_s, {}}, TimeCase{u"09:15"_s, {}},
        TimeCase{u"０９:15:30"_s, {}}));

TEST(TimeOfDay, UsesTheGivenSeparator)
{
    // With '.' as the separator, a dotted time reads, and the same time split by colons throws.
    EXPECT_EQ(ParseTimeOfDay(u"09.15.30", u'.'), QTime(9, 15, 30));
    EXPECT_THROW(ParseTimeOfDay(u"09:15:30", u'.'), ConversionError);
}

} // namespace
