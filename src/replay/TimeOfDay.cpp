/*
 * Parses hours, minutes and seconds joined by a chosen separator. A fixed-position check handles
 * the common eight-character form; any other text is split at the first two separators, and
 * readField checks each field. ParseTimeOfDay turns a failed read into a ConversionError carrying
 * the text.
 */
#include "replay/TimeOfDay.h"

#include "logrecords/RecordErrors.h"

#include <optional>

namespace velmorant {

namespace {

// One field of one or two ASCII digits, not above `max`.
std::optional<int> readField(QStringView field, int max)
{
    // For example, "7" reads as 7, while "075" and an empty field fail.
    if (field.isEmpty() || field.size() > 2)
        return std::nullopt;
    int value = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    if (value > max)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<QTime> TryParseTimeOfDay(QStringView text, QChar separator)
{
    // Nearly every time is "hh:mm:ss" with two digits each: read at once.
    const bool digitSeparator = separator >= u'0' && separator <= u'9';
    // A digit separator is left to the general path, which splits at its first occurrences. With
    // '1', "12112112" fails there, and the fast path must not read it as 12:12:12.
    if (!digitSeparator && text.size() == 8 && text[2] == separator && text[5] == separator) {
        const auto digit = [&](qsizetype i) { return int(text[i].unicode()) - int(u'0'); };
        // A character below '0' gives a negative digit that wraps to a large unsigned value, so
        // one comparison rejects both sides of the digit range.
        const auto isDigit = [&](qsizetype i) { return unsigned(digit(i)) <= 9u; };
        if (isDigit(0) && isDigit(1) && isDigit(3) && isDigit(4) && isDigit(6) && isDigit(7)) {
            const int h = digit(0) * 10 + digit(1);
            const int m = digit(3) * 10 + digit(4);
            const int s = digit(6) * 10 + digit(7);
            if (h > 23 || m > 59 || s > 59)
                return std::nullopt;
            return QTime(h, m, s);
        }
    }
    // Times are a few characters long: a plain loop beats a call per search.
    const auto find = [&](qsizetype from) -> qsizetype {
        for (qsizetype i = from; i < text.size(); ++i) {
            if (text[i] == separator)
                return i;
        }
        return -1;
    };
    const qsizetype first = find(0);
    if (first < 0)
        return std::nullopt;
    const qsizetype second = find(first + 1);
    if (second < 0)
        return std::nullopt;
    const std::optional<int> h = readField(text.first(first), 23);
    const std::optional<int> m = readField(text.sliced(first + 1, second - first - 1), 59);
    // The seconds field takes the rest of the text, so a third separator or any trailing text
    // makes it fail.
    const std::optional<int> s = readField(text.sliced(second + 1), 59);
    if (!h || !m || !s)
        return std::nullopt;
    return QTime(*h, *m, *s);
}

QTime ParseTimeOfDay(QStringView text, QChar separator)
{
    if (const std::optional<QTime> time = TryParseTimeOfDay(text, separator))
        return *time;
    throw ConversionError(RecordError::Kind::NotTime, text.toString());
}

} // namespace velmorant
