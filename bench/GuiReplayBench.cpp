// The window's replay against the headless export of the same day log: a generated
// 300,000-line CP949 log served by a local FTP server, replayed through the real window
// (offscreen; both check boxes unticked, no stock limit, the cache off) and exported by
// velmorant-export from a local copy. Prints both times (wall and CPU), their ratio, how often
// the chart redrew meanwhile and the window's peak memory against the file size; then, with the
// day kept after the run, how long the stock list's summaries take and how long the largest
// stock takes to open whole, and the peak memory with the day kept and that stock open. The
// window's run once more with the cache on, as it starts out, in an empty cache folder: the
// first fetch stores its entry.
//
// Then where the window's time goes, stage by stage, beside the export's stages where it has
// them:
// - within the window's run: the time to its first stock (connecting, fetching, splitting
//   into lines, grouping, keeping the day), the replay of the stocks, and inside the replay
//   what the message queue dispatched (the chart's drawings with what reacts to them, the
//   window's painting, everything else) and the passes over an empty queue;
// - each stage again on its own in the same process: the fetch without and with the cache
//   (its entry stored on the first fetch, read on the second), splitting into lines, grouping,
//   keeping the day, marking the stock replayed in the stock list, and the replay loop without
//   any pump onto the export's step chart (the export's own replay) and onto the window's
//   chart.
//
//   gui_replay_bench [--lines N] [--stocks N] [--repeats N] [--run-only]
//
// --run-only leaves out the stages on their own and the stock opened after the run: the window's
// process then does little but the run, for a profiler.
//
// The window runs in a child process of its own, so its peak memory is its own; notices
// run on a virtual clock, so the fixed waits of the notices are not counted. The export and
// the window's run are each repeated (3 times unless told) and the best run counts: the machine
// is shared, and a run that waited for a core is the one to leave out.
#include "FtpTestServer.h"
#include "TestSettingsFile.h"
#include "app/Viewer.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/shell/ProgramState.h"
#include "app/shell/Pumping.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "daylog/DayLogText.h"
#include "genlog/DayLogGenerator.h"
#include "platform/Clock.h"
#include "platform/testing/ProcessUsage.h"
#include "replay/HeadlessRun.h"
#include "replay/KeptDay.h"
#include "replay/ReplayLoop.h"
#include "replay/StepBackChart.h"
#include "replay/StepChart.h"
#include "server/DayLogCache.h"
#include "server/DayLogFetcher.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidgetItem>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

const QString LogFileName = u"20261212.log"_s;

// The figures a child reports, by name, in milliseconds unless named otherwise.
using Figures = QMap<QByteArray, double>;

void report(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
}

// Wall and CPU time (of the calling thread) of one piece of work.
struct Span
{
    double wallMs = 0;
    double cpuMs = 0;
    double faults = 0; // page faults of the whole process meanwhile
};

Span timed(const std::function<void()> &work)
{
    QElapsedTimer wall;
    const std::int64_t faults = testsystem::PageFaults();
    const double cpu = testsystem::ThreadCpuSeconds();
    wall.start();
    work();
    return {static_cast<double>(wall.nsecsElapsed()) / 1e6,
            (testsystem::ThreadCpuSeconds() - cpu) * 1e3,
            static_cast<double>(testsystem::PageFaults() - faults)};
}

void report(const char *name, const Span &span)
{
    std::printf("%s %.3f\n", name, span.wallMs);
    std::printf("%s.cpu %.3f\n", name, span.cpuMs);
    std::printf("%s.faults %.0f\n", name, span.faults);
}

// What the message queue dispatches while a replay pumps it, by kind: the chart's drawings
// (with everything that reacts to them), the window's painting, and everything else. Only
// the outermost dispatch counts, so nothing is counted twice.
class TimedApplication final : public QApplication
{
public:
    using QApplication::QApplication;

    struct Kind
    {
        Span time;
        qint64 count = 0;
    };
    Kind drawing;
    Kind painting;
    Kind other;

