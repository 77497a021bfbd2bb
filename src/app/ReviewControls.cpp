/*
 * Builds the review pieces around the kept day and binds their keys and menu entry into the
 * window's key table and chart menu. The list asks the open stock to open a position, and the time
 * box moves whatever the step keys target. saveChartPicture writes the chart as shown for the open
 * or replaying stock. After the list closes or a time is chosen, keyboard focus goes back to the
 * chart.
 */
#include "app/ReviewControls.h"

#include "app/ChartMenu.h"
#include "app/NoticePanel.h"
#include "app/OpenStock.h"
#include "app/ReviewDay.h"
#include "app/StepKeys.h"
#include "app/StockListPanel.h"
#include "app/StockListPlace.h"
#include "app/StockPictures.h"
#include "app/TimeBox.h"
#include "app/WindowKeys.h"
#include "chart/ChartView.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int kPictureNoticeMs = 4000;

} // namespace

// The members are built in declaration order, and each later one needs an earlier one: the list
// takes the day, and the list's place takes the list.
ReviewControls::ReviewControls(const Pieces &pieces)
    : m_pieces(pieces), m_day(std::make_unique<ReviewDay>()), m_list(new StockListPanel(*m_day)),
      m_listPlace(new StockListPlace(pieces.chartSplitter, *m_list, pieces.state)),
      m_openStock(new OpenStock(*m_day, pieces.chart, pieces.notice)),
      m_timeBox(new TimeBox(&pieces.chart))
{
    ChartView &chart = pieces.chart;
    const auto chartTakesKeyboard = [&chart] { chart.setFocus(Qt::ShortcutFocusReason); };

    const auto toggleList = [this] { m_listPlace->toggle(); };
    pieces.keys.bind(QKeySequence(Qt::Key_F2), toggleList);
    pieces.menu.addCheckEntry(
        u"종목 목록"_s, u"F2"_s, [this] { return m_listPlace->isOpen(); }, toggleList);
    connect(m_listPlace, &StockListPlace::closed, this, chartTakesKeyboard);
    connect(m_list, &StockListPanel::openRequested, this, &ReviewControls::openFromList);

    // The step keys move the open stock whenever no run has pointed them elsewhere.
    pieces.stepKeys.setTarget(m_openStock);
    pieces.keys.bind(QKeySequence(Qt::Key_PageDown), [this] { m_openStock->openNext(); });
    pieces.keys.bind(QKeySequence(Qt::Key_PageUp), [this] { m_openStock->openPrevious(); });

    pieces.keys.bind(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { m_timeBox->ask(); });
    connect(m_timeBox, &TimeBox::timeChosen, this, [this, chartTakesKeyboard](QTime time) {
        chartTakesKeyboard();
        // The target may belong to a run rather than the open stock; with no target, the chosen
        // time is dropped.
        if (SteppingTarget *target = m_pieces.stepKeys.target())
            target->toTime(time);
    });
    connect(m_timeBox, &TimeBox::closed, this, chartTakesKeyboard);

    pieces.keys.bind(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveChartPicture(); });
}

ReviewControls::~ReviewControls()
{
    // The open stock's lines are the day's: let it go first.
    m_openStock->close();
}

void ReviewControls::openFromList(qsizetype position)
{
    if (m_openStock->open(position))
        m_pieces.chart.setFocus(Qt::ShortcutFocusReason);
}

void ReviewControls::saveChartPicture()
{
    // An open stock wins over a run's replaying stock. The step in the file name is the point
    // count of the chart's Series13.
    qsizetype position = -1;
    QString code;
    if (m_openStock->isOpen()) {
        position = m_openStock->position();
        code = m_openStock->stockCode();
    } else if (m_day->replaying() >= 0) {
        position = m_day->replaying();
        code = m_day->stockAt(position).title;
    } else {
        m_pieces.notice.showBriefly(u"화면에 저장할 종목이 없습니다."_s, kPictureNoticeMs);
        return;
    }
    const qsizetype step = m_pieces.chart.pointCount(Series::Series13);
    const StockPictures pictures = m_day->pictures();
    // A failure text replaces the success notice, and nothing more is tried.
    if (const std::optional<QString> failure =
            pictures.save(position, code, m_pieces.chart.renderImage(), step)) {
        m_pieces.notice.showBriefly(*failure, kPictureNoticeMs);
        return;
    }
    m_pieces.notice.showBriefly(u"화면을 저장했습니다: %1"_s.arg(QDir::toNativeSeparators(
                                    pictures.pathFor(position, code, step))),
                                kPictureNoticeMs);
}

} // namespace velmorant
