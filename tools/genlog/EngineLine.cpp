/*
 * Builds one stock line field by field into the caller's string: the head with time stamp, code
 * and 시간 clock, then prices, ratios, signals, the two check lines and an optional marker. Times
 * are seconds after 09:00:00, turned into clock time by adding 9 to the hour. Values held in
 * tenths are printed by decimal() with one decimal place. Words and pieces come from the
 * EngineWords tables, indexed by the StockDay's values.
 */
#include "genlog/EngineLine.h"

#include "genlog/EngineWords.h"
#include "genlog/StockDay.h"

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QString text(std::u16string_view view)
{
    // The view need not end in a null character, so its size is passed.
    return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
}

QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

QString decimal(int tenths)
{
    // The sign is taken apart from the digits because -5 / 10 is 0 in integer division and would
    // lose it. For example, -5 gives "-0.5" and -37 gives "-3.7".
    const QString sign = tenths < 0 ? u"-"_s : QString();
    const int magnitude = std::abs(tenths);
    return sign + QString::number(magnitude / 10) + u'.' + QString::number(magnitude % 10);
}

// "[hh:mm:ss.mmm] code 시간:hhmmss"
void appendHead(QString &line, double seconds, const QString &code)
{
    // The fraction is dropped, so 3725.9 seconds becomes 3725, shown as 10:02:05.
    const auto whole = static_cast<int>(seconds);
    line += EngineTimeStamp(seconds) + u' ';
    line += code;
    line += u" 시간:"_s + twoDigits(9 + whole / 3600) + twoDigits(whole / 60 % 60) +
            twoDigits(whole % 60);
}

void appendPrices(QString &line, const StockDay &stock)
{
    line += u" 현재가:"_s + EnginePrice(stock.price());
    // The price stands in the close's place, after the open and before the high.
    const QString rest = QString::number(stock.candleOpen()) + u'/' +
                         QString::number(stock.price()) + u'/' +
                         QString::number(stock.candleHigh());
    switch (stock.candleField()) {
    case StockDay::CandleField::None:
        break;
    case StockDay::CandleField::NoLow:
        // With NoLow, a 0 is written where the low would be.
        line += u" 봉가격: 0/"_s + rest;
        break;
    case StockDay::CandleField::Full:
        line += u" 봉가격: "_s + QString::number(stock.candleLow()) + u'/' + rest;
        break;
    }
    line += u" 저항:"_s + QString::number(stock.resistance());
}

void appendRatios(QString &line, const StockDay &stock)
{
    line += u" 배수: "_s + decimal(stock.ratio(StockDay::FirstMultiple)) + u' ' +
            decimal(stock.ratio(StockDay::Multiple));
    line += u" 강도: "_s + QString::number(stock.ratio(StockDay::Strength));
    line += u" 실제비율: "_s + decimal(stock.ratio(StockDay::ActualRatio));
    line += u" 실비1분: "_s + QString::number(stock.ratio(StockDay::OneMinuteRatio));
    line += u" 호갯율: "_s + decimal(stock.ratio(StockDay::QuoteRate));
    line += u" 프금액: "_s + QString::number(stock.ratio(StockDay::ProgramAmount));
    line += u" 프증비율: "_s + decimal(stock.ratio(StockDay::ProgramIncrease));
    line += u" 호상비율: "_s + decimal(stock.ratio(StockDay::QuoteRatio));
}

// The rank kinds that are on with their ranks ("-" when none is), the current symbols
// and the 20-candle pieces.
void appendSignals(QString &line, const StockDay &stock)
{
    QString rank;
    for (int kind = 0; kind < StockDay::RankKindCount; ++kind) {
        // Kinds with rank 0 are left out. Kinds 0 and 5 with ranks 3 and 1 give "배합3저항1".
        if (stock.rank(kind) != 0)
            rank += text(engine::RankKinds[static_cast<std::size_t>(kind)].word) +
                    QString::number(stock.rank(kind));
    }
    line += u" 순위:"_s + (rank.isEmpty() ? u"-"_s : rank);
    line += u" 현재기호:"_s + stock.symbols();
    line += u" 20봉기호:"_s;
    // Each piece is preceded by a space, and its text is chosen by the piece's index into
    // CandlePieces.
    for (int piece = 0; piece < StockDay::CandlePieceCount; ++piece)
        line += u' ' +
                text(engine::CandlePieces[static_cast<std::size_t>(stock.candlePiece(piece))].text);
}

void appendCheckLines(QString &line, const StockDay &stock)
{
    // Stored as integers and printed with fixed places: 1234 gives "1.234", and -5 hundredths
    // gives "-0.05".
    line += u" ja1: "_s + QString::number(stock.longLineThousandths() / 1000.0, 'f', 3);
    line += u" da1: "_s + QString::number(stock.shortLineHundredths() / 100.0, 'f', 2);
}

void appendMarker(QString &line, const StockDay &stock)
{
    // Marker::None adds no field.
    switch (stock.marker()) {
    case StockDay::Marker::None:
        break;
    case StockDay::Marker::FirstTrade:
        line += u" 초봉체결금:"_s + QString::number(stock.markerNumber());
        break;
    case StockDay::Marker::Count:
        line += u" 누적카운트:"_s + QString::number(stock.markerNumber());
        break;
    }
}

} // namespace

QString EngineTimeStamp(double seconds)
{
    const auto whole = static_cast<int>(seconds);
    // The fraction is truncated to whole milliseconds, so 0.5 s past a second gives "500".
    const auto millis = static_cast<int>((seconds - whole) * 1000);
    return u'[' + twoDigits(9 + whole / 3600) + u':' + twoDigits(whole / 60 % 60) + u':' +
           twoDigits(whole % 60) + u'.' + QString::number(millis).rightJustified(3, u'0') + u']';
}

QString EnginePrice(int price)
{
    QString digits = QString::number(price);
    // Commas are inserted from the right: 1234567 gets one at 4, giving "1234,567", then at 1,
    // giving "1,234,567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u',');
    return digits;
}

void WriteEngineLine(QString &line, double seconds, const QString &code, const StockDay &stock)
{
    // Cleared so the caller's string is replaced rather than appended to.
    line.clear();
    // The fields follow in a fixed order, each appended after the last.
    appendHead(line, seconds, code);
    appendPrices(line, stock);
    appendRatios(line, stock);
    appendSignals(line, stock);
    appendCheckLines(line, stock);
    appendMarker(line, stock);
}

} // namespace velmorant