    void watch(const ChartView *chart) { m_chart = chart; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_chart || m_depth > 0) {
            ++m_depth;
            const bool done = QApplication::notify(receiver, event);
            --m_depth;
            return done;
        }
        const qint64 replots = m_chart->replotCount();
        const QEvent::Type type = event->type();
        bool done = false;
        const Span span = timed([&] {
            ++m_depth;
            done = QApplication::notify(receiver, event);
            --m_depth;
        });
        Kind &kind = m_chart->replotCount() != replots                        ? drawing
                     : type == QEvent::UpdateRequest || type == QEvent::Paint ? painting
                                                                              : other;
        kind.time.wallMs += span.wallMs;
        kind.time.cpuMs += span.cpuMs;
        kind.time.faults += span.faults;
        ++kind.count;
        return done;
    }

private:
    const ChartView *m_chart = nullptr;
    int m_depth = 0;
};

// A replay's surroundings that do nothing at all: the loop's own work alone.
class NoControl final : public ReplayControl
{
public:
    explicit NoControl(QString name) : m_name(std::move(name)) {}
    bool stopRequested() override { return false; }
    void setStopRequested(bool) override {}
    qint32 stockLimit() override { return 0; }
    QString selectedFileName() override { return m_name; }
    void pumpLineHead() override {}
    void afterLine() override {}
    void betweenStocks() override {}

private:
    QString m_name;
};

// The export's step chart, taken for one that can go back: a stepper onto it keeps its history
// of steps as it does onto the window's chart, and nothing else changes.
class SteppedStepChart final : public StepBackChart
{
public:
    QString titleText() const override { return m_steps.titleText(); }
    void setTitleText(const QString &text) override { m_steps.setTitleText(text); }
    void setTitleVisible(bool visible) override { m_steps.setTitleVisible(visible); }
    void setEnabled(bool enabled) override { m_steps.setEnabled(enabled); }
    void clearSeries(Series series) override { m_steps.clearSeries(series); }
    void addCandle(double open, double high, double low, double close,
                   const QString &label) override
    {
        m_steps.addCandle(open, high, low, close, label);
    }
    qsizetype pointCount(Series series) const override { return m_steps.pointCount(series); }
    void setPointLabel(Series series, qsizetype index, const QString &label) override
    {
        m_steps.setPointLabel(series, index, label);
    }
    void addPoint(Series series, double x, double y, const QString &label) override
    {
        m_steps.addPoint(series, x, y, label);
    }
    using Chart::addPoint;
    void truncateToSteps(qsizetype) override {}

private:
    StepChart m_steps;
};

