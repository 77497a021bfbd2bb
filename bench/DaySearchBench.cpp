// The search of a whole day against grep on the same lines: the demo's 300,000-line CP949 day
// (about 76 MB) kept in memory, searched from the start of a search to its last result
// delivered, for a plain ASCII text, a Korean word and regular expressions; beside each, `grep -c`
// over a UTF-8 copy of the same day (LC_ALL=C.UTF-8; -F for plain text, -E for expressions, -i
// where the search ignores case), in the same run. Both counts of matching lines must agree.
// Prints the median times of several rounds, their ratio (goal: at most 1.0), the peak memory
// and what the models of the day's view cost a line; then builds the window's pane "로그 보기"
// over the kept day (offscreen), the whole day listed and the largest search's results in its
// list, and prints the heap it added, a line.
//
//   day_search_bench [--lines N] [--rounds N] [--only N]
//
// velmorant-genlog writes the day twice, in CP949 and in UTF-8 (the same lines), so that this
// process holds only the day it searches. --only runs the N-th search alone (from 1), for a
// profiler.
#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayLinesModel.h"
#include "app/daylines/DayLinesWidget.h"
#include "app/daylines/LineTableView.h"
#include "daylog/DayLogText.h"
#include "daylog/DaySearch.h"
#include "platform/testing/ProcessUsage.h"
#include "replay/DayLineOwners.h"
#include "replay/KeptDay.h"
#include "replay/StockGrouping.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timed
{
    double ms = 0;
    qsizetype count = 0;
};

// One search from its start to its last result delivered, the results kept as a list would.
Timed searchOnce(DaySearch &search, const DayLogText &day, const DaySearchQuery &query)
{
    QList<qsizetype> listed;
    const QMetaObject::Connection found =
        QObject::connect(&search, &DaySearch::found, &search,
                         [&listed](const QList<qsizetype> &lines) { listed.append(lines); });
    QEventLoop loop;
    QObject::connect(&search, &DaySearch::finished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!search.start(day, query, 0, day.lineCount()))
        qFatal("the query does not compile: %s", qPrintable(search.errorText()));
    if (search.isRunning())
        loop.exec();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(found);
    return {ms, listed.size()};
}

Timed grepOnce(const QStringList &options, const QString &text, const QString &path)
{
    QProcess grep;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    grep.setProcessEnvironment(environment);
    QElapsedTimer timer;
    timer.start();
    grep.start(u"grep"_s, options + QStringList{u"-c"_s, u"--"_s, text, path});
    if (!grep.waitForFinished(-1))
        qFatal("grep did not run");
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (grep.exitCode() > 1)
        qFatal("grep failed: %s", grep.readAllStandardError().constData());
    return {ms, grep.readAllStandardOutput().trimmed().toLongLong()};
}

struct BenchQuery
{
    const char *title;
    DaySearchQuery query;
    QStringList grepOptions;
};

// Runs the search to its end, its results listed as the pane lists them.
void listAll(DayFindResults &results, const DayLogText &day, const DaySearchQuery &query)
{
    DaySearch search;
    results.startOver(query);
    QObject::connect(&search, &DaySearch::found, &results, &DayFindResults::append);
    QEventLoop loop;
    QObject::connect(&search, &DaySearch::finished, &loop, &QEventLoop::quit);
    if (search.start(day, query, 0, day.lineCount()) && search.isRunning())
        loop.exec();
}

// The heap the pane adds to the kept day, a line: its rows over the whole day, shown and
// scrolled, and the results of the query in its list.
double paneBytesALine(DayLogText &&day, StockGrouping &&grouping, const DaySearchQuery &query)
{
    KeptDay kept;
    const qsizetype lineCount = day.lineCount();
    kept.keep(u"day.log"_s, std::move(day), std::move(grouping), NumberFormat{});
    // The pane lives in a window that is already on screen, as in the viewer: the window's
    // backing store (some 2.5 MB at this size, whatever the day) is not the pane's.
    QWidget window;
    auto *room = new QVBoxLayout(&window);
    room->setContentsMargins(0, 0, 0, 0);
    window.resize(900, 700);
    {
        // The first widgets load the style, the fonts and their caches once for the program:
        // not the pane's cost.
        KeptDay none;
        DayLinesWidget warmUp(none, &window);
        room->addWidget(&warmUp);
        warmUp.showFind(true);
        window.show();
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const qint64 before = testsystem::HeapInUseBytes();
    auto *pane = new DayLinesWidget(kept, &window);
    room->addWidget(pane);
    pane->model().setScope(DayLinesModel::Scope::WholeDay);
    pane->showFind(true);
    QApplication::processEvents();
    listAll(pane->results(), kept.lines(), query);
    // Lines are read as they come on screen: a scroll through the day keeps none of them.
    LineTableView &rows = pane->lines();
    for (const qsizetype row : {lineCount / 2, lineCount - 1, qsizetype(0)}) {
        rows.scrollTo(pane->model().index(static_cast<int>(row), DayLinesModel::Text));
        QApplication::processEvents();
    }
    const qint64 after = testsystem::HeapInUseBytes();
    return static_cast<double>(after - before) / static_cast<double>(lineCount);
}

} // namespace

