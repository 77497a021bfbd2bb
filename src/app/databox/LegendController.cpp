/*
 * Keeps the chart's legend visibility and the set of unticked series in the state file. The
 * constructor reads the stored names and hides those series before connecting to
 * seriesShownChanged, so restoring writes nothing back; after that, each change rewrites the whole
 * list.
 */
#include "app/databox/LegendController.h"

#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "chart/ChartView.h"
#include "replay/SeriesLayout.h"

#include <QAction>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmorant {

const QString LegendController::MenuText = u"범례"_s;

namespace {

// The unticked series by their names ("Series9 Series30"), beside the legend's open state.
constexpr const char *HiddenKey = "hidden";

QString nameOf(Series series)
{
    // Names come from the enum's number, series 9 giving Series9, so stored names follow those
    // numbers.
    return u"Series"_s + QString::number(static_cast<int>(series));
}

} // namespace

LegendController::LegendController(ChartView &chart, StateFile &state, WindowActions &actions,
                                   ChartMenu &menu)
    : QObject(&chart), m_chart(chart), m_memory(state, u"legend"_s)
{
    const QStringList hidden =
        state.textValue(m_memory.key(HiddenKey), QString()).split(u' ', Qt::SkipEmptyParts);
    for (const SeriesSpec &spec : SeriesLayout) {
        // Stored names matching no series in the table are ignored.
        if (hidden.contains(nameOf(spec.series)))
            m_chart.setSeriesShown(spec.series, false);
    }
    m_chart.setLegendVisible(m_memory.wasOpen());
    connect(&m_chart, &ChartView::seriesShownChanged, this, &LegendController::rememberHidden);
    menu.add(actions.add(MenuText, QList<QKeySequence>(), [this] { toggle(); }),
             [this] { return m_chart.legendVisible(); });
}

void LegendController::setShown(bool shown)
{
    m_chart.setLegendVisible(shown);
    m_memory.rememberOpen(shown);
}

void LegendController::toggle()
{
    setShown(!m_chart.legendVisible());
}

void LegendController::rememberHidden()
{
    QStringList hidden;
    for (const SeriesSpec &spec : SeriesLayout) {
        if (!m_chart.seriesShown(spec.series))
            hidden.append(nameOf(spec.series));
    }
    // With every series shown, an empty text is written.
    m_memory.state().setValue(m_memory.key(HiddenKey), hidden.join(u' '));
}

} // namespace velmorant