// The child: the window replays the day log once, then each stage again on its own.
int runWindow(const QString &settingsPath, const QString &statePath, bool runOnly)
{
    int argc = 1;
    char name[] = "gui_replay_bench";
    char *argv[] = {name, nullptr};
    TimedApplication app(argc, argv);
    installFontSubstitutions();

    VirtualClock clock;
    ScopedDelayClock useClock(clock);

    ViewerServices services;
    services.replay.access.loadSettings = [settingsPath] {
        return loadServerSettings(settingsPath);
    };
    services.statePath = statePath; // the pace and the panels as they start, not the user's
    Viewer viewer(services);
    Tmain_Form &form = viewer.window();
    form.showMaximized();
    if (!QTest::qWaitForWindowExposed(&form))
        return 2;

    form.findChild<QPushButton *>(u"Button93"_s)->click();
    if (FTP_Tag() != 1)
        return 3;
    form.findChild<QCheckBox *>(u"CheckBox98"_s)->setChecked(false);
    form.findChild<QCheckBox *>(u"CheckBox1"_s)->setChecked(false);
    form.findChild<SpinEdit *>(u"SpinEdit1"_s)->setValue(0);
    auto *list = form.findChild<FileListBox *>(u"FileListBox1"_s);
    const QList<QListWidgetItem *> found = list->findItems(LogFileName, Qt::MatchExactly);
    if (found.size() != 1)
        return 4;
    list->setCurrentItem(found.front());

    // The run: its first stock starts once the day is fetched, grouped and kept; the kept
    // day's mark of the stock replayed goes when the replay is over.
    KeptDay &day = viewer.keptDay();
    QElapsedTimer elapsed;
    double firstStockMs = -1;
    double replayEndMs = -1;
    std::int64_t firstStockFaults = 0;
    std::int64_t replayEndFaults = 0;
    QObject::connect(&day, &KeptDay::replayingChanged, &app, [&](qsizetype position) {
        const double now = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
        if (position == 0) {
            firstStockMs = now;
            firstStockFaults = testsystem::PageFaults();
        } else if (position < 0) {
            replayEndMs = now;
            replayEndFaults = testsystem::PageFaults();
        }
    });
    ChartView &chart = form.chart();
    const qint64 replotsBefore = chart.replotCount();
    const quint64 passesBefore = PumpPasses();
    const std::int64_t faultsBefore = testsystem::PageFaults();
    const double processCpuBefore = testsystem::ProcessCpuSeconds();
    const double threadCpuBefore = testsystem::ThreadCpuSeconds();
    app.watch(&chart);
    elapsed.start();
    form.findChild<QPushButton *>(u"Button3"_s)->click();
    const double runMs = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
    app.watch(nullptr);
    report("run", runMs);
    report("run.cpu", (testsystem::ThreadCpuSeconds() - threadCpuBefore) * 1e3);
    report("run.processcpu", (testsystem::ProcessCpuSeconds() - processCpuBefore) * 1e3);
    report("run.faults", static_cast<double>(testsystem::PageFaults() - faultsBefore));
    report("run.replots", static_cast<double>(chart.replotCount() - replotsBefore));
    report("run.passes", static_cast<double>(PumpPasses() - passesBefore));
    report("run.firststock", firstStockMs);
    report("run.firststock.faults", static_cast<double>(firstStockFaults - faultsBefore));
    report("run.replay", replayEndMs - firstStockMs);
    report("run.replay.faults", static_cast<double>(replayEndFaults - firstStockFaults));
    report("run.drawing", app.drawing.time);
    report("run.painting", app.painting.time);
    report("run.other", app.other.time);
    report("run.drawing.count", static_cast<double>(app.drawing.count));
    report("run.painting.count", static_cast<double>(app.painting.count));
    report("run.other.count", static_cast<double>(app.other.count));
    report("peak", static_cast<double>(testsystem::PeakResidentKiB()));
    if (runOnly)
        return 0;

    // The day stays; the list's summaries once more, timed, and the largest stock opened.
    if (!day.isKept())
        return 5;
    std::vector<StockSummary> summaries;
    report("summaries", timed([&] {
                            summaries = SummarizeStocks(LogLinesView(day.lines()), day.grouping(),
                                                        day.format());
                        }).wallMs);
    if (summaries.empty())
        return 7;
    bool opened = false;
    report("open", timed([&] { opened = viewer.review().openStock().open(0); }).wallMs);
    if (!opened)
        return 6;
    report("open.steps", static_cast<double>(viewer.review().openStock().shownSteps()));
    report("openpeak", static_cast<double>(testsystem::PeakResidentKiB()));
    viewer.review().openStock().close();

    // Each stage on its own. An empty pass over the queue first, as the replay's pumps make
    // most of theirs.
    constexpr int kPasses = 2000;
    report("pass", timed([] {
                       for (int i = 0; i < kPasses; ++i)
                           PumpOnce();
                   }).cpuMs /
                       kPasses);

    const ServerSettings server = loadServerSettings(settingsPath);
    const DayLogName logName = *form.runSettings().selectedName;
    QByteArray bytes;
    {
        FtpClient client(server);
        report("fetch", timed([&] {
                   client.connect();
                   bytes = DayLogFetcher(client, nullptr).fetch(logName).bytes;
               }));
        QTemporaryDir cacheDir;
        DayLogCache cache(cacheDir.path(), qint64(1) << 32, [](const QString &) {});
        report("fetch.cachestore", timed([&] { DayLogFetcher(client, &cache).fetch(logName); }));
        report("fetch.cached", timed([&] { DayLogFetcher(client, &cache).fetch(logName); }));
        // As the window fetches: the entry written on a thread of its own, waited for when
        // the cache ends.
        QTemporaryDir laterDir;
        std::optional<DayLogCache> later;
        later.emplace(laterDir.path(), qint64(1) << 32, [](const QString &) {});
        later->setStoresInBackground(true);
        report("fetch.cachebackground",
               timed([&] { DayLogFetcher(client, &*later).fetch(logName); }));
        report("fetch.cachebackground.wait", timed([&] { later.reset(); }));
        const DayLogCacheKey key = DayLogCacheKey::of(server, logName);
        report("cachestore", timed([&] { cache.store(key, CachedDayLog{bytes, 1}); }));
    }
    DayLogText text;
    report("split", timed([&] { text = DayLogText::fromBytes(QByteArray(bytes)); }));

    const RunSettings settings = form.runSettings();
    SteadyClock pumpClock;
    ThrottledPump pump(pumpClock, ThrottledPump::kDefaultIntervalMs);
    GroupingInputs inputs;
    inputs.timeWindow = [&settings] { return settings.window; };
    inputs.filterText = [&settings] { return settings.codes; };
    inputs.pump = [&pump] { pump.pumpIfDue(); };
    inputs.timeSeparator = services.replay.format.timeSeparator;
    StockGrouping grouping;
    report("group", timed([&] { grouping = GroupStocks(LogLinesView(text), inputs); }));
    HeadlessSettings headless;
    headless.chartName = LogFileName;
    headless.format = services.replay.format;
    report("group.headless", timed([&] { GroupHeadless(LogLinesView(text), headless); }));

    day.drop();
    report("keep", timed([&] {
               day.keep(LogFileName, std::move(text), std::move(grouping), services.replay.format);
           }));
    const qsizetype stocks = day.stockCount();
    report("mark", timed([&] {
               for (qsizetype n = 0; n < stocks; ++n)
                   day.setReplaying(n);
               day.setReplaying(-1);
           }));

    const LogLinesView lines(day.lines());
    NoControl noControl(LogFileName);
    report("loop.stepchart", timed([&] {
               StepChart steps;
               RunReplayLoop(lines, day.grouping(), steps, noControl, services.replay.format);
           }));
    report("loop.stepback", timed([&] {
               SteppedStepChart steps;
               RunReplayLoop(lines, day.grouping(), steps, noControl, services.replay.format);
           }));
    report("loop.chart", timed([&] {
               RunReplayLoop(lines, day.grouping(), chart, noControl, services.replay.format);
           }));
    return 0;
}

