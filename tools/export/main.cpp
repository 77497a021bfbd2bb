// velmorant-export: replays a day log, local or from the log server, headless and
// writes its plotted steps as CSV; or lists the log server's names.
#include "daylog/DayLogText.h"
#include "export/CsvWriter.h"
#include "export/ExportOptions.h"
#include "export/ExportRun.h"
#include "export/ServerSource.h"
#include "replay/LogLinesView.h"
#include "server/FtpUrl.h"
#include "server/ServerError.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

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

bool writeAll(const QByteArray &bytes)
{
    const auto size = static_cast<std::size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, stdout) == size && std::fflush(stdout) == 0 &&
           !std::ferror(stdout);
}

int listServerNames()
{
    QStringList names;
    try {
        names = ListServerLogNames();
    } catch (const ServerError &error) {
        printError(error.message());
        return ExitServer;
    }
    QByteArray out;
    for (const QString &name : names)
        out += name.toUtf8() + '\n';
    if (!writeAll(out)) {
        printError(QStringLiteral("cannot write the output"));
        return ExitLineFailed;
    }
    return ExitDone;
}

int readLocalDayLog(const QString &path, DayLogText &log)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return ExitUsage;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return ExitUsage;
    }
    log = DayLogText::fromBytes(std::move(bytes));
    return ExitDone;
}

int fetchServerDayLog(const QString &name, DayLogText &log)
{
    // A name that cannot be sent is the caller's mistake: refused before the
    // settings are read or the server is asked.
    try {
        checkLogFileName(name);
    } catch (const ServerError &error) {
        printError(error.message());
        return ExitUsage;
    }
    try {
        log = FetchServerDayLog(name);
    } catch (const ServerError &error) {
        printError(error.message());
        return ExitServer;
    }
    return ExitDone;
}

int replay(const ExportOptions &options, const DayLogText &log)
{
    ExportSettings settings;
    settings.window = {options.from, options.to};
    settings.codes = options.codes;
    settings.stockLimit = options.limit;
    settings.chartName = options.name;

    static char outputBuffer[1 << 16];
    std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
    CsvWriter csv(stdout);
    const ExportResult result = RunExport(LogLinesView(log), settings, csv);
    if (!csv.finish()) {
        printError(QStringLiteral("cannot write the output"));
        return ExitLineFailed;
    }
    if (result.status == ExportResult::Status::Failed) {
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

    const ParsedExportArguments parsed = ParseExportArguments(arguments);
    if (!parsed.options) {
        printError(parsed.error);
        std::fputs(ExportUsage().toUtf8().constData(), stderr);
        return ExitUsage;
    }
    const ExportOptions &options = *parsed.options;
    if (options.help) {
        std::fputs(ExportUsage().toUtf8().constData(), stdout);
        return ExitDone;
    }
    if (options.list)
        return listServerNames();

    // The whole day log is in memory before the first row is written, so a failed
    // read or fetch leaves the output empty.
    DayLogText log;
    const int loaded =
        options.server ? fetchServerDayLog(options.file, log) : readLocalDayLog(options.file, log);
    if (loaded != ExitDone)
        return loaded;
    return replay(options, log);
}
