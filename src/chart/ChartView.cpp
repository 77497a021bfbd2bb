/*
 * Puts a QCustomPlot inside the widget and joins the chart's parts to it: band axes, series,
 * layers, overlay, legend, step markers and viewport, all built in the constructor and held in
 * Impl. Every change to data or view calls changed(), which arms one single-shot timer whose delay
 * comes from the pacer; replotNow then draws, tells the pacer how long the drawing took and
 * refreshes the hovered step. Before each replot, prepareDrawing sets margins and the tick count,
 * brings the fitted curve up to date and fits the automatic ranges. Mouse events reach the view
 * through an event filter on the plot, one handler per kind. Hover and tip live in the overlay's
 * State, which each handler copies, edits and writes back.
 */
#include "chart/ChartView.h"

#include "chart/AxisLabels.h"
#include "chart/BandLayout.h"
#include "chart/ChartLayers.h"
#include "chart/ChartLegend.h"
#include "chart/ChartSeries.h"
#include "chart/ChartStyle.h"
#include "chart/ChartViewport.h"
#include "chart/ReplotPacer.h"
#include "chart/StepMarkers.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <qcustomplot.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Starts with every series ticked; constexpr so that it can initialise the member array in Impl.
constexpr std::array<bool, SeriesLayout.size()> AllTicked()
{
    std::array<bool, SeriesLayout.size()> ticked{};
    ticked.fill(true);
    return ticked;
}

// The panel's margins, in per cent of its width or height.
constexpr double MarginLeft = 2, MarginTop = 2, MarginRight = 5, MarginBottom = 2;

QBrush panelBrush()
{
    // ObjectMode maps 0 to 1 onto the filled object's bounding rectangle, so the gradient runs
    // bottom to top at any widget size, lightest in the middle.
    QLinearGradient gradient(0, 1, 0, 0); // bottom to top of whatever it fills
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, chartstyle::PanelBottom);
    gradient.setColorAt(0.5, chartstyle::PanelMiddle);
    gradient.setColorAt(1, chartstyle::PanelTop);
    return QBrush(gradient);
}

// A drag shorter than this is a click, not a zoom.
constexpr int MinimumZoomPixels = 4;
// One wheel notch scrolls this share of the steps shown.
constexpr double WheelStepFraction = 0.1;

} // namespace

// The parts built in the constructor keep references to axes and *series, so those must outlive
// them; the destructor deletes the plot before any member here is destroyed.
struct ChartView::Impl
{
    QCustomPlot *plot = nullptr; // a child widget
    BandAxes axes;
    std::unique_ptr<ChartSeries> series;
    std::unique_ptr<ChartViewport> viewport;
    std::unique_ptr<ChartOverlay> overlay;
    std::unique_ptr<ChartLegend> legend;
    StepMarkers *stepMarkers = nullptr; // owned by the plot
    ChartTitle title;
    // Cached so that hoveredStepChanged is emitted only when the step really changes.
    std::optional<qsizetype> hoveredStep;
    // The legend's ticks, in the series table's order.
    std::array<bool, SeriesLayout.size()> ticked = AllTicked();
    bool legendPressed = false; // the left button went down on the legend

    // The pacer learns each drawing's start and end from clock and sets the delay before the next
    // one; replots only counts drawings for replotCount.
    ReplotPacer pacer;
    QElapsedTimer clock;
    QTimer replotTimer;
    qint64 replots = 0;

    // Single shot after MarksTipDelayMs; restarted only when the element under the mouse changes.
    QTimer tipTimer;
    QPoint leftPress;
    // Where the right button went down, compared at release to tell a click from a drag.
    QPoint rightPress;
    bool rightDragging = false;
    // The last position seen during a right drag; each move pans by the difference and then moves
    // this on.
    QPoint dragFrom;
    // The band whose value axis a vertical right drag moves.
    Band dragBand = Band::Price;
};

