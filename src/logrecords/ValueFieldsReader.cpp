// Reads the time, price, candle, ratio and amount fields of one log line.
// The steps run in a fixed order, because the first failing field ends the replay.
#include "logrecords/FieldReading.h"
#include "logrecords/LineReaders.h"
#include "logrecords/NumberConversions.h"
#include "logrecords/RecordErrors.h"
#include "logrecords/TextRules.h"
#include "logrecords/Tokens.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorant {

using namespace fieldreading;

namespace {

constexpr QStringView kTime = u"시간:";
constexpr QStringView kTickAmountMarker = u"초봉체결금";
constexpr QStringView kRunningCountMarker = u"누적카운트";
constexpr QStringView kStockNumber = u"종목번호";
constexpr QStringView kPrice = u"현재가:";
constexpr QStringView kCandle = u"봉가격:";
constexpr QStringView kResistance = u"저항:";
constexpr QStringView kMultiple = u"배수:";
constexpr QStringView kStrength = u" 강도:";
constexpr QStringView kActualRatio = u"실제비율:";
constexpr QStringView kMinuteRatio = u"실비1분:";
constexpr QStringView kQuoteRate = u"호갯율:";
constexpr QStringView kProgramAmount = u" 프금액: ";
constexpr QStringView kProgramIncrease = u"프증비율:";
constexpr QStringView kQuoteRatio = u"호상비율:";

// Up to `count` characters from `from`, fewer (or none) where the text ends first.
QStringView cut(QStringView text, qsizetype from, qsizetype count)
{
    if (from >= text.size())
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

// "시간:hhmmss": the six characters after the label, shorter at the line end.
void readTime(QStringView line, LineValues &values)
{
    const qsizetype at = FindLabel(line, kTime);
    if (at >= 0) {
        const qsizetype digits = at + kTime.size();
        AssignKeepingCapacity(values.hh, cut(line, digits, 2));
        AssignKeepingCapacity(values.mm, cut(line, digits + 2, 2));
        AssignKeepingCapacity(values.ss, cut(line, digits + 4, 2));
    }
    values.logtime.resize(0);
    values.logtime.append(values.hh);
    values.logtime.append(u':');
    values.logtime.append(values.mm);
    values.logtime.append(u':');
    values.logtime.append(values.ss);
}

// The title names the stock: file name, " 종목번호:", then pieces 1 and 5 of the line.
void writeStockTitle(QStringView line, QStringView fileName, QStringView marker,
                     QString &chartTitle)
{
    const QStringView code = RequirePiece(line, u' ', 1, marker);
    const QStringView detail = RequirePiece(line, u' ', 5, marker);
    chartTitle = fileName + u" 종목번호:"_s + code + u" "_s + detail;
}

void applyTitleRules(QStringView line, QStringView fileName, QString &chartTitle)
{
    if (Holds(line, kTickAmountMarker))
        writeStockTitle(line, fileName, kTickAmountMarker, chartTitle);
    // Only the first such line of a stock names it, and never after a tick-amount line.
    if (Holds(line, kRunningCountMarker) && !Holds(chartTitle, kStockNumber))
        writeStockTitle(line, fileName, kRunningCountMarker, chartTitle);
}

// "현재가:": the price right after the label, cleaned of signs, separators and blanks.
void readCurrentPrice(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, kPrice, 8);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, kPrice);
    QVarLengthArray<char16_t, 32> cleaned;
    DelCommaInto(piece, cleaned);
    const QStringView digits = TrimBlanks(QStringView(cleaned.constData(), cleaned.size()));
    values.real_now = RequireInt64(digits, kPrice);
}

// "봉가격: low/open/close/high"; a piece without "/" or with an empty low leaves all 0.
void readCandlePrices(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, kCandle, 25);
    if (!window)
        return;
    const QStringView prices = RequirePiece(*window, u' ', 1, kCandle);
    if (!prices.contains(u'/'))
        return;
    if (RequirePiece(prices, u'/', 0, kCandle).isEmpty())
        return;
    values.m1 = RequireInt32(RequirePiece(prices, u'/', 0, kCandle), kCandle);
    values.m2 = RequireInt32(RequirePiece(prices, u'/', 1, kCandle), kCandle);
    values.s1 = RequireInt32(RequirePiece(prices, u'/', 2, kCandle), kCandle);
    values.s2 = RequireInt32(RequirePiece(prices, u'/', 3, kCandle), kCandle);
}

// "저항:": cut at the colon, so the window runs up to the next label; a text that
// is no number leaves the resistance at 0.
void readResistance(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, kResistance, 5);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u':', 0, kResistance);
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.middlevalue = *value;
}

// "배수: a b": the second of the two values; a text that is no number gives 0.
void readMultiple(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, kMultiple, 10);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 2, kMultiple);
    if (const auto value = TryParseDecimal(piece, format.decimalSeparator))
        values.newBaesu = CappedAt(*value, 16);
}

// "label: value": the value after one blank, scaled down and capped.
void readRatio(QStringView line, QStringView label, qsizetype windowSize, float divisor, float cap,
               float &field, const NumberFormat &format)
{
    const auto window = LabelWindow(line, label, windowSize);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 1, label);
    field = CappedAt(RequireDecimal(piece, label, format) / divisor, cap);
}

// " 프금액: ": any minus makes the amount negative; its size is brought into 0..16
// by dividing large amounts by 100 and then by 10.
void readProgramAmount(QStringView line, LineValues &values, const NumberFormat &format)
{
    const auto window = LabelWindow(line, kProgramAmount, 5);
    if (!window)
        return;
    const QStringView piece = RequirePiece(*window, u' ', 0, kProgramAmount);
    const float sign = piece.contains(u'-') ? -1.0f : 1.0f;
    QVarLengthArray<char16_t, 32> unsignedText;
    for (const QChar c : piece) {
        if (c != u'-')
            unsignedText.append(c.unicode());
    }
    float amount = RequireDecimal(QStringView(unsignedText.constData(), unsignedText.size()),
                                  kProgramAmount, format);
    if (amount > 100)
        amount /= 100;
    if (amount > 10)
        amount /= 10;
    if (amount >= 16)
        amount = 16;
    values.Ang8 = sign * amount;
}

} // namespace

void ReadValueFields(QStringView line, QStringView fileName, QString &chartTitle,
                     LineValues &values, const NumberFormat &format)
{
    values.zeroValueFields();
    readTime(line, values);
    applyTitleRules(line, fileName, chartTitle);
    readCurrentPrice(line, values);
    readCandlePrices(line, values);
    readResistance(line, values, format);
    readMultiple(line, values, format);
    readRatio(line, kStrength, 4, 10, 16, values.jnAng, format);
    readRatio(line, kActualRatio, 7, 1, 16, values.meRatio, format);
    readRatio(line, kMinuteRatio, 7, 10, 20, values.Silmin, format);
    readRatio(line, kQuoteRate, 7, 1, 16, values.sunMedo, format);
    readProgramAmount(line, values, format);
    readRatio(line, kProgramIncrease, 4, 1, 16, values.proRatio, format);
    readRatio(line, kQuoteRatio, 4, 1, 20, values.tmpReal3, format);
}

} // namespace velmorant
