/*
 * Parses the shared command line of the export and render tools in a single pass. Flags are set
 * through member pointers, and they are recognised only for the export tool. Valued options are
 * looked up in a rule table filtered by tool, and each rule checks and stores its value, with the
 * first error ending the parse. Checks across options run after the loop: --list alone, --no-cache
 * and --verbose only with --server, then exactly one FILE and, for render, --out. Finally the
 * chart name is defaulted from FILE.
 */
#include "common/ReplayToolOptions.h"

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
    const QByteArray latin = text.toLatin1();
    const char *begin = latin.constData();
    const char *end = begin + latin.size();
    // from_chars accepts '-' but not '+', so one leading '+' is skipped here. "+12" gives 12 and
    // "-5" gives -5.
    if (begin != end && *begin == '+')
        ++begin;
    // A '-' is refused only when it follows a skipped '+'. A plain leading '-' is passed on to
    // from_chars.
    if (begin == end || (*begin == '+' || (*begin == '-' && begin != latin.constData())))
        return std::nullopt; // "+" alone, "++1" and "+-1"
    qint32 value = 0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Overflow comes back as an error code, so "3000000000" is refused. ptr != end refuses
    // trailing text such as "12x".
    if (ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

// One valued option: its name, how it checks and stores its value, and the tool it is limited to.
struct OptionRule
{
    QString name;
    // Stores the value; returns an error text, or an empty one when the value is good.
    std::function<QString(ReplayToolOptions &, const QString &)> apply;
    // The tool that alone takes it; none: both.
    std::optional<ReplayTool> only = std::nullopt;
};

// WIDTHxHEIGHT, each from 1 to 16384.
std::optional<QSize> parseSize(const QString &text)
{
    const QStringList parts = text.split(u'x');
    // "1600" has one part and "8x4x2" has three, so both are refused. "800x450" gives 800 and 450.
    if (parts.size() != 2)
        return std::nullopt;
    QSize size;
    for (int i = 0; i < 2; ++i) {
        const QString &part = parts[i];
        // At most five ASCII digits keeps toInt within range before the bounds check. The < 128
        // test refuses digits from other scripts, which isDigit accepts.
        if (part.isEmpty() || part.size() > 5 ||
            !std::all_of(part.begin(), part.end(),
                         [](QChar c) { return c.isDigit() && c.unicode() < 128; }))
            return std::nullopt;
        const int value = part.toInt();
        // "0x900" fails here on the width, and "99999x9" fails on 99999 > 16384.
        if (value < 1 || value > 16384)
            return std::nullopt;
        i == 0 ? size.setWidth(value) : size.setHeight(value);
    }
    return size;
}

QString applyTime(QTime &target, const QString &option, const QString &value)
{
    // The value must be a time of day with colons, written HH:MM:SS.
    const std::optional<QTime> time = TryParseTimeOfDay(value, u':');
    if (!time)
        return u"%1 wants a time HH:MM:SS, not '%2'"_s.arg(option, value);
    target = *time;
    return {};
}

const QList<OptionRule> &optionRules()
{
    // Built once on the first call. --name is limited to the export tool, while --size and --out
    // are limited to render.
    static const QList<OptionRule> rules = {
        {u"--from"_s,
         [](ReplayToolOptions &o, const QString &v) { return applyTime(o.from, u"--from"_s, v); }},
        {u"--to"_s,
         [](ReplayToolOptions &o, const QString &v) { return applyTime(o.to, u"--to"_s, v); }},
        {u"--codes"_s,
         [](ReplayToolOptions &o, const QString &v) {
             o.codes = v;
             return QString();
         }},
        {u"--limit"_s,
         [](ReplayToolOptions &o, const QString &v) {
             const std::optional<qint32> limit = parseLimit(v);
             if (!limit)
                 return u"--limit wants an integer, not '%1'"_s.arg(v);
             o.limit = *limit;
             return QString();
         }},
        {u"--name"_s,
         [](ReplayToolOptions &o, const QString &v) {
             o.name = v;
             return QString();
         },
         ReplayTool::Export},
        {u"--size"_s,
         [](ReplayToolOptions &o, const QString &v) {
             const std::optional<QSize> size = parseSize(v);
             if (!size)
                 return u"--size wants WIDTHxHEIGHT (1 to 16384 each), not '%1'"_s.arg(v);
             o.size = *size;
             return QString();
         },
         ReplayTool::Render},
        {u"--out"_s,
         [](ReplayToolOptions &o, const QString &v) {
             // An empty value is refused here, so "--out=" gets its own message instead of "no
             // --out DIR given".
             if (v.isEmpty())
                 return u"--out wants a folder"_s;
             o.outDir = v;
             return QString();
         },
         ReplayTool::Render},
    };
    return rules;
}

struct FlagRule
{
    QString name;
    bool ReplayToolOptions::*flag;
};

const QList<FlagRule> &flagRules()
{
    // Each flag names the bool member it sets, and the parse loop writes it through the pointer.
    static const QList<FlagRule> flags = {
        {u"--server"_s, &ReplayToolOptions::server},
        {u"--list"_s, &ReplayToolOptions::list},
        {u"--no-cache"_s, &ReplayToolOptions::noCache},
        {u"--verbose"_s, &ReplayToolOptions::verbose},
    };
    return flags;
}

} // namespace

