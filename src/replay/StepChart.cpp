/*
 * Relabels the last point, keeping text only for Series13's candle and Series14's mark; other
 * series discard it.
 */
#include "replay/StepChart.h"

namespace velmorant {

void StepChart::setPointLabel(Series series, qsizetype index, const QString &label)
{
    const qsizetype count = pointCount(series);
    // Without the zero check, index -1 would pass on an empty series.
    if (index != count - 1 || count == 0)
        throw std::out_of_range("only the last point's label is kept");
    if (series == Series::Series13)
        CopyCharactersInPlace(m_candleLabel, label);
    else if (series == Series::Series14)
        CopyCharactersInPlace(m_mark, label);
}

} // namespace velmorant
