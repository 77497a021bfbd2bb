#pragma once

#include <QChar>
#include <QStringView>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace velmorant {

// Integer conversions: optional leading spaces, optional sign, decimal digits,
// or a hexadecimal number after "$", "x", "X", "0x" or "0X"; the value must fit.
// The Parse forms throw ConversionError, the TryParse forms return nothing.
qint32 ParseInt32(QStringView text);
qint64 ParseInt64(QStringView text);
std::optional<qint32> TryParseInt32(QStringView text);
std::optional<qint64> TryParseInt64(QStringView text);

// Decimal conversion to a 32-bit float: optional spaces, optional sign, digits with
// at most one decimal separator, optional exponent, optional trailing spaces.
float ParseDecimal(QStringView text, QChar decimalSeparator);
// The form nearly every log number has: no exponent, at most seven significant digits
// and at most ten after the separator. Digits and power of ten are then exact floats,
// and one float division rounds their quotient correctly, just as from_chars rounds the
// decimal. False, with nothing stored, for any other text.
inline bool QuickDecimal(QStringView text, QChar separator, float &value)
{
    static constexpr float PowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                            1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char16_t *c = text.utf16();
    const char16_t *const end = c + text.size();
    while (c < end && *c == u' ')
        ++c;
    bool negative = false;
    if (c < end && (*c == u'+' || *c == u'-')) {
        negative = *c == u'-';
        ++c;
    }
    std::uint32_t mantissa = 0;
    int significant = 0;
    int fraction = 0;
    int digits = 0;
    bool seenSeparator = false;
    for (; c < end; ++c) {
        if (*c >= u'0' && *c <= u'9') {
            ++digits;
            if (seenSeparator)
                ++fraction;
            if (mantissa != 0 || *c != u'0')
                ++significant;
            if (significant > 7 || fraction > 10)
                return false;
            mantissa = mantissa * 10 + static_cast<std::uint32_t>(*c - u'0');
        } else if (*c == separator.unicode() && !seenSeparator) {
            seenSeparator = true;
        } else {
            break;
        }
    }
    while (c < end && *c == u' ')
        ++c;
    if (c != end || digits == 0)
        return false;
    const float magnitude = static_cast<float>(mantissa) / PowersOfTen[fraction];
    value = negative ? -magnitude : magnitude;
    return true;
}

// The lenient decimal: the same form, nothing for any text that does not convert.
std::optional<float> TryParseDecimalOtherwise(QStringView text, QChar decimalSeparator);
inline std::optional<float> TryParseDecimal(QStringView text, QChar decimalSeparator)
{
    float value = 0;
    if (QuickDecimal(text, decimalSeparator, value))
        return value;
    return TryParseDecimalOtherwise(text, decimalSeparator);
}

} // namespace velmorant