Figures parseFigures(const QByteArray &output)
{
    Figures figures;
    for (const QByteArray &line : output.split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            figures.insert(parts[0], parts[1].toDouble());
    }
    return figures;
}

struct ExportRun
{
    double ms = std::numeric_limits<double>::max();
    double cpuMs = std::numeric_limits<double>::max();
};

bool runExport(const QString &localLog, ExportRun &best)
{
    QProcess exportRun;
    exportRun.setStandardOutputFile(QProcess::nullDevice());
    const double cpuBefore = testsystem::ChildrenCpuSeconds();
    QElapsedTimer elapsed;
    elapsed.start();
    exportRun.start(QStringLiteral(VELMORANT_EXPORT_PATH), {localLog});
    exportRun.waitForFinished(-1);
    const double ms = static_cast<double>(elapsed.nsecsElapsed()) / 1e6;
    if (exportRun.exitCode() != 0)
        return false;
    best.ms = std::min(best.ms, ms);
    best.cpuMs = std::min(best.cpuMs, (testsystem::ChildrenCpuSeconds() - cpuBefore) * 1e3);
    return true;
}

// The export's own stages in this process, on the local copy as the export reads it.
struct ExportStages
{
    double read = 0; // the file into memory and split into lines
    double group = 0;
};

ExportStages exportStages(const QString &localLog)
{
    ExportStages stages;
    DayLogText text;
    stages.read = timed([&] {
                      QFile file(localLog);
                      if (file.open(QIODevice::ReadOnly))
                          text = DayLogText::fromBytes(file.readAll());
                  }).cpuMs;
    HeadlessSettings settings;
    settings.chartName = LogFileName;
    stages.group = timed([&] { GroupHeadless(LogLinesView(text), settings); }).cpuMs;
    return stages;
}

void printRow(const char *stage, const Figures &window, const char *name, double exportMs = -1)
{
    const auto cell = [](double ms) {
        return ms < 0 ? QByteArray("         -")
                      : QByteArray::number(ms, 'f', 1).rightJustified(10);
    };
    const double faults = window.value(QByteArray(name) + ".faults", -1);
    std::printf("  %-52s %s %s %s %s\n", stage, cell(window.value(name, -1)).constData(),
                cell(window.value(QByteArray(name) + ".cpu", -1)).constData(),
                cell(exportMs).constData(),
                faults < 0 ? "         -"
                           : QByteArray::number(faults, 'f', 0).rightJustified(10).constData());
}

