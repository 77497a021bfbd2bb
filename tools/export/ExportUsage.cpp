/*
 * Builds the export tool's full usage text for the file, server-fetch and listing modes. It fills
 * in values looked up at call time: the settings file path, the default time window and the
 * day-log cache folder. Nothing is read from the command line.
 */
#include "export/ExportUsage.h"

#include "platform/UserFolders.h"
#include "replay/StockGrouping.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace velmorant {

// The paths and the window are looked up again on every call, so the text is rebuilt each time
// rather than kept.
QString ExportUsage()
{
    // The multi-argument arg fills %1 to %4 by their numbers, not by where they stand in the text,
    // so %1 may come after %2 and %3. A new placeholder needs the next free number and a matching
    // argument. The "HH:mm:ss" format gives two-digit 24-hour fields, the form --from and --to
    // take.
    return u"Usage: velmorant-export [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] "
           "[--limit N] [--name NAME] FILE\n"
           "       velmorant-export --server [--no-cache] [--verbose] [--from HH:MM:SS] "
           "[--to HH:MM:SS]\n"
           "                        [--codes TEXT] [--limit N] [--name NAME] FILE\n"
           "       velmorant-export --list\n"
           "Replays a day log headless and writes every plotted step as CSV on standard "
           "output.\n"
           "  --from, --to  time window, both inclusive (default %2 to %3)\n"
           "  --codes TEXT  stock codes to keep, separated by blanks (the filter box's rules)\n"
           "  --limit N     replay at most N stocks; 0 for all, a negative N for none\n"
           "  --name NAME   the chart title's file name (default: FILE's name)\n"
           "  --server      FILE is a name in the log server's log folder, fetched (binary) "
           "before\n"
           "                anything is written, as the viewer fetches it: through the day-log "
           "cache,\n"
           "                which brings over only what the server has added since the last "
           "fetch\n"
           "  --no-cache    with --server: fetch the whole file, neither reading nor keeping "
           "the cache\n"
           "  --verbose     with --server: say on standard error whether the cached copy, its "
           "new\n"
           "                bytes or the whole file was used, and how many bytes came over the "
           "network\n"
           "  --list        print the log server's file names instead, one per line (UTF-8, "
           "LF),\n"
           "                ascending ignoring case as the viewer's file list shows them, so "
           "the\n"
           "                last line is the name the viewer selects; no FILE, no other "
           "option.\n"
           "                A name that is not UTF-8 on the server is read as CP949, as day "
           "logs are;\n"
           "                --server takes it as printed\n"
           "The log server is the [server] group (host, port, user, password, folder,\n"
           "  max_fetch_mb, cache, cache_mb) of\n"
           "  %1\n"
           "  (VELMORANT_VIEWER_CONFIG names another file); the password is never shown.\n"
           "The day-log cache lies in\n"
           "  %4\n"
           "  (cache=off turns it off, cache_mb bounds it; removing the folder clears it).\n"
           "Exit status: 0 done or limit reached, 1 a line failed (its number on standard "
           "error)\n"
           "  or the output could not be written, 2 usage, unreadable FILE or a server FILE "
           "name\n"
           "  that cannot be asked for, 3 the log server or its settings failed (settings "
           "file\n"
           "  missing or invalid, no connection, login refused, no such file, timeout): the\n"
           "  reason on standard error and nothing on standard output.\n"_s.arg(
               settingsPath(), DefaultTimeWindow().from.toString(u"HH:mm:ss"_s),
               DefaultTimeWindow().to.toString(u"HH:mm:ss"_s),
               QDir::toNativeSeparators(dayLogCacheFolder()));
}

} // namespace velmorant
