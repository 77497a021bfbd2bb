// Replay core speed: decoding and line splitting of a day log, and the grouping pass.
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "replay/LogLinesView.h"
#include "replay/StockGrouping.h"

#include <benchmark/benchmark.h>
#include <map>

using namespace velmorant;

namespace {

// A generated log in `encoding` of about `targetBytes` bytes, made once per size.
const QByteArray &logOfSize(GeneratedEncoding encoding, qsizetype targetBytes)
{
    static std::map<std::pair<int, qsizetype>, QByteArray> cache;
    QByteArray &bytes = cache[{static_cast<int>(encoding), targetBytes}];
    if (bytes.isEmpty()) {
        GeneratorOptions options;
        options.seed = 2024;
        options.stocks = 2000;
        options.encoding = encoding;
        options.lines = 1000;
        const qsizetype sample = GenerateDayLog(options).size();
        options.lines = targetBytes * 1000 / sample;
        bytes = GenerateDayLog(options);
    }
    return bytes;
}

const DayLogText &logOfLines(qsizetype lines)
{
    static std::map<qsizetype, DayLogText> cache;
    auto found = cache.find(lines);
    if (found == cache.end()) {
        GeneratorOptions options;
        options.seed = 2024;
        options.stocks = 2000;
        options.lines = lines;
        options.encoding = GeneratedEncoding::Utf8;
        found = cache.emplace(lines, DayLogText::fromBytes(GenerateDayLog(options))).first;
    }
    return found->second;
}

void decode(benchmark::State &state, GeneratedEncoding encoding)
{
    const QByteArray &source = logOfSize(encoding, 100 * 1000 * 1000);
    qsizetype lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray bytes = source;
        bytes.detach(); // a buffer of its own, as a fetch hands over
        state.ResumeTiming();
        const DayLogText log = DayLogText::fromBytes(std::move(bytes));
        lines = log.lineCount();
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * source.size());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["file_MB"] = static_cast<double>(source.size()) / 1e6;
}

void BM_DecodeDayLogCp949(benchmark::State &state)
{
    decode(state, GeneratedEncoding::Cp949);
}
BENCHMARK(BM_DecodeDayLogCp949)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_DecodeDayLogUtf8(benchmark::State &state)
{
    decode(state, GeneratedEncoding::Utf8);
}
BENCHMARK(BM_DecodeDayLogUtf8)->Unit(benchmark::kMillisecond)->MinTime(3);

// The whole pass as the window runs it: window and filter asked for every line,
// a pump at every line and after each passed test.
void BM_GroupStocks(benchmark::State &state)
{
    const DayLogText &log = logOfLines(state.range(0));
    const QString filter; // empty: every stock
    GroupingInputs inputs;
    inputs.timeWindow = [] { return TimeWindow{QTime(9, 0, 0), QTime(15, 0, 0)}; };
    inputs.filterText = [&filter] { return filter; };
    qint64 pumps = 0;
    inputs.pump = [&pumps] { ++pumps; };
    qsizetype stocks = 0;
    for (auto _ : state) {
        const StockGrouping grouping = GroupStocks(LogLinesView(log), inputs);
        stocks = grouping.stockCount();
        benchmark::DoNotOptimize(grouping);
    }
    state.SetItemsProcessed(state.iterations() * log.lineCount());
    state.counters["stocks"] = static_cast<double>(stocks);
    // Seconds per line, shown with an SI prefix (n for nanoseconds).
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(log.lineCount()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_GroupStocks)->Arg(500000)->Arg(1000000)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
