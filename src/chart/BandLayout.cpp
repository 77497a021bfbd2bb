#include "chart/BandLayout.h"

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

// Stacks the bands by the Bands table: the plot height runs from the top axis to the
// bottom axis, and each band's plotting area takes its share of it exactly, whatever
// room the axis labels need.
class BandStack final : public QCPLayoutGrid
{
public:
    explicit BandStack(QCPAxis *top) : m_top(top) {}

    void updateLayout() override
    {
        auto *price = static_cast<QCPAxisRect *>(element(0, 0));
        auto *levels = static_cast<QCPAxisRect *>(element(2, 0));
        const QRect area = rect();
        // The room of the top and the bottom axis, as their margins ask for it.
        const int topRoom = qMax(0, price->margins().top() - m_top->offset());
        const int bottomRoom = levels->margins().bottom();
        const double plotTop = area.top() + topRoom;
        const double plotHeight = qMax(0, area.height() - topRoom - bottomRoom);
        const auto edge = [&](int percent) {
            return qRound(plotTop + plotHeight * percent / 100.0);
        };

        // The price band starts below the top of the plot height; the top axis stays there.
        const int gap = edge(Bands.front().topPercent) - qRound(plotTop);
        m_top->setOffset(gap);

        for (std::size_t row = 0; row < Bands.size(); ++row) {
            auto *band = static_cast<QCPAxisRect *>(element(static_cast<int>(row), 0));
            QMargins margins = band->margins();
            margins.setTop(row == 0 ? topRoom + gap : 0);
            margins.setBottom(row + 1 == Bands.size() ? bottomRoom : 0);
            band->setMargins(margins);
            const int top = row == 0 ? area.top() : edge(Bands[row].topPercent);
            const int bottom = row + 1 == Bands.size() ? area.top() + area.height()
                                                       : edge(Bands[row].bottomPercent);
            band->setOuterRect(QRect(area.left(), top, area.width(), bottom - top));
        }
    }

private:
    QCPAxis *m_top;
};

void hide(QCPAxis *axis)
{
    axis->setVisible(false);
    axis->grid()->setVisible(false);
}

} // namespace

