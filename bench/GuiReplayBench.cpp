// The window's replay against the headless export of the same day log: a generated
// 300,000-line CP949 log served by a local FTP server, replayed through the real window
// (offscreen; both check boxes unticked, no stock limit) and exported by velmorant-export.
// Prints both times, their ratio, how often the chart redrew meanwhile and the window's peak
// memory against the file size; then, with the day kept after the run, how long the stock
// list's summaries take and how long the largest stock takes to open whole, and the peak
// memory with the day kept and that stock open.
//
//   gui_replay_bench [--lines N] [--stocks N]
//
// The window runs in a child process of its own, so its peak memory is its own; notices
// run on a virtual clock, so the fixed waits of the notices are not counted.
#include "FtpTestServer.h"
#include "TestSettingsFile.h"
#include "app/Viewer.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/Fonts.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"
#include "genlog/DayLogGenerator.h"
#include "platform/Clock.h"
#include "platform/testing/ProcessUsage.h"
#include "replay/KeptDay.h"
#include "server/ServerSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QListWidgetItem>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

const QString DayLogName = u"20261212.log"_s;

// The child: the window replays the day log once; prints "ms replots peak-KiB".
int runWindow(const QString &settingsPath)
{
    int argc = 1;
    char name[] = "gui_replay_bench";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    installFontSubstitutions();

    VirtualClock clock;
    ScopedDelayClock useClock(clock);

    ViewerServices services;
    services.replay.access.loadSettings = [settingsPath] {
        return loadServerSettings(settingsPath);
    };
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
    const QList<QListWidgetItem *> found = list->findItems(DayLogName, Qt::MatchExactly);
    if (found.size() != 1)
        return 4;
    list->setCurrentItem(found.front());

    const qint64 replotsBefore = form.chart().replotCount();
    QElapsedTimer elapsed;
    elapsed.start();
    form.findChild<QPushButton *>(u"Button3"_s)->click();
    const qint64 ms = elapsed.elapsed();
    const qint64 replots = form.chart().replotCount() - replotsBefore;
    const qint64 peakAfterRun = testsystem::PeakResidentKiB();

    // The day stays; the list's summaries once more, timed, and the largest stock opened.
    const KeptDay &day = viewer.keptDay();
    if (!day.isKept())
        return 5;
    elapsed.restart();
    const std::vector<StockSummary> summaries =
        SummarizeStocks(LogLinesView(day.lines()), day.grouping(), day.format());
    const qint64 summaryMs = elapsed.elapsed();
    elapsed.restart();
    if (!viewer.review().openStock().open(0))
        return 6;
    const qint64 openMs = elapsed.elapsed();
    std::printf("%lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(ms),
                static_cast<long long>(replots), static_cast<long long>(peakAfterRun),
                static_cast<long long>(summaryMs), static_cast<long long>(openMs),
                static_cast<long long>(viewer.review().openStock().shownSteps()),
                static_cast<long long>(testsystem::PeakResidentKiB()));
    return summaries.empty() ? 7 : 0;
}

int runBenchmark(qsizetype lines, qsizetype stocks, const char *self)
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
    server.writeLog(DayLogName, bytes);
    const QString localLog = server.logFolderPath() + u'/' + DayLogName;

    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"settings.ini"_s);
    // Every run fetches the whole log, as measured before the cache, and the user's cache
    // stays untouched.
    QMap<QString, QString> values = testsupport::settingsValuesFor(server);
    values.insert(u"cache"_s, u"off"_s);
    testsupport::writeSettingsFile(settingsPath, values);

    QElapsedTimer elapsed;
    elapsed.start();
    QProcess exportRun;
    exportRun.setStandardOutputFile(QProcess::nullDevice());
    exportRun.start(QStringLiteral(VELMORANT_EXPORT_PATH), {localLog});
    exportRun.waitForFinished(-1);
    const qint64 headlessMs = elapsed.elapsed();
    if (exportRun.exitCode() != 0) {
        std::fprintf(stderr, "the export failed\n");
        return 1;
    }

    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    window.setProcessEnvironment(environment);
    window.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    window.start(QString::fromLocal8Bit(self), {u"--window"_s, settingsPath});
    window.waitForFinished(-1);
    const QList<QByteArray> figures = window.readAllStandardOutput().trimmed().split(' ');
    if (window.exitCode() != 0 || figures.size() != 7) {
        std::fprintf(stderr, "the window run failed (status %d)\n", window.exitCode());
        return 1;
    }
    const qint64 guiMs = figures[0].toLongLong();
    const qint64 replots = figures[1].toLongLong();
    const double peakMiB = figures[2].toDouble() / 1024.0;
    const double fileMiB = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);

    std::printf("day log: %lld lines, %lld stocks, CP949, %.1f MiB\n",
                static_cast<long long>(lines), static_cast<long long>(stocks), fileMiB);
    std::printf("headless export (local file):  %7lld ms\n", static_cast<long long>(headlessMs));
    std::printf("window replay (fetch, group, replay): %7lld ms\n", static_cast<long long>(guiMs));
    std::printf("ratio window / headless:        %7.2f (target <= 2)\n",
                static_cast<double>(guiMs) / static_cast<double>(headlessMs));
    std::printf("chart redraws during the replay: %lld (%.1f per second)\n",
                static_cast<long long>(replots),
                1000.0 * static_cast<double>(replots) /
                    static_cast<double>(std::max<qint64>(guiMs, 1)));
    std::printf(
        "window peak memory after the run: %.0f MiB; budget 3.2 x file + 250 MB = %.0f MiB\n",
        peakMiB, 3.2 * fileMiB + 250.0);
    std::printf("stock list summaries of the kept day: %lld ms\n", figures[3].toLongLong());
    std::printf("largest stock opened whole: %lld ms for %lld steps\n", figures[4].toLongLong(),
                figures[5].toLongLong());
    std::printf("window peak memory, day kept and that stock open: %.0f MiB\n",
                figures[6].toDouble() / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--window") == 0)
        return runWindow(QString::fromLocal8Bit(argv[2]));
    qsizetype lines = 300'000;
    qsizetype stocks = 300;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--lines") == 0)
            lines = QByteArray(argv[i + 1]).toLongLong();
        else if (qstrcmp(argv[i], "--stocks") == 0)
            stocks = QByteArray(argv[i + 1]).toLongLong();
    }
    return runBenchmark(lines, stocks, argv[0]);
}
