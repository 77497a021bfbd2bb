// The headless export of a 1M-line day log, stage by stage, for a CP949 and a UTF-8 log:
//   export_stages_bench VELMORANT_EXPORT VELMORANT_GENLOG [BEFORE_EXPORT] [LINES]
// Prints for each log a table of the stages (read, UTF-8 check and split, group, reading
// ahead in replay order, read fields, read fields and plot, the CSV steps) and of the whole export
// as a process, each as ms, MB/s of the file and ns per line. The stages are timed in this process,
// in CPU time of the thread that runs them: the reading ahead (decoding and finding the labels),
// which the export runs on a second thread beside the replay, is timed here on its own; that thread
// also reads the fields that depend on the line alone when it has time to spare, which moves their
// share between it and "read fields"; and the CSV rows are made on a thread of their own (not
// timed). The whole export as a process is timed in wall time and in CPU time (user and system).
// With BEFORE_EXPORT (an older build of the tool) the whole export of both builds is timed side by
// side, turn about, and their outputs are compared byte for byte. Every stage is the best of a few
// runs; the whole export is the best and the median of nine, and the machine's load is printed at
// the start and at the end (on a shared machine the times are worth what the load was).
#include "common/LocalDayLog.h"
#include "daylog/DayLogText.h"
#include "export/CsvWriter.h"
#include "export/ExportRun.h"
#include "logrecords/LineValues.h"
#include "logrecords/ScannedLine.h"
#include "platform/testing/ProcessUsage.h"
#include "replay/HeadlessRun.h"
#include "replay/LinesAhead.h"
#include "replay/LogLinesView.h"
#include "replay/StepChart.h"
#include "replay/StockGrouping.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

constexpr int Repeats = 3;
// The whole export of either build, turn about: more runs, as a run of a process that
// takes both cores is the one that suffers most when the host is busy for a moment.
constexpr int ProcessRepeats = 9;

// Best time of `runs` calls, in milliseconds of this thread's CPU time: the machine is
// shared, and CPU time leaves out the waits for a core that wall time would count.
double bestMs(const std::function<void()> &work, int runs = Repeats)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i) {
        const double start = testsystem::ThreadCpuSeconds();
        work();
        best = std::min(best, (testsystem::ThreadCpuSeconds() - start) * 1e3);
    }
    return best;
}

struct Row
{
    const char *stage;
    double ms;
    bool inTotal = true; // false for a row that a later one includes, or no stage
};

void printTable(const char *title, qint64 fileBytes, qsizetype lines, const std::vector<Row> &rows)
{
    std::printf("\n%s: %.1f MB, %lld lines\n", title, static_cast<double>(fileBytes) / 1e6,
                static_cast<long long>(lines));
    std::printf("  %-34s %10s %10s %10s\n", "stage", "ms", "MB/s", "ns/line");
    for (const Row &row : rows) {
        std::printf("  %-34s %10.1f %10.1f %10.1f\n", row.stage, row.ms,
                    static_cast<double>(fileBytes) / 1e3 / row.ms,
                    row.ms * 1e6 / static_cast<double>(lines));
    }
    std::fflush(stdout);
}

// The day log read on this thread, a line at a time: what LinesAhead does on its own
// thread for a log that can decode from one, timed here on this one.
struct OnThisThread
{
    const DayLogText &log;
    qsizetype lineCount() const { return log.lineCount(); }
    QStringView line(qsizetype index) const { return log.line(index); }
    void prefetch(qsizetype index) const { log.prefetch(index); }
    void prefetchPlace(qsizetype index) const { log.prefetchPlace(index); }
};

// Every replayed line decoded and scanned for its labels, in replay order.
void readAhead(const DayLogText &log, const StockGrouping &grouping,
               const HeadlessSettings &settings)
{
    const OnThisThread serial{log};
    LinesAhead ahead(LogLinesView::ofAnyLog(serial), grouping, settings.format);
    qsizetype found = 0;
    for (const StockLines &stock : grouping.stocks) {
        for (std::size_t k = 0; k < stock.lines.size(); ++k)
            found += ahead.next().scanned.labels().holds(LineLabel::Price);
    }
    if (found < 0)
        qFatal("no labels");
}

// Both readers' fields of every replayed line in replay order, as the replay takes them:
// the lines come decoded and scanned from the thread that reads them ahead, with the
// fields that depend on the line alone read too when that thread had time to spare.
void readAllFields(const LogLinesView &lines, const StockGrouping &grouping,
                   const HeadlessSettings &settings)
{
    LinesAhead ahead(lines, grouping, settings.format);
    LineValues values;
    QString title;
    for (const qsizetype column : grouping.array_hoga_no) {
        title = settings.chartName;
        const std::size_t count = grouping.stocks[static_cast<std::size_t>(column)].lines.size();
        for (std::size_t k = 0; k < count; ++k) {
            values.zeroLineHead();
            ReadLine(ahead.next().scanned, settings.chartName, title, values, settings.format);
        }
    }
}

