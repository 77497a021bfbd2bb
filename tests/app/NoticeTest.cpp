// The centred notice: its geometry from the primary screen's size, its life during the
// wait, its emptiness afterwards, and notices started inside another's wait.
#include "AppTestSupport.h"
#include "app/NoticePanel.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QPushButton>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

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
        ui.Panel47->setScreenSizeSource([this] { return screen; });
    }

    void recordAt(qint64 at)
    {
        clock.postAt(at, [this] {
            states.push_back({clock.nowMs(), ui.Panel47->isVisible(), ui.Panel47->text(),
                              ui.Panel47->geometry()});
        });
    }

    QSize screen{1920, 1080};
    VirtualClock clock{1'000'000};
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
    EXPECT_EQ(states[0].geometry, QRect(GetParam().topLeft, QSize(250, 50)));
    EXPECT_EQ(ui.Panel47->parentWidget(), form.get());
}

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
    clock.postAt(1'000'300, [this] { ui.Button2->click(); });
    form->ShowNotice(u"출력 중단합니다."_s, 2000);
    EXPECT_EQ(ui.Button2->text(), u"||"_s);
}

TEST_F(Notice, NoticeInsideAnothersWaitTakesThePanelOverAndTheFirstEndHidesIt)
{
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
    EXPECT_EQ(states[1].geometry.topLeft(), QPoint(578, 310));
}

} // namespace
} // namespace velmorant::testing
