// The centred notice: its geometry from the primary screen's size, its life during the
// wait, its emptiness afterwards, and notices started inside another's wait.
#include "AppTestSupport.h"
#include "app/widgets/NoticePanel.h"
#include "chart/ChartView.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

// Each test posts callbacks at chosen virtual-clock times through recordAt; these record the
// panel's visibility, text and geometry into states, and they run while a following ShowNotice
// waits. The panel reads the screen size from the fixture's screen field, so a test can change it
// between calls. The assertions then read the records in the order they were taken, and times are
// compared with the clock's own milliseconds.
struct PanelState
{
    qint64 at;
    bool visible;
    QString text;
    QRect geometry;
};

class Notice : public MainFormFixture
{
protected:
    void SetUp() override
    {
        MainFormFixture::SetUp();
        // The panel calls this lambda for the screen size, so assigning screen before a later call
        // changes where that notice is placed.
        ui.Panel47->setScreenSizeSource([this] { return screen; });
    }

    void recordAt(qint64 at)
    {
        // Nothing is recorded until the virtual clock reaches at, which happens inside a later
        // wait; recordAt alone only queues the callback.
        clock.postAt(at, [this] {
            states.push_back({clock.nowMs(), ui.Panel47->isVisible(), ui.Panel47->text(),
                              ui.Panel47->geometry()});
        });
    }

    QSize screen{1920, 1080};
    // Starts at 1'000'000 ms, so absolute times such as 1'000'500 below mean 500 ms after the
    // start.
    VirtualClock clock{1'000'000};
    // Declared after clock because members are built in declaration order, so clock exists before
    // it is installed here.
    ScopedDelayClock useClock{clock};
    std::vector<PanelState> states;
};

struct ScreenCase
{
    QSize screen;
    QPoint topLeft;
};

class NoticeGeometry : public Notice, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(NoticeGeometry, StandsAtHalfTheScreenInTheWindowsCoordinates)
{
    screen = GetParam().screen;
    recordAt(1'000'500);
    form->ShowNotice(u"검색 완료."_s, 2000);

    ASSERT_EQ(states.size(), 1u);
    EXPECT_TRUE(states[0].visible);
    EXPECT_EQ(states[0].text, u"검색 완료."_s);
    // In every case the top-left is half the screen, rounded down, less 62 across and 50 down:
    // 1920x1080 gives 960-62=898 and 540-50=490.
    EXPECT_EQ(states[0].geometry, QRect(GetParam().topLeft, QSize(250, 50)));
    EXPECT_EQ(ui.Panel47->parentWidget(), form);
}

// The odd sizes check the rounding down: 1365x767 gives 682-62=620 and 383-50=333.
INSTANTIATE_TEST_SUITE_P(Screens, NoticeGeometry,
                         ::testing::Values(ScreenCase{{1920, 1080}, {898, 490}},
                                           ScreenCase{{1366, 768}, {621, 334}},
                                           ScreenCase{{1280, 1024}, {578, 462}},
                                           ScreenCase{{1365, 767}, {620, 333}},
                                           ScreenCase{{3840, 2160}, {1858, 1030}}));

TEST_F(Notice, LastsItsTimeThenIsHiddenAndEmpty)
{
    for (const int ms : {1000, 2000}) {
        const qint64 start = clock.nowMs();
        // Recorded one millisecond before the end, so the notice must still be visible then, while
        // the call itself must last at least ms.
        recordAt(start + ms - 1);
        form->ShowNotice(u"서버에서 데이타를 불러오는 중입니다."_s, ms);
        EXPECT_GE(clock.nowMs() - start, ms);
        ASSERT_FALSE(states.empty());
        EXPECT_TRUE(states.back().visible) << "still shown one millisecond before its end";
        EXPECT_FALSE(ui.Panel47->isVisible());
        EXPECT_TRUE(ui.Panel47->text().isEmpty());
    }
}

TEST_F(Notice, TextKeepsItsBlanksAndFullStops)
{
    const QString texts[] = {u" 그래프 종목간 일시정지."_s, u"챠트출력 오류가 있습니다.."_s};
    for (const QString &text : texts) {
        recordAt(clock.nowMs() + 10);
        form->ShowNotice(text, 2000);
        EXPECT_EQ(states.back().text, text);
    }
}

TEST_F(Notice, WindowKeepsHandlingClicksDuringTheWait)
{
    // Posted 300 ms into the 2000 ms wait, so the button's new text can only come from a click
    // handled during the wait.
    clock.postAt(1'000'300, [this] { ui.Button2->click(); });
    form->ShowNotice(u"출력 중단합니다."_s, 2000);
    EXPECT_EQ(ui.Button2->text(), u"||"_s);
}

TEST_F(Notice, NoticeInsideAnothersWaitTakesThePanelOverAndTheFirstEndHidesIt)
{
    // The inner notice runs from 1'000'500 to 1'001'500, inside the outer one that lasts to
    // 1'002'000; the record at 1'001'700 shows that the inner end hides and empties the panel even
    // though the outer wait goes on.
    clock.postAt(1'000'500, [this] { form->ShowNotice(u"검색 완료."_s, 1000); });
    recordAt(1'000'200); // outer notice
    recordAt(1'000'700); // inner notice
    recordAt(1'001'700); // after the inner ended, still in the outer wait
    form->ShowNotice(u"출력 중단합니다."_s, 2000);

    ASSERT_EQ(states.size(), 3u);
    EXPECT_TRUE(states[0].visible);
    EXPECT_EQ(states[0].text, u"출력 중단합니다."_s);
    EXPECT_TRUE(states[1].visible);
    EXPECT_EQ(states[1].text, u"검색 완료."_s);
    EXPECT_FALSE(states[2].visible);
    EXPECT_TRUE(states[2].text.isEmpty());
    EXPECT_GE(clock.nowMs(), 1'002'000);
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().isEmpty());
}