ParsedReplayToolArguments ParseReplayToolArguments(const QStringList &arguments, ReplayTool tool)
{
    ReplayToolOptions options;
    // Set even for an empty --name, so a name the user gave, even an empty one, is never replaced
    // by the default from FILE.
    bool nameGiven = false;
    // Kept for the --list error message, naming the first other option found, whether a flag or an
    // option with a value.
    QString otherThanList; // the first option given besides --list
    QStringList files;
    bool optionsEnded = false;

    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Anything after "--", anything not starting with '-', and "-" alone are collected as
        // FILE. For example, "-- -odd.log" gives the file "-odd.log".
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-"_s) {
            files.append(argument);
            continue;
        }
        if (argument == u"--"_s) {
            optionsEnded = true;
            continue;
        }
        if (argument == u"--help"_s || argument == u"-h"_s) {
            // --help returns at once, so the arguments after it are never checked.
            options.help = true;
            return {options, {}};
        }

        const qsizetype equals = argument.indexOf(u'=');
        // "--to=13:00:00" gives the name "--to". The value is taken from after the '=' further
        // down.
        const QString name = equals < 0 ? argument : argument.first(equals);
        const auto flag = std::find_if(flagRules().begin(), flagRules().end(),
                                       [&](const FlagRule &f) { return f.name == name; });
        // For render, a flag name falls through to the rule search. It finds nothing there and
        // gives "unknown option".
        if (flag != flagRules().end() && tool == ReplayTool::Export) {
            if (equals >= 0)
                return {std::nullopt, u"%1 takes no value"_s.arg(name)};
            options.*(flag->flag) = true;
            if (name != u"--list"_s && otherThanList.isEmpty())
                otherThanList = name;
            continue;
        }
        const auto rule =
            std::find_if(optionRules().begin(), optionRules().end(), [&](const OptionRule &r) {
                // A rule matches only when it is unrestricted or limited to this tool, so --size
                // passed to export is unknown.
                return r.name == name && (!r.only || *r.only == tool);
            });
        if (rule == optionRules().end())
            return {std::nullopt, u"unknown option '%1'"_s.arg(name)};

        QString value;
        if (equals >= 0) {
            value = argument.sliced(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken whatever it starts with, so "--codes --x" stores "--x"
            // and skips it as an option.
            value = arguments[++i];
        } else {
            return {std::nullopt, u"%1 wants a value"_s.arg(name)};
        }
        // The first bad value ends the parse with that rule's message.
        if (const QString error = rule->apply(options, value); !error.isEmpty())
            return {std::nullopt, error};
        if (name == u"--name"_s)
            nameGiven = true;
        if (otherThanList.isEmpty())
            otherThanList = name;
    }

    // The order of these checks decides which message wins. For example, render given only "--out
    // DIR" reports "no FILE given" before any other check.
    if (options.list) {
        if (!otherThanList.isEmpty())
            return {std::nullopt, u"--list takes no other option, not %1"_s.arg(otherThanList)};
        if (!files.isEmpty())
            return {std::nullopt, u"--list takes no FILE"_s};
        return {options, {}};
    }
    if (!options.server && (options.noCache || options.verbose))
        return {std::nullopt,
                u"%1 goes with --server"_s.arg(options.noCache ? u"--no-cache"_s : u"--verbose"_s)};
    if (files.isEmpty())
        return {std::nullopt, u"no FILE given"_s};
    if (tool == ReplayTool::Render && options.outDir.isEmpty())
        return {std::nullopt, u"no --out DIR given"_s};
    if (files.size() > 1)
        return {std::nullopt, u"one FILE only, not %1"_s.arg(files.size())};
    options.file = files.first();
    if (!nameGiven) // a server name is a name in one folder already, never a path
        options.name = options.server ? options.file : QFileInfo(options.file).fileName();
    return {options, {}};
}

} // namespace velmorant
