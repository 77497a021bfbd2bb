#include "replay/StockGrouping.h"

#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/Tokens.h"
#include "replay/ReplayError.h"
#include "replay/TimeOfDay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>

namespace velmorant {

namespace {

// Characters 2-3, 5-6 and 8-9 (counting from 1) of the first token, joined with
// ":". Characters after the ninth are not looked at.
struct TimeText
{
    std::array<char16_t, 8> units{};
    qsizetype size = 0;

    QStringView view() const { return QStringView(units.data(), size); }
    bool operator==(const TimeText &other) const
    {
        return size == other.size &&
               std::equal(units.begin(), units.begin() + size, other.units.begin());
    }
};

TimeText tokenTimeText(QStringView token)
{
    TimeText joined;
    const auto appendPart = [&](qsizetype from) {
        for (qsizetype k = from; k < from + 2 && k < token.size(); ++k)
            joined.units[static_cast<std::size_t>(joined.size++)] = token[k].unicode();
    };
    appendPart(1);
    joined.units[static_cast<std::size_t>(joined.size++)] = u':';
    appendPart(4);
    joined.units[static_cast<std::size_t>(joined.size++)] = u':';
    appendPart(7);
    return joined;
}

int secondOfDay(QTime time)
{
    return time.msecsSinceStartOfDay() / 1000;
}

// The filter box's entries, worked out again only when its text changes.
class FilterEntries
{
public:
    void update(const QString &text)
    {
        if (m_valid && text.size() == m_text.size() && text == m_text)
            return;
        m_valid = true;
        m_text = text;
        const QStringView trimmed = TrimBlanks(text);
        m_filtering = !trimmed.isEmpty();
        m_entries = trimmed.size() > 5 ? CutTokens(text) : QStringList();
    }
    // An empty (or blank) box takes every code.
    bool filtering() const { return m_filtering; }
    const QStringList &entries() const { return m_entries; }

private:
    bool m_valid = false;
    QString m_text;
    bool m_filtering = false;
    QStringList m_entries;
};

// Stock indices by code, for the grouping store: a table of open addressing over the
// codes' own characters (the titles of the stocks, which stay put), so a kept line costs
// one short hash and, nearly always, one comparison.
class StockIndex
{
public:
    // The index of the stock titled `code`, or -1.
    qsizetype find(QStringView code, const std::vector<StockLines> &stocks) const
    {
        if (m_slots.empty())
            return -1;
        for (std::size_t at = hash(code) & m_mask;; at = (at + 1) & m_mask) {
            const qint32 stock = m_slots[at];
            if (stock < 0)
                return -1;
            if (sameText(stocks[static_cast<std::size_t>(stock)].title, code))
                return stock;
        }
    }

    // Adds the last of `stocks` (whose title no stock before it has).
    void addLast(const std::vector<StockLines> &stocks)
    {
        if (2 * stocks.size() > m_slots.size())
            rebuild(stocks);
        else
            place(stocks, stocks.size() - 1);
    }

private:
    static bool sameText(const QString &title, QStringView code)
    {
        return title.size() == code.size() &&
               std::equal(code.begin(), code.end(), QStringView(title).begin());
    }

