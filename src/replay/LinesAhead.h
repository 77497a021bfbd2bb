#pragma once

#include "logrecords/LabelScan.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/RankAndSymbolFields.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <QStringView>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmorant {

// The lines of a replay in the order the replay reads them (stock after stock in replay
// order, each stock's lines in file order), each with the labels one scan of it found.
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
        QStringView text;    // valid until the next call of next()
        LabelPositions labels;
        // Read ahead too when the thread has time to spare, as they depend on the line
        // alone; else left for the replay to read in the line's turn.
        bool rankAndSymbolsRead = false;
        RankAndSymbolFields rankAndSymbols;
    };

    // The next line in replay order, valid until the next call. Throws std::out_of_range
    // past the last line, and rethrows what stopped the thread from reading ahead
    // (std::bad_alloc), if anything.
    const Line &next();

private:
    struct Batch;

    const Line &nextAsked();
    const Line &nextFromBatches();
    void run();
    std::unique_ptr<Batch> takeFreeBatch();
    // Returns how many batches wait for the replay now.
    std::size_t handOver(std::unique_ptr<Batch> batch);

    const LogLinesView m_lines; // a copy: it is a handful of pointers
    const NumberFormat m_format;
    std::vector<qsizetype> m_order;  // every line the replay reads, in its order
    std::size_t m_asked = 0;         // lines given out by next()
    std::optional<Line> m_askedLine; // the line read when asked for, without the thread

    std::unique_ptr<Batch> m_current; // the batch next() gives lines from
    std::size_t m_cursor = 0;         // its next line
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full;  // read ahead, in order
    std::vector<std::unique_ptr<Batch>> m_free; // given back, for reuse
    std::size_t m_made = 0;                     // batches in existence
    bool m_stopping = false;
    std::exception_ptr m_failure;
    std::thread m_thread; // last: started once everything it uses is there
};

} // namespace velmorant
