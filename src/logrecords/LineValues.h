#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

namespace velmorant {

// The values one log line yields. Field names are the engine's short label names.
struct LineValues
{
    // Time of the record; kept across lines until the next "시간:" label.
    QString hh;
    QString mm;
    QString ss;
    QString logtime;

    // Value fields, zeroed at the start of every line.
    qint64 real_now = 0;
    qint32 m1 = 0; // low
    qint32 m2 = 0; // open
    qint32 s1 = 0; // close
    qint32 s2 = 0; // high
    float middlevalue = 0;
    float newBaesu = 0;
    float jnAng = 0;
    float meRatio = 0;
    float Silmin = 0;
    float sunMedo = 0;
    float Ang8 = 0;
    float proRatio = 0;
    float tmpReal3 = 0;

    // Rank and symbol flag levels: the flag's fixed level when set, else 0.
    float baehap = 0;
    float silhap = 0;
    float HoSRatio = 0;
    float HoGetRatio = 0;
    float amtRatio = 0;
    float Ang5 = 0;
    float Ang3 = 0;
    float Ang1 = 0;
    float Ang6 = 0;
    float Ang9 = 0;
    float Ang2 = 0;
    float Ang10 = 0;
    float Ang11 = 0;
    float Ang7 = 0;
    QString simboljang;
    float ja1 = 0;
    float da1 = 0;

    // The fields the replay zeroes at the head of every line: the current
    // price and the eight ratios and check-line numbers.
    void zeroLineHead();
    // What the value reader zeroes before it reads a line: every numeric value
    // field, with ja1 and da1. The time texts are kept.
    void zeroValueFields();
    // What the rank and symbol reader clears before it reads a line: the fourteen
    // flag levels (the first of RankAndSymbolNumbers) and simboljang (whose buffer is
    // kept for the next line).
    void zeroRankAndSymbolFields();
};

// Every number the rank and symbol reader may write: first the fourteen flag levels,
// which it sets on every line it reads, then ja1 and da1, which it writes only for a
// line that holds their labels.
inline constexpr std::array RankAndSymbolNumbers{
    &LineValues::baehap,   &LineValues::silhap, &LineValues::HoSRatio, &LineValues::HoGetRatio,
    &LineValues::amtRatio, &LineValues::Ang5,   &LineValues::Ang3,     &LineValues::Ang1,
    &LineValues::Ang6,     &LineValues::Ang9,   &LineValues::Ang2,     &LineValues::Ang10,
    &LineValues::Ang11,    &LineValues::Ang7,   &LineValues::ja1,      &LineValues::da1};
inline constexpr std::size_t RankAndSymbolLevelCount = 14;
static_assert(RankAndSymbolNumbers.size() == RankAndSymbolLevelCount + 2, "the levels, ja1, da1");

} // namespace velmorant
