// The legend from the chart's menu, and the next start finding it and its ticks as left.
#include "app/databox/LegendController.h"

#include "AppTestSupport.h"
#include "app/widgets/ChartMenu.h"
#include "chart/ChartView.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;
using namespace velmorant;
using velmorant::testing::MainFormFixture;

namespace {

class LegendControllerTest : public MainFormFixture
{
protected:
    // Finds the chart menu's action by LegendController::MenuText; gives nullptr when there is
    // none, which the first assert rules out.
    QAction *legendEntry()
    {
        for (QAction *action : viewer->chartMenu().menu().actions()) {
            if (action->text() == LegendController::MenuText)
                return action;
        }
        return nullptr;
    }

    void restart() { restartViewer(); }
};

TEST_F(LegendControllerTest, MenuEntryShowsItAndTheNextStartKeepsItsTicks)
{
    ASSERT_NE(legendEntry(), nullptr);
    EXPECT_FALSE(ui.Chart8->legendVisible());
    legendEntry()->trigger();
    EXPECT_TRUE(ui.Chart8->legendVisible());
    // Series30 is unticked and then ticked again, so only Series9 and Series22 stay unticked after
    // the restart.
    ui.Chart8->setSeriesShown(Series::Series9, false);
    ui.Chart8->setSeriesShown(Series::Series30, false);
    ui.Chart8->setSeriesShown(Series::Series30, true);
    ui.Chart8->setSeriesShown(Series::Series22, false);

    restart();
    EXPECT_TRUE(ui.Chart8->legendVisible());
    for (const SeriesSpec &spec : SeriesLayout) {
        const bool unticked = spec.series == Series::Series9 || spec.series == Series::Series22;
        EXPECT_EQ(ui.Chart8->seriesShown(spec.series), !unticked) << LegendText(spec).toStdString();
        // While the legend is shown, a series' tick and its plottable's visibility agree.
        EXPECT_EQ(ui.Chart8->plottable(spec.series)->visible(), !unticked);
    }

    // Closed from the menu, it stays closed; the ticks wait for it.
    legendEntry()->trigger();
    restart();
    EXPECT_FALSE(ui.Chart8->legendVisible());
    // With the legend closed, Series9 is drawn again, yet its untick is kept, ready for when the
    // legend comes back.
    EXPECT_TRUE(ui.Chart8->plottable(Series::Series9)->visible());
    EXPECT_FALSE(ui.Chart8->seriesShown(Series::Series9));
}

} // namespace
