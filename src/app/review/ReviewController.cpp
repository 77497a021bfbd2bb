/*
 * Builds the review of the kept day and wires its parts together: the stock list in a splitter
 * pane beside the chart, the open-stock controller, the time box and the line navigator. Opening a
 * stock from anywhere picks its row in the list and moves the navigator to follow the chart. The
 * step keys are pointed at the open stock here, and a chosen time goes to whatever target the step
 * keys hold when it is chosen. The window actions are added last. On destruction the open stock is
 * closed first.
 */
#include "app/review/ReviewController.h"

#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "app/review/StepKeys.h"
#include "app/review/StockListWidget.h"
#include "app/review/TimeBox.h"
#include "app/shell/StockPictures.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SplitterPane.h"
#include "chart/ChartView.h"
#include "replay/KeptDay.h"

#include <QAction>
#include <QDir>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The list's width passed to its splitter pane, next to the pane's memory kept under "stockList".
constexpr int kDefaultListWidth = 460;

} // namespace

// The members are built in the order the header declares them, and that order matters: m_listPane
// takes *m_list and m_navigator takes *m_openStock, so each must already exist.
ReviewController::ReviewController(const Pieces &pieces)
    : m_pieces(pieces), m_list(new StockListWidget(pieces.day)),
      m_listPane(new SplitterPane(pieces.chartSplitter, pieces.chart, *m_list,
                                  PanelMemory(pieces.state, u"stockList"_s), kDefaultListWidth)),
      m_openStock(new OpenStockController(pieces.day, pieces.chart, pieces.notice)),
      m_timeBox(new TimeBox(&pieces.chart)),
      m_navigator(new LineNavigator(pieces.day, *m_openStock, pieces.stepKeys, this))
{
    ChartView &chart = pieces.chart;
    // Gives the keyboard back to the chart. It is used when the list pane closes, when a time is
    // chosen and when the time box closes.
    const auto chartTakesKeyboard = [&chart] { chart.setFocus(Qt::ShortcutFocusReason); };

    // Opening the pane puts the keyboard in the filter, so a code can be typed at once.
    connect(m_listPane, &SplitterPane::opened, m_list, &StockListWidget::focusFilter);
    connect(m_listPane, &SplitterPane::closed, this, chartTakesKeyboard);
    connect(m_list, &StockListWidget::openRequested, this, &ReviewController::openFromList);
    // Whatever opened it, the stock on the chart is the one the list shows picked.
    connect(m_openStock, &OpenStockController::opened, m_list, &StockListWidget::pick);
    // The navigator follows each step the open stock shows.
    connect(m_openStock, &OpenStockController::shownStepChanged, m_navigator,
            &LineNavigator::chartMoved);
    // The list connected to grew in its own constructor, before this connection, so it has already
    // refilled by now. This picks the open stock's row again in the fresh rows.
    connect(&pieces.day, &KeptDay::grew, this, [this] {
        if (m_openStock->isOpen())
            m_list->pick(m_openStock->position());
    });

    // The step keys move the open stock whenever no run has pointed them elsewhere.
    pieces.stepKeys.setTarget(m_openStock);

    // The chart gets the keyboard back before the time is used. The time goes to the step keys'
    // current target, which a run may have replaced; with no target the time is dropped.
    connect(m_timeBox, &TimeBox::timeChosen, this, [this, chartTakesKeyboard](QTime time) {
        chartTakesKeyboard();
        if (SteppingTarget *target = m_pieces.stepKeys.target())
            target->toTime(time);
    });
    connect(m_timeBox, &TimeBox::closed, this, chartTakesKeyboard);
    addActions();
}

// Adds five actions. Only the list toggle also goes in the chart menu, where it is shown checked
// while the pane is open.
void ReviewController::addActions()
{
    WindowActions &actions = m_pieces.actions;
    QAction *list =
        actions.add(u"종목 목록"_s, QKeySequence(Qt::Key_F2), [this] { m_listPane->toggle(); });
    m_pieces.menu.add(list, [this] { return m_listPane->isOpen(); });
    actions.add(u"다음 종목 열기"_s, QKeySequence(Qt::Key_PageDown),
                [this] { m_openStock->openNext(); });
    actions.add(u"이전 종목 열기"_s, QKeySequence(Qt::Key_PageUp),
                [this] { m_openStock->openPrevious(); });
    actions.add(u"시각으로 이동"_s, QKeySequence(Qt::CTRL | Qt::Key_G),
                [this] { m_timeBox->ask(); });
    actions.add(u"챠트 화면 저장"_s, QKeySequence(Qt::CTRL | Qt::Key_S),
                [this] { saveChartPicture(); });
}

ReviewController::~ReviewController()
{
    // The open stock's lines are the day's: let it go first.
    m_openStock->close();
}

// The chart takes the keyboard only when the open succeeds; after a failed open the keyboard stays
// in the list.
void ReviewController::openFromList(qsizetype position)
{
    if (m_openStock->open(position))
        m_pieces.chart.setFocus(Qt::ShortcutFocusReason);
}

// Chooses the stock whose picture is saved: the open stock first, then the stock being replayed,
// and otherwise shows a brief notice and writes nothing.
void ReviewController::saveChartPicture()
{
    const KeptDay &day = m_pieces.day;
    qsizetype position = -1;
    QString code;
    if (m_openStock->isOpen()) {
        position = m_openStock->position();
        code = m_openStock->stockCode();
    } else if (day.replaying() >= 0) {
        position = day.replaying();
        // For a replayed stock, its title stands in the place of the code in the file name.
        code = day.stockAt(position).title;
    } else {
        m_pieces.notice.tell(u"화면에 저장할 종목이 없습니다."_s, noticetimes::Brief);
        return;
    }
    // The step in the file name is the number of points Series13 holds on the chart.
    const qsizetype step = m_pieces.chart.pointCount(Series::Series13);
    const StockPictures pictures(m_pieces.picturesFolder, day.dayLogName());
    // save returns a failure text, or none on success. A failure is shown as a warning, and no
    // success notice follows.
    if (const std::optional<QString> failure =
            pictures.save(position, code, m_pieces.chart.renderImage(), step)) {
        m_pieces.notice.tell(*failure, noticetimes::Warning);
        return;
    }
    // The path is built from the same position, code and step given to save, shown with the
    // platform's separators.
    m_pieces.notice.tell(u"화면을 저장했습니다: %1"_s.arg(
                             QDir::toNativeSeparators(pictures.pathFor(position, code, step))),
                         noticetimes::Brief);
}

} // namespace velmorant
