/*
 * Turns the export tool's argument list into ExportOptions or an error text. ParseExportArguments
 * walks the arguments once. Plain arguments, a lone "-" and everything after "--" collect as
 * files. Each option is looked up by name in a fixed rule table, whose apply function parses and
 * stores its value. The first bad argument ends the parse with its error; after the loop exactly
 * one file must remain, and its name gives the default title.
 */
#include "ExportOptions.h"

#include "replay/TimeOfDay.h"

#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <functional>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// A decimal integer with an optional sign that fits 32 bits.
std::optional<qint32> parseLimit(const QString &text)
{
    // Text that is not a plain signed decimal fails in from_chars or the end check below; for
    // example " 5" and "5x" both give nullopt.
    const QByteArray latin = text.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    if (begin != end && *begin == '+')
        ++begin;
    // A '-' is accepted only as the very first byte, so "-7" parses to -7 and from_chars reads
    // that sign itself.
    if (begin == end || (*begin == '+' || (*begin == '-' && begin != latin.constData())))
        return std::nullopt; // "+" alone, "++1" and "+-1"
    qint32 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Values outside 32 bits, such as "2147483648", fail here too, because from_chars reports
    // result_out_of_range instead of wrapping.
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

struct OptionRule
{
    QString name;
    // Stores the value; returns an error text, or an empty one when the value is good.
    std::function<QString(ExportOptions &, const QString &)> apply;
};

QString applyTime(QTime &target, const QString &option, const QString &value)
{
    const std::optional<QTime> time = TryParseTimeOfDay(value, u':');
    if (!time)
        return u"%1 wants a time HH:MM:SS, not '%2'"_s.arg(option, value);
    target = *time;
    return {};
}

const QList<OptionRule> &optionRules()
{
    // The list is built once, on the first call, and the same static list is returned every time.
    // That is why the begin and end iterators taken from separate calls below belong to one
    // container.
    static const QList<OptionRule> rules = {
        {u"--from"_s,
         [](ExportOptions &o, const QString &v) { return applyTime(o.from, u"--from"_s, v); }},
        {u"--to"_s,
         [](ExportOptions &o, const QString &v) { return applyTime(o.to, u"--to"_s, v); }},
        {u"--codes"_s,
         [](ExportOptions &o, const QString &v) {
             o.codes = v;
             return QString();
         }},
        {u"--limit"_s,
         [](ExportOptions &o, const QString &v) {
             const std::optional<qint32> limit = parseLimit(v);
             if (!limit)
                 return u"--limit wants an integer, not '%1'"_s.arg(v);
             o.limit = *limit;
             return QString();
         }},
        {u"--name"_s,
         [](ExportOptions &o, const QString &v) {
             o.name = v;
             return QString();
         }},
    };
    return rules;
}

} // namespace

ParsedExportArguments ParseExportArguments(const QStringList &arguments)
{
    ExportOptions options;
    bool nameGiven = false;
    QStringList files;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-"_s) {
            files.append(argument);
            continue;
        }
        if (argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        // Help takes effect at once: the remaining arguments are not checked and no file is
        // needed.
        if (argument == u"--help"_s || argument == u"-h"_s) {
            options.help = true;
            return {options, {}};
        }

        // Only the first '=' splits, so "--name=a=b" sets the name to "a=b".
        const qsizetype equals = argument.indexOf(u'=');
        const QString name = equals < 0 ? argument : argument.first(equals);
        const auto rule = std::find_if(optionRules().begin(), optionRules().end(),
                                       [&](const OptionRule &r) { return r.name == name; });
        if (rule == optionRules().end())
            return {std::nullopt, u"unknown option '%1'"_s.arg(name)};

        QString value;
        if (equals >= 0) {
            value = argument.sliced(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is consumed as the value and skipped by the loop, so "--codes
            // --limit" sets the codes to "--limit".
            value = arguments[++i];
        } else {
            return {std::nullopt, u"%1 wants a value"_s.arg(name)};
        }
        // A repeated option is applied again, so its last value wins.
        if (const QString error = rule->apply(options, value); !error.isEmpty())
            return {std::nullopt, error};
        // This is tracked separately because "--name=" may set an empty name, and that must not be
        // replaced by the file's name below.
        if (name == u"--name"_s)
            nameGiven = true;
    }

    if (files.isEmpty())
        return {std::nullopt, u"no FILE given"_s};
    if (files.size() > 1)
        return {std::nullopt, u"one FILE only, not %1"_s.arg(files.size())};
    options.file = files.first();
    // fileName drops the folders, so "logs/day1.txt" gives the title "day1.txt".
    if (!nameGiven)
        options.name = QFileInfo(options.file).fileName();
    return {options, {}};
}

// The defaults named here are literal text, not read from ExportOptions, so they must change
// together with its initial values.
QString ExportUsage()
{
    return u"Usage: velmorant-export [--from HH:MM:SS] [--to HH:MM:SS] [--codes TEXT] "
           "[--limit N] [--name NAME] FILE\n"
           "Replays a local day log headless and writes every plotted step as CSV on "
           "standard output.\n"
           "  --from, --to  time window, both inclusive (default 09:00:00 to 15:00:00)\n"
           "  --codes TEXT  stock codes to keep, separated by blanks (the filter box's rules)\n"
           "  --limit N     replay at most N stocks; 0 for all, a negative N for none\n"
           "  --name NAME   the chart title's file name (default: FILE's name)\n"
           "Exit status: 0 done or limit reached, 1 a line failed (its number on standard "
           "error), 2 usage or unreadable FILE.\n"_s;
}

} // namespace velmorant
