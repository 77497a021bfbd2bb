// The replay at a chosen pace, in virtual time: the waits between steps, the log's clock with
// its cap, a pace changed in mid-stock, stop and pause cutting a long wait, and the chart
// drawn at every step of a slow pace.
#include "WindowRunSupport.h"
#include "app/run/ReplayPace.h"
#include "app/widgets/NoticePanel.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

const QString Loading = u"서버에서 데이타를 불러오는 중입니다."_s;
const QString Stopped = u"출력 중단합니다."_s;
const QString Done = u"검색 완료."_s;

// One log line of stock `code` at `hhmmss` with a current price and a candle.
QByteArray lineAt(const QString &hhmmss, const QString &code, int price)
{
    const QString stamp = hhmmss.mid(0, 2) + u':' + hhmmss.mid(2, 2) + u':' + hhmmss.mid(4, 2);
    return (u"[%1.000] %2 시간:%3 현재가:%4 봉가격: %5/%6/%4/%7\r\n"_s.arg(stamp, code, hhmmss)
                .arg(price)
                .arg(price - 10)
                .arg(price - 5)
                .arg(price + 5))
        .toUtf8();
}

class WindowRunPace : public WindowRunFixture
{
protected:
    void SetUp() override
    {
        WindowRunFixture::SetUp();
        form->activateWindow(); // the window's keys act while it is active
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
        // Notes the virtual time at which each candle of the first stock appeared, and the
        // chart's drawings by then.
        auto *timer = new QTimer(form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [this] {
            const qsizetype count = chart().pointCount(Series::Series13);
            if (count > static_cast<qsizetype>(stepTimes.size()) && !firstStockDone) {
                stepTimes.push_back(clock.nowMs());
                drawingsAtStep.push_back(chart().replotCount());
            }
            if (count < static_cast<qsizetype>(stepTimes.size()))
                firstStockDone = true;
        });
        timer->start();
    }

    void choose(const QString &name)
    {
        const auto &choices = ReplayPace::choices();
        for (std::size_t i = 0; i < choices.size(); ++i) {
            if (choices[i].name == name)
                viewer->pace().setIndex(static_cast<int>(i));
        }
        ASSERT_EQ(viewer->pace().current().name, name);
        // The pace's own notice, shown as it was picked before the run, is tested elsewhere.
        ui.Panel47->hideNotice();
        notices->shown.clear();
    }

    std::vector<qint64> gaps() const
    {
        std::vector<qint64> result;
        for (std::size_t i = 1; i < stepTimes.size(); ++i)
            result.push_back(stepTimes[i] - stepTimes[i - 1]);
        return result;
    }

    std::vector<qint64> stepTimes;
    std::vector<qint64> drawingsAtStep;
    bool firstStockDone = false;
};

TEST_F(WindowRunPace, AsFastAsPossibleWaitsNothing)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 6}}));

    runChart();

    ASSERT_EQ(stepTimes.size(), 6u);
    EXPECT_EQ(gaps(), std::vector<qint64>(5, 0));
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
}

TEST_F(WindowRunPace, TwentyStepsASecondDrawsEveryStepFiftyMillisecondsApart)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 6}}));
    choose(u"초당 20단계"_s);

    runChart();

    ASSERT_EQ(stepTimes.size(), 6u);
    EXPECT_EQ(gaps(), std::vector<qint64>(5, 50));
    for (std::size_t i = 1; i < drawingsAtStep.size(); ++i)
        EXPECT_GT(drawingsAtStep[i], drawingsAtStep[i - 1]) << "step " << i << " was drawn";
    // The notices keep their own times.
    ASSERT_EQ(notices->shown.size(), 2u);
    EXPECT_EQ(notices->shown[1].toMs - notices->shown[1].fromMs, 2000);
}

