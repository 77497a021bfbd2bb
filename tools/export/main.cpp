// velmorant-export: replays a day log, local or from the log server, headless and
// writes its plotted steps as CSV; or lists the log server's names.
#include "common/LocalDayLog.h"
#include "common/ReplayToolOptions.h"
#include "daylog/DayLogText.h"
#include "export/CsvWriter.h"
#include "export/ExportRun.h"
#include "export/ExportUsage.h"
#include "export/ServerSource.h"
#include "replay/LogLinesView.h"
#include "server/FtpUrl.h"
#include "server/ServerError.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <new>

using namespace velmorant;

namespace {

constexpr int ExitDone = 0;
constexpr int ExitLineFailed = 1; // also: the output could not be written
constexpr int ExitUsage = 2;      // also: an unreadable FILE
constexpr int ExitServer = 3;     // the log server or its settings failed

void printError(const QString &message)
{
    // One line per message, whatever the reason text holds.
    QString line = message;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    std::fprintf(stderr, "velmorant-export: %s\n", line.toUtf8().constData());
}

// The message, then libcurl's own account of the failure when there is one.
void printServerError(const ServerError &error)
{
    printError(error.message());
    if (!error.detail().isEmpty())
        printError(QStringLiteral("자세한 내용: %1").arg(error.detail()));
}

bool writeAll(const QByteArray &bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0 &&
           !std::ferror(stdout);
}

int listServerNames()
{
    QList<DayLogName> names;
    try {
        names = ListServerLogNames();
    } catch (const ServerError &error) {
        printServerError(error);
        return ExitServer;
    }
    QByteArray out;
    for (const DayLogName &name : names)
        out += name.shown.toUtf8() + '\n'; // as the file list shows it
    if (!writeAll(out)) {
        printError(QStringLiteral("cannot write the output"));
        return ExitLineFailed;
    }
    return ExitDone;
}

// A file too large for the memory at hand is the caller's to fix, like a bad FILE.
int notEnoughMemory(const QString &file, qint64 bytes)
{
    constexpr qint64 MB = 1024 * 1024;
    printError(
        QStringLiteral("%1: not enough memory (%2 MB)").arg(file).arg((bytes + MB - 1) / MB));
    return ExitUsage;
}

int readLocalDayLog(const QString &path, DayLogText &log)
{
    if (path.isEmpty()) {
        printError(QStringLiteral("FILE is an empty name"));
        std::fputs(ExportUsage().toUtf8().constData(), stderr);
        return ExitUsage;
    }
    LocalDayLog local = ReadLocalDayLog(path);
    switch (local.status) {
    case LocalDayLog::Status::Read:
        log = std::move(local.log);
        return ExitDone;
    case LocalDayLog::Status::Unreadable:
        printError(QStringLiteral("cannot read %1: %2").arg(path, local.error));
        return ExitUsage;
    case LocalDayLog::Status::OutOfMemory:
        break;
    }
    return notEnoughMemory(path, local.sizeBytes);
}

int fetchServerDayLog(const ReplayToolOptions &options, DayLogText &log)
{
    const QString &name = options.file;
    // A name that cannot be sent is the caller's mistake: refused before the
    // settings are read or the server is asked.
    try {
        checkLogFileName(name);
    } catch (const ServerError &error) {
        printError(error.message());
        return ExitUsage;
    }
    try {
        ServerDayLog fetched = FetchServerDayLog(name, !options.noCache, printError);
        if (options.verbose)
            printError(fetched.summary);
        log = std::move(fetched.log);
    } catch (const ServerError &error) {
        printServerError(error);
        return ExitServer;
    }
    return ExitDone;
}

int replay(const ReplayToolOptions &options, const DayLogText &log)
{
    HeadlessSettings settings;
    settings.window = {options.from, options.to};
    settings.codes = options.codes;
    settings.stockLimit = options.limit;
    settings.chartName = options.name;

    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    CsvWriter csv(stdout);
    const HeadlessResult result = RunExport(LogLinesView(log), settings, csv);
    if (!csv.finish()) {
        printError(QStringLiteral("cannot write the output"));
        return ExitLineFailed;
    }
    if (result.status == HeadlessResult::Status::LineFailed) {
        printError(QStringLiteral("line %1: %2").arg(result.lineNumber).arg(result.reason));
        return ExitLineFailed;
    }
    return ExitDone;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    const ParsedReplayToolArguments parsed =
        ParseReplayToolArguments(arguments, ReplayTool::Export);
    if (!parsed.options) {
        printError(parsed.error);
        std::fputs(ExportUsage().toUtf8().constData(), stderr);
        return ExitUsage;
    }
    const ReplayToolOptions &options = *parsed.options;
    if (options.help) {
        if (!writeAll(ExportUsage().toUtf8())) {
            printError(QStringLiteral("cannot write the output"));
            return ExitLineFailed;
        }
        return ExitDone;
    }
    if (options.list)
        return listServerNames();

    // The whole day log is in memory before the first row is written, so a failed
    // read or fetch leaves the output empty.
    try {
        DayLogText log;
        const int loaded =
            options.server ? fetchServerDayLog(options, log) : readLocalDayLog(options.file, log);
        if (loaded != ExitDone)
            return loaded;
        return replay(options, log);
    } catch (const std::bad_alloc &) {
        return notEnoughMemory(options.file, options.server ? 0 : QFileInfo(options.file).size());
    }
}
