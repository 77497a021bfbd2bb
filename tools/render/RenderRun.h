#pragma once

#include "replay/HeadlessRun.h"
#include "replay/LogLinesView.h"

#include <QSize>
#include <QString>

namespace velmorant {

struct RenderSettings
{
    HeadlessSettings replay; // window, codes, stock limit, title name, number format
    QSize size{1600, 900};
    QString outDir;
};

struct RenderResult
{
    HeadlessResult replay; // how the replay ended
    QString writeFailure;  // the picture that could not be written (the run stops there)
    qsizetype written = 0; // pictures written
};

// Groups, orders and replays the lines onto the real chart, headless, and writes one
// PNG per stock (StockPictureName) as the chart stands after the stock's last line,
// before it is cleared.
RenderResult RunRender(const LogLinesView &lines, const RenderSettings &settings);

} // namespace velmorant