    static std::size_t hash(QStringView code)
    {
        std::uint64_t h = 0x9E3779B97F4A7C15u;
        for (const QChar c : code)
            h = (h ^ c.unicode()) * 0x100000001B3u;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    void place(const std::vector<StockLines> &stocks, std::size_t stock)
    {
        std::size_t at = hash(stocks[stock].title) & m_mask;
        while (m_slots[at] >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = static_cast<qint32>(stock);
    }

    // Room for twice as many as the stocks (at least 64), all placed again.
    void rebuild(const std::vector<StockLines> &stocks)
    {
        std::size_t size = 64;
        while (size < 4 * stocks.size())
            size *= 2;
        m_slots.assign(size, -1);
        m_mask = size - 1;
        for (std::size_t stock = 0; stock < stocks.size(); ++stock)
            place(stocks, stock);
    }

    std::vector<qint32> m_slots; // stock indices, -1 for a free slot
    std::size_t m_mask = 0;
};

// The grouping store while the pass runs: stocks by first occurrence, looked up by
// code through an index, so each kept line costs the same however many stocks there are.
class StockStore
{
public:
    // Takes the stocks already there into its index, so a code among them gets their stock.
    explicit StockStore(std::vector<StockLines> &stocks) : m_stocks(stocks)
    {
        if (!m_stocks.empty())
            m_index.addLast(m_stocks);
    }

    // Appends a line to the stock with this code, creating the stock when there is none.
    void searchlog(QStringView jono, qsizetype lineIndex)
    {
        const qsizetype found = m_index.find(jono, m_stocks);
        if (found >= 0) {
            m_stocks[static_cast<std::size_t>(found)].lines.push_back(lineIndex);
            return;
        }
        StockLines stock;
        stock.title = jono.toString();
        stock.lines.push_back(lineIndex);
        m_stocks.push_back(std::move(stock));
        m_index.addLast(m_stocks);
    }

    // Appends the lines of a stock grouped apart (from later lines of the log) to the
    // stock with its code, or adds it as the last stock when there is none.
    void append(StockLines &&stock)
    {
        const qsizetype found = m_index.find(stock.title, m_stocks);
        if (found >= 0) {
            std::vector<qsizetype> &lines = m_stocks[static_cast<std::size_t>(found)].lines;
            lines.insert(lines.end(), stock.lines.begin(), stock.lines.end());
            return;
        }
        m_stocks.push_back(std::move(stock));
        m_index.addLast(m_stocks);
    }

private:
    std::vector<StockLines> &m_stocks;
    StockIndex m_index;
};

} // namespace

qsizetype StockGrouping::rowCount() const
{
    qsizetype longest = 1;
    for (const StockLines &stock : stocks)
        longest = std::max(longest, static_cast<qsizetype>(stock.lines.size()));
    return longest;
}

bool StockGrouping::keptAnyLine() const
{
    return std::any_of(stocks.begin(), stocks.end(),
                       [](const StockLines &stock) { return !stock.lines.empty(); });
}

void OrderStocks(StockGrouping &grouping, const std::function<void()> &pump)
{
    const std::size_t count = grouping.stocks.size();
    grouping.array_hoga_int.resize(count);
    grouping.array_hoga_no.resize(count);
    for (std::size_t c = 0; c < count; ++c) {
        grouping.array_hoga_int[c] = static_cast<qint32>(grouping.stocks[c].lines.size());
        grouping.array_hoga_no[c] = static_cast<qsizetype>(c);
    }
    // Exchanges on ">=": equal counts swap too, which fixes the order among them.
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = i + 1; j < count; ++j) {
            if (grouping.array_hoga_int[j] >= grouping.array_hoga_int[i]) {
                std::swap(grouping.array_hoga_int[i], grouping.array_hoga_int[j]);
                std::swap(grouping.array_hoga_no[i], grouping.array_hoga_no[j]);
                if (pump)
                    pump();
            }
        }
    }
}

namespace {

// Characters of a line's start that hold its first two tokens in any engine line.
constexpr qsizetype HeadUnits = 32;
// How many lines ahead a line is loaded while the pass reads one: lines lie one after the
// other, but the pass reads only their starts, a few hundred bytes apart, which the
// processor does not load ahead on its own.
constexpr qsizetype LoadAhead = 8;

enum class Tokens { Two, FewerThanTwo, Unsettled };

// The time text of the first token and the second token (the code) of `text`, which is
// the whole line or, with `whole` false, its start. A start settles nothing when it
// holds fewer than two tokens or when the code may run on past it. The code views the
// text or the reader.
Tokens firstTwoTokens(QStringView text, bool whole, std::optional<TokenReader> &tokens,
                      TimeText &timeText, std::optional<QStringView> &code)
{
    if (!whole && text.size() < HeadUnits)
        whole = true; // shorter than asked for: the whole line
    const Tokens fewer = whole ? Tokens::FewerThanTwo : Tokens::Unsettled;
    tokens.emplace(text);
    const std::optional<QStringView> first = tokens->next();
    if (!first)
        return fewer;
    // The first token's view may point into the reader, which the next call reuses:
    // take its time text before asking for the code.
    timeText = tokenTimeText(*first);
    code = tokens->next();
    if (!code)
        return fewer;
    if (whole)
        return Tokens::Two;
    // Settled when the code ends inside the start and one more character follows the
    // one after it: a quoted code's closing quote ends it only when the next character is
    // no second quote, which the start must show.
    const char16_t *const codeEnd = code->utf16() + code->size();
    const char16_t *const textEnd = text.utf16() + text.size();
    return codeEnd >= text.utf16() && textEnd - codeEnd >= 2 ? Tokens::Two : Tokens::Unsettled;
}

// The lines as the pass reads them through the view: its start first, the whole line
// when the start does not settle the first two tokens.
class ViewedLines
{
public:
    explicit ViewedLines(const LogLinesView &lines) : m_lines(lines) {}
    QStringView head(qsizetype index) const { return m_lines.lineHead(index, HeadUnits); }
    QStringView whole(qsizetype index) const { return m_lines.line(index); }
    void prefetch(qsizetype index) const { m_lines.prefetch(index); }

private:
    const LogLinesView &m_lines;
};

// The same, decoded into memory of the pass's own, so that passes on other threads can
// read the same log at once (a log that decodes concurrently).
class OwnLines
{
public:
    explicit OwnLines(const LogLinesView &lines) : m_lines(lines) {}
    QStringView head(qsizetype index)
    {
        char16_t *const out = room(index);
        return QStringView(out, m_lines.decodeLineHeadInto(index, HeadUnits, out) - out);
    }
    QStringView whole(qsizetype index)
    {
        char16_t *const out = room(index);
        return QStringView(out, m_lines.decodeLineInto(index, out) - out);
    }
    void prefetch(qsizetype index) const { m_lines.prefetch(index); }

private:
    char16_t *room(qsizetype index)
    {
        const std::size_t units = m_lines.lineRoom(index);
        if (m_buffer.size() < units)
            m_buffer.resize(std::max(units, 2 * m_buffer.size()));
        return m_buffer.data();
    }

