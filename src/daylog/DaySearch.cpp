#include "daylog/DaySearch.h"

#include "daylog/DayLineMatcher.h"
#include "daylog/DayLineSearcher.h"
#include "daylog/DaySearchPlan.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace velmorant {

namespace {

// The size of the pieces the workers take in turn: small enough that results come soon and
// the workers share the day evenly, large enough that a piece's work outweighs its handing over.
// Checking every line costs a hundred times more than going through the bytes.
constexpr std::size_t PieceUnits = 1024 * 1024;
constexpr std::size_t CheckedPieceUnits = 64 * 1024;

} // namespace

struct DaySearch::Range
{
    DayLogText day;
    DaySearchPlan plan;
    qsizetype next = 0; // the first line not taken yet
    qsizetype to = 0;
};

// What the workers of one search share.
struct DaySearch::Run
{
    DaySearch *owner = nullptr;
    quint64 generation = 0;
    DaySearchQuery query;
    std::atomic<bool> cancelled{false};
    std::atomic<qsizetype> linesSearched{0};

    std::mutex mutex;
    std::deque<std::shared_ptr<Range>> ranges; // with lines not taken yet
    qint64 rangesAdded = 0;
    quint64 piecesTaken = 0;
    quint64 piecesDelivered = 0;
    std::map<quint64, std::vector<qsizetype>> searched; // pieces waiting for those before them
    int workers = 0;
};

DaySearch::DaySearch(QObject *parent) : QObject(parent)
{
    m_workers = std::max(1, QThread::idealThreadCount());
    m_pool.setMaxThreadCount(m_workers);
}

DaySearch::~DaySearch()
{
    cancel();
}

bool DaySearch::start(const DayLogText &day, const DaySearchQuery &query, qsizetype from,
                      qsizetype to)
{
    cancel();
    m_query = query;
    m_errorText = DayLineMatcher(query).errorText();
    if (!m_errorText.isEmpty())
        return false;
    m_run = std::make_shared<Run>();
    m_run->owner = this;
    m_run->generation = m_generation;
    m_run->query = query;
    m_rangesAsked = 0;
    m_running = true;
    addRange(day, from, to);
    if (m_rangesAsked == 0) // nothing to search: done at once, as a search would tell it
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] { deliver(generation, {}, 0); },
            Qt::QueuedConnection);
    return true;
}

void DaySearch::searchMore(const DayLogText &day, qsizetype from, qsizetype to)
{
    if (!m_run || m_run->cancelled.load())
        return;
    m_running = m_running || from < to;
    addRange(day, from, to);
}

void DaySearch::addRange(const DayLogText &day, qsizetype from, qsizetype to)
{
    from = std::max<qsizetype>(0, from);
    to = std::min(to, day.lineCount());
    if (from >= to)
        return;
    auto range = std::make_shared<Range>();
    range->day = day;
    range->plan = PlanDaySearch(m_query, day);
    range->next = from;
    range->to = to;
    ++m_rangesAsked;
    const std::lock_guard lock(m_run->mutex);
    m_run->ranges.push_back(std::move(range));
    ++m_run->rangesAdded;
    while (m_run->workers < m_workers) {
        ++m_run->workers;
        m_pool.start([run = m_run] { work(run); });
    }
}

void DaySearch::cancel()
{
    if (m_run)
        m_run->cancelled.store(true);
    m_pool.waitForDone();
    ++m_generation; // what is still on its way is dropped when it arrives
    m_running = false;
}

qsizetype DaySearch::linesSearched() const
{
    return m_run ? m_run->linesSearched.load() : 0;
}

void DaySearch::work(const std::shared_ptr<Run> &run)
{
    DayLineSearcher searcher(run->query);
    std::vector<qsizetype> lines;
    std::unique_lock lock(run->mutex);
    while (!run->cancelled.load() && !run->ranges.empty()) {
        // Take the next piece of the first range with lines left.
        const std::shared_ptr<Range> range = run->ranges.front();
        const DayLogText &day = range->day;
        const qsizetype from = range->next;
        const std::size_t reach =
            day.lineStart(from) +
            (range->plan.kind == DaySearchPlan::Kind::EveryLine ? CheckedPieceUnits : PieceUnits);
        const qsizetype to =
            reach >= day.lineStart(range->to) ? range->to : std::max(from + 1, day.lineAt(reach));
        range->next = to;
        if (to == range->to)
            run->ranges.pop_front();
        const quint64 piece = run->piecesTaken++;
        lock.unlock();

        lines.clear();
        const bool whole = searcher.search(day, range->plan, from, to, run->cancelled, lines);
        lock.lock();
        if (!whole)
            break;
        run->linesSearched.fetch_add(to - from);
        run->searched.emplace(piece, std::move(lines));

        // Hand over the pieces that follow those delivered, in one batch. Posting under the lock
        // keeps the batches of all workers in order.
        QList<qsizetype> batch;
        for (auto next = run->searched.begin();
             next != run->searched.end() && next->first == run->piecesDelivered;
             next = run->searched.erase(next), ++run->piecesDelivered)
            batch.append(QList<qsizetype>(next->second.begin(), next->second.end()));
        const bool all = run->ranges.empty() && run->piecesDelivered == run->piecesTaken;
        if (!batch.isEmpty() || all) {
            DaySearch *const owner = run->owner;
            QMetaObject::invokeMethod(
                owner,
                [owner, generation = run->generation, batch = std::move(batch),
                 done = all ? run->rangesAdded : -1] { owner->deliver(generation, batch, done); },
                Qt::QueuedConnection);
        }
    }
    --run->workers;
}

void DaySearch::deliver(quint64 generation, const QList<qsizetype> &lines, qint64 rangesDone)
{
    if (generation != m_generation)
        return;
    if (!lines.isEmpty())
        emit found(lines);
    if (rangesDone == m_rangesAsked) {
        m_running = false;
        emit finished();
    }
}

} // namespace velmorant