BandAxes BuildBandLayout(QCustomPlot &plot,
                         std::function<std::optional<QString>(qsizetype)> stepLabel)
{
    plot.plotLayout()->clear(); // the default axis rect, and the legend inside it
    plot.plotLayout()->setAutoMargins(QCP::msNone);

    BandAxes axes;
    auto *group = new QCPMarginGroup(&plot);
    std::array<QCPAxisRect *, 3> rects{};
    for (std::size_t row = 0; row < Bands.size(); ++row) {
        auto *band = new QCPAxisRect(&plot, true);
        band->setLayer(u"background"_s);  // under the grid and everything else
        band->setBackground(Qt::NoBrush); // the back wall spans all bands
        band->setMinimumSize(0, 0);
        band->setMarginGroup(QCP::msLeft | QCP::msRight, group);
        QCP::MarginSides automatic = QCP::msLeft | QCP::msRight;
        if (row == 0)
            automatic |= QCP::msTop;
        if (row + 1 == Bands.size())
            automatic |= QCP::msBottom;
        band->setAutoMargins(automatic);
        band->setMargins(QMargins());
        for (QCPAxis *axis : band->axes())
            chartstyle::styleSharedAxis(*axis);
        rects[row] = band;
        const auto index = static_cast<std::size_t>(Bands[row].band);
        axes.rects[index] = band;
        axes.steps[index] = band->axis(QCPAxis::atBottom);
        axes.values[index] = band->axis(QCPAxis::atRight);
    }
    QCPAxisRect *price = axes.rect(Band::Price);
    QCPAxisRect *checkLine = axes.rect(Band::CheckLine);
    QCPAxisRect *levels = axes.rect(Band::Levels);
    axes.top = price->axis(QCPAxis::atTop);
    axes.checkLineTop = checkLine->axis(QCPAxis::atTop);
    axes.left = price->axis(QCPAxis::atLeft);

    auto *stack = new BandStack(axes.top);
    stack->setRowSpacing(0);
    plot.plotLayout()->addElement(0, 0, stack);
    for (std::size_t row = 0; row < rects.size(); ++row)
        stack->addElement(static_cast<int>(row), 0, rects[row]);

    // Horizontal axes: one step axis drawn at the bottom, one top axis drawn at the top.
    hide(axes.step(Band::Price));
    hide(axes.step(Band::CheckLine));
    QCPAxis *bottom = axes.bottom();
    bottom->setVisible(true);
    bottom->grid()->setVisible(false);
    bottom->setTicker(QSharedPointer<QCPAxisTicker>(new StepTicker(std::move(stepLabel))));
    hide(axes.checkLineTop);
    hide(levels->axis(QCPAxis::atTop));
    axes.top->setVisible(true);
    axes.top->grid()->setVisible(false);
    axes.top->setTicker(QSharedPointer<QCPAxisTicker>(new StepTicker()));

    // The left axis: no series, no labels; its steps set the grid band.
    axes.left->setVisible(true);
    axes.left->setTickLabels(false);
    axes.left->grid()->setVisible(false);
    axes.left->setRange(0, 1);
    hide(checkLine->axis(QCPAxis::atLeft));
    hide(levels->axis(QCPAxis::atLeft));

    // The value axes, on the right.
    QCPAxis *priceAxis = axes.value(Band::Price);
    priceAxis->setVisible(true);
    priceAxis->setBasePen(Qt::NoPen);
    priceAxis->grid()->setVisible(true);

    QCPAxis *checkAxis = axes.value(Band::CheckLine);
    checkAxis->setVisible(true);
    checkAxis->grid()->setVisible(true);
    checkAxis->setLabel(u"Check Line"_s);
    checkAxis->setTicker(QSharedPointer<QCPAxisTicker>(new MinimumStepTicker(0.1)));

    QCPAxis *levelAxis = axes.value(Band::Levels);
    levelAxis->setVisible(true);
    levelAxis->setTicker(QSharedPointer<QCPAxisTicker>(new LevelTicker()));
    levelAxis->setRange(LevelAxisMinimum, LevelAxisMaximum);
    levelAxis->grid()->setVisible(true);
    levelAxis->grid()->setPen(QPen(chartstyle::LevelGrid, 1, Qt::DotLine));
    levelAxis->setTickPen(QPen(chartstyle::LevelGrid, 1));
    levelAxis->setTickLength(5, 0);
    levelAxis->setSubTickLength(2, 0);
    levelAxis->setTickLabelFont(chartstyle::verdana(chartstyle::AxisLabelPixels));

    // The step axes move together; the top axis shows Series14's scale.
    for (QCPAxis *source : axes.steps) {
        QObject::connect(source, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), &plot,
                         [steps = axes.steps](const QCPRange &range) {
                             for (QCPAxis *target : steps)
                                 target->setRange(range);
                         });
    }
    QObject::connect(axes.checkLineTop, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), &plot,
                     [top = axes.top](const QCPRange &range) { top->setRange(range); });
    return axes;
}

QRect PlotArea(const BandAxes &axes)
{
    const QRect price = axes.rect(Band::Price)->rect();
    const QRect levels = axes.rect(Band::Levels)->rect();
    return QRect(QPoint(price.left(), price.top() - axes.top->offset()), levels.bottomRight());
}

void FitStepTickCount(const BandAxes &axes, int plotWidth)
{
    // A time label is about eight characters wide.
    const int width = plotWidth;
    axes.bottom()->ticker()->setTickCount(qBound(2, width / 110, 20));
    axes.top->ticker()->setTickCount(qBound(2, width / 80, 20));
}

} // namespace velmorant
