// Fetch speed over loopback: the FTP client against the curl command-line tool,
// both reading the same 200 MB file from the same pyftpdlib server.
//   build/bench/bench/ftp_fetch_bench
// Each side runs once untimed first. The client keeps the whole file in memory,
// and a process's first 200 MB of fresh memory costs far more than later ones
// (page faults; much more so in a virtual machine), which curl writing to
// /dev/null never pays: BM_FetchWithClientCold shows that first fetch alone.
#include "FtpTestServer.h"
#include "server/FtpClient.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <benchmark/benchmark.h>
#include <memory>
#include <random>

using namespace velmorant;
using namespace velmorant::testsupport;
using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype FileSize = 200LL * 1024 * 1024;
const QString FileName = u"20240501.log"_s;

FtpTestServer &server()
{
    static const std::unique_ptr<FtpTestServer> instance = [] {
        auto made = std::make_unique<FtpTestServer>();
        // Text-like bytes with line ends, not one repeated byte.
        std::mt19937 random(20240501);
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        for (char &c : block)
            c = static_cast<char>('0' + random() % 75);
        for (qsizetype i = 0; i < block.size(); i += 97)
            block[i] = '\n';
        made->writeLog(FileName, block.repeated(FileSize / block.size()));
        return made;
    }();
    return *instance;
}

ServerSettings settings()
{
    ServerSettings s;
    s.host = u"127.0.0.1"_s;
    s.port = server().port();
    s.user = server().options().user;
    s.password = server().options().password;
    s.folder = server().logFolder();
    return s;
}

void BM_FetchWithClientCold(benchmark::State &state)
{
    const ServerSettings s = settings();
    for (auto _ : state) {
        const QByteArray bytes = fetchLogBytes(s, FileName);
        if (bytes.size() != FileSize)
            state.SkipWithError("short fetch");
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_FetchWithClient(benchmark::State &state)
{
    const ServerSettings s = settings();
    fetchLogBytes(s, FileName); // warm-up
    for (auto _ : state) {
        const QByteArray bytes = fetchLogBytes(s, FileName);
        if (bytes.size() != FileSize)
            state.SkipWithError("short fetch");
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

void BM_FetchWithCurlTool(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable(u"curl"_s);
    if (curl.isEmpty()) {
        state.SkipWithError("no curl command");
        return;
    }
    const ServerSettings s = settings();
    // A measuring tool only: the product never puts credentials into a URL.
    const QString url = u"ftp://"_s + QString::fromLatin1(QUrl::toPercentEncoding(s.user)) + u':' +
                        QString::fromLatin1(QUrl::toPercentEncoding(s.password)) +
                        u"@127.0.0.1:"_s + QString::number(s.port) + u"/%2FHDD1/velmorant_log/"_s +
                        FileName;
    // The time curl itself reports (connect, login, transfer), without the
    // start of its process, so both sides are timed alike.
    const auto fetch = [&]() -> double {
        QProcess process;
        process.start(
            curl, {u"-s"_s, u"-S"_s, u"-o"_s, u"/dev/null"_s, u"-w"_s, u"%{time_total}"_s, url});
        if (!process.waitForFinished(120'000) || process.exitCode() != 0)
            return -1.0;
        bool ok = false;
        const double seconds = process.readAllStandardOutput().trimmed().toDouble(&ok);
        return ok ? seconds : -1.0;
    };
    fetch(); // warm-up
    for (auto _ : state) {
        const double seconds = fetch();
        if (seconds < 0) {
            state.SkipWithError("curl failed");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * FileSize);
}

// Runs first: the process's first large allocation.
BENCHMARK(BM_FetchWithClientCold)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchWithClient)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FetchWithCurlTool)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
