// Cost of reading one log line: both readers on a line that carries every field,
// and on the empty text of a row past a stock's last line. The "allocs/line"
// counter shows heap allocations per line once the line values are warm.
#include "readers/PlainReaders.h"

#include <QString>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstddef>

using namespace Qt::StringLiterals;
using namespace velmorant;

#if defined(__GLIBC__)
// Counts every heap allocation of the process, Qt's own buffers included.
namespace {
std::atomic<long long> g_allocations{0};
} // namespace

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);

void *malloc(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}

long long allocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}
#else
long long allocationCount()
{
    return 0;
}
#endif

namespace {

const QString kFileName = u"20240315.log"_s;

const QString kFullLine =
    u"[09:15:30.120] 123456 시간:091530 현재가:985 봉가격: 970/975/985/990 저항:990.5 "
    u"배수: 1.2 2.5 강도: 85 실제비율: 3.2 실비1분: 45 호갯율: 1.8 프금액: -250 "
    u"프증비율: 2.1 호상비율: 3.5 순위:배합 호율 거래 현재기호:sj킹소 "
    u"20봉기호: 썅 썅량 썅 ja1: 12.5 da1: 3.25"_s;

void readBoth(benchmark::State &state, const QString &line)
{
    const NumberFormat format;
    LineValues values;
    QString title = kFileName;
    // One warm-up line gives the time texts and the symbol label their buffers.
    ReadValueFields(line, kFileName, title, values, format);
    ReadRankAndSymbolFields(line, values, format);

    const long long allocationsBefore = allocationCount();
    for (auto _ : state) {
        ReadValueFields(line, kFileName, title, values, format);
        ReadRankAndSymbolFields(line, values, format);
        benchmark::DoNotOptimize(values);
        benchmark::ClobberMemory();
    }
    state.counters["allocs/line"] = benchmark::Counter(
        double(allocationCount() - allocationsBefore) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

void BM_BothReaders_FullLine(benchmark::State &state)
{
    readBoth(state, kFullLine);
}
BENCHMARK(BM_BothReaders_FullLine);

void BM_BothReaders_EmptyLine(benchmark::State &state)
{
    readBoth(state, QString());
}
BENCHMARK(BM_BothReaders_EmptyLine);

// A line with the tick-amount marker rewrites the title, which costs one new text.
void BM_BothReaders_TitleLine(benchmark::State &state)
{
    readBoth(state, u"[09:00:01.000] 005930 초봉체결금 a b 12345 "_s + kFullLine);
}
BENCHMARK(BM_BothReaders_TitleLine);

void BM_ValueFields_FullLine(benchmark::State &state)
{
    const NumberFormat format;
    LineValues values;
    QString title = kFileName;
    for (auto _ : state) {
        ReadValueFields(kFullLine, kFileName, title, values, format);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_ValueFields_FullLine);

void BM_RankAndSymbols_FullLine(benchmark::State &state)
{
    const NumberFormat format;
    LineValues values;
    for (auto _ : state) {
        ReadRankAndSymbolFields(kFullLine, values, format);
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_RankAndSymbols_FullLine);

} // namespace

BENCHMARK_MAIN();