struct ProcessRun
{
    double ms = 0;
    double cpuMs = 0; // user and system time of the process
    QByteArray outputHash;
    QByteArray err;
    int exitCode = -1;
};

// Runs the tool on the log with its output to `outPath`; hashes the output unless it
// goes to /dev/null.
ProcessRun runExport(const QString &tool, const QString &log, const QString &outPath)
{
    QProcess process;
    process.setStandardOutputFile(outPath);
    const double cpuBefore = testsystem::ChildrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    process.start(tool, {log});
    if (!process.waitForFinished(-1))
        qFatal("%s did not finish", qPrintable(tool));
    ProcessRun run;
    run.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.cpuMs = (testsystem::ChildrenCpuSeconds() - cpuBefore) * 1e3;
    run.exitCode = process.exitCode();
    run.err = process.readAllStandardError();
    if (outPath == u"/dev/null"_s)
        return run;
    QFile out(outPath);
    if (!out.open(QIODevice::ReadOnly))
        qFatal("no output");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&out);
    run.outputHash = hash.result().toHex();
    return run;
}

void benchLog(const char *title, const QString &path, const QString &tool, const QString &before,
              const QString &outDir)
{
    const qint64 fileBytes = QFileInfo(path).size();
    std::vector<Row> rows;

    // Reading as the tool reads a local FILE: read whole, then checked as UTF-8 and cut
    // into lines in one pass. That pass is timed on its own below and taken off.
    std::optional<LocalDayLog> local;
    const double readWhole = bestMs([&] {
        local.reset();
        local = ReadLocalDayLog(path);
    });
    if (local->status != LocalDayLog::Status::Read)
        qFatal("cannot read %s", qPrintable(path));
    const DayLogText &log = local->log;
    const qsizetype lineCount = log.lineCount();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const uchar *mapped = file.map(0, fileBytes);
    const QByteArrayView bytes(reinterpret_cast<const char *>(mapped), fileBytes);
    const double split = bestMs([&] {
        bool valid = false;
        const LineStarts starts =
            LineStarts::ofCheckingUtf8(bytes.data(), std::size_t(bytes.size()), valid);
        if (static_cast<qsizetype>(starts.lineCount()) != lineCount)
            qFatal("line counts differ");
    });
    file.unmap(const_cast<uchar *>(mapped));
    rows.push_back({"read", readWhole - split});
    rows.push_back({"check UTF-8 and split", split});

    const LogLinesView lines(log);
    HeadlessSettings settings;
    settings.chartName = QFileInfo(path).fileName();
    std::optional<StockGrouping> grouping;
    const double groupMs = bestMs([&] {
        grouping.reset();
        grouping = GroupHeadless(lines, settings);
    });
    rows.push_back({"group", groupMs});

    rows.push_back(
        {"read ahead (2nd thread)", bestMs([&] { readAhead(log, *grouping, settings); })});

    const double readMs = bestMs([&] { readAllFields(lines, *grouping, settings); });
    rows.push_back({"read fields", readMs, false});

    const double replayMs = bestMs([&] {
        StepChart chart;
        HeadlessWork nothingElse;
        ReplayHeadless(lines, *grouping, settings, chart, nothingElse);
    });
    // Not the difference from the row above: which thread reads the fields that depend on
    // the line alone changes from run to run, as each has time.
    rows.push_back({"read fields and plot (step chart)", replayMs});

    std::FILE *devNull = std::fopen("/dev/null", "wb");
    const double exportMs = bestMs([&] {
        CsvWriter csv(devNull);
        RunExport(lines, settings, csv);
        csv.finish();
    });
    std::fclose(devNull);
    rows.push_back({"CSV steps (replay thread)", exportMs - replayMs - groupMs});
    rows.push_back({"in-process total",
                    [&] {
                        double sum = 0;
                        for (const Row &row : rows)
                            sum += row.inTotal ? row.ms : 0;
                        return sum;
                    }(),
                    false});
    // Not a stage of the export, which decodes in replay order: the same lines decoded
    // in file order, for the decoding's own speed.
    rows.push_back({"(decode in file order)", bestMs([&] {
                        qsizetype units = 0;
                        for (qsizetype i = 0; i < lineCount; ++i)
                            units += log.line(i).size();
                        if (units < 0)
                            qFatal("no units");
                    }),
                    false});
    local.reset();
    grouping.reset();

    // The whole export as a process, the two builds turn about, output to /dev/null: the
    // best run of each, and the median, which a busy machine moves less than the mean.
    struct Runs
    {
        std::vector<double> ms;
        std::vector<double> cpuMs;
        static double best(std::vector<double> values)
        {
            return *std::min_element(values.begin(), values.end());
        }
        static double median(std::vector<double> values)
        {
            std::sort(values.begin(), values.end());
            return values[values.size() / 2];
        }
    };
    Runs after;
    Runs beforeRuns;
    for (int i = 0; i < ProcessRepeats; ++i) {
        if (!before.isEmpty()) {
            const ProcessRun run = runExport(before, path, u"/dev/null"_s);
            beforeRuns.ms.push_back(run.ms);
            beforeRuns.cpuMs.push_back(run.cpuMs);
        }
        const ProcessRun run = runExport(tool, path, u"/dev/null"_s);
        after.ms.push_back(run.ms);
        after.cpuMs.push_back(run.cpuMs);
    }
    if (!before.isEmpty()) {
        rows.push_back({"whole export, before", Runs::best(beforeRuns.ms)});
        rows.push_back({"  its CPU time", Runs::best(beforeRuns.cpuMs)});
        rows.push_back({"  median", Runs::median(beforeRuns.ms)});
        rows.push_back({"  median CPU time", Runs::median(beforeRuns.cpuMs)});
    }
    rows.push_back({"whole export", Runs::best(after.ms)});
    rows.push_back({"  its CPU time", Runs::best(after.cpuMs)});
    rows.push_back({"  median", Runs::median(after.ms)});
    rows.push_back({"  median CPU time", Runs::median(after.cpuMs)});
    printTable(title, fileBytes, lineCount, rows);
    if (!before.isEmpty()) {
        std::printf("  speed-up of the whole export: %.2fx best, %.2fx median (CPU time %.2fx "
                    "best, %.2fx median)\n",
                    Runs::best(beforeRuns.ms) / Runs::best(after.ms),
                    Runs::median(beforeRuns.ms) / Runs::median(after.ms),
                    Runs::best(beforeRuns.cpuMs) / Runs::best(after.cpuMs),
                    Runs::median(beforeRuns.cpuMs) / Runs::median(after.cpuMs));
        const ProcessRun old = runExport(before, path, outDir + u"/before.csv"_s);
        const ProcessRun now = runExport(tool, path, outDir + u"/after.csv"_s);
        const bool same =
            old.outputHash == now.outputHash && old.err == now.err && old.exitCode == now.exitCode;
        std::printf("  output, standard error and exit status %s (sha256 %s)\n",
                    same ? "identical" : "DIFFER", now.outputHash.constData());
    }
    std::fflush(stdout);
}

