/*
 * Writes one engine notice: the time stamp, then one of four kinds drawn from the given random
 * source. Each kind names the stock after 종목:, and the order and fill kinds also show its current
 * price. All draws come from the caller's source, never from the one that moves the stock values.
 */
#include "genlog/EngineNotice.h"

#include "genlog/EngineLine.h"
#include "genlog/StockDay.h"

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

QString side(SeededRandom &random)
{
    return random.chance(0.5) ? u"매수"_s : u"매도"_s;
}

QString quantity(SeededRandom &random)
{
    return u" 수량:"_s + QString::number(random.uniform(1, 500));
}

} // namespace

void WriteEngineNotice(QString &line, double seconds, const QString &code, const StockDay &stock,
                       SeededRandom &random)
{
    line = EngineTimeStamp(seconds);
    const QString stockField = u" 종목:"_s + code;
    // Draws below 10 give an order sent, 10 to 16 a fill, 17 and 18 a delay warning, and any other
    // value a balance warning.
    const int kind = random.uniform(0, 19);
    if (kind < 10) {
        line += u" 주문전송"_s + stockField + u' ' + side(random) + quantity(random) + u" 가격:"_s +
                EnginePrice(stock.price());
    } else if (kind < 17) {
        // The order number is a fresh draw, with no link to any earlier order-sent notice.
        line += u" 체결"_s + stockField + u' ' + side(random) + quantity(random) + u" 체결가:"_s +
                EnginePrice(stock.price()) + u" 주문번호:"_s +
                QString::number(random.uniform(10000, 99999));
    } else if (kind < 19) {
        line += u" 경고 시세지연"_s + stockField + u" 지연:"_s +
                QString::number(random.uniform(200, 3000)) + u"ms"_s;
    } else {
        // This kind makes no further draws.
        line += u" 경고 잔고부족 주문취소"_s + stockField;
    }
}

} // namespace velmorant
