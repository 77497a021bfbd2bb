// The replay's pace: the choices in their order, the moves at either end, the wait each pace
// puts after a step, and the choice kept in the viewer's state file.
#include "app/run/ReplayPace.h"

#include "app/shell/StateFile.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// Looks a choice up by its shown name and returns -1 when none matches. In PaceWait, the ASSERT on
// the current name then catches a mistyped pace instead of testing some other choice.
int indexOf(const QString &name)
{
    const auto &choices = ReplayPace::choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        if (choices[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Expects nine choices: six fixed step rates from fastest to slowest, then three multipliers of
// the log's own clock. The default index 0 waits 0 ms even when the log shows a 1000 ms gap.
TEST(ReplayPace, ListsTheChoicesFastestFirstAndStartsAtTheFastest)
{
    QStringList names;
    for (const PaceChoice &choice : ReplayPace::choices())
        names.append(choice.name);
    EXPECT_EQ(names, (QStringList{u"최대 속도"_s, u"초당 1000단계"_s, u"초당 100단계"_s,
                                  u"초당 20단계"_s, u"초당 5단계"_s, u"초당 1단계"_s,
                                  u"로그 시각 ×60"_s, u"로그 시각 ×10"_s, u"로그 시각 ×1"_s}));
    const ReplayPace pace;
    EXPECT_EQ(pace.index(), 0);
    EXPECT_EQ(pace.waitMs(1000), 0);
}

TEST(ReplayPace, MovesOnePlaceAndStopsAtEitherEnd)
{
    ReplayPace pace;
    // The spy counts changed emissions: one for each place moved, none when a move is refused at
    // an end.
    QSignalSpy changes(&pace, &ReplayPace::changed);
    pace.faster(); // already the fastest
    EXPECT_EQ(pace.index(), 0);
    EXPECT_EQ(changes.count(), 0);

    pace.slower();
    EXPECT_EQ(pace.current().name, u"초당 1000단계"_s);
    EXPECT_EQ(pace.noticeText(), u"재생 속도: 초당 1000단계"_s);
    // With nine choices, last is 8. One slower call above plus 7 of the 20 in the loop reach index
    // 8; the other 13 are refused, which makes 8 signals in total.
    const int last = static_cast<int>(ReplayPace::choices().size()) - 1;
    for (int i = 0; i < 20; ++i)
        pace.slower();
    EXPECT_EQ(pace.index(), last);
    EXPECT_EQ(changes.count(), last) << "one signal per place moved, none at the end";
    // The signal's first argument carries the new index.
    EXPECT_EQ(changes.last().at(0).toInt(), last);

    // One step faster from the slowest choice (×1) lands on ×10.
    pace.faster();
    EXPECT_EQ(pace.current().name, u"로그 시각 ×10"_s);
}

struct WaitCase
{
    const char *name;
    QString pace;
    // nullopt means no gap is known, as at the first step.
    std::optional<qint64> gapMs;
    qint64 waitMs;
};

class PaceWait : public ::testing::TestWithParam<WaitCase>
{
};

TEST_P(PaceWait, FollowsThePace)
{
    const WaitCase &c = GetParam();
    ReplayPace pace;
    pace.setIndex(indexOf(c.pace));
    ASSERT_EQ(pace.current().name, c.pace);
    EXPECT_EQ(pace.waitMs(c.gapMs), c.waitMs);
}

// The step paces ignore the gap and wait 1000/rate ms: 1000/1000=1, 1000/20=50, 1000/1=1000. The
// clock paces divide the gap by their multiplier: 60000/60=1000, 3000/10=300, 2000/1=2000. The
// wait is capped at 5000, so 3600000 and 600000/10=60000 both give 5000. A missing or negative gap
// gives 0.
INSTANTIATE_TEST_SUITE_P(
    Paces, PaceWait,
    ::testing::Values(WaitCase{"fastest", u"최대 속도"_s, 3000, 0},
                      WaitCase{"steps_1000", u"초당 1000단계"_s, 3000, 1},
                      WaitCase{"steps_20", u"초당 20단계"_s, std::nullopt, 50},
                      WaitCase{"steps_1", u"초당 1단계"_s, 0, 1000},
                      WaitCase{"clock_60", u"로그 시각 ×60"_s, 60'000, 1000},
                      WaitCase{"clock_10", u"로그 시각 ×10"_s, 3000, 300},
                      WaitCase{"clock_1", u"로그 시각 ×1"_s, 2000, 2000},
                      WaitCase{"clock_capped", u"로그 시각 ×1"_s, 3'600'000, 5000},
                      WaitCase{"clock_capped_after_speedup", u"로그 시각 ×10"_s, 600'000, 5000},
                      WaitCase{"clock_first_step", u"로그 시각 ×1"_s, std::nullopt, 0},
                      WaitCase{"clock_went_back", u"로그 시각 ×1"_s, -4000, 0}),
    [](const ::testing::TestParamInfo<WaitCase> &info) { return info.param.name; });

// The first StateFile and ReplayPace are destroyed at the end of the inner scope. A fresh
// StateFile on the same path must then give a new ReplayPace the stored choice.
TEST(ReplayPace, IsRememberedInTheStateFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.ini"_s);
    {
        StateFile state(path);
        ReplayPace pace(&state);
        pace.setIndex(indexOf(u"초당 20단계"_s));
    }
    StateFile state(path);
    const ReplayPace again(&state);
    EXPECT_EQ(again.current().name, u"초당 20단계"_s);
}

// An unrecognised stored value falls back to index 0 rather than failing.
TEST(ReplayPace, AStoredValueItDoesNotKnowGivesTheFastest)
{
    QTemporaryDir dir;
    StateFile state(dir.filePath(u"state.ini"_s));
    state.setValue(u"replay/pace"_s, u"warp-9"_s);
    const ReplayPace pace(&state);
    EXPECT_EQ(pace.index(), 0);
}

} // namespace