// The machine's load beside the times: on a shared machine they are worth what it was.
void printLoad(const char *when)
{
    try {
        std::printf("machine load (one-minute average) %s: %.2f\n", when,
                    testsystem::LoadAverage());
    } catch (const std::runtime_error &) {
        std::printf("machine load %s: not known here\n", when);
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "Usage: export_stages_bench VELMORANT_EXPORT VELMORANT_GENLOG "
                             "[BEFORE_EXPORT] [LINES]\n");
        return 2;
    }
    const QString tool = QString::fromLocal8Bit(argv[1]);
    const QString genlog = QString::fromLocal8Bit(argv[2]);
    const QString before = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const QString lines = argc > 4 ? QString::fromLocal8Bit(argv[4]) : u"1000000"_s;

    QTemporaryDir dir;
    struct LogKind
    {
        const char *title;
        QStringList options;
    };
    const LogKind kinds[] = {
        {"CP949, CR LF", {u"--encoding"_s, u"cp949"_s, u"--eol"_s, u"crlf"_s}},
        {"UTF-8, LF", {u"--encoding"_s, u"utf8"_s, u"--eol"_s, u"lf"_s}},
    };
    printLoad("at the start");
    for (const LogKind &kind : kinds) {
        const QString path = dir.filePath(u"day.log"_s);
        QProcess generate;
        generate.start(genlog, QStringList{u"--seed"_s, u"2024"_s, u"--stocks"_s, u"2000"_s,
                                           u"--lines"_s, lines, u"--output"_s, path} +
                                   kind.options);
        if (!generate.waitForFinished(-1) || generate.exitCode() != 0)
            qFatal("velmorant-genlog failed");
        benchLog(kind.title, path, tool, before, dir.path());
    }
    printLoad("at the end");
    return 0;
}