TEST_F(WindowRunPace, TheLogsClockWaitsItsGapsSpedUpAndCappedAtFiveSeconds)
{
    QByteArray log;
    log += lineAt(u"091000"_s, u"005930"_s, 1000);
    log += lineAt(u"091003"_s, u"005930"_s, 1001); // 3 s later
    log += lineAt(u"092000"_s, u"005930"_s, 1002); // 16 min 57 s later
    log += lineAt(u"092000"_s, u"005930"_s, 1003); // the same second
    serveAndList(u"day.log"_s, log);
    choose(u"로그 시각 ×10"_s);

    runChart();

    // The wait after a step lasts as long as the log was quiet before it: none after the
    // first, a tenth of 3 s after the second, the cap after the third, none after the fourth.
    EXPECT_EQ(gaps(), (std::vector<qint64>{0, 300, 5000}));
}

TEST_F(WindowRunPace, AKeyChangesThePaceInMidStockAndSaysSo)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 5}}));
    choose(u"초당 1단계"_s);
    atStep(0, 2, [this] {
        // 200 ms into the second step's wait of a second, `+` makes it 5 steps a second.
        clock.postAt(clock.nowMs() + 200, [this] { QTest::keyClick(ui.Chart8, Qt::Key_Plus); });
    });

    runChart();

    EXPECT_EQ(gaps(), (std::vector<qint64>{1000, 200, 200, 200}));
    EXPECT_EQ(viewer->pace().current().name, u"초당 5단계"_s);
    EXPECT_TRUE(notices->texts().contains(u"재생 속도: 초당 5단계"_s))
        << notices->texts().join(u'|').toStdString();
}

// The log's clock picked during another pace's wait: that wait takes the step's own gap at
// once, and the next step keeps time with it.
TEST_F(WindowRunPace, TheLogsClockPickedInMidWaitTakesThatStepsGap)
{
    QByteArray log;
    log += lineAt(u"091000"_s, u"005930"_s, 1000);
    log += lineAt(u"091030"_s, u"005930"_s, 1001); // 30 s later
    log += lineAt(u"091032"_s, u"005930"_s, 1002); // 2 s later
    log += lineAt(u"091033"_s, u"005930"_s, 1003);
    serveAndList(u"day.log"_s, log);
    choose(u"초당 1단계"_s);
    atStep(0, 2,
           [this] { clock.postAt(clock.nowMs() + 200, [this] { choose(u"로그 시각 ×10"_s); }); });

    runChart();

    EXPECT_EQ(gaps(), (std::vector<qint64>{1000, 3000, 200}));
}

TEST_F(WindowRunPace, StopCutsALongWaitAndTakesEffectAtTheNextLineHead)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 5}}));
    choose(u"초당 1단계"_s);
    qint64 stoppedAt = 0;
    atStep(0, 2, [this, &stoppedAt] {
        stoppedAt = clock.nowMs() + 300;
        clock.postAt(stoppedAt, [this] { ui.Button4->click(); });
    });

    runChart();

    EXPECT_EQ(stepTimes.size(), 2u);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped}));
    EXPECT_EQ(notices->shown.back().fromMs, stoppedAt) << "no rest of the wait first";
}

TEST_F(WindowRunPace, PauseCutsALongWaitAndResumeGoesOnAtOnce)
{
    serveAndList(u"day.log"_s, dayLogOf({{u"005930"_s, 4}}));
    choose(u"초당 1단계"_s);
    qint64 resumedAt = 0;
    atStep(0, 2, [this, &resumedAt] {
        clock.postAt(clock.nowMs() + 300, [this] { ui.Button2->click(); });
        resumedAt = clock.nowMs() + 2000;
        clock.postAt(resumedAt, [this] { ui.Button2->click(); });
    });

    runChart();

    ASSERT_EQ(stepTimes.size(), 4u);
    EXPECT_EQ(stepTimes[2], resumedAt) << "the cut wait is not made up after the hold";
    EXPECT_EQ(stepTimes[3] - stepTimes[2], 1000);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
}

} // namespace
} // namespace velmorant::testing
