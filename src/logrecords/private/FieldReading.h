#pragma once

// Helpers shared by the two line readers: pieces and numbers that must be there,
// with errors that name the label and the text they came from.

#include "logrecords/NumberConversions.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/TextRules.h"

#include <QString>
#include <QStringView>
#include <algorithm>

namespace velmorant::fieldreading {

// The RangeError of a missing piece: names `label`, the piece and the text cut.
[[noreturn]] void ThrowMissingPiece(QStringView window, qsizetype index, QStringView label);

// Piece `index` of `window` cut at `separator`; a RangeError naming `label` when it
// is not there.
inline QStringView RequirePiece(QStringView window, QChar separator, qsizetype index,
                                QStringView label)
{
    if (const auto piece = NthPiece(window, separator, index))
        return *piece;
    ThrowMissingPiece(window, index, label);
}

// The decimal conversion, with a ConversionError naming `label` on failure.
float RequireDecimalOtherwise(QStringView text, QStringView label, const NumberFormat &format);
inline float RequireDecimal(QStringView text, QStringView label, const NumberFormat &format)
{
    float value = 0;
    if (QuickDecimal(text, format.decimalSeparator, value))
        return value;
    return RequireDecimalOtherwise(text, label, format);
}

// The 32- and 64-bit integer conversions, with a ConversionError naming `label`.
qint32 RequireInt32(QStringView text, QStringView label);
qint64 RequireInt64(QStringView text, QStringView label);

// Whether `text` holds `word` (exact, case-sensitive).
inline bool Holds(QStringView text, QStringView word)
{
    return FindLabel(text, word) >= 0;
}

// The larger of the two replaced by the cap; values below it, negative ones
// included, stay as they are.
inline float CappedAt(float value, float cap)
{
    return value > cap ? cap : value;
}

// Up to `count` characters from `from`, fewer (or none) where the text ends first.
inline QStringView Cut(QStringView text, qsizetype from, qsizetype count)
{
    if (from >= text.size())
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

// The title that names the stock of a line with `marker`: the file name, " 종목번호:",
// then pieces 1 and 5 of the line (a RangeError naming the marker when one is missing).
void WriteStockTitle(QStringView line, QStringView fileName, QStringView marker,
                     QString &chartTitle);

// The program-trading amount's size brought into 0..16: a large amount divided by 100,
// then by 10.
inline float ScaledProgramAmount(float amount)
{
    if (amount > 100)
        amount /= 100;
    if (amount > 10)
        amount /= 10;
    return amount >= 16 ? 16 : amount;
}

} // namespace velmorant::fieldreading
