// Integer and decimal conversions of log text. Neither depends on the process
// locale: the decimal separator is handed in, and the digits are read here or by
// std::from_chars, which always follows the "C" rules.
#include "logrecords/NumberConversions.h"

#include "logrecords/RecordErrors.h"

#include <QVarLengthArray>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>
#include <type_traits>

namespace velmorant {

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16) {
        if (u >= u'a' && u <= u'f')
            return u - u'a' + 10;
        if (u >= u'A' && u <= u'F')
            return u - u'A' + 10;
    }
    return -1;
}

// A sign stands in front of the hexadecimal prefix ("-$1F" is -31, "-0x10" is -16),
// and hexadecimal digits give the magnitude, so "$80000000" does not fit 32 bits
// while "-$80000000" is the smallest 32-bit value. Nothing wraps around.
template <typename Int> std::optional<Int> parseInteger(QStringView text)
{
    using Magnitude = std::make_unsigned_t<Int>;
    const qsizetype n = text.size();
    // Nearly every number in a log is a few plain digits, too few to overflow.
    constexpr qsizetype SafeDigits = std::numeric_limits<Int>::digits10;
    if (n > 0 && n <= SafeDigits) {
        Magnitude value = 0;
        qsizetype k = 0;
        for (; k < n; ++k) {
            const unsigned digit = unsigned(text[k].unicode()) - unsigned(u'0');
            if (digit > 9)
                break;
            value = value * 10 + digit;
        }
        if (k == n)
            return static_cast<Int>(value);
    }
    qsizetype i = 0;
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return std::nullopt;

    const Magnitude limit =
        static_cast<Magnitude>(std::numeric_limits<Int>::max()) + (negative ? 1 : 0);
    // magnitude * base + digit must not pass the limit: the product must not pass it, and
    // the sum must not either (checked without a division by a variable).
    const Magnitude largestToMultiply = base == 10 ? limit / 10 : limit / 16;
    Magnitude magnitude = 0;
    for (; i < n; ++i) {
        const int digit = digitValue(text[i], base);
        if (digit < 0 || magnitude > largestToMultiply)
            return std::nullopt;
        const Magnitude product = magnitude * static_cast<Magnitude>(base);
        if (product > limit - static_cast<Magnitude>(digit))
            return std::nullopt;
        magnitude = product + static_cast<Magnitude>(digit);
    }
    // Unsigned to signed is modular, so the negated magnitude lands on the right value.
    return static_cast<Int>(negative ? Magnitude(0) - magnitude : magnitude);
}

enum class DecimalResult { Converted, NotANumber, OutOfRange };

// A decimal copied into the "C" form that std::from_chars reads, with what tells an
// overflow from an underflow should it be out of range: the order of magnitude of its
// first significant digit.
struct CFormDecimal
{
    QVarLengthArray<char, 64> text;
    qint64 significantIntegerDigits = 0; // before the separator, from the first non-zero one
    qint64 fractionLeadingZeros = 0;     // after it, before the first non-zero one
    qint64 exponent = 0;
};

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

void skipSpaces(QStringView text, qsizetype &at)
{
    while (at < text.size() && text[at] == u' ')
        ++at;
}

// The optional sign and the digits with at most one separator, from `at`; false when
// there is no digit.
bool readMantissa(QStringView text, qsizetype &at, QChar separator, CFormDecimal &out)
{
    const qsizetype n = text.size();
    if (at < n && (text[at] == u'+' || text[at] == u'-')) {
        if (text[at] == u'-')
            out.text.append('-');
        ++at;
    }
    bool seenNonZero = false;
    bool seenSeparator = false;
    bool pointPending = false; // written only once a digit follows it
    qsizetype digits = 0;
    for (; at < n; ++at) {
        const QChar c = text[at];
        if (isDigit(c)) {
            if (pointPending) {
                out.text.append('.');
                pointPending = false;
            }
            ++digits;
            if (c != u'0')
                seenNonZero = true;
            if (!seenSeparator && seenNonZero)
                ++out.significantIntegerDigits;
            else if (seenSeparator && !seenNonZero)
                ++out.fractionLeadingZeros;
            out.text.append(static_cast<char>(c.unicode()));
        } else if (c == separator && !seenSeparator) {
            seenSeparator = true;
            pointPending = true;
            if (digits == 0)
                out.text.append('0'); // from_chars wants a digit in front of the point
        } else {
            break;
        }
    }
    return digits > 0;
}

