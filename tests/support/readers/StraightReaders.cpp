// Each rule as it reads: find the label, take its window, split, convert. The steps
// run in a fixed order, because the first failing field ends the replay.
#include "readers/StraightReaders.h"

#include "logrecords/NumberConversions.h"
#include "logrecords/TextInPlace.h"
#include "logrecords/TextRules.h"
#include "logrecords/Tokens.h"
#include "logrecords/private/FieldReading.h"
#include "logrecords/private/LineLabels.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorant::straight {

using namespace fieldreading;

namespace {

void readTime(QStringView line, LineValues &values)
{
    // The six digits after the label give hh, mm and ss: the label followed by "093015" gives 09,
    // 30 and 15.
    const qsizetype at = FindLabel(line, labels::Time);
    if (at >= 0) {
        const qsizetype digits = at + labels::Time.size();
        CopyCharactersInPlace(values.hh, Cut(line, digits, 2));
        CopyCharactersInPlace(values.mm, Cut(line, digits + 2, 2));
        CopyCharactersInPlace(values.ss, Cut(line, digits + 4, 2));
    }
    // logtime is rebuilt even when the label is missing, from whatever hh, mm and ss already hold,
    // so "09:30:15" comes from the example above.
    values.logtime = values.hh + u':' + values.mm + u':' + values.ss;
}

void applyTitleRules(QStringView line, QStringView fileName, QString &chartTitle)
{
    // Both rules may run on one line. The second is skipped once chartTitle holds
    // labels::StockNumber, whether the first rule or an earlier line put it there.
    if (Holds(line, labels::TickAmountMarker))
        WriteStockTitle(line, fileName, labels::TickAmountMarker, chartTitle);
    if (Holds(line, labels::RunningCountMarker) && !Holds(chartTitle, labels::StockNumber))
        WriteStockTitle(line, fileName, labels::RunningCountMarker, chartTitle);
}

void readCurrentPrice(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, labels::Price, labels::PriceWindow);
    // Without the label the price keeps the value that zeroValueFields gave it.
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, labels::Price);
    // The first space-separated piece, with commas removed and blanks trimmed, must convert to a
    // 64-bit integer.
    values.real_now = RequireInt64(TrimBlanks(DelComma(piece)), labels::Price);
}

void readCandlePrices(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, labels::Candle, labels::CandleWindow);
    if (!window)
        return;
    const QStringView prices = RequirePiece(*window, u' ', 1, labels::Candle);
    // If the second piece has no slash, or nothing before its first slash, all four prices stay
    // zeroed. Otherwise all four parts must convert: "100/200/300/400" gives m1 100, m2 200, s1
    // 300 and s2 400.
    if (!prices.contains(u'/'))
        return;
    if (RequirePiece(prices, u'/', 0, labels::Candle).isEmpty())
        return;
    values.m1 = RequireInt32(RequirePiece(prices, u'/', 0, labels::Candle), labels::Candle);
    values.m2 = RequireInt32(RequirePiece(prices, u'/', 1, labels::Candle), labels::Candle);
    values.s1 = RequireInt32(RequirePiece(prices, u'/', 2, labels::Candle), labels::Candle);
    values.s2 = RequireInt32(RequirePiece(prices, u'/', 3, labels::Candle), labels::Candle);
}

void readResistance(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, labels::Resistance, labels::ResistanceWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u':', 0, labels::Resistance);
    // The text before the first colon is parsed. An unparsable value is skipped, not thrown, and
    // middlevalue keeps its zeroed value.
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.middlevalue = *value;
}

void readMultiple(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, labels::Multiple, labels::MultipleWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 2, labels::Multiple);
    // The third space-separated piece (index 2) is read here, and the value is capped at
    // labels::MultipleCap.
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.newBaesu = CappedAt(*value, labels::MultipleCap);
}

void readRatio(QStringView line, const labels::RatioField &ratio, LineValues &values,
               const NumberFormat &format)
{
    const auto window = LabelWindow(line, ratio.label, ratio.window);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 1, ratio.label);
    // ratio.field points to a LineValues member, so this one routine serves every RatioField: the
    // second piece is divided by ratio.divisor and then capped at ratio.cap.
    values.*ratio.field =
        CappedAt(RequireDecimal(piece, ratio.label, format) / ratio.divisor, ratio.cap);
}

void readProgramAmount(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, labels::ProgramAmount, labels::ProgramAmountWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, labels::ProgramAmount);
    // A minus anywhere in the piece sets the sign, and every minus is removed before conversion,
    // so "-1.5" and "1.5-" both give -1 times the scaled 1.5.
    const float sign = piece.contains(u'-') ? -1.0f : 1.0f;
    const QString unsignedText = piece.toString().remove(u'-');
    const float amount = RequireDecimal(unsignedText, labels::ProgramAmount, format);
    values.Ang8 = sign * ScaledProgramAmount(amount);
}

