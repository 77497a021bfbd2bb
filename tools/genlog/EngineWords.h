// The words and symbols the engine writes in its rank, symbol and 20-candle fields,
// including some that raise no flag (as the engine's do).
#pragma once

#include <array>
#include <string_view>

namespace velmorant::engine {

// The rank kinds, each with the share of the day it is on and how long a run of it lasts.
struct RankKind
{
    std::u16string_view word;
    double share;
    double runSeconds;
};

inline constexpr std::array<RankKind, 10> RankKinds = {{
    {u"배합", 0.03, 120},
    {u"실합", 0.04, 150},
    {u"호율", 0.06, 180},
    {u"호갯", 0.06, 180},
    {u"썅승", 0.05, 120},
    {u"저항", 0.08, 240},
    {u"프금", 0.06, 200},
    {u"배간", 0.05, 150},
    {u"거래", 0.12, 300},
    {u"주상", 0.03, 90},
}};

inline constexpr std::array<std::u16string_view, 4> LeadSymbols = {u"j", u"d", u"=", u"탈"};

// "S" is the engine's too, though only the lower-case "s" counts.
inline constexpr std::array<std::u16string_view, 26> OtherSymbols = {
    u"킹", u"국", u"피", u"처", u"디", u"긍", u"홋", u"소", u"주", u"시", u"바", u"준", u"꿈",
    u"실", u"백", u"북", u"사", u"작", u"솟", u"송", u"손", u"k",  u"산", u"s",  u"량", u"S"};

// A 20-candle piece, and how often a new candle gets it.
struct CandlePiece
{
    std::u16string_view text;
    int weight;
};

inline constexpr std::array<CandlePiece, 7> CandlePieces = {{
    {u".", 60},
    {u"-", 15},
    {u"썅", 10},
    {u"량", 4},
    {u"썅량", 3},
    {u"ㅁ", 5},
    {u"썃", 3},
}};

} // namespace velmorant::engine
