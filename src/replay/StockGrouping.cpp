#include "replay/StockGrouping.h"

#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/Tokens.h"
#include "replay/ReplayError.h"
#include "replay/TimeOfDay.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <exception>
#include <optional>

namespace velmorant {

namespace {

// Characters 2-3, 5-6 and 8-9 (counting from 1) of the first token, joined with
// ":". Characters after the ninth are not looked at.
using TimeText = QVarLengthArray<QChar, 16>;

TimeText tokenTimeText(QStringView token)
{
    TimeText joined;
    const auto appendPart = [&](qsizetype from) {
        if (from < token.size()) {
            const QStringView part =
                token.sliced(from, std::min<qsizetype>(2, token.size() - from));
            joined.append(part.data(), part.size());
        }
    };
    appendPart(1);
    joined.append(u':');
    appendPart(4);
    joined.append(u':');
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

// The grouping store while the pass runs: stocks by first occurrence, looked up by
// code through a hash, so each kept line costs the same however many stocks there are.
class StockStore
{
public:
    // Takes the stocks already there into its index, so a code among them gets their stock.
    explicit StockStore(std::vector<StockLines> &stocks) : m_stocks(stocks)
    {
        for (std::size_t s = 0; s < m_stocks.size(); ++s)
            m_index.insert(QStringView(m_stocks[s].title), static_cast<qsizetype>(s));
    }

    // Appends a line to the stock with this code, creating the stock when there is none.
    void searchlog(QStringView jono, qsizetype lineIndex)
    {
        const auto found = m_index.constFind(jono);
        if (found != m_index.constEnd()) {
            m_stocks[static_cast<std::size_t>(*found)].lines.push_back(lineIndex);
            return;
        }
        StockLines stock;
        stock.title = jono.toString();
        stock.lines.push_back(lineIndex);
        m_stocks.push_back(std::move(stock));
        // The key views the title's own characters, which stay put when the vector
        // moves its elements (a moved QString keeps its buffer).
        m_index.insert(QStringView(m_stocks.back().title),
                       static_cast<qsizetype>(m_stocks.size() - 1));
    }

private:
    std::vector<StockLines> &m_stocks;
    QHash<QStringView, qsizetype> m_index;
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

// The grouping pass over the lines from `from` up to `to`, into the store.
void GroupLinesInto(const LogLinesView &lines, qsizetype from, qsizetype to,
                    const GroupingInputs &inputs, StockStore &store)
{
    FilterEntries filter;
    const auto pump = [&inputs] {
        if (inputs.pump)
            inputs.pump();
    };

    std::optional<TokenReader> tokens;
    for (qsizetype index = from; index < to; ++index) {
        pump();
        filter.update(inputs.filterText ? inputs.filterText() : QString());

        // The pass needs the first two tokens only: they are read from the start of the
        // line, and from the whole line when the start does not settle them.
        TimeText timeText;
        std::optional<QStringView> code;
        Tokens found =
            firstTwoTokens(lines.lineHead(index, HeadUnits), false, tokens, timeText, code);
        if (found == Tokens::Unsettled)
            found = firstTwoTokens(lines.line(index), true, tokens, timeText, code);
        if (found != Tokens::Two)
            continue;

        int second = 0;
        try {
            second = secondOfDay(ParseTimeOfDay(QStringView(timeText.data(), timeText.size()),
                                                inputs.timeSeparator));
        } catch (const RecordError &error) {
            throw ReplayError(index + 1, error);
        }
        const TimeWindow window = inputs.timeWindow ? inputs.timeWindow() : TimeWindow{};
        if (second < secondOfDay(window.from) || second > secondOfDay(window.to))
            continue;

        pump();
        if (!TryParseInt32(*code))
            continue;

        pump();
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
    const TimeText timeText = tokenTimeText(*first);
    return TryParseTimeOfDay(QStringView(timeText.data(), timeText.size()), timeSeparator);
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
