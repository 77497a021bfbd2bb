// Reads the rank kinds, the current and 20-candle signal symbols and the two
// numbers ja1 and da1 of one log line into flag levels and the symbol label.
#include "logrecords/FieldReading.h"
#include "logrecords/LineReaders.h"
#include "logrecords/TextRules.h"

#include <algorithm>
#include <array>

namespace velmorant {

using namespace fieldreading;

namespace {

constexpr QStringView kRank = u" 순위:";
constexpr QStringView kCurrentSymbols = u"현재기호:";
constexpr QStringView kCandleSymbols = u"20봉기호:";
constexpr QStringView kJa1 = u"ja1:";
constexpr QStringView kDa1 = u"da1:";

struct RankKind
{
    QStringView word;
    float LineValues::*field;
    float level;
};

constexpr std::array kRankKinds{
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
constexpr std::array<QStringView, 4> kLeadSymbols{u"j", u"d", u"=", u"탈"};
// Each of these is appended once, in this order, whatever the symbol text's order.
constexpr std::array<QStringView, 23> kTrailSymbols{
    u"킹", u"국", u"피", u"처", u"디", u"긍", u"홋", u"소", u"주", u"시", u"바", u"준",
    u"꿈", u"실", u"백", u"북", u"사", u"작", u"솟", u"송", u"손", u"k",  u"산"};

constexpr float kSymbolS = 11.7f;
constexpr float kVolume = 11.2f;
constexpr float kCandleSignal = 11.0f;
constexpr float kRiseFirstCandle = 11.9f;

// The rank window runs on over the following fields; a kind word anywhere in its
// 100 characters counts.
void readRankKinds(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, kRank, 100);
    if (!window)
        return;
    for (const RankKind &kind : kRankKinds)
        values.*kind.field = Holds(*window, kind.word) ? kind.level : 0.0f;
}

// The symbol text is up to ten characters after "현재기호:", ending early at a ":".
void readCurrentSymbols(QStringView line, LineValues &values)
{
    const qsizetype at = FindLabel(line, kCurrentSymbols);
    if (at < 0)
        return;
    const QStringView window = line.sliced(at, std::min<qsizetype>(15, line.size() - at));
    const QStringView symbols = RequirePiece(window, u':', 1, kCurrentSymbols);

    values.Ang2 = symbols.contains(u's') ? kSymbolS : 0.0f;
    values.Ang10 = Holds(symbols, u"량") ? kVolume : 0.0f;

    values.simboljang.resize(0);
    for (const QStringView symbol : kLeadSymbols) {
        if (Holds(symbols, symbol)) {
            values.simboljang.resize(0);
            values.simboljang.append(symbol);
        }
    }
    for (const QStringView symbol : kTrailSymbols) {
        if (Holds(symbols, symbol))
            values.simboljang.append(symbol);
    }
}

// Pieces 1 to 3 of the 20-candle list, read only as far as each test needs them,
// so a short list fails exactly where a test reaches past its end.
void readCandleSymbols(QStringView line, LineValues &values)
{
    const auto window = LabelWindow(line, kCandleSymbols, 200);
    if (!window)
        return;
    const auto pieceHas = [&](qsizetype index, QStringView symbol) {
        return Holds(RequirePiece(*window, u' ', index, kCandleSymbols), symbol);
    };
    const auto anyPieceHas = [&](QStringView symbol) {
        return pieceHas(1, symbol) || pieceHas(2, symbol) || pieceHas(3, symbol);
    };

    qint32 ssBKcnt = 0;
    if (pieceHas(1, u"썅") && pieceHas(2, u"썅") && pieceHas(3, u"썅"))
        ++ssBKcnt;
    if (anyPieceHas(u"량")) {
        ++ssBKcnt;
        values.Ang10 = kVolume;
    }
    values.Ang11 = ssBKcnt == 2 ? kCandleSignal : 0.0f;
    if (anyPieceHas(u"썃"))
        values.Ang11 = kCandleSignal;
    values.Ang7 = pieceHas(1, u"썅") ? kRiseFirstCandle : 0.0f;
}

// "ja1: n" and "da1: n": the number after the blank, bounded by the window.
void readNumber(QStringView line, QStringView label, qsizetype windowSize, float &field,
                const NumberFormat &format)
{
    const auto window = LabelWindow(line, label, windowSize);
    if (!window)
        return;
    field = RequireDecimal(RequirePiece(*window, u' ', 1, label), label, format);
}

} // namespace

void ReadRankAndSymbolFields(QStringView line, LineValues &values, const NumberFormat &format)
{
    values.zeroRankAndSymbolFields();
    readRankKinds(line, values);
    readCurrentSymbols(line, values);
    readCandleSymbols(line, values);
    readNumber(line, kJa1, 10, values.ja1, format);
    readNumber(line, kDa1, 7, values.da1, format);
}

} // namespace velmorant