void readRankKinds(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, labels::Rank, labels::RankWindow);
    if (!window)
        return;
    // Each kind's field becomes its level when its word appears in the window, and 0 otherwise, so
    // every kind is set once the label is found.
    for (const labels::RankKind &kind : labels::RankKinds)
        values.*kind.field = Holds(*window, kind.word) ? kind.level : 0.0f;
}

void readCurrentSymbols(QStringView line, LineValues &values)
{
    const qsizetype at = FindLabel(line, labels::CurrentSymbols);
    if (at < 0)
        return;
    // This window is cut by hand and clipped at the end of the line: with a label 10 characters
    // before the end, only those 10 characters remain.
    const QStringView window =
        line.sliced(at, std::min<qsizetype>(labels::CurrentSymbolsWindow, line.size() - at));
    const QStringView symbols = RequirePiece(window, u':', 1, labels::CurrentSymbols);

    values.Ang2 = symbols.contains(QChar(labels::SymbolS)) ? labels::SymbolSLevel : 0.0f;
    values.Ang10 = symbols.contains(QChar(labels::SymbolVolume)) ? labels::VolumeLevel : 0.0f;

    values.simboljang.clear();
    // A lead symbol found later in LeadSymbols replaces an earlier one, so at most one stays.
    // Every trail symbol found is then appended in TrailSymbols order.
    for (const char16_t symbol : labels::LeadSymbols) {
        if (symbols.contains(QChar(symbol)))
            values.simboljang = QString(QChar(symbol));
    }
    for (const char16_t symbol : labels::TrailSymbols) {
        if (symbols.contains(QChar(symbol)))
            values.simboljang += QChar(symbol);
    }
}

void readCandleSymbols(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, labels::CandleSymbols, labels::CandleSymbolsWindow);
    if (!window)
        return;
    // Pieces 1 to 3 are the three candles checked, and piece 0 is never examined.
    const auto pieceHas = [&](qsizetype index, char16_t symbol) {
        return RequirePiece(*window, u' ', index, labels::CandleSymbols).contains(QChar(symbol));
    };
    const auto anyPieceHas = [&](char16_t symbol) {
        return pieceHas(1, symbol) || pieceHas(2, symbol) || pieceHas(3, symbol);
    };

    // Two conditions are counted: the rise symbol in all three pieces, and the volume symbol in
    // any piece. Ang11 is set when both hold or whenever a signal symbol appears. For example,
    // rise in all three with no volume and no signal gives a count of 1 and Ang11 0.
    qint32 ssBKcnt = 0;
    if (pieceHas(1, labels::SymbolRise) && pieceHas(2, labels::SymbolRise) &&
        pieceHas(3, labels::SymbolRise))
        ++ssBKcnt;
    if (anyPieceHas(labels::SymbolVolume)) {
        ++ssBKcnt;
        // This only raises Ang10, possibly after readCurrentSymbols has set it, and never clears
        // it.
        values.Ang10 = labels::VolumeLevel;
    }
    values.Ang11 = ssBKcnt == 2 ? labels::CandleSignalLevel : 0.0f;
    if (anyPieceHas(labels::SymbolSignal))
        values.Ang11 = labels::CandleSignalLevel;
    // Ang7 depends on the first candle piece alone.
    values.Ang7 = pieceHas(1, labels::SymbolRise) ? labels::RiseFirstCandleLevel : 0.0f;
}

void readNumber(QStringView line, QStringView label, qsizetype windowSize, float &field,
                const NumberFormat &format)
{
    const auto window = LabelWindow(line, label, windowSize);
    if (!window)
        return;
    // The second space-separated piece of the window is converted into the given field.
    field = RequireDecimal(RequirePiece(*window, u' ', 1, label), label, format);
}

} // namespace

void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format)
{
    // Zeroing first means a field whose label is missing reads as 0, not as the value left from
    // the previous line.
    values.zeroValueFields();
    readTime(line, values);
    applyTitleRules(line, fileName, chartTitle);
    readCurrentPrice(line, values);
    readCandlePrices(line, values);
    readResistance(line, values, format);
    readMultiple(line, values, format);
    readRatio(line, labels::StrengthField, values, format);
    readRatio(line, labels::ActualRatioField, values, format);
    readRatio(line, labels::MinuteRatioField, values, format);
    readRatio(line, labels::QuoteRateField, values, format);
    readProgramAmount(line, values, format);
    readRatio(line, labels::ProgramIncreaseField, values, format);
    readRatio(line, labels::QuoteRatioField, values, format);
}

void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format)
{
    // This reader zeroes only its own fields, so the value fields read from the same line are left
    // untouched.
    values.zeroRankAndSymbolFields();
    readRankKinds(line, values);
    readCurrentSymbols(line, values);
    readCandleSymbols(line, values);
    readNumber(line, labels::Ja1, labels::Ja1Window, values.ja1, format);
    readNumber(line, labels::Da1, labels::Da1Window, values.da1, format);
}

} // namespace velmorant::straight
