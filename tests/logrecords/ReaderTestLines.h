#pragma once

// Log lines shared by the reader tests.

#include <QString>

namespace velmorant::testlines {

using namespace Qt::StringLiterals;

// A line carrying every value label once, each read as the engine writes it.
inline const QString kValueLine =
    u"[09:15:30.120] 123456 시간:091530 현재가:985 봉가격: 970/975/985/990 저항:990.5 "
    u"배수: 1.2 2.5 강도: 85 실제비율: 3.2 실비1분: 45 호갯율: 1.8 프금액: -250 "
    u"프증비율: 2.1 호상비율: 3.5"_s;

// The same line with the rank, symbol, 20-candle, ja1 and da1 fields after it.
inline const QString kFullLine = kValueLine +
                                 u" 순위:배합 호율 거래 현재기호:sj킹소 20봉기호: 썅 썅량 썅 "
                                 u"ja1: 12.5 da1: 3.25"_s;

} // namespace velmorant::testlines
