/*
 * Restores and records the legend's visibility and the hidden series in the viewer state. Saved
 * names hide their series at construction, and later changes to the chart's series are written
 * back. The menu tick is read from the chart each time.
 */
#include "app/LegendSwitch.h"

#include "app/ChartMenu.h"
#include "app/ViewerState.h"
#include "chart/ChartView.h"
#include "replay/SeriesLayout.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace velmorant {

const QString LegendSwitch::MenuText = u"범례"_s;

namespace {

const QString ShownKey = u"legend/shown"_s;
// The unticked series by their names ("Series9 Series30").
const QString HiddenKey = u"legend/hidden"_s;

QString nameOf(Series series)
{
    // Named by the enum's number, so renaming an enumerator keeps saved states valid but
    // renumbering does not.
    return u"Series"_s + QString::number(static_cast<int>(series));
}

} // namespace

LegendSwitch::LegendSwitch(ChartView &chart, ViewerState &state, ChartMenu &menu)
    : QObject(&chart), m_chart(chart), m_state(state)
{
    const QStringList hidden =
        m_state.textValue(HiddenKey, QString()).split(u' ', Qt::SkipEmptyParts);
    for (const SeriesSpec &spec : SeriesLayout) {
        if (hidden.contains(nameOf(spec.series)))
            m_chart.setSeriesShown(spec.series, false);
    }
    m_chart.setLegendVisible(m_state.boolValue(ShownKey, false));
    // Connected after the restore, so the restore itself never calls rememberHidden.
    connect(&m_chart, &ChartView::seriesShownChanged, this, &LegendSwitch::rememberHidden);
    menu.addCheckEntry(
        MenuText, QString(), [this] { return m_chart.legendVisible(); }, [this] { toggle(); });
}

void LegendSwitch::setShown(bool shown)
{
    m_chart.setLegendVisible(shown);
    m_state.setValue(ShownKey, shown);
}

void LegendSwitch::toggle()
{
    setShown(!m_chart.legendVisible());
}

void LegendSwitch::rememberHidden()
{
    QStringList hidden;
    for (const SeriesSpec &spec : SeriesLayout) {
        if (!m_chart.seriesShown(spec.series))
            hidden.append(nameOf(spec.series));
    }
    // The whole list is rewritten on each change, and no hidden series stores an empty text.
    m_state.setValue(HiddenKey, hidden.join(u' '));
}

} // namespace velmorant
