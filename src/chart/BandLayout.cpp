#include "chart/BandLayout.h"

#include "chart/AxisLabels.h"
#include "chart/ChartStyle.h"

#include <cmath>
#include <qcustomplot.h>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// Whole steps only (1, 2, 5 times a power of ten), labelled with the step's text, or
// with plain numbers where the steps have no texts.
class StepTicker final : public QCPAxisTicker
{
public:
    explicit StepTicker(std::function<std::optional<QString>(qsizetype)> label = {})
        : m_label(std::move(label))
    {
    }

protected:
    double getTickStep(const QCPRange &range) override
    {
        const double step = QCPAxisTicker::getTickStep(range);
        if (!(step > 1))
            return 1;
        const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
        const double mantissa = step / magnitude;
        const double nice = mantissa <= 1 ? 1 : mantissa <= 2 ? 2 : mantissa <= 5 ? 5 : 10;
        return nice * magnitude;
    }

    int getSubTickCount(double tickStep) override
    {
        // Minor ticks on whole steps only.
        const double count = tickStep >= 10 ? 4 : tickStep - 1;
        return static_cast<int>(qBound(0.0, count, 4.0));
    }

    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar,
                         int precision) override
    {
        if (m_label) {
            const std::optional<QString> text = m_label(static_cast<qsizetype>(std::round(tick)));
            if (text)
                return std::round(tick) == tick ? *text : QString();
        }
        return QCPAxisTicker::getTickLabel(tick, locale, formatChar, precision);
    }

private:
    std::function<std::optional<QString>(qsizetype)> m_label;
};

// Labels no closer than a given increment.
class MinimumStepTicker final : public QCPAxisTicker
{
public:
    explicit MinimumStepTicker(double minimum) : m_minimum(minimum) {}

protected:
    double getTickStep(const QCPRange &range) override
    {
        return qMax(m_minimum, QCPAxisTicker::getTickStep(range));
    }

private:
    double m_minimum;
};

// The level axis: a label at every whole level, two minor ticks between.
class LevelTicker final : public QCPAxisTickerFixed
{
public:
    LevelTicker()
    {
        setTickStep(LevelAxisStep);
        setScaleStrategy(ssNone);
    }

protected:
    int getSubTickCount(double) override { return 2; }
};

// An axis whose tick labels and title the chart places itself (AxisLabels): QCustomPlot
// makes its ticks and label texts and draws only its line and ticks.
class ChartAxis final : public QCPAxis
{
public:
    using QCPAxis::QCPAxis;

protected:
    void draw(QCPPainter *painter) override
    {
        const bool tickLabels = mTickLabels;
        const QString label = mLabel;
        mTickLabels = false;
        mLabel.clear();
        QCPAxis::draw(painter);
        mTickLabels = tickLabels;
        mLabel = label;
    }
};

// Places the areas: the plot area is what the axis labels leave of the layout's rect;
// each band takes its share of the plot height exactly and the steps' share of its
// width, the left axis' area its share of the height across the whole width. The grid
// only holds the areas; they are placed here, the left axis' area over the price band.
class BandStack final : public QCPLayoutGrid
{
public:
    explicit BandStack(const BandAxes &axes) : m_axes(axes) {}

    void updateLayout() override
    {
        const QRect area = rect().marginsRemoved(AxisLabelRoom(m_axes));
        const int width = qMax(0, area.width());
        const int height = qMax(0, area.height());
        const auto x = [&](int percent) { return area.left() + qRound(width * percent / 100.0); };
        const auto y = [&](int percent) { return area.top() + qRound(height * percent / 100.0); };

        place(m_axes.leftRect, QRect(area.left(), y(0), width, y(LeftAxisEndPercent) - y(0)));
        for (const BandLayout &band : Bands) {
            const int left = x(StepAxisStartPercent);
            place(m_axes.rect(band.band),
                  QRect(left, y(band.topPercent), x(StepAxisEndPercent) - left,
                        y(band.bottomPercent) - y(band.topPercent)));
            // The value axes stand at the plot's right edge, beyond the steps.
            m_axes.value(band.band)->setOffset(x(100) - x(StepAxisEndPercent));
        }
        // The top axis stays at the top of the plot, above the price band.
        m_axes.top->setOffset(y(Bands.front().topPercent) - y(0));
    }

private:
    static void place(QCPAxisRect *rect, const QRect &area)
    {
        rect->setMargins(QMargins());
        rect->setOuterRect(area);
    }

    BandAxes m_axes;
};

QCPAxis *addAxis(QCPAxisRect *rect, QCPAxis::AxisType type)
{
    QCPAxis *axis = rect->addAxis(type, new ChartAxis(rect, type));
    chartstyle::styleSharedAxis(*axis);
    return axis;
}

QCPAxisRect *newArea(QCustomPlot &plot)
{
    auto *area = new QCPAxisRect(&plot, false);
    area->setLayer(u"background"_s);  // under the grid and everything else
    area->setBackground(Qt::NoBrush); // the back wall spans all bands
    area->setMinimumSize(0, 0);
    area->setAutoMargins(QCP::msNone);
    return area;
}