int runBenchmark(qsizetype lines, qsizetype stocks, int repeats, bool runOnly, const char *self)
{
    int appArgc = 1;
    char *appArgv[] = {const_cast<char *>(self), nullptr};
    QCoreApplication app(appArgc, appArgv);
    testsupport::FtpTestServer server;
    GeneratorOptions options;
    options.lines = lines;
    options.stocks = stocks;
    options.skew = 1.1;
    options.seed = 14;
    options.encoding = GeneratedEncoding::Cp949;
    options.lineEnd = GeneratedLineEnd::CrLf;
    const QByteArray bytes = GenerateDayLog(options);
    server.writeLog(LogFileName, bytes);
    const QString localLog = server.logFolderPath() + u'/' + LogFileName;

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"settings.ini"_s);
    // Every run fetches the whole log, as measured before the cache, and the user's cache
    // stays untouched.
    QMap<QString, QString> values = testsupport::settingsValuesFor(server);
    values.insert(u"cache"_s, u"off"_s);
    testsupport::writeSettingsFile(settingsPath, values);

    // The same with the cache on as it starts out (the default): the first fetch stores its
    // entry, in a cache folder of the benchmark's own.
    const QString cachedSettingsPath = dir.filePath(u"settings-cache.ini"_s);
    values.insert(u"cache"_s, u"on"_s);
    testsupport::writeSettingsFile(cachedSettingsPath, values);

    // One window run in a child of its own; its figures, or nothing when it failed.
    const auto runWindowChild = [&](const QString &settings, const QString &cacheHome,
                                    const QString &state,
                                    bool onlyTheRun) -> std::optional<Figures> {
        QProcess window;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, cacheHome);
        window.setProcessEnvironment(environment);
        window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{u"--window"_s, settings, state};
        if (onlyTheRun)
            arguments.append(u"--run-only"_s);
        window.start(QString::fromLocal8Bit(self), arguments);
        window.waitForFinished(-1);
        Figures figures = parseFigures(window.readAllStandardOutput());
        if (window.exitCode() != 0 || !figures.contains(onlyTheRun ? "peak" : "loop.chart")) {
            std::fprintf(stderr, "the window run failed (status %d)\n", window.exitCode());
            return std::nullopt;
        }
        return figures;
    };

    ExportRun exported;
    Figures best;
    Figures bestCached;
    for (int i = 0; i < repeats; ++i) {
        if (!runExport(localLog, exported)) {
            std::fprintf(stderr, "the export failed\n");
            return 1;
        }
        const std::optional<Figures> figures =
            runWindowChild(settingsPath, dir.filePath(u"cache%1"_s.arg(i)),
                           dir.filePath(u"state%1.ini"_s.arg(i)), runOnly);
        const std::optional<Figures> cached =
            runWindowChild(cachedSettingsPath, dir.filePath(u"cached%1"_s.arg(i)),
                           dir.filePath(u"cachedstate%1.ini"_s.arg(i)), true);
        if (!figures || !cached)
            return 1;
        if (best.isEmpty() || (*figures)["run"] < best["run"])
            best = *figures;
        if (bestCached.isEmpty() || (*cached)["run"] < bestCached["run"])
            bestCached = *cached;
    }

    const double fileMiB = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    const double guiMs = best["run"];
    const double replots = best["run.replots"];
    std::printf("day log: %lld lines, %lld stocks, CP949, %.1f MiB; best of %d runs each\n",
                static_cast<long long>(lines), static_cast<long long>(stocks), fileMiB, repeats);
    std::printf("headless export (local file):         %7.0f ms (CPU %.0f ms, both threads)\n",
                exported.ms, exported.cpuMs);
    std::printf("window replay (fetch, group, replay): %7.0f ms (CPU %.0f ms on the window's "
                "thread, %.0f ms in all)\n",
                guiMs, best["run.cpu"], best["run.processcpu"]);
    std::printf("ratio window / headless:               %7.2f (target <= 2; CPU %.2f)\n",
                guiMs / exported.ms, best["run.processcpu"] / exported.cpuMs);
    std::printf("window replay, cache on, first fetch (entry stored): %7.0f ms (CPU %.0f ms in "
                "all; ratio %.2f; to the first stock %.0f ms, the replay %.0f ms)\n",
                bestCached["run"], bestCached["run.processcpu"], bestCached["run"] / exported.ms,
                bestCached["run.firststock"], bestCached["run.replay"]);
    std::printf("chart redraws during the replay: %.0f (%.1f per second)\n", replots,
                1000.0 * replots / std::max(guiMs, 1.0));
    std::printf("page faults of the window during the run: %.0f\n", best["run.faults"]);
    std::printf(
        "window peak memory after the run: %.0f MiB; budget 3.2 x file + 250 MB = %.0f MiB\n",
        best["peak"] / 1024.0, 3.2 * fileMiB + 250.0);
    if (runOnly)
        return 0;
    std::printf("stock list summaries of the kept day: %.0f ms\n", best["summaries"]);
    std::printf("largest stock opened whole: %.0f ms for %.0f steps\n", best["open"],
                best["open.steps"]);
    std::printf("window peak memory, day kept and that stock open: %.0f MiB\n",
                best["openpeak"] / 1024.0);

    const ExportStages stages = exportStages(localLog);
    const double dispatched = best["run.drawing"] + best["run.painting"] + best["run.other"];
    const double passesMs = best["run.passes"] * best["pass"];
    Figures within = best;
    within["run.passes.time"] = passesMs;
    within["run.rest"] = best["run.replay"] - dispatched - passesMs;
    std::printf("\nwhere the window's time goes (ms; the export's stages timed in this "
                "process, CPU)\n");
    std::printf("  %-52s %10s %10s %10s %10s\n", "stage", "window", "its CPU", "export", "faults");
    std::printf("  the run, as the user waits for it:\n");
    printRow("to the first stock (fetch, split, group, keep)", within, "run.firststock");
    printRow("replay of every stock", within, "run.replay");
    std::printf("  %-52s %10.0f\n", "  passes over the queue (count)", best["run.passes"]);
    printRow("  of it: empty passes over the queue (count x cost)", within, "run.passes.time");
    std::printf("  %-52s %10.0f\n", "  chart drawings (count)", best["run.drawing.count"]);
    printRow("  of it: chart drawings, with what reacts to them", within, "run.drawing");
    printRow("  of it: the window painted", within, "run.painting");
    printRow("  of it: other events", within, "run.other");
    printRow("  of it: the rest (reading, plotting, marking)", within, "run.rest");
    std::printf("  each stage on its own:\n");
    printRow("fetch, cache off (export: the local file read)", best, "fetch", stages.read);
    printRow("fetch, cache on, first time (its entry stored)", best, "fetch.cachestore");
    printRow("fetch, cache on, again (the entry read)", best, "fetch.cached");
    printRow("  the cache's store alone", best, "cachestore");
    printRow("fetch, cache on, first time, stored in the background", best,
             "fetch.cachebackground");
    printRow("  then the wait for that store's end", best, "fetch.cachebackground.wait");
    printRow("split into lines (export: in the read)", best, "split");
    printRow("group (pumping; export: without)", best, "group", stages.group);
    printRow("keep the day (summaries, the stock list filled)", best, "keep");
    printRow("mark every stock replayed in the stock list", best, "mark");
    printRow("replay loop, no pumps, onto the step chart", best, "loop.stepchart",
             best["loop.stepchart.cpu"]);
    printRow("  the same, the history of steps kept for going back", best, "loop.stepback");
    printRow("replay loop, no pumps, onto the window's chart", best, "loop.chart");
    std::printf("  %-52s %10s %10.1f\n", "one empty pass over the queue (CPU)", "", best["pass"]);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], "--window") == 0) {
        return runWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         argc > 4 && qstrcmp(argv[4], "--run-only") == 0);
    }
    qsizetype lines = 300'000;
    qsizetype stocks = 300;
    int repeats = 3;
    bool runOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--run-only") == 0) {
            runOnly = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (qstrcmp(argv[i], "--lines") == 0)
            lines = QByteArray(argv[i + 1]).toLongLong();
        else if (qstrcmp(argv[i], "--stocks") == 0)
            stocks = QByteArray(argv[i + 1]).toLongLong();
        else if (qstrcmp(argv[i], "--repeats") == 0)
            repeats = std::max(1, QByteArray(argv[i + 1]).toInt());
        else
            continue;
        ++i;
    }
    return runBenchmark(lines, stocks, repeats, runOnly, argv[0]);
}