ChartView::ChartView(QWidget *parent) : QWidget(parent), d(std::make_unique<Impl>())
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    d->plot = new QCustomPlot(this);
    layout->addWidget(d->plot);
    QCustomPlot &plot = *d->plot;
    // The chart widget itself takes the focus, so its keys reach the window's filter.
    plot.setFocusPolicy(Qt::NoFocus);
    plot.setMouseTracking(true);
    plot.setPlottingHints(QCP::phFastPolylines | QCP::phCacheLabels);
    plot.setNoAntialiasingOnDrag(true);
    plot.setBackground(panelBrush());

    d->title.text = u"제목"_s;
    d->title.visible = false;
    d->title.font = chartstyle::lucidaConsole(chartstyle::TitlePixels, true);

    // The step axis takes its labels from the candle series and gives none while Series13 has no
    // candle. d->series is assigned only on the next line, so this callback relies on being called
    // after the constructor has run.
    d->axes = BuildBandLayout(plot, [this](qsizetype step) -> std::optional<QString> {
        if (d->series->count(Series::Series13) == 0)
            return std::nullopt;
        return d->series->label(Series::Series13, step);
    });
    // Order matters: the series need the axes, and every later part takes both.
    d->series = std::make_unique<ChartSeries>(d->axes);
    AddChartLayers(plot, d->axes, *d->series, d->title);
    d->overlay = std::make_unique<ChartOverlay>(plot, d->axes, *d->series);
    d->legend = std::make_unique<ChartLegend>(plot, d->axes, *d->series);
    d->stepMarkers = new StepMarkers(plot, d->axes, *d->series);
    d->viewport = std::make_unique<ChartViewport>(d->axes, *d->series);

    // With srmCustom, QCustomPlot draws the rectangle and emits accepted but changes no range
    // itself; the lambda below decides.
    plot.setSelectionRectMode(QCP::srmCustom);
    plot.selectionRect()->setPen(QPen(Qt::black, 0, Qt::DashLine));
    plot.selectionRect()->setBrush(QColor(0, 0, 0, 20));
    connect(plot.selectionRect(), &QCPSelectionRect::accepted, this,
            [this](const QRect &rect, QMouseEvent *) {
                const int dx = rect.right() - rect.left();
                const int dy = rect.bottom() - rect.top();
                // A drag from (100,50) to (102,52) gives dx 2 and dy 2, both under 4, so it is
                // taken as a click and ignored; one to (60,80) gives dx -40 and resets the view.
                if (std::abs(dx) < MinimumZoomPixels && std::abs(dy) < MinimumZoomPixels)
                    return;
                // Towards the lower right it zooms in; any other way it zooms back out.
                if (dx > 0 && dy > 0)
                    d->viewport->zoomTo(rect);
                else
                    d->viewport->reset();
                changed();
            });
    // Runs on every replot, so layout and ranges always match the current data and size.
    connect(&plot, &QCustomPlot::beforeReplot, this, [this] { prepareDrawing(); });
    plot.installEventFilter(this);

    d->replotTimer.setSingleShot(true);
    // PreciseTimer, because changed() computes the delay in nanoseconds and rounds it up to whole
    // milliseconds.
    d->replotTimer.setTimerType(Qt::PreciseTimer);
    connect(&d->replotTimer, &QTimer::timeout, this, &ChartView::replotNow);
    d->tipTimer.setSingleShot(true);
    d->tipTimer.setInterval(MarksTipDelayMs);
    connect(&d->tipTimer, &QTimer::timeout, this, &ChartView::showMarksTip);
    // Started before the first changed(), which reads it.
    d->clock.start();
    changed();
}

ChartView::~ChartView()
{
    d->replotTimer.stop();
    // A plot that hides as it goes sends a last leave: it must find neither this view nor the
    // markers, whose parts are half gone by then.
    d->plot->removeEventFilter(this);
    d->plot->removeEventFilter(d->stepMarkers);
    // Deleted before Impl's owned parts are destroyed.
    delete d->plot; // its layers point into the parts below
}

QString ChartView::titleText() const
{
    return d->title.text;
}

void ChartView::setTitleText(const QString &text)
{
    // An unchanged title schedules no drawing.
    if (d->title.text == text)
        return;
    d->title.text = text;
    changed();
}

void ChartView::setTitleVisible(bool visible)
{
    if (d->title.visible == visible)
        return;
    d->title.visible = visible;
    changed();
}

bool ChartView::titleVisible() const
{
    return d->title.visible;
}

QFont ChartView::titleFont() const
{
    return d->title.font;
}

void ChartView::setEnabled(bool enabled)
{
    QWidget::setEnabled(enabled);
}

void ChartView::clearSeries(Series series)
{
    d->series->clear(series);
    ChartOverlay::State state = d->overlay->state();
    // A hover on the cleared series is dropped along with its tip and pending timer, so no tip can
    // show for a point that is gone.
    if (state.hover && state.hover->series == series) {
        state.hover.reset();
        state.tip.clear();
        d->tipTimer.stop();
        d->overlay->update(state);
    }
    changed();
}

void ChartView::addCandle(double open, double high, double low, double close, const QString &label)
{
    d->series->addCandle(open, high, low, close, label);
    changed();
}

