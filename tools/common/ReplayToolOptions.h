#pragma once

#include "replay/StockGrouping.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QtGlobal>
#include <optional>

namespace velmorant {

// The tools that replay a day log headless, and share their command line:
//   velmorant-export [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] [--limit N]
//                    [--name NAME] [--server [--no-cache] [--verbose]] FILE
//   velmorant-export --list
//   velmorant-render [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] [--limit N]
//                    [--size WxH] --out DIR FILE
enum class ReplayTool { Export, Render };

struct ReplayToolOptions
{
    QTime from = DefaultTimeWindow().from;
    QTime to = DefaultTimeWindow().to;
    QString codes;
    qint32 limit = 0;
    QString name;         // the chart title name; empty until defaulted from FILE
    QString file;         // a local path, or with --server a name in the log folder
    bool server = false;  // --server: FILE is fetched from the log server
    bool list = false;    // --list: print the log server's names instead of a replay
    bool noCache = false; // --no-cache: with --server, the day-log cache is neither read nor kept
    bool verbose = false; // --verbose: with --server, say how the day log came
    bool help = false;
    QSize size{1600, 900}; // velmorant-render: the pictures' size in pixels
    QString outDir;        // velmorant-render: where the pictures go
};

struct ParsedReplayToolArguments
{
    std::optional<ReplayToolOptions> options; // set when the arguments are usable
    QString error;                            // otherwise, what is wrong with them
};

// Parses the arguments after the program name. Options take their value from the
// next argument (whatever it starts with) or after "="; "--" ends the options.
// --server, --no-cache, --verbose and --list are flags. --list stands alone: no FILE, no
// other option; --no-cache and --verbose go with --server.
// Each tool takes the options of its own synopsis; velmorant-render wants --out.
ParsedReplayToolArguments ParseReplayToolArguments(const QStringList &arguments, ReplayTool tool);

} // namespace velmorant
