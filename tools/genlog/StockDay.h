// One stock through a generated trading day: its values move as an engine's do. Prices
// and ratios drift from line to line, flags come in runs and are off most of the time,
// symbols change now and then, and the two check lines are a short and a long average of
// one signal, so they cross seldom.
#pragma once

#include "genlog/SeededRandom.h"

#include <QString>
#include <array>

namespace velmorant {

class StockDay
{
public:
    // A candle field as the engine writes it: none on a stock's first line, a low of 0 on
    // its second (no candle yet), the minute's candle after that.
    enum class CandleField { None, NoLow, Full };
    enum class Marker { None, FirstTrade, Count };

    // The ratios, each in the unit the engine writes it in: tenths where it writes one
    // decimal, whole numbers otherwise.
    enum Ratio {
        FirstMultiple,   // 배수, first value (tenths)
        Multiple,        // 배수, second value (tenths), the plotted one
        Strength,        // 강도
        ActualRatio,     // 실제비율 (tenths)
        OneMinuteRatio,  // 실비1분
        QuoteRate,       // 호갯율 (tenths)
        ProgramAmount,   // 프금액
        ProgramIncrease, // 프증비율 (tenths)
        QuoteRatio,      // 호상비율 (tenths)
        RatioCount
    };

    static constexpr int RankKindCount = 10;
    static constexpr int CandlePieceCount = 3;

    StockDay(int startPrice, SeededRandom &random);

    // Moves the stock on to `seconds` after the session's start (never back).
    void moveTo(double seconds, SeededRandom &random);

    // The line's values, as written.
    int price() const { return m_price; }
    CandleField candleField() const;
    int candleLow() const { return m_candle.low; }
    int candleOpen() const { return m_candle.open; }
    int candleHigh() const { return m_candle.high; }
    int resistance() const { return m_resistance; } // 0: none
    int ratio(Ratio which) const;
    // The rank of a kind, 0 while the kind is off.
    int rank(int kind) const { return m_ranks[static_cast<std::size_t>(kind)]; }
    const QString &symbols() const { return m_symbols; }
    // Indices into the 20-candle pieces, the newest first.
    int candlePiece(int which) const { return m_pieces[static_cast<std::size_t>(which)]; }
    int longLineThousandths() const;
    int shortLineHundredths() const;
    Marker marker() const { return m_marker; }
    int markerNumber() const { return m_markerNumber; }

private:
    struct Candle
    {
        qint64 minute = -1;
        int open = 0;
        int low = 0;
        int high = 0;
    };

    void movePrice(double elapsed, SeededRandom &random);
    void moveCandle(double seconds, SeededRandom &random);
    void moveResistance(double elapsed, SeededRandom &random);
    void moveRatios(double elapsed, SeededRandom &random);
    void moveRanks(double elapsed, SeededRandom &random);
    void moveSymbols(double elapsed, SeededRandom &random);
    void moveCheckLines(double elapsed, SeededRandom &random);
    void drawMarker(SeededRandom &random);
    void shiftPieces(int count, SeededRandom &random);

    int m_lines = 0;
    double m_seconds = 0;
    double m_level;      // the price before rounding to a tick
    double m_trend = 0;  // drift of the price, as a share of it over the session
    double m_volatility; // spread of the price over the session, as a share of it
    int m_price = 0;
    int m_previousPrice = 0;
    Candle m_candle;
    int m_resistance = 0;
    std::array<double, RatioCount> m_ratios{};
    std::array<int, RankKindCount> m_ranks{};
    QString m_symbols;
    std::array<int, CandlePieceCount> m_pieces{};
    double m_signal = 0;
    double m_longLine = 0;
    double m_shortLine = 0;
    Marker m_marker = Marker::None;
    int m_markerNumber = 0;
};

} // namespace velmorant
