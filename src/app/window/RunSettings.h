// The run settings of the window, as a chart run reads them: the controls of the bottom bar
// and the file list's selection, in one small value the form fills from its controls.
#pragma once

#include "daylog/DayLogNames.h"
#include "replay/StockGrouping.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace velmorant {

struct RunSettings
{
    TimeWindow window;                      // UTime1 to UTime2, both inclusive
    QString codes;                          // Edit45: the stock filter
    qint32 stockLimit = 0;                  // SpinEdit1: 0 for none
    bool captureAfterStock = false;         // CheckBox98: a picture after each stock
    bool pauseBetweenStocks = false;        // CheckBox1: the pause notice between stocks
    std::optional<DayLogName> selectedName; // FileListBox1's selected day log
};

} // namespace velmorant
