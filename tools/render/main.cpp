// velmorant-render: replays a local day log headless into the real chart and writes one
// PNG per stock.
#include "common/LocalDayLog.h"
#include "common/ReplayToolOptions.h"
#include "render/RenderRun.h"
#include "replay/LogLinesView.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

constexpr int ExitDone = 0;
constexpr int ExitFailed = 1; // a line failed, or a picture could not be written
constexpr int ExitUsage = 2;  // also: an unreadable FILE

void printError(const QString &message)
{
    QString line = message;
    // Line breaks in a message, such as those in a file name or a reason, become spaces, so each
    // error stays on one line.
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    std::fprintf(stderr, "velmorant-render: %s\n", line.toUtf8().constData());
}

QString usage()
{
    const TimeWindow window = DefaultTimeWindow();
    return u"Usage: velmorant-render [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] "
           "[--limit N] [--size WxH] --out DIR FILE\n"
           "Replays a local day log headless into the viewer's chart and writes one PNG per "
           "stock,\n"
           "as the chart stands after the stock's last line, named POSITION-CODE.png "
           "(POSITION\n"
           "in replay order, three digits).\n"
           "  --from, --to  time window, both inclusive (default %1 to %2)\n"
           "  --codes TEXT  stock codes to keep, separated by blanks (the filter box's rules)\n"
           "  --limit N     replay at most N stocks; 0 for all, a negative N for none\n"
           "  --size WxH    picture size in pixels (default 1600x900)\n"
           "  --out DIR     the folder for the pictures, made when missing\n"
           "Needs no display: without QT_QPA_PLATFORM it draws offscreen.\n"
           "Exit status: 0 done or limit reached, 1 a line failed (its number on standard "
           "error;\n"
           "  the pictures of the stocks before it are written) or a picture could not be "
           "written,\n"
           "  2 usage or an unreadable FILE.\n"_s.arg(window.from.toString(u"HH:mm:ss"_s),
                                                      window.to.toString(u"HH:mm:ss"_s));
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses the platform plugin when QApplication is built, so the offscreen default must be
    // set before then; a value that is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments are copied first, because Qt is given only the program name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    int qtArgc = 1; // the options are the tool's, none of them Qt's
    QApplication application(qtArgc, argv);

    const ParsedReplayToolArguments parsed =
        ParseReplayToolArguments(arguments, ReplayTool::Render);
    if (!parsed.options) {
        printError(parsed.error);
        std::fputs(usage().toUtf8().constData(), stderr);
        return ExitUsage;
    }
    const ReplayToolOptions &options = *parsed.options;
    if (options.help) {
        std::fputs(usage().toUtf8().constData(), stdout);
        return ExitDone;
    }

    // An empty name is refused as a usage error before any read is tried.
    if (options.file.isEmpty()) {
        printError(u"FILE is an empty name"_s);
        std::fputs(usage().toUtf8().constData(), stderr);
        return ExitUsage;
    }
    LocalDayLog local = ReadLocalDayLog(options.file);
    switch (local.status) {
    case LocalDayLog::Status::Read:
        break;
    case LocalDayLog::Status::Unreadable:
        printError(u"cannot read %1: %2"_s.arg(options.file, local.error));
        return ExitUsage;
    case LocalDayLog::Status::OutOfMemory:
        // A file too large for the memory at hand is the caller's to fix, like a bad FILE.
        printError(u"%1: not enough memory (%2 MB)"_s.arg(options.file)
                       .arg((local.sizeBytes + (1 << 20) - 1) >> 20));
        return ExitUsage;
    }
    // A folder that cannot be made ends the run with status 1, not 2, before any replay.
    if (!QDir().mkpath(options.outDir)) {
        printError(u"cannot make the folder %1"_s.arg(options.outDir));
        return ExitFailed;
    }

    RenderSettings settings;
    settings.replay.window = {options.from, options.to};
    settings.replay.codes = options.codes;
    settings.replay.stockLimit = options.limit;
    settings.replay.chartName = options.name;
    settings.size = options.size;
    settings.outDir = options.outDir;
    const RenderResult result = RunRender(LogLinesView(local.log), settings);
    // A failed picture is reported first; it and a failed line both give status 1.
    if (!result.writeFailure.isEmpty()) {
        printError(u"cannot write %1"_s.arg(result.writeFailure));
        return ExitFailed;
    }
    // Any other replay status, such as a reached stock limit, counts as done.
    if (result.replay.status == HeadlessResult::Status::LineFailed) {
        printError(u"line %1: %2"_s.arg(result.replay.lineNumber).arg(result.replay.reason));
        return ExitFailed;
    }
    return ExitDone;
}