    const LogLinesView &m_lines;
    std::vector<char16_t> m_buffer;
};

// The window, the filter and the pumps of a pass that asks the window for them line by
// line.
class AskedInputs
{
public:
    explicit AskedInputs(const GroupingInputs &inputs) : m_inputs(inputs) {}
    void pump() const
    {
        if (m_inputs.pump)
            m_inputs.pump();
    }
    const FilterEntries &filter()
    {
        m_filter.update(m_inputs.filterText ? m_inputs.filterText() : QString());
        return m_filter;
    }
    TimeWindow window() const { return m_inputs.timeWindow ? m_inputs.timeWindow() : TimeWindow{}; }
    QChar timeSeparator() const { return m_inputs.timeSeparator; }

private:
    const GroupingInputs &m_inputs;
    FilterEntries m_filter;
};

// Those of a pass given them once, with nothing to pump.
class GivenInputs
{
public:
    GivenInputs(const TimeWindow &window, const QString &filterText, QChar timeSeparator)
        : m_window(window), m_timeSeparator(timeSeparator)
    {
        m_filter.update(filterText);
    }
    void pump() const {}
    const FilterEntries &filter() const { return m_filter; }
    TimeWindow window() const { return m_window; }
    QChar timeSeparator() const { return m_timeSeparator; }

private:
    TimeWindow m_window;
    FilterEntries m_filter;
    QChar m_timeSeparator;
};

// The grouping pass over the lines from `from` up to `to`, into the store.
template <typename Lines, typename Inputs>
void GroupLinesInto(Lines &lines, qsizetype from, qsizetype to, Inputs &inputs, StockStore &store)
{
    std::optional<TokenReader> tokens;
    TimeText lastTime; // the last time read (no time text is empty), and its second
    int lastSecond = 0;
    for (qsizetype index = from; index < to; ++index) {
        if (index + LoadAhead < to)
            lines.prefetch(index + LoadAhead);
        inputs.pump();
        const FilterEntries &filter = inputs.filter();

        // The pass needs the first two tokens only: they are read from the start of the
        // line, and from the whole line when the start does not settle them.
        TimeText timeText;
        std::optional<QStringView> code;
        Tokens found = firstTwoTokens(lines.head(index), false, tokens, timeText, code);
        if (found == Tokens::Unsettled)
            found = firstTwoTokens(lines.whole(index), true, tokens, timeText, code);
        if (found != Tokens::Two)
            continue;

        // Lines come in time order, many in the same second: a time read just before is
        // not read again.
        if (!(timeText == lastTime)) {
            try {
                lastSecond = secondOfDay(ParseTimeOfDay(timeText.view(), inputs.timeSeparator()));
            } catch (const RecordError &error) {
                throw ReplayError(index + 1, error);
            }
            lastTime = timeText;
        }
        const int second = lastSecond;
        const TimeWindow window = inputs.window();
        if (second < secondOfDay(window.from) || second > secondOfDay(window.to))
            continue;

        inputs.pump();
        if (!TryParseInt32(*code))
            continue;

        inputs.pump();
        if (!filter.filtering()) {
            store.searchlog(*code, index);
        } else {
            for (const QString &entry : filter.entries()) {
                if (entry == *code)
                    store.searchlog(*code, index);
            }
        }
    }
}

void GroupLinesInto(const LogLinesView &lines, qsizetype from, qsizetype to,
                    const GroupingInputs &inputs, StockStore &store)
{
    ViewedLines viewed(lines);
    AskedInputs asked(inputs);
    GroupLinesInto(viewed, from, to, asked, store);
}

// A log at least this long is grouped in two halves at once where it decodes concurrently.
constexpr qsizetype HalvedLines = 16384;

bool holdsOnlyTheEmptyStock(const StockGrouping &grouping)
{
    return grouping.stocks.size() == 1 && grouping.stocks.front().title.isEmpty() &&
           grouping.stocks.front().lines.empty();
}

} // namespace

std::optional<QTime> LineTimeStamp(QStringView line, QChar timeSeparator)
{
    TokenReader tokens(line);
    const std::optional<QStringView> first = tokens.next();
    if (!first)
        return std::nullopt;
    return TryParseTimeOfDay(tokenTimeText(*first).view(), timeSeparator);
}

StockGrouping GroupStocks(const LogLinesView &lines, const GroupingInputs &inputs)
{
    StockGrouping grouping;
    StockStore store(grouping.stocks);
    GroupLinesInto(lines, 0, lines.lineCount(), inputs, store);

    if (grouping.stocks.empty())
        grouping.stocks.push_back(StockLines{}); // one column, empty title, count 0

    OrderStocks(grouping, inputs.pump);
    return grouping;
}

StockGrouping GroupStocksAtOnce(const LogLinesView &lines, const TimeWindow &window,
                                const QString &filterText, QChar timeSeparator)
{
    StockGrouping grouping;
    const qsizetype count = lines.lineCount();
    if (!lines.decodesConcurrently() || count < HalvedLines) {
        GivenInputs given(window, filterText, timeSeparator);
        ViewedLines viewed(lines);
        StockStore store(grouping.stocks);
        GroupLinesInto(viewed, 0, count, given, store);
    } else {
        // Each half into stocks of its own; the later half's then join the earlier's in
        // their order of first occurrence, which is the order of the whole pass. The
        // earlier half's failure is the pass's, as it comes first.
        const qsizetype half = count / 2;
        std::vector<StockLines> later;
        std::exception_ptr laterFailure;
        const auto groupLater = [&] {
            try {
                GivenInputs given(window, filterText, timeSeparator);
                OwnLines own(lines);
                StockStore store(later);
                GroupLinesInto(own, half, count, given, store);
            } catch (...) {
                laterFailure = std::current_exception();
            }
        };
        std::thread laterHalf;
        try {
            laterHalf = std::thread(groupLater);
        } catch (const std::system_error &) {
            groupLater();
        }
        std::exception_ptr earlierFailure;
        try {
            GivenInputs given(window, filterText, timeSeparator);
            OwnLines own(lines);
            StockStore store(grouping.stocks);
            GroupLinesInto(own, 0, half, given, store);
        } catch (...) {
            earlierFailure = std::current_exception();
        }
        if (laterHalf.joinable())
            laterHalf.join();
        if (earlierFailure)
            std::rethrow_exception(earlierFailure);
        if (laterFailure)
            std::rethrow_exception(laterFailure);
        StockStore store(grouping.stocks);
        for (StockLines &stock : later)
            store.append(std::move(stock));
    }

    if (grouping.stocks.empty())
        grouping.stocks.push_back(StockLines{}); // one column, empty title, count 0

    OrderStocks(grouping, {});
    return grouping;
}

std::vector<qsizetype> GroupAddedLines(const LogLinesView &lines, qsizetype from, qsizetype to,
                                       const GroupingInputs &inputs, StockGrouping &grouping)
{
    if (holdsOnlyTheEmptyStock(grouping)) {
        grouping.stocks.clear();
        grouping.array_hoga_int.clear();
        grouping.array_hoga_no.clear();
    }
    std::vector<std::size_t> countsBefore;
    countsBefore.reserve(grouping.stocks.size());
    for (const StockLines &stock : grouping.stocks)
        countsBefore.push_back(stock.lines.size());

    // A failing line ends the pass; the lines before it stay grouped, in a consistent order.
    std::exception_ptr failure;
    try {
        StockStore store(grouping.stocks);
        GroupLinesInto(lines, from, to, inputs, store);
    } catch (...) {
        failure = std::current_exception();
    }

    std::vector<qsizetype> grown;
    for (std::size_t s = 0; s < grouping.stocks.size(); ++s) {
        const bool isNew = s >= countsBefore.size();
        if (isNew) // after every replay position there is
            grouping.array_hoga_no.push_back(static_cast<qsizetype>(s));
        if (isNew || grouping.stocks[s].lines.size() != countsBefore[s])
            grown.push_back(static_cast<qsizetype>(s));
    }
    if (grouping.stocks.empty()) {
        grouping.stocks.push_back(StockLines{});
        grouping.array_hoga_no.push_back(0);
    }
    grouping.array_hoga_int.resize(grouping.array_hoga_no.size());
    for (std::size_t n = 0; n < grouping.array_hoga_no.size(); ++n) {
        const auto &stock = grouping.stocks[static_cast<std::size_t>(grouping.array_hoga_no[n])];
        grouping.array_hoga_int[n] = static_cast<qint32>(stock.lines.size());
    }
    if (failure)
        std::rethrow_exception(failure);
    return grown;
}

} // namespace velmorant