int main(int argc, char **argv)
{
    // The pane is built as the window builds it, without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qsizetype lines = 300000;
    int rounds = 7;
    int only = 0;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--lines"_s)
            lines = arguments[i + 1].toLongLong();
        else if (arguments[i] == u"--rounds"_s)
            rounds = arguments[i + 1].toInt();
        else if (arguments[i] == u"--only"_s)
            only = arguments[i + 1].toInt();
    }

    // The demo's large day (scripts/demo.sh), in CP949 for the search and in UTF-8 for grep.
    QTemporaryDir dir;
    const QString cp949Path = dir.filePath(u"day.log"_s);
    const QString utf8Path = dir.filePath(u"day.utf8.log"_s);
    for (const auto &[encoding, path] : {std::pair{u"cp949"_s, cp949Path}, {u"utf8"_s, utf8Path}}) {
        QProcess generate;
        generate.start(QStringLiteral(VELMORANT_GENLOG_PATH),
                       {u"--stocks"_s, u"300"_s, u"--lines"_s, QString::number(lines), u"--skew"_s,
                        u"1.1"_s, u"--seed"_s, u"14"_s, u"--encoding"_s, encoding, u"--eol"_s,
                        u"crlf"_s, u"--output"_s, path});
        if (!generate.waitForFinished(-1) || generate.exitCode() != 0)
            qFatal("velmorant-genlog failed");
    }
    QFile file(cp949Path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read the day log");
    DayLogText day = DayLogText::fromBytes(file.readAll());
    file.close();
    const qint64 fileBytes = static_cast<qint64>(day.keptBytes().size());
    const qsizetype lineCount = day.lineCount();
    std::printf("day log: %lld lines, %.1f MB (%s); a UTF-8 copy for grep\n",
                static_cast<long long>(lineCount), static_cast<double>(fileBytes) / 1e6,
                day.storage() == DayLogText::Storage::Cp949Bytes ? "CP949" : "not CP949");
    const qint64 peakWithDay = testsystem::PeakResidentKiB();

    // Which stock each line belongs to, as the day's view keeps it.
    GroupingInputs inputs;
    inputs.timeWindow = [] { return DefaultTimeWindow(); };
    StockGrouping grouping = GroupStocks(LogLinesView(day), inputs);
    const DayLineOwners owners(grouping, lineCount);
    const qint64 peakWithModels = testsystem::PeakResidentKiB();

    const BenchQuery queries[] = {
        {"literal, ASCII, ignoring case",
         {u"DA1: -0.5"_s, false, Qt::CaseInsensitive},
         {u"-F"_s, u"-i"_s}},
        {"literal, ASCII, case as given", {u"da1: -0.5"_s, false, Qt::CaseSensitive}, {u"-F"_s}},
        {"Korean word", {u"체결가"_s, false, Qt::CaseInsensitive}, {u"-F"_s}},
        {"expression: label, two digits",
         {u"실비1분: [0-9][0-9]"_s, true, Qt::CaseInsensitive},
         {u"-E"_s}},
        {"expression, ignoring case",
         {u"JA1: -0\\.[0-9]{2}5"_s, true, Qt::CaseInsensitive},
         {u"-E"_s, u"-i"_s}},
    };
    DaySearch search;
    std::printf("\n%-32s %10s %10s %9s %9s %6s\n", "search (median of rounds)", "ours ms",
                "grep ms", "ours n", "grep n", "ratio");
    bool allAgree = true;
    double worstRatio = 0;
    qsizetype mostResults = 0;
    DaySearchQuery mostFound;
    int number = 0;
    for (const BenchQuery &bench : queries) {
        if (++number != only && only != 0)
            continue;
        std::vector<double> ours;
        std::vector<double> theirs;
        qsizetype ourCount = 0;
        qsizetype grepCount = 0;
        for (int round = 0; round < rounds; ++round) {
            const Timed mine = searchOnce(search, day, bench.query);
            const Timed grep = grepOnce(bench.grepOptions, bench.query.text, utf8Path);
            ours.push_back(mine.ms);
            theirs.push_back(grep.ms);
            ourCount = mine.count;
            grepCount = grep.count;
        }
        const double ratio = median(ours) / median(theirs);
        worstRatio = std::max(worstRatio, ratio);
        if (ourCount >= mostResults) {
            mostResults = ourCount;
            mostFound = bench.query;
        }
        allAgree = allAgree && ourCount == grepCount;
        std::printf("%-32s %10.1f %10.1f %9lld %9lld %6.2f%s\n", bench.title, median(ours),
                    median(theirs), static_cast<long long>(ourCount),
                    static_cast<long long>(grepCount), ratio,
                    ourCount == grepCount ? "" : "  COUNTS DIFFER");
    }

    const qint64 peak = testsystem::PeakResidentKiB();
    const double perLine = static_cast<double>(owners.bytes()) / static_cast<double>(lineCount);
    const double resultsPerLine = static_cast<double>(mostResults) *
                                  static_cast<double>(sizeof(qsizetype)) /
                                  static_cast<double>(lineCount);
    std::printf("\nmatching line counts %s; worst ratio %.2f (goal: at most 1.0)\n",
                allAgree ? "agree" : "DIFFER", worstRatio);
    std::printf("peak memory (VmHWM): %.0f MiB with the day kept (file %.0f MiB), %.0f MiB with "
                "its grouping and owners, %.0f MiB after the searches\n",
                static_cast<double>(peakWithDay) / 1024.0,
                static_cast<double>(fileBytes) / 1048576.0,
                static_cast<double>(peakWithModels) / 1024.0, static_cast<double>(peak) / 1024.0);
    std::printf("per line, beside the day's own table of lines (4 bytes): owners %.1f bytes; the "
                "search keeps nothing a line but its results, %.1f bytes a line for the most (%lld "
                "lines listed); together %.1f (goal: at most 16)\n",
                perLine, resultsPerLine, static_cast<long long>(mostResults),
                perLine + resultsPerLine);
    const double paneBytes = paneBytesALine(std::move(day), std::move(grouping), mostFound);
    std::printf("the pane 로그 보기 over the kept day, the whole day listed and %lld results in "
                "its list: %.1f bytes a line of the heap (goal: at most 16)\n",
                static_cast<long long>(mostResults), paneBytes);
    return allAgree ? 0 : 1;
}