// The bands' areas with their step and value axes, and the left axis' area, stacked into
// the plot's layout.
BandAxes addAreas(QCustomPlot &plot)
{
    BandAxes axes;
    for (const BandLayout &band : Bands) {
        QCPAxisRect *area = newArea(plot);
        const auto index = static_cast<std::size_t>(band.band);
        axes.rects[index] = area;
        axes.steps[index] = addAxis(area, QCPAxis::atBottom);
        axes.values[index] = addAxis(area, QCPAxis::atRight);
    }
    axes.top = addAxis(axes.rect(Band::Price), QCPAxis::atTop);
    axes.checkLineTop = addAxis(axes.rect(Band::CheckLine), QCPAxis::atTop);
    axes.leftRect = newArea(plot);
    axes.left = addAxis(axes.leftRect, QCPAxis::atLeft);

    auto *stack = new BandStack(axes);
    stack->setRowSpacing(0);
    plot.plotLayout()->addElement(0, 0, stack);
    for (std::size_t row = 0; row < Bands.size(); ++row)
        stack->addElement(static_cast<int>(row), 0, axes.rect(Bands[row].band));
    stack->addElement(static_cast<int>(Bands.size()), 0, axes.leftRect);
    return axes;
}

// One step axis drawn at the bottom, one top axis drawn at the top; the others hidden.
void setUpStepAxes(const BandAxes &axes, std::function<std::optional<QString>(qsizetype)> stepLabel)
{
    axes.step(Band::Price)->setVisible(false);
    axes.step(Band::CheckLine)->setVisible(false);
    axes.checkLineTop->setVisible(false);
    axes.bottom()->setTicker(QSharedPointer<QCPAxisTicker>(new StepTicker(std::move(stepLabel))));
    axes.top->setTicker(QSharedPointer<QCPAxisTicker>(new StepTicker()));
}

// The left axis: no series, no labels; its steps set the grid band.
void setUpLeftAxis(const BandAxes &axes)
{
    axes.left->setTickLabels(false);
    axes.left->setRange(0, 1);
}

// The value axes, on the right.
void setUpValueAxes(const BandAxes &axes)
{
    axes.value(Band::Price)->setBasePen(Qt::NoPen);

    QCPAxis *checkAxis = axes.value(Band::CheckLine);
    checkAxis->setLabel(u"Check Line"_s);
    checkAxis->setTicker(QSharedPointer<QCPAxisTicker>(new MinimumStepTicker(0.1)));

    QCPAxis *levelAxis = axes.value(Band::Levels);
    levelAxis->setTicker(QSharedPointer<QCPAxisTicker>(new LevelTicker()));
    levelAxis->setRange(LevelAxisMinimum, LevelAxisMaximum);
    levelAxis->setTickPen(QPen(chartstyle::LevelGrid, 1));
    levelAxis->setTickLength(5, 0);
    levelAxis->setSubTickLength(2, 0);
    levelAxis->setTickLabelFont(chartstyle::verdana(chartstyle::AxisLabelPixels));
}

// The step axes move together; the top axis shows Series14's scale.
void linkStepAxes(QCustomPlot &plot, const BandAxes &axes)
{
    for (QCPAxis *source : axes.steps) {
        QObject::connect(source, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), &plot,
                         [steps = axes.steps](const QCPRange &range) {
                             for (QCPAxis *target : steps)
                                 target->setRange(range);
                         });
    }
    QObject::connect(axes.checkLineTop, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), &plot,
                     [top = axes.top](const QCPRange &range) { top->setRange(range); });
}

} // namespace

BandAxes BuildBandLayout(QCustomPlot &plot,
                         std::function<std::optional<QString>(qsizetype)> stepLabel)
{
    plot.plotLayout()->clear(); // the default axis rect, and the legend inside it
    plot.plotLayout()->setAutoMargins(QCP::msNone);
    const BandAxes axes = addAreas(plot);
    setUpStepAxes(axes, std::move(stepLabel));
    setUpLeftAxis(axes);
    setUpValueAxes(axes);
    linkStepAxes(plot, axes);
    return axes;
}

QRect PlotArea(const BandAxes &axes)
{
    // The left axis' area spans the plot's width from its top; the level band ends it.
    const QRect left = axes.leftRect->rect();
    const QRect levels = axes.rect(Band::Levels)->rect();
    return QRect(left.topLeft(), QPoint(left.right(), levels.bottom()));
}

QPen GridPen(Band band)
{
    if (band == Band::Levels)
        return QPen(chartstyle::LevelGrid, 1, Qt::DotLine);
    return QPen(chartstyle::Grid, 1, Qt::DotLine);
}

void FitStepTickCount(const BandAxes &axes, int plotWidth)
{
    // A time label is about eight characters wide.
    const int width = plotWidth;
    axes.bottom()->ticker()->setTickCount(qBound(2, width / 110, 20));
    axes.top->ticker()->setTickCount(qBound(2, width / 80, 20));
}

} // namespace velmorant
