#include "replay/LinesAhead.h"

#include <algorithm>
#include <stdexcept>

namespace velmorant {

namespace {

// A batch holds this many lines at most, and room for about as many units as they take
// in a typical log; a batch big enough to make handing it over rare, small enough that
// the batches in existence stay in the caches.
constexpr std::size_t BatchLines = 512;
constexpr std::size_t BatchUnits = 256 * 1024;
// How far ahead a line is loaded, and its place in the log's table of lines found,
// while the current one is decoded: a stock's lines lie far apart, and a few lines ahead
// leave the loads of a line still waiting when its turn comes.
constexpr std::size_t LoadAhead = 16;
constexpr std::size_t PlaceAhead = 32;

} // namespace

struct LinesAhead::Batch
{
    std::unique_ptr<char16_t[]> units = std::make_unique_for_overwrite<char16_t[]>(BatchUnits);
    std::size_t capacity = BatchUnits;
    std::size_t used = 0;
    std::vector<Line> lines;

    Batch() { lines.reserve(BatchLines); }

    bool full() const { return lines.size() == BatchLines; }
    void clear()
    {
        used = 0;
        lines.clear();
    }
};

LinesAhead::LinesAhead(const LogLinesView &lines, const StockGrouping &grouping,
                       const NumberFormat &format)
    : m_lines(lines), m_format(format)
{
    std::size_t total = 0;
    for (const StockLines &stock : grouping.stocks)
        total += stock.lines.size();
    m_order.reserve(total);
    for (const qsizetype column : grouping.array_hoga_no) {
        const StockLines &stock = grouping.stocks[static_cast<std::size_t>(column)];
        m_order.insert(m_order.end(), stock.lines.begin(), stock.lines.end());
    }
    // A handful of lines are read faster than a thread is started.
    if (m_lines.decodesConcurrently() && m_order.size() > BatchLines)
        m_thread = std::thread([this] { run(); });
}

LinesAhead::~LinesAhead()
{
    if (!m_thread.joinable())
        return;
    m_batches.stop();
    m_thread.join();
}

const LinesAhead::Line &LinesAhead::next()
{
    if (m_asked >= m_order.size())
        throw std::out_of_range("no line left to replay");
    ++m_asked;
    if (!m_thread.joinable())
        return nextAsked();
    if (m_current && m_cursor < m_current->lines.size())
        return m_current->lines[m_cursor++];
    return nextFromBatches();
}

const LinesAhead::Line &LinesAhead::nextAsked()
{
    const std::size_t at = m_asked - 1;
    if (at + 2 < m_order.size())
        m_lines.prefetchPlace(m_order[at + 2]);
    if (at + 1 < m_order.size())
        m_lines.prefetch(m_order[at + 1]);
    const qsizetype index = m_order[at];
    return m_askedLine.emplace(Line{index, ScannedLine(m_lines.line(index))});
}

const LinesAhead::Line &LinesAhead::nextFromBatches()
{
    if (m_current) {
        m_current->clear();
        m_batches.giveBack(std::move(m_current));
    }
    m_current = m_batches.takeFull();
    if (!m_current)
        throw std::out_of_range("no line is read after a line that failed");
    m_cursor = 1;
    return m_current->lines.front();
}

void LinesAhead::run()
{
    try {
        readAhead();
    } catch (...) {
        m_batches.fail(std::current_exception());
    }
}

void LinesAhead::readAhead()
{
    std::unique_ptr<Batch> batch = m_batches.takeFree();
    bool readFields = false; // the replay waits for the first batch
    const std::size_t count = m_order.size();
    for (std::size_t at = 0; at < count && batch; ++at) {
        if (at + PlaceAhead < count)
            m_lines.prefetchPlace(m_order[at + PlaceAhead]);
        if (at + LoadAhead < count)
            m_lines.prefetch(m_order[at + LoadAhead]);
        const qsizetype index = m_order[at];
        try {
            const std::size_t room = m_lines.lineRoom(index);
            if (batch->full() || batch->capacity - batch->used < room) {
                if (!batch->lines.empty()) {
                    // The fields that depend on the line alone are read here only while
                    // the replay has lines to go on with: the work goes to whichever side
                    // has time.
                    readFields = m_batches.handOver(std::move(batch)) >= 2;
                    batch = m_batches.takeFree();
                    if (!batch)
                        return; // stopping
                }
                // A line longer than a batch holds gets a batch of its own size.
                if (batch->capacity < room) {
                    batch->units = std::make_unique_for_overwrite<char16_t[]>(room);
                    batch->capacity = room;
                }
            }
            char16_t *const begin = batch->units.get() + batch->used;
            char16_t *const end = m_lines.decodeLineInto(index, begin);
            Line &line = batch->lines.emplace_back(
                Line{index, ScannedLine(QStringView(begin, end - begin))});
            if (readFields)
                line.scanned.readFieldsAhead(m_format);
            batch->used += static_cast<std::size_t>(end - begin);
        } catch (...) {
            // The line's failure goes to the replay in the line's turn, after the lines
            // before it; nothing after it is read.
            if (!batch)
                batch = m_batches.takeFree();
            if (!batch)
                return; // stopping
            batch->lines.push_back(Line{index, ScannedLine::failed(std::current_exception())});
            m_batches.handOver(std::move(batch));
            m_batches.close();
            return;
        }
    }
    if (batch && !batch->lines.empty())
        m_batches.handOver(std::move(batch));
    m_batches.close();
}

} // namespace velmorant
