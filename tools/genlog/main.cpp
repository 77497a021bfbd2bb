// velmorant-genlog: writes a deterministic day log in the trading engine's layout,
// for tests, demonstrations and benchmarks.
#include "genlog/DayLogGenerator.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

// The usage text goes to standard output on --help and to standard error after a usage error.
const char *const Usage =
    "Usage: velmorant-genlog [--stocks N] [--lines N] [--skew X] [--seed N]\n"
    "                        [--encoding cp949|utf8|utf8-bom|utf16le-bom|utf16be-bom]\n"
    "                        [--eol crlf|lf|cr] [--output FILE]\n"
    "Writes a day log of N lines (default 1000) over N stocks (default 20) to FILE or\n"
    "standard output. Stock k gets a share of lines proportional to 1/(k+1)^X\n"
    "(default 1). The same options always give the same bytes.\n";

int usageError(const QString &message)
{
    // Every usage error ends with exit status 2.
    std::fprintf(stderr, "velmorant-genlog: %s\n%s", message.toUtf8().constData(), Usage);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    GeneratorOptions options;
    QString output;
    const QHash<QString, GeneratedEncoding> encodings = {
        {u"cp949"_s, GeneratedEncoding::Cp949},
        {u"utf8"_s, GeneratedEncoding::Utf8},
        {u"utf8-bom"_s, GeneratedEncoding::Utf8Bom},
        {u"utf16le-bom"_s, GeneratedEncoding::Utf16LeBom},
        {u"utf16be-bom"_s, GeneratedEncoding::Utf16BeBom},
    };
    const QHash<QString, GeneratedLineEnd> lineEnds = {
        {u"crlf"_s, GeneratedLineEnd::CrLf},
        {u"lf"_s, GeneratedLineEnd::Lf},
        {u"cr"_s, GeneratedLineEnd::Cr},
    };

    // Every option except --help takes the next argument as its value, so --help is tested before
    // the check for a value. An unknown option with nothing after it is reported as wanting a
    // value, not as unknown.
    for (int i = 1; i < argc; ++i) {
        const QString option = QString::fromLocal8Bit(argv[i]);
        if (option == u"--help"_s) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (i + 1 >= argc)
            return usageError(u"'%1' wants a value"_s.arg(option));
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (option == u"--stocks"_s) {
            // toLongLong sets ok to false on text that is not a whole number. Zero stocks is
            // refused, but zero lines is allowed.
            options.stocks = value.toLongLong(&ok);
            ok = ok && options.stocks > 0;
        } else if (option == u"--lines"_s) {
            options.lines = value.toLongLong(&ok);
            ok = ok && options.lines >= 0;
        } else if (option == u"--skew"_s) {
            options.skew = value.toDouble(&ok);
            ok = ok && options.skew >= 0;
        } else if (option == u"--seed"_s) {
            // Any text that parses as an unsigned 64-bit number is accepted as the seed.
            options.seed = value.toULongLong(&ok);
        } else if (option == u"--encoding"_s) {
            // An unknown name sets ok to false; value() then gives the enum's default, which the
            // error return below discards.
            ok = encodings.contains(value);
            options.encoding = encodings.value(value);
        } else if (option == u"--eol"_s) {
            ok = lineEnds.contains(value);
            options.lineEnd = lineEnds.value(value);
        } else if (option == u"--output"_s || option == u"-o"_s) {
            output = value;
        } else {
            return usageError(u"unknown option '%1'"_s.arg(option));
        }
        // Options may repeat, and the last valid value wins.
        if (!ok)
            return usageError(u"bad value '%1' for %2"_s.arg(value, option));
    }

    std::FILE *out = stdout;
    if (!output.isEmpty()) {
        // Binary mode writes the chosen line ends byte for byte, where text mode could translate
        // them on some platforms.
        out = std::fopen(output.toLocal8Bit().constData(), "wb");
        if (!out) {
            std::fprintf(stderr, "velmorant-genlog: cannot write %s\n",
                         output.toUtf8().constData());
            return 1;
        }
    }
    const bool written = WriteDayLog(options, out);
    // Standard output is flushed rather than closed, while a file is closed. A failed close counts
    // as a failed write, since buffered bytes may not have reached the file.
    const bool closed = out == stdout ? std::fflush(out) == 0 : std::fclose(out) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "velmorant-genlog: write failed\n");
        return 1;
    }
    return 0;
}