qsizetype ChartView::pointCount(Series series) const
{
    // Series16 is computed from the candles; it is brought up to date first, as prepareDrawing
    // does before each drawing, so the count covers candles added since.
    if (series == Series::Series16)
        d->series->updateCurve();
    return d->series->count(series);
}

void ChartView::setPointLabel(Series series, qsizetype index, const QString &label)
{
    d->series->setLabel(series, index, label);
    changed();
}

void ChartView::addPoint(Series series, double x, double y, const QString &label)
{
    d->series->addPoint(series, x, y, label);
    changed();
}

void ChartView::truncateToSteps(qsizetype steps)
{
    d->series->truncateToSteps(steps);
    ChartOverlay::State state = d->overlay->state();
    // A hovered index at or past the new count means truncation removed the hovered point.
    if (state.hover && state.hover->index >= d->series->count(state.hover->series)) {
        state.hover.reset();
        state.tip.clear();
        d->tipTimer.stop();
        d->overlay->update(state);
    }
    changed();
}

QString ChartView::pointLabel(Series series, qsizetype index) const
{
    return d->series->label(series, index);
}

void ChartView::changed()
{
    // At most one drawing is pending; later changes join it.
    if (d->replotTimer.isActive())
        return;
    const qint64 delayNs = d->pacer.delayNs(d->clock.nsecsElapsed());
    // Rounds up to whole milliseconds: 1,500,000 ns gives (1,500,000 + 999,999) / 1,000,000 = 2
    // ms, and 0 ns gives 0 ms, so the drawing waits for the event loop's next turn.
    d->replotTimer.start(static_cast<int>((delayNs + 999'999) / 1'000'000));
}

void ChartView::replotNow()
{
    // Cancels any pending drawing, so a direct call is not followed by a second drawing.
    d->replotTimer.stop();
    const qint64 start = d->clock.nsecsElapsed();
    d->plot->replot();
    d->pacer.drawn(start, d->clock.nsecsElapsed());
    ++d->replots;
    // New steps move the axes under a mouse that stays where it is.
    if (const std::optional<QPointF> cursor = d->overlay->state().cursor)
        setHoveredStep(StepAt(*d->series, d->axes, *cursor));
    emit drawn();
}

void ChartView::setDrawing(Drawing drawing)
{
    if (drawing == this->drawing())
        return;
    d->series->setDrawsByColumns(drawing == Drawing::ByColumns);
    changed();
}

ChartView::Drawing ChartView::drawing() const
{
    return d->series->drawsByColumns() ? Drawing::ByColumns : Drawing::EveryStep;
}

qint64 ChartView::replotCount() const
{
    return d->replots;
}

void ChartView::prepareDrawing()
{
    const QRect area = d->plot->viewport();
    // The title's room is kept even while the title is hidden.
    const int titleRoom = QFontMetrics(d->title.font).height() + 2;
    // For an 800×600 viewport: left 16, top the larger of the title room and 12, right 40, bottom
    // 12 pixels.
    d->plot->plotLayout()->setMargins(QMargins(
        qRound(area.width() * MarginLeft / 100),
        qMax(titleRoom, qRound(area.height() * MarginTop / 100)),
        qRound(area.width() * MarginRight / 100), qRound(area.height() * MarginBottom / 100)));
    FitStepTickCount(d->axes, area.width());
    // The curve is updated before fit, which takes the ranges of the shown series.
    d->series->updateCurve();
    d->viewport->fit();
}

QImage ChartView::renderImage(QSize size)
{
    if (size.isEmpty())
        size = d->plot->size();
    const QRect shown = d->plot->viewport();
    // The viewport is switched to the requested size only long enough for margins and ticks to be
    // computed for it.
    d->plot->setViewport(QRect(QPoint(0, 0), size));
    prepareDrawing();
    d->plot->setViewport(shown);
    QCPLayer *cursor = d->plot->layer(u"cursor"_s);
    // The cursor layer is hidden for the capture and then shown again.
    cursor->setVisible(false);
    const QImage image = d->plot->toPixmap(size.width(), size.height()).toImage();
    cursor->setVisible(true);
    changed(); // the widget's own size again at its next drawing
    return image;
}

void ChartView::resetView()
{
    d->viewport->reset();
    changed();
}

bool ChartView::automaticView() const
{
    return d->viewport->automatic();
}

std::optional<ChartHit> ChartView::hitAt(QPoint pos) const
{
    return HitAt(*d->series, d->axes, pos);
}

QString ChartView::marksTipText(const ChartHit &hit) const
{
    return MarksTipText(*d->series, hit);
}

CursorReadout ChartView::cursorReadout(QPoint pos) const
{
    return ReadoutAt(*d->series, d->axes, pos);
}

std::optional<StepValues> ChartView::valuesAt(qsizetype step) const
{
    return d->series->valuesAt(step);
}

std::optional<qsizetype> ChartView::stepAt(QPoint pos) const
{
    // The position is in widget coordinates; taking away the plot's position gives plot
    // coordinates.
    return StepAt(*d->series, d->axes, QPointF(pos - d->plot->pos()));
}

std::optional<qsizetype> ChartView::hoveredStep() const
{
    return d->hoveredStep;
}

void ChartView::setHoveredStep(std::optional<qsizetype> step)
{
    if (step == d->hoveredStep)
        return;
    d->hoveredStep = step;
    emit hoveredStepChanged(step);
}

void ChartView::setLegendVisible(bool visible)
{
    if (d->legend->visible() == visible)
        return;
    d->legend->setVisible(visible);
    // Dropped so that a later left release is not swallowed as if it ended a legend press.
    d->legendPressed = false;
    // Showing or hiding the legend changes which series are drawn, so every tick is applied again.
    for (const SeriesSpec &spec : SeriesLayout)
        applyTick(spec.series);
    changed();
}

bool ChartView::legendVisible() const
{
    return d->legend->visible();
}

void ChartView::setSeriesShown(Series series, bool shown)
{
    // The ticks are indexed by each series' position in the series table.
    bool &ticked = d->ticked[LayoutIndex(series)];
    if (ticked == shown)
        return;
    ticked = shown;
    applyTick(series);
    changed();
    emit seriesShownChanged(series, shown);
}

bool ChartView::seriesShown(Series series) const
{
    return d->ticked[LayoutIndex(series)];
}

void ChartView::applyTick(Series series)
{
    // The ticks act only while the legend shows them: closed, it leaves every series drawn.
    const bool shown = d->ticked[LayoutIndex(series)] || !d->legend->visible();
    if (d->series->shown(series) == shown)
        return;
    d->series->setShown(series, shown);
    ChartOverlay::State state = d->overlay->state();
    // Hiding the hovered series drops the hover and its tip.
    if (!shown && state.hover && state.hover->series == series) {
        state.hover.reset();
        state.tip.clear();
        d->tipTimer.stop();
        d->overlay->update(state);
    }
}

std::vector<LegendEntry> ChartView::legendEntries() const
{
    std::vector<LegendEntry> entries = d->legend->entries();
    const QPointF offset = d->plot->pos();
    for (LegendEntry &entry : entries) {
        // Legend rectangles are laid out in plot coordinates; shifting by the plot's position
        // gives widget coordinates.
        entry.row.translate(offset);
        entry.checkBox.translate(offset);
    }
    return entries;
}

bool ChartView::legendClick(QPoint pos)
{
    // Any point on the panel counts, even between entries, so the press goes no further than the
    // legend.
    if (!d->legend->panel().contains(pos))
        return false;
    d->legendPressed = true;
    // Toggles from the drawn state, which equals the tick while the legend is shown.
    if (const std::optional<Series> series = d->legend->entryAt(pos))
        setSeriesShown(*series, !d->series->shown(*series));
    return true;
}

void ChartView::setStepMarkers(std::vector<StepMarker> markers)
{
    // A redraw is scheduled only when the markers actually changed.
    if (d->stepMarkers->set(std::move(markers)))
        changed();
}

const std::vector<StepMarker> &ChartView::stepMarkers() const
{
    return d->stepMarkers->markers();
}

std::vector<PlacedStepMarker> ChartView::placedStepMarkers() const
{
    std::vector<PlacedStepMarker> placed = d->stepMarkers->place();
    for (PlacedStepMarker &marker : placed)
        marker.rect.translate(d->plot->pos());
    return placed;
}

QRect ChartView::plotArea() const
{
    return PlotArea(d->axes).translated(d->plot->pos());
}

std::vector<AxisLabel> ChartView::axisLabels() const
{
    return PlaceAxisLabels(d->axes);
}

std::vector<ShownMark> ChartView::symbolMarks() const
{
    return SymbolMarks().place(*d->series, d->axes);
}

QCustomPlot *ChartView::customPlot() const
{
    return d->plot;
}

QCPAbstractPlottable *ChartView::plottable(Series series) const
{
    return d->series->plottable(series);
}

void ChartView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Home && event->modifiers() == Qt::NoModifier) {
        resetView();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ChartView::showMarksTip()
{
    ChartOverlay::State state = d->overlay->state();
    // The timer may fire after the hover is gone; then no tip is shown.
    if (!state.hover || !state.cursor)
        return;
    state.tip = MarksTipText(*d->series, *state.hover);
    state.tipAt = *state.cursor;
    d->overlay->update(state);
}

bool ChartView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the plot's events are handled here.
    if (watched != d->plot)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        return followMouse(*static_cast<QMouseEvent *>(event));
    case QEvent::Leave:
        return mouseLeft();
    case QEvent::MouseButtonPress:
        return pressButton(*static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonRelease:
        return releaseButton(*static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonDblClick:
        return doubleClick(*static_cast<QMouseEvent *>(event));
    case QEvent::Wheel:
        return scrollByWheel(*static_cast<QWheelEvent *>(event));
    default:
        return false;
    }
}

bool ChartView::followMouse(const QMouseEvent &mouse)
{
    const QPoint pos = mouse.position().toPoint();
    // A right drag pans by the movement since the last event, then the hover is updated as for any
    // move.
    if (d->rightDragging) {
        d->viewport->drag(pos - d->dragFrom, d->dragBand);
        d->dragFrom = pos;
        changed();
    }
    ChartOverlay::State state = d->overlay->state();
    state.cursor = QPointF(pos);
    // The legend stands over the series: nothing behind it is under the mouse.
    const std::optional<ChartHit> hover =
        d->legend->panel().contains(pos) ? std::nullopt : HitAt(*d->series, d->axes, pos);
    // The tip countdown restarts only when the element changes, so small moves within one element
    // keep it running.
    if (hover != state.hover) {
        state.hover = hover;
        state.tip.clear();
        if (hover)
            d->tipTimer.start();
        else
            d->tipTimer.stop();
    }
    d->overlay->update(state);
    setHoveredStep(StepAt(*d->series, d->axes, pos));
    return false; // the zoom rectangle follows too
}

bool ChartView::mouseLeft()
{
    d->tipTimer.stop();
    // An empty State clears cursor, hover and tip together.
    d->overlay->update({});
    setHoveredStep(std::nullopt);
    return false;
}

bool ChartView::pressButton(const QMouseEvent &mouse)
{
    if (mouse.button() == Qt::LeftButton) {
        // On the legend a click ticks an entry and starts no zoom.
        if (legendClick(mouse.position().toPoint()))
            return true;
        // A left press off the legend reaches the plot, which starts the zoom rectangle.
        d->leftPress = mouse.position().toPoint();
        return false;
    }
    if (mouse.button() == Qt::RightButton) {
        const std::optional<Band> band = BandAt(d->axes, mouse.position());
        // A right press outside every band starts no pan; its release can still ask for the menu.
        d->rightDragging = band.has_value();
        d->dragBand = band.value_or(Band::Price);
        d->dragFrom = mouse.position().toPoint();
        d->rightPress = d->dragFrom;
    }
    // Right presses and presses of other buttons are kept from the plot.
    return true;
}

bool ChartView::releaseButton(const QMouseEvent &mouse)
{
    if (mouse.button() == Qt::LeftButton)
        return std::exchange(d->legendPressed, false);
    if (mouse.button() == Qt::RightButton) {
        d->rightDragging = false;
        const QPoint moved = mouse.position().toPoint() - d->rightPress;
        // Under 4 pixels of movement on both axes counts as a click, so the menu is requested at
        // the screen position.
        if (std::abs(moved.x()) < MinimumZoomPixels && std::abs(moved.y()) < MinimumZoomPixels)
            emit contextMenuRequested(mouse.globalPosition().toPoint());
    }
    return true;
}

bool ChartView::doubleClick(const QMouseEvent &mouse)
{
    // A quick second click on the legend is a second tick, not a return to the whole stock.
    if (mouse.button() == Qt::LeftButton && !legendClick(mouse.position().toPoint()))
        resetView();
    return true;
}

bool ChartView::scrollByWheel(const QWheelEvent &wheel)
{
    // The horizontal wheel is used when the vertical one reports nothing.
    const int delta = wheel.angleDelta().y() != 0 ? wheel.angleDelta().y() : wheel.angleDelta().x();
    // Inverted: turned away from the user, the view moves on to later steps.
    d->viewport->scrollSteps(WheelStepFraction * delta / 120.0);
    changed();
    return true;
}

} // namespace velmorant
