// Stepping the stock being replayed while the replay holds: the step keys reach it without a
// click on the chart, and ">>" goes on from the step shown.
#include "ChartTestSupport.h"
#include "QtPrinting.h"
#include "WindowRunSupport.h"
#include "app/run/HeldReplaySteps.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <ostream>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

const QString Loading = u"서버에서 데이타를 불러오는 중입니다."_s;
const QString Stopped = u"출력 중단합니다."_s;
const QString Done = u"검색 완료."_s;

// Replayed in the order 005930 (8 lines), 000660 (6), 035720 (4).
const std::vector<StockSpec> ThreeStocks = {{u"000660"_s, 6}, {u"005930"_s, 8}, {u"035720"_s, 4}};

// Everything the chart shows but the computed curve: its title, and every series' points with
// their labels.
struct ChartState
{
    QString title;
    std::vector<std::vector<double>> values; // x, y pairs flattened, by row of the series table
    std::vector<QStringList> labels;
    friend bool operator==(const ChartState &, const ChartState &) = default;
};

void PrintTo(const ChartState &state, std::ostream *out)
{
    *out << state.title.toStdString() << ':';
    for (const std::vector<double> &series : state.values)
        *out << ' ' << series.size() / 2;
}

ChartState stateOf(const ChartView &chart)
{
    ChartState state;
    state.title = chart.titleText();
    for (const SeriesSpec &spec : SeriesLayout) {
        std::vector<double> values;
        QStringList labels;
        if (spec.series != Series::Series16) {
            const std::vector<PlotPoint> points = pointsOf(chart, spec.series);
            for (std::size_t i = 0; i < points.size(); ++i) {
                values.push_back(points[i].x);
                values.push_back(points[i].y);
                labels.append(chart.pointLabel(spec.series, static_cast<qsizetype>(i)));
            }
        }
        state.values.push_back(std::move(values));
        state.labels.push_back(std::move(labels));
    }
    return state;
}

class HeldReplayStep : public WindowRunFixture
{
protected:
    void SetUp() override
    {
        WindowRunFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        serveAndList(u"day.log"_s, dayLogOf(ThreeStocks));
        ui.CheckBox98->setChecked(false);
        ui.CheckBox1->setChecked(false);
    }

    qsizetype candles() { return chart().pointCount(Series::Series13); }

    // A key pressed wherever the keyboard is in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : form, key, modifiers);
    }

    // At the pump where the first stock first shows `candles` candles: "||"; then, once the
    // replay holds, `steps`; then ">>".
    void holdAndStep(qsizetype at, std::function<void()> steps)
    {
        atStep(0, static_cast<int>(at), [this, steps = std::move(steps)] {
            ui.Button2->click();
            clock.postAt(clock.nowMs() + 500, [this, steps] {
                steps();
                clock.postAt(clock.nowMs() + 500, [this] { ui.Button2->click(); });
            });
        });
    }

    // Stops the run at the first pump, from now on, where the first stock shows `candles`.
    void stopAt(qsizetype at)
    {
        auto *timer = new QTimer(form);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [this, timer, at] {
            if (ui.Button2->text() == u">>"_s && candles() == at) {
                timer->stop();
                ui.Button4->click();
            }
        });
        timer->start();
    }
};

TEST_F(HeldReplayStep, KeysStepTheHeldStockAndResumeGoesOnFromTheStepShown)
{
    std::vector<qsizetype> afterKeys;
    QStringList labelsAtHold;
    holdAndStep(5, [this, &afterKeys, &labelsAtHold] {
        for (qsizetype k = 0; k < candles(); ++k)
            labelsAtHold.append(chart().pointLabel(Series::Series13, k));
        afterKeys.push_back(candles());
        press(Qt::Key_Left);
        afterKeys.push_back(candles());
        press(Qt::Key_Left, Qt::ShiftModifier); // ten back, down to none
        afterKeys.push_back(candles());
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        afterKeys.push_back(candles());
        press(Qt::Key_End);
        afterKeys.push_back(candles());
        press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Right, Qt::ShiftModifier); // ten on, up to the last
        for (int k = 0; k < 5; ++k)
            press(Qt::Key_Left);
        afterKeys.push_back(candles());
    });
    // The fourth candle drawn after ">>" is the fourth line's, not the sixth's.
    QString resumedFourth;
    auto *watch = new QTimer(form);
    watch->setInterval(0);
    QObject::connect(watch, &QTimer::timeout, watch, [this, watch, &afterKeys, &resumedFourth] {
        if (afterKeys.size() == 6 && ui.Button2->text() == u">>"_s && candles() == 4) {
            resumedFourth = chart().pointLabel(Series::Series13, 3);
            watch->stop();
        }
    });
    watch->start();

    runChart();

    EXPECT_EQ(afterKeys, (std::vector<qsizetype>{5, 4, 0, 2, 8, 3}));
    ASSERT_EQ(labelsAtHold.size(), 5);
    EXPECT_EQ(resumedFourth, labelsAtHold[3]);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
    for (const SeriesSpec &spec : SeriesLayout)
        EXPECT_EQ(chart().pointCount(spec.series), 0) << "cleared after the last stock, as usual";
}

