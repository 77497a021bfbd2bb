#pragma once

#include "logrecords/NumberFormat.h"
#include "logrecords/ScannedLine.h"
#include "replay/BatchQueue.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QStringView>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace velmorant {

// The lines of a replay in the order the replay reads them (stock after stock in replay
// order, each stock's lines in file order), each scanned for its labels.
//
// A stock's lines lie scattered over the log, so reading one means waiting for memory
// before decoding and scanning it. Where the log can decode lines from another thread,
// a thread of this class's own does all of that ahead of the replay, a batch of lines at
// a time, on the second core; the replay itself stays on its thread and in its order.
// Otherwise each line is read when it is asked for, with the next ones announced to the
// log. Lines read ahead and never asked for (a replay stopped early) cost nothing else.
class LinesAhead
{
public:
    LinesAhead(const LogLinesView &lines, const StockGrouping &grouping,
               const NumberFormat &format);
    // Stops the thread, wherever it is.
    ~LinesAhead();
    LinesAhead(const LinesAhead &) = delete;
    LinesAhead &operator=(const LinesAhead &) = delete;

    struct Line
    {
        qsizetype index = 0; // 0-based, into the log
        // Its text (valid until the next call of next()) and labels, with the fields that
        // depend on the line alone read too when the thread had time to spare. A line the thread
        // could not decode raises its failure when it is read, after the lines before it.
        ScannedLine scanned;
    };

    // The next line in replay order, valid until the next call. Throws std::out_of_range
    // past the last line or past a line that failed, and rethrows what stopped the thread
    // from reading ahead otherwise (std::bad_alloc), if anything.
    const Line &next();

private:
    struct Batch;

    const Line &nextAsked();
    const Line &nextFromBatches();
    void run();
    void readAhead();

    const LogLinesView m_lines; // a copy: it is a handful of pointers
    const NumberFormat m_format;
    std::vector<qsizetype> m_order;  // every line the replay reads, in its order
    std::size_t m_asked = 0;         // lines given out by next()
    std::optional<Line> m_askedLine; // the line read when asked for, without the thread

    std::unique_ptr<Batch> m_current; // the batch next() gives lines from
    std::size_t m_cursor = 0;         // its next line
    BatchQueue<Batch> m_batches;
    std::thread m_thread; // last: started once everything it uses is there
};

} // namespace velmorant
