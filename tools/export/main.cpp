// velmorant-export: replays a local day log headless and writes its plotted steps as CSV.
#include "CsvWriter.h"
#include "ExportOptions.h"
#include "ExportRun.h"
#include "replay/LogLinesView.h"
#include "server/DayLogText.h"

#include <QFile>
#include <QStringList>
#include <cstdio>

using namespace velmorant;

namespace {

constexpr int ExitDone = 0;
constexpr int ExitLineFailed = 1;
constexpr int ExitUsage = 2;

void printError(const QString &message)
{
    // One line per message, whatever the reason text holds.
    QString line = message;
    line.replace(u'\r', u' ').replace(u'\n', u' ');
    std::fprintf(stderr, "velmorant-export: %s\n", line.toUtf8().constData());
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

    QByteArray bytes;
    {
        QFile file(options.file);
        if (!file.open(QIODevice::ReadOnly)) {
            printError(QStringLiteral("cannot read %1: %2").arg(options.file, file.errorString()));
            return ExitUsage;
        }
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            printError(QStringLiteral("cannot read %1: %2").arg(options.file, file.errorString()));
            return ExitUsage;
        }
    }
    const DayLogText log = DayLogText::fromBytes(std::move(bytes));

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