// Stopped at the same step, a run stepped back and forth while it held leaves exactly what a
// run nobody stepped in leaves: points, labels and title.
TEST_F(HeldReplayStep, AStockSteppedWhileHeldEndsWithTheChartOfAPlainReplay)
{
    stopAt(7);
    runChart();
    ASSERT_EQ(candles(), 7);
    const ChartState plain = stateOf(chart());
    // Emptied here so that nothing of the first run is taken for the second's steps.
    chart().clearAllSeries();

    qsizetype shownAtResume = -1;
    holdAndStep(6, [this, &shownAtResume] {
        press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Right);
        press(Qt::Key_Right);
        shownAtResume = candles();
    });
    stopAt(7);
    runChart();
    EXPECT_EQ(shownAtResume, 2);
    ASSERT_EQ(candles(), 7);
    EXPECT_EQ(stateOf(chart()), plain);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Stopped, Loading, Stopped}));
}

// While a stock is replayed, the window names the source of each step on the chart: its stock,
// its day-log line and that line; a step taken back has none.
TEST_F(HeldReplayStep, TheSourceOfAStepOfTheStockBeingReplayed)
{
    std::optional<StepSource> third, fifthAfterBack;
    qsizetype shownSteps = -1;
    viewer->heldReplay().setShownStepChanged(
        [&shownSteps](qsizetype shown) { shownSteps = shown; });
    holdAndStep(5, [this, &third, &fifthAfterBack] {
        third = viewer->heldReplay().stepSource(2);
        press(Qt::Key_Left);
        fifthAfterBack = viewer->heldReplay().stepSource(4);
    });
    runChart();

    ASSERT_TRUE(third);
    EXPECT_EQ(third->stockCode, u"005930"_s);
    // The log interleaves its three stocks line by line: 005930's third line is the eighth.
    EXPECT_EQ(third->lineNumber, 8);
    EXPECT_TRUE(third->logLine.contains(u"005930"_s));
    EXPECT_FALSE(fifthAfterBack);
    EXPECT_EQ(shownSteps, 4);
    EXPECT_FALSE(viewer->heldReplay().stepSource(0)) << "no stock after the run";
}

// The keys move nothing while the replay runs: a running replay reads its own next line.
TEST_F(HeldReplayStep, KeysDoNothingWhileTheReplayRuns)
{
    std::vector<qsizetype> around;
    atStep(0, 3, [this, &around] {
        around.push_back(candles());
        press(Qt::Key_Left);
        press(Qt::Key_End);
        around.push_back(candles());
    });
    runChart();
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0], around[1]);
    EXPECT_EQ(notices->texts(), (QStringList{Loading, Done}));
}

// A line the held replay cannot step onto stops the keys just before it and says why, naming
// the line; ">>" then reads that line as the replay does, and the run takes its error path.
TEST_F(HeldReplayStep, ALineThatFailsWhileHeldStopsTheStepsBeforeItAndSaysWhy)
{
    QByteArray log;
    for (int k = 1; k <= 6; ++k) {
        const QString price = k == 5 ? u"1x05"_s : QString::number(1000 + k);
        log +=
            (u"[09:00:0%1.000] 005930 시간:09000%1 현재가:%2 봉가격: 990/995/%2/1005\r\n"_s.arg(k)
                 .arg(price))
                .toUtf8();
    }
    serveAndList(u"failing.log"_s, log);
    qsizetype afterEnd = -1;
    holdAndStep(3, [this, &afterEnd] {
        press(Qt::Key_End);
        afterEnd = candles();
    });
    ModalBoxAnswerer box;
    runChart();

    EXPECT_EQ(afterEnd, 4) << "the steps before the failing fifth line";
    const QStringList told = notices->texts();
    ASSERT_GE(told.size(), 2);
    EXPECT_TRUE(told[1].startsWith(u"5번째 줄을 읽을 수 없어 그 앞 단계에 멈췄습니다: "_s))
        << told.join(u" | "_s).toStdString();
    // The run's own error path: its box, then why, naming the line.
    EXPECT_TRUE(told.last().startsWith(u"5번째 줄: "_s)) << told.join(u" | "_s).toStdString();
    EXPECT_TRUE(box.box().seen);
    EXPECT_EQ(box.box().text, u"챠트 출력 오류. "_s);
}

} // namespace
} // namespace velmorant::testing
