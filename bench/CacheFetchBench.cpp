// The day-log cache over a slow link: a generated 300,000-line CP949 day log fetched from a
// local FTP server that sends at most about 100 Mbit/s, first into an empty cache, then again
// unchanged, then after 1 % more lines were appended. Prints the time and the bytes the
// server sent for each, and whether the second and third fetch meet their targets: nothing
// sent on the second, at most the new bytes and the 64 KiB check on the third, and each in
// under a tenth of the first one's time.
//
//   cache_fetch_bench [--lines N] [--rate BYTES_PER_SECOND]
#include "FtpTestServer.h"
#include "genlog/DayLogGenerator.h"
#include "server/DayLogCache.h"
#include "server/DayLogFetcher.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

const QString DayLogFile = u"20261214.log"_s;
constexpr qint64 HundredMbitPerSecond = 100'000'000 / 8;

// The offset just past the line end that ends line number count (from 1).
qsizetype endOfLine(const QByteArray &bytes, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype line = 0; line < count; ++line) {
        at = bytes.indexOf("\r\n", at);
        if (at < 0)
            return bytes.size();
        at += 2;
    }
    return at;
}

struct Step
{
    const char *label;
    double seconds = 0;
    qint64 sent = 0; // by the server, over data connections
    FetchedDayLog fetched;
};

Step fetchOnce(const char *label, testsupport::FtpTestServer &server,
               const ServerSettings &settings, const QString &cacheFolder)
{
    Step step;
    step.label = label;
    const qint64 before = server.bytesSent();
    QElapsedTimer timer;
    timer.start();
    {
        DayLogCache cache(cacheFolder, settings.cacheBytes(), [](const QString &note) {
            std::fprintf(stderr, "%s\n", note.toUtf8().constData());
        });
        FtpClient client(settings);
        step.fetched = DayLogFetcher(client, &cache).fetch(DayLogNameFromText(DayLogFile));
    }
    step.seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    step.sent = server.bytesSent() - before;
    return step;
}

const char *wayName(FetchWay way)
{
    switch (way) {
    case FetchWay::Cached:
        return "cached copy";
    case FetchWay::NewBytes:
        return "new bytes";
    case FetchWay::Whole:
        break;
    }
    return "whole file";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qsizetype lines = 300'000;
    qint64 rate = HundredMbitPerSecond;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == u"--lines"_s)
            lines = arguments[i + 1].toLongLong();
        else if (arguments[i] == u"--rate"_s)
            rate = arguments[i + 1].toLongLong();
    }
    const qsizetype appended = lines / 100;

    GeneratorOptions options;
    options.lines = lines + appended;
    options.stocks = 300;
    options.skew = 1.1;
    options.seed = 20;
    options.encoding = GeneratedEncoding::Cp949;
    options.lineEnd = GeneratedLineEnd::CrLf;
    const QByteArray whole = GenerateDayLog(options);
    const QByteArray first = whole.first(endOfLine(whole, lines));

    testsupport::FtpTestServer::Options serverOptions;
    serverOptions.throttleBytesPerSecond = rate;
    testsupport::FtpTestServer server(serverOptions);
    const QDateTime written = QDateTime::currentDateTimeUtc().addSecs(-600);
    server.writeLog(DayLogFile, first);
    server.setLogModified(DayLogFile, written);

    ServerSettings settings;
    settings.host = u"127.0.0.1"_s;
    settings.port = server.port();
    settings.user = server.options().user;
    settings.password = server.options().password;
    settings.folder = server.logFolder();
    QTemporaryDir cacheRoot;
    const QString cacheFolder = cacheRoot.filePath(u"day-logs"_s);

    std::printf("day log: %lld lines, %lld bytes; then %lld lines (%lld bytes) appended\n",
                static_cast<long long>(lines), static_cast<long long>(first.size()),
                static_cast<long long>(appended),
                static_cast<long long>(whole.size() - first.size()));
    std::printf("link: at most %.1f Mbit/s\n\n", static_cast<double>(rate) * 8 / 1e6);

    QList<Step> steps;
    steps.append(fetchOnce("first", server, settings, cacheFolder));
    steps.append(fetchOnce("unchanged", server, settings, cacheFolder));
    server.appendLog(DayLogFile, whole.sliced(first.size()));
    server.setLogModified(DayLogFile, written.addSecs(60));
    steps.append(fetchOnce("1% appended", server, settings, cacheFolder));

    std::printf("%-12s %-12s %10s %14s %14s\n", "fetch", "way", "seconds", "bytes sent",
                "bytes given");
    for (const Step &step : steps) {
        std::printf("%-12s %-12s %10.3f %14lld %14lld\n", step.label, wayName(step.fetched.way),
                    step.seconds, static_cast<long long>(step.sent),
                    static_cast<long long>(step.fetched.bytes.size()));
    }

    const Step &firstStep = steps[0];
    const Step &unchanged = steps[1];
    const Step &grown = steps[2];
    const qint64 newBytes = whole.size() - first.size();
    const bool rightBytes = firstStep.fetched.bytes == first && unchanged.fetched.bytes == first &&
                            grown.fetched.bytes == whole;
    const bool nothingSent = unchanged.sent == 0;
    const bool onlyNew = grown.sent <= newBytes + DayLogFetcher::EndCheckBytes;
    const bool fastEnough =
        unchanged.seconds < firstStep.seconds / 10 && grown.seconds < firstStep.seconds / 10;
    std::printf("\nbytes as a whole fetch gives: %s\n", rightBytes ? "yes" : "NO");
    std::printf("unchanged: nothing sent: %s\n", nothingSent ? "yes" : "NO");
    std::printf("appended: at most the new %lld bytes + %lld: %s\n",
                static_cast<long long>(newBytes),
                static_cast<long long>(DayLogFetcher::EndCheckBytes), onlyNew ? "yes" : "NO");
    std::printf("unchanged and appended under a tenth of the first (%.3f s): %s\n",
                firstStep.seconds / 10, fastEnough ? "yes" : "NO");
    return rightBytes && nothingSent && onlyNew && fastEnough ? 0 : 1;
}
