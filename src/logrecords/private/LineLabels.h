#pragma once

// The labels and words of a log line that the two readers look for, with the flag
// levels they raise. Both ways of reading a line (the one-pass readers and the
// straight label-by-label rules they are checked against) read them from here.
#include "logrecords/LineValues.h"

#include <QStringView>
#include <array>

namespace velmorant::labels {

// Value fields.
inline constexpr QStringView Time = u"시간:";
inline constexpr QStringView TickAmountMarker = u"초봉체결금";
inline constexpr QStringView RunningCountMarker = u"누적카운트";
inline constexpr QStringView StockNumber = u"종목번호";
inline constexpr QStringView Price = u"현재가:";
inline constexpr QStringView Candle = u"봉가격:";
inline constexpr QStringView Resistance = u"저항:";
inline constexpr QStringView Multiple = u"배수:";
inline constexpr QStringView Strength = u" 강도:";
inline constexpr QStringView ActualRatio = u"실제비율:";
inline constexpr QStringView MinuteRatio = u"실비1분:";
inline constexpr QStringView QuoteRate = u"호갯율:";
inline constexpr QStringView ProgramAmount = u" 프금액: ";
inline constexpr QStringView ProgramIncrease = u"프증비율:";
inline constexpr QStringView QuoteRatio = u"호상비율:";

// Rank and symbol fields.
inline constexpr QStringView Rank = u" 순위:";
inline constexpr QStringView CurrentSymbols = u"현재기호:";
inline constexpr QStringView CandleSymbols = u"20봉기호:";
inline constexpr QStringView Ja1 = u"ja1:";
inline constexpr QStringView Da1 = u"da1:";

// The value fields read as "label: value" (piece 1 of the window cut at blanks),
// divided and capped, in reading order around the amount (which reads otherwise).
struct RatioField
{
    QStringView label;
    qsizetype window;
    float divisor;
    float cap;
    float LineValues::*field;
};

inline constexpr RatioField StrengthField{Strength, 4, 10, 16, &LineValues::jnAng};
inline constexpr RatioField ActualRatioField{ActualRatio, 7, 1, 16, &LineValues::meRatio};
inline constexpr RatioField MinuteRatioField{MinuteRatio, 7, 10, 20, &LineValues::Silmin};
inline constexpr RatioField QuoteRateField{QuoteRate, 7, 1, 16, &LineValues::sunMedo};
inline constexpr RatioField ProgramIncreaseField{ProgramIncrease, 4, 1, 16, &LineValues::proRatio};
inline constexpr RatioField QuoteRatioField{QuoteRatio, 4, 1, 20, &LineValues::tmpReal3};

// The multiple's cap.
inline constexpr float MultipleCap = 16;

// Window sizes of the other labels.
inline constexpr qsizetype PriceWindow = 8;
inline constexpr qsizetype CandleWindow = 25;
inline constexpr qsizetype ResistanceWindow = 5;
inline constexpr qsizetype MultipleWindow = 10;
inline constexpr qsizetype ProgramAmountWindow = 5;
inline constexpr qsizetype RankWindow = 100;
inline constexpr qsizetype CurrentSymbolsWindow = 15; // from the label's own first character
inline constexpr qsizetype CandleSymbolsWindow = 200;
inline constexpr qsizetype Ja1Window = 10;
inline constexpr qsizetype Da1Window = 7;

struct RankKind
{
    QStringView word;
    float LineValues::*field;
    float level;
};

inline constexpr std::array RankKinds{
    RankKind{u"배합", &LineValues::baehap, 15.5f},
    RankKind{u"실합", &LineValues::silhap, 15.0f},
    RankKind{u"호율", &LineValues::HoSRatio, 14.5f},
    RankKind{u"호갯", &LineValues::HoGetRatio, 14.0f},
    RankKind{u"썅승", &LineValues::amtRatio, 13.5f},
    RankKind{u"저항", &LineValues::Ang5, 13.0f},
    RankKind{u"프금", &LineValues::Ang3, 12.2f},
    RankKind{u"배간", &LineValues::Ang1, 11.5f},
    RankKind{u"거래", &LineValues::Ang6, 9.5f},
    RankKind{u"주상", &LineValues::Ang9, 16.0f},
};

// The later of these wins the head of the symbol label.
inline constexpr std::array<char16_t, 4> LeadSymbols{u'j', u'd', u'=', u'탈'};
// Each of these is appended once, in this order, whatever the symbol text's order.
inline constexpr std::array<char16_t, 23> TrailSymbols{
    u'킹', u'국', u'피', u'처', u'디', u'긍', u'홋', u'소', u'주', u'시', u'바', u'준',
    u'꿈', u'실', u'백', u'북', u'사', u'작', u'솟', u'송', u'손', u'k',  u'산'};
inline constexpr char16_t SymbolS = u's';
inline constexpr char16_t SymbolVolume = u'량';
inline constexpr char16_t SymbolRise = u'썅';
inline constexpr char16_t SymbolSignal = u'썃';

inline constexpr float SymbolSLevel = 11.7f;
inline constexpr float VolumeLevel = 11.2f;
inline constexpr float CandleSignalLevel = 11.0f;
inline constexpr float RiseFirstCandleLevel = 11.9f;

} // namespace velmorant::labels