// The optional exponent from `at` (E or e, an optional sign, digits); false for an E
// without digits.
bool readExponent(QStringView text, qsizetype &at, CFormDecimal &out)
{
    const qsizetype n = text.size();
    if (at >= n || (text[at] != u'e' && text[at] != u'E'))
        return true;
    ++at;
    bool negative = false;
    if (at < n && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    qsizetype digits = 0;
    qint64 exponent = 0;
    for (; at < n && isDigit(text[at]); ++at) {
        ++digits;
        // Saturate far beyond any float exponent; the value is out of range or zero anyway.
        exponent = std::min<qint64>(exponent * 10 + (text[at].unicode() - u'0'), 1'000'000'000);
    }
    if (digits == 0)
        return false;
    out.exponent = negative ? -exponent : exponent;
    out.text.append('e');
    char exponentText[24];
    const auto written =
        std::to_chars(exponentText, exponentText + sizeof exponentText, out.exponent);
    out.text.append(exponentText, written.ptr - exponentText);
    return true;
}

// The decimal converted by std::from_chars. Values too large for a 32-bit float are out
// of range; values too small for it become zero.
DecimalResult convert(const CFormDecimal &decimal, float &value)
{
    float parsed = 0;
    const char *first = decimal.text.constData();
    const char *last = first + decimal.text.size();
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error == std::errc() && end == last) {
        value = parsed;
        return DecimalResult::Converted;
    }
    if (error != std::errc::result_out_of_range || end != last)
        return DecimalResult::NotANumber;

    const qint64 magnitude = decimal.significantIntegerDigits > 0
                                 ? decimal.significantIntegerDigits - 1 + decimal.exponent
                                 : decimal.exponent - decimal.fractionLeadingZeros - 1;
    if (magnitude >= 0)
        return DecimalResult::OutOfRange;
    value = decimal.text.front() == '-' ? -0.0f : 0.0f;
    return DecimalResult::Converted;
}

// Checks the accepted form (spaces, mantissa, exponent, spaces) and converts a "C"-form
// copy of it.
DecimalResult parseDecimal(QStringView text, QChar separator, float &value)
{
    if (QuickDecimal(text, separator, value))
        return DecimalResult::Converted;
    CFormDecimal decimal;
    qsizetype at = 0;
    skipSpaces(text, at);
    if (!readMantissa(text, at, separator, decimal) || !readExponent(text, at, decimal))
        return DecimalResult::NotANumber;
    skipSpaces(text, at);
    if (at != text.size())
        return DecimalResult::NotANumber;
    return convert(decimal, value);
}

} // namespace

std::optional<qint32> TryParseInt32(QStringView text)
{
    return parseInteger<qint32>(text);
}

std::optional<qint64> TryParseInt64(QStringView text)
{
    return parseInteger<qint64>(text);
}

qint32 ParseInt32(QStringView text)
{
    if (const auto value = parseInteger<qint32>(text))
        return *value;
    throw ConversionError(RecordError::Kind::NotInteger32, text.toString());
}

qint64 ParseInt64(QStringView text)
{
    if (const auto value = parseInteger<qint64>(text))
        return *value;
    throw ConversionError(RecordError::Kind::NotInteger64, text.toString());
}

float ParseDecimal(QStringView text, QChar decimalSeparator)
{
    float value = 0;
    switch (parseDecimal(text, decimalSeparator, value)) {
    case DecimalResult::Converted:
        return value;
    case DecimalResult::OutOfRange:
        throw ConversionError(RecordError::Kind::OutOfFloatRange, text.toString());
    case DecimalResult::NotANumber:
        break;
    }
    throw ConversionError(RecordError::Kind::NotDecimal, text.toString());
}

std::optional<float> TryParseDecimalOtherwise(QStringView text, QChar decimalSeparator)
{
    float value = 0;
    if (parseDecimal(text, decimalSeparator, value) == DecimalResult::Converted)
        return value;
    return std::nullopt;
}

} // namespace velmorant
