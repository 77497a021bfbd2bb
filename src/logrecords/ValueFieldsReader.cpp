// Reads the time, price, candle, ratio and amount fields of one log line. The labels
// are found in one pass over the line; the steps then run in a fixed order, because the
// first failing field ends the replay.
#include "logrecords/NumberConversions.h"
#include "logrecords/TextInPlace.h"
#include "logrecords/TextRules.h"
#include "logrecords/Tokens.h"
#include "logrecords/private/FieldReading.h"
#include "logrecords/private/LabelScan.h"
#include "logrecords/private/LineLabels.h"
#include "logrecords/private/OnePassReaders.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace velmorant {

using namespace fieldreading;

namespace {

// Compared here rather than by a call into the library: the texts are a few characters.
bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Whether `logtime` is hh:mm:ss of the three time texts.
bool holdsLogTime(const LineValues &values)
{
    const QString &t = values.logtime;
    const qsizetype h = values.hh.size();
    const qsizetype m = values.mm.size();
    if (t.size() != h + m + values.ss.size() + 2 || t[h] != u':' || t[h + 1 + m] != u':')
        return false;
    return sameText(QStringView(t).first(h), values.hh) &&
           sameText(QStringView(t).sliced(h + 1, m), values.mm) &&
           sameText(QStringView(t).sliced(h + m + 2), values.ss);
}

} // namespace

TimeTexts TimeTextsAt(QStringView line, const LabelPositions &found)
{
    TimeTexts texts;
    const qsizetype at = found.at(LineLabel::Time);
    if (at < 0)
        return texts;
    const qsizetype digits = at + labels::Time.size();
    texts.present = true;
    texts.hh = Cut(line, digits, 2);
    texts.mm = Cut(line, digits + 2, 2);
    texts.ss = Cut(line, digits + 4, 2);
    return texts;
}

void SetTimeTexts(const TimeTexts &texts, LineValues &values)
{
    bool changed = false;
    if (texts.present) {
        // The time texts change far less often than lines are read.
        changed |= CopyCharactersInPlace(values.hh, texts.hh);
        changed |= CopyCharactersInPlace(values.mm, texts.mm);
        changed |= CopyCharactersInPlace(values.ss, texts.ss);
    }
    // Rebuilt from the three texts, which it mostly holds already.
    if (!changed && holdsLogTime(values))
        return;
    values.logtime.resize(values.hh.size() + values.mm.size() + values.ss.size() + 2);
    QChar *out = std::copy(values.hh.cbegin(), values.hh.cend(), values.logtime.begin());
    *out++ = u':';
    out = std::copy(values.mm.cbegin(), values.mm.cend(), out);
    *out++ = u':';
    std::copy(values.ss.cbegin(), values.ss.cend(), out);
}

// Beside the rules whose markers it names.
bool TitleRulesMayApply(const LabelPositions &found)
{
    return found.holds(LineLabel::TickAmountMarker) || found.holds(LineLabel::RunningCountMarker);
}

void ApplyTitleRules(QStringView line, const LabelPositions &found, QStringView fileName,
                     QString &chartTitle)
{
    if (found.holds(LineLabel::TickAmountMarker))
        WriteStockTitle(line, fileName, labels::TickAmountMarker, chartTitle);
    // Only the first such line of a stock names it, and never after a tick-amount line.
    if (found.holds(LineLabel::RunningCountMarker) && !Holds(chartTitle, labels::StockNumber))
        WriteStockTitle(line, fileName, labels::RunningCountMarker, chartTitle);
}

