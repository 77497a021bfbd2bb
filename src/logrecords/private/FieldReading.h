#pragma once

// Helpers shared by the two line readers: pieces and numbers that must be there,
// with errors that name the label and the text they came from.

#include "logrecords/NumberConversions.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/TextRules.h"

#include <QString>
#include <QStringView>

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

} // namespace velmorant::fieldreading
