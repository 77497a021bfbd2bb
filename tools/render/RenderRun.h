#pragma once

#include "export/ExportRun.h"
#include "replay/LogLinesView.h"

#include <QSize>
#include <QString>

namespace velmorant {

struct RenderSettings
{
    ExportSettings replay; // window, codes, stock limit, title name, number format
    QSize size{1600, 900};
    QString outDir;
};

struct RenderResult
{
    ExportResult replay;   // how the replay ended
    QString writeFailure;  // the picture that could not be written (the run stops there)
    qsizetype written = 0; // pictures written
};

// The name of the picture of the stock at replay position `order`: the position with
// three digits at least, then the stock code with anything but letters, digits, '-'
// and '_' replaced by '_'.
QString PictureName(qsizetype order, const QString &code);

// Groups, orders and replays the lines onto the real chart, headless, and writes one
// PNG per stock as the chart stands after the stock's last line, before it is cleared.
RenderResult RunRender(const LogLinesView &lines, const RenderSettings &settings);

} // namespace velmorant