namespace {

// "현재가:": the price right after the label, cleaned of signs, separators and blanks.
void readCurrentPrice(const LabelPositions &found, LineValues &values)
{
    const auto window = found.window(LineLabel::Price, labels::PriceWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, labels::Price);
    QVarLengthArray<char16_t, 32> cleaned;
    DelCommaInto(piece, cleaned);
    const QStringView digits = TrimBlanks(QStringView(cleaned.constData(), cleaned.size()));
    values.real_now = RequireInt64(digits, labels::Price);
}

// "봉가격: low/open/close/high"; a piece without "/" or with an empty low leaves all 0.
void readCandlePrices(const LabelPositions &found, LineValues &values)
{
    const auto window = found.window(LineLabel::Candle, labels::CandleWindow);
    if (!window)
        return;
    const QStringView prices = RequirePiece(*window, u' ', 1, labels::Candle);
    // The parts cut at "/" in one pass; a part that is not there fails when it is read,
    // after the parts before it have been read.
    std::array<QStringView, 4> parts;
    qsizetype count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < prices.size() && count < 3; ++i) {
        if (prices[i] == u'/') {
            parts[static_cast<std::size_t>(count++)] = prices.sliced(start, i - start);
            start = i + 1;
        }
    }
    if (count == 0)
        return; // no "/"
    const qsizetype rest = [&] {
        for (qsizetype i = start; i < prices.size(); ++i) {
            if (prices[i] == u'/')
                return i;
        }
        return prices.size();
    }();
    parts[static_cast<std::size_t>(count++)] = prices.sliced(start, rest - start);
    if (parts[0].isEmpty())
        return;
    const auto part = [&](qsizetype index) {
        if (index >= count)
            ThrowMissingPiece(prices, index, labels::Candle);
        return parts[static_cast<std::size_t>(index)];
    };
    values.m1 = RequireInt32(part(0), labels::Candle);
    values.m2 = RequireInt32(part(1), labels::Candle);
    values.s1 = RequireInt32(part(2), labels::Candle);
    values.s2 = RequireInt32(part(3), labels::Candle);
}

// "저항:": cut at the colon, so the window runs up to the next label; a text that
// is no number leaves the resistance at 0.
void readResistance(const LabelPositions &found, LineValues &values, const NumberFormat &format)
{
    const auto window = found.window(LineLabel::Resistance, labels::ResistanceWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u':', 0, labels::Resistance);
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.middlevalue = *value;
}

// "배수: a b": the second of the two values; a text that is no number gives 0.
void readMultiple(const LabelPositions &found, LineValues &values, const NumberFormat &format)
{
    const auto window = found.window(LineLabel::Multiple, labels::MultipleWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 2, labels::Multiple);
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.newBaesu = CappedAt(*value, labels::MultipleCap);
}

// "label: value": the value after one blank, scaled down and capped.
void readRatio(const LabelPositions &found, LineLabel label, const labels::RatioField &ratio,
               LineValues &values, const NumberFormat &format)
{
    const auto window = found.window(label, ratio.window);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 1, ratio.label);
    values.*ratio.field =
        CappedAt(RequireDecimal(piece, ratio.label, format) / ratio.divisor, ratio.cap);
}

// " 프금액: ": any minus makes the amount negative; its size is brought into 0..16
// by dividing large amounts by 100 and then by 10.
void readProgramAmount(const LabelPositions &found, LineValues &values, const NumberFormat &format)
{
    const auto window = found.window(LineLabel::ProgramAmount, labels::ProgramAmountWindow);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, labels::ProgramAmount);
    const float sign = piece.contains(u'-') ? -1.0f : 1.0f;
    QVarLengthArray<char16_t, 32> unsignedText;
    for (const QChar c : piece) {
        if (c != u'-')
            unsignedText.append(c.unicode());
    }
    const float amount = RequireDecimal(QStringView(unsignedText.constData(), unsignedText.size()),
                                        labels::ProgramAmount, format);
    values.Ang8 = sign * ScaledProgramAmount(amount);
}

} // namespace

void ReadNumericValueFields(const LabelPositions &found, LineValues &values,
                            const NumberFormat &format)
{
    using enum LineLabel;
    readCurrentPrice(found, values);
    readCandlePrices(found, values);
    readResistance(found, values, format);
    readMultiple(found, values, format);
    readRatio(found, Strength, labels::StrengthField, values, format);
    readRatio(found, ActualRatio, labels::ActualRatioField, values, format);
    readRatio(found, MinuteRatio, labels::MinuteRatioField, values, format);
    readRatio(found, QuoteRate, labels::QuoteRateField, values, format);
    readProgramAmount(found, values, format);
    readRatio(found, ProgramIncrease, labels::ProgramIncreaseField, values, format);
    readRatio(found, QuoteRatio, labels::QuoteRatioField, values, format);
}

void ReadValueFieldsAtLabels(QStringView line, const LabelPositions &found, QStringView fileName,
                             QString &chartTitle, LineValues &values, const NumberFormat &format)
{
    values.zeroValueFields();
    SetTimeTexts(TimeTextsAt(line, found), values);
    ApplyTitleRules(line, found, fileName, chartTitle);
    ReadNumericValueFields(found, values, format);
}

} // namespace velmorant
