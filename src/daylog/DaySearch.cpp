#include "daylog/DaySearch.h"

#include "daylog/CaseVariants.h"
#include "daylog/DayLineMatcher.h"
#include "daylog/DayLineSearcher.h"
#include "daylog/DaySearchPlan.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace velmorant {

namespace {

// The size of the pieces the workers take in turn: small enough that results come soon and
// the workers share the day evenly, large enough that a piece's work outweighs its handing over.
// Checking every line costs a hundred times more than going through the bytes.
constexpr std::size_t PieceUnits = 1024 * 1024;
constexpr std::size_t CheckedPieceUnits = 64 * 1024;

} // namespace

// Matching lines for the owner, and whether every range asked for so far is done with them
// (how many ranges, or -1).
struct DaySearch::Batch
{
    QList<qsizetype> lines;
    qint64 rangesDone = -1;
};

struct DaySearch::Range
{
    DayLogText day;
    DaySearchPlan plan;
    qsizetype next = 0; // the first line not taken yet
    qsizetype to = 0;
};

// What the workers of one search share with its owner. Everything that crosses between the
// threads does so under `mutex` (or is atomic): the calls posted to the owner carry no data.
struct DaySearch::Run
{
    DaySearch *owner = nullptr;
    DaySearchQuery query;
    std::atomic<bool> cancelled{false};
    std::atomic<qsizetype> linesSearched{0};

    std::mutex mutex;
    std::deque<std::shared_ptr<Range>> ranges; // with lines not taken yet
    qint64 rangesAdded = 0;
    quint64 piecesTaken = 0;
    quint64 piecesDelivered = 0;
    std::map<quint64, std::vector<qsizetype>> searched; // pieces waiting for those before them
    // Batches for the owner to take, in order; a call to take them is on its way while any wait.
    std::vector<Batch> ready;

    // Whether a worker has something to do (under `mutex`).
    bool hasWork() const { return !cancelled.load() && !ranges.empty(); }

    // Queues a batch for the owner (under `mutex`).
    void hand(Batch batch)
    {
        const bool wake = ready.empty();
        ready.push_back(std::move(batch));
        if (wake)
            QMetaObject::invokeMethod(owner, "takeReady", Qt::QueuedConnection);
    }

    // Searches pieces until none is left or the search is cancelled.
    void work()
    {
        std::optional<DayLineSearcher> searcher;
        std::vector<qsizetype> lines;
        std::unique_lock lock(mutex);
        while (hasWork()) {
            // The next piece of the first range with lines left.
            const std::shared_ptr<Range> range = ranges.front();
            const DayLogText &day = range->day;
            const qsizetype from = range->next;
            const std::size_t reach =
                day.lineStart(from) + (range->plan.kind == DaySearchPlan::Kind::EveryLine
                                           ? CheckedPieceUnits
                                           : PieceUnits);
            const qsizetype to = reach >= day.lineStart(range->to)
                                     ? range->to
                                     : std::max(from + 1, day.lineAt(reach));
            range->next = to;
            if (to == range->to)
                ranges.pop_front();
            const quint64 piece = piecesTaken++;
            lock.unlock();

            if (!searcher)
                searcher.emplace(query);
            lines.clear();
            const bool whole = searcher->search(day, range->plan, from, to, cancelled, lines);
            lock.lock();
            if (!whole)
                return;
            linesSearched.fetch_add(to - from);
            searched.emplace(piece, std::move(lines));

            // Hand over the pieces that follow those delivered, in one batch.
            QList<qsizetype> batch;
            for (auto next = searched.begin();
                 next != searched.end() && next->first == piecesDelivered;
                 next = searched.erase(next), ++piecesDelivered)
                batch.append(QList<qsizetype>(next->second.begin(), next->second.end()));
            const bool all = ranges.empty() && piecesDelivered == piecesTaken;
            if (!batch.isEmpty() || all)
                hand({std::move(batch), all ? rangesAdded : -1});
        }
    }
};

// The worker threads of one DaySearch, started and ended with it: they wait for a search with
// pieces left and work on it.
class DaySearch::Workers
{
public:
    Workers()
    {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < count; ++i)
            m_threads.emplace_back([this] { loop(); });
    }

    ~Workers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_wake.notify_all();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    // The search to work on from now on.
    void work(std::shared_ptr<Run> run)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_run = std::move(run);
        }
        m_wake.notify_all();
    }

    // The search has more pieces (its ranges grew).
    void wake()
    {
        // Taking the lock orders this with a worker that is about to wait.
        {
            const std::lock_guard lock(m_mutex);
        }
        m_wake.notify_all();
    }

    // Waits until no worker works on the search any more (it is cancelled).
    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_busy == 0; });
        m_run.reset();
    }

private:
    void loop()
    {
        // The letters' case variants take a moment to gather, once: done here, before a search
        // that ignores case asks for them on the owner's thread.
        CaseVariants(U'a');
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_closing || (m_run && runHasWork()); });
            if (m_closing)
                return;
            const std::shared_ptr<Run> run = m_run;
            ++m_busy;
            lock.unlock();
            run->work();
            lock.lock();
            if (--m_busy == 0)
                m_idle.notify_all();
        }
    }

    bool runHasWork() const
    {
        const std::lock_guard lock(m_run->mutex);
        return m_run->hasWork();
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::shared_ptr<Run> m_run;
    int m_busy = 0;
    bool m_closing = false;
    std::vector<std::thread> m_threads;
};

DaySearch::DaySearch(QObject *parent) : QObject(parent), m_workers(std::make_unique<Workers>()) {}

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
    if (!m_errorText.isEmpty()) {
        m_run.reset();
        return false;
    }
    m_run = std::make_shared<Run>();
    m_run->owner = this;
    m_run->query = query;
    m_rangesAsked = 0;
    m_running = true;
    m_workers->work(m_run);
    addRange(day, from, to);
    if (m_rangesAsked == 0) { // nothing to search: done at once, told as a search tells it
        const std::lock_guard lock(m_run->mutex);
        m_run->hand({{}, 0});
    }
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
    {
        const std::lock_guard lock(m_run->mutex);
        m_run->ranges.push_back(std::move(range));
        ++m_run->rangesAdded;
    }
    m_workers->wake();
}

void DaySearch::cancel()
{
    if (m_run) {
        m_run->cancelled.store(true);
        m_workers->waitUntilIdle();
        // Nothing of it is searched any more: the day's text goes with whoever else holds it.
        const std::lock_guard lock(m_run->mutex);
        m_run->ranges.clear();
    }
    m_running = false;
}

qsizetype DaySearch::linesSearched() const
{
    return m_run ? m_run->linesSearched.load() : 0;
}

void DaySearch::takeReady()
{
    // A call posted for a search that is cancelled (or was, before this one started) finds
    // nothing of it: batches are taken from the search running now only.
    const std::shared_ptr<Run> run = m_run;
    if (!run || run->cancelled.load())
        return;
    std::vector<Batch> ready;
    {
        const std::lock_guard lock(run->mutex);
        ready.swap(run->ready);
    }
    // A receiver may cancel the search or start another meanwhile: then this one is over.
    const auto current = [&] { return m_run == run && !run->cancelled.load(); };
    for (const Batch &batch : ready) {
        if (current() && !batch.lines.isEmpty())
            emit found(batch.lines);
        if (current() && batch.rangesDone == m_rangesAsked) {
            m_running = false;
            emit finished();
        }
    }
}

} // namespace velmorant