TEST_F(Notice, GeometryIsAppliedAnewOnEveryCall)
{
    recordAt(1'000'100);
    form->ShowNotice(u"a"_s, 1000);
    screen = QSize(1280, 720);
    recordAt(clock.nowMs() + 100);
    form->ShowNotice(u"b"_s, 1000);
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].geometry.topLeft(), QPoint(898, 490));
    // With the screen changed to 1280x720, the same rule gives 640-62=578 and 360-50=310.
    EXPECT_EQ(states[1].geometry.topLeft(), QPoint(578, 310));
}

// The chart's centre in the notice's parent's coordinates.
QPoint chartCentre(const MainFormControls &ui)
{
    // Mapping the chart's origin into the panel's parent puts both rectangles in one coordinate
    // system, so the centres compare directly.
    return QRect(ui.Chart8->mapTo(ui.Panel47->parentWidget(), QPoint(0, 0)), ui.Chart8->size())
        .center();
}

TEST_F(Notice, OnAWindowThatIsNotMaximizedStandsCentredOnTheChartAndFollowsItsResizes)
{
    form->showNormal();
    form->resize(900, 600);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !form->isMaximized() && form->width() == 900; }));
    recordAt(1'000'300);
    // The resize falls between the two records, so the second pair checks that the panel followed
    // the moved chart.
    clock.postAt(1'000'500, [this] { form->resize(1100, 700); });
    recordAt(1'000'700);
    std::vector<QPoint> chartCentres;
    // Each chart centre is taken one millisecond after its matching panel record, at the same
    // point in the wait.
    clock.postAt(1'000'301, [&] { chartCentres.push_back(chartCentre(ui)); });
    clock.postAt(1'000'701, [&] { chartCentres.push_back(chartCentre(ui)); });
    form->ShowNotice(u"검색 완료."_s, 1000);

    ASSERT_EQ(states.size(), 2u);
    ASSERT_EQ(chartCentres.size(), 2u);
    EXPECT_NE(chartCentres[0], chartCentres[1]);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(states[i].geometry.size(), QSize(250, 50));
        // One pixel of difference is allowed for rounding when centring.
        EXPECT_LE((states[i].geometry.center() - chartCentres[i]).manhattanLength(), 1) << i;
    }
}

TEST_F(Notice, ALongNoticeWrapsAroundTheSameCentre)
{
    const QString reason = u"로그 서버 127.0.0.1:2121 에 로그인할 수 없습니다. 사용자 이름과 "
                           u"비밀번호를 확인해 주세요. (서버 응답: 530 Login incorrect.)"_s;
    recordAt(1'000'100);
    ui.Panel47->tell(reason, noticetimes::Reason);
    recordAt(clock.nowMs() + 100);
    form->ShowNotice(u"검색 완료."_s, 1000);

    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].text, reason);
    EXPECT_EQ(states[0].geometry.width(), NoticePanel::kLongWidth);
    // Every wrapped line fits inside the frame.
    const QRect needed = QFontMetrics(ui.Panel47->font())
                             .boundingRect(QRect(0, 0, NoticePanel::kLongWidth - 2, 1000),
                                           Qt::TextWordWrap | Qt::AlignCenter, reason);
    EXPECT_GT(needed.height(), QFontMetrics(ui.Panel47->font()).height()) << "wrapped";
    EXPECT_GE(states[0].geometry.height(), needed.height() + 2);
    // The long notice's centre matches the later short one's within a pixel, so it grows around
    // the same point.
    EXPECT_LE((states[0].geometry.center() - states[1].geometry.center()).manhattanLength(), 1);
    EXPECT_EQ(states[1].geometry, QRect(QPoint(898, 490), QSize(250, 50)));
}

TEST_F(Notice, ABriefNoticeHidesItselfButNotAnotherShownMeanwhile)
{
    // tell with this time returns at once without waiting, which is why the panel is already
    // visible on the next line.
    ui.Panel47->tell(u"재생 속도: 초당 20단계"_s, NoticeTime{2000, false});
    EXPECT_TRUE(ui.Panel47->isVisible());
    recordAt(clock.nowMs() + 1999);
    recordAt(clock.nowMs() + 2001);
    // The 3000 ms wait outlasts the brief notice's 2000 ms, so both records fall while this later
    // notice holds the panel.
    form->ShowNotice(u"."_s, 3000); // only to let time pass; it ends after the brief one
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].text, u"."_s) << "the later notice took the panel over";
    EXPECT_TRUE(states[1].visible) << "and the brief one's end did not hide it";

    ui.Panel47->tell(u"재생 속도: 최대 속도"_s, NoticeTime{2000, false});
    clock.advance(2001);
    // Advancing the clock only makes the brief notice due; the event rounds let its end run and
    // hide the panel.
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().isEmpty());
}

} // namespace
} // namespace velmorant::testing
