/*
 * StockDay advances one stock's simulated line values, and moveTo is the only way forward. It
 * calls each part's step in a fixed order, and every step draws from the one SeededRandom passed
 * in, so that order and every draw together fix the output for a seed. m_lines counts the lines
 * moved to; while it is 0, each step starts its value instead of moving it. Drifting values use
 * Drift, whose pull back to the mean and whose noise both scale with the seconds since the last
 * line. On/off flags switch with a chance that grows with those seconds.
 */
#include "genlog/StockDay.h"

#include "genlog/EngineWords.h"

#include <algorithm>
#include <cmath>

namespace velmorant {

namespace {

// A price step of the Korean market for this price level.
int tickSize(double price)
{
    // The tick depends on the unrounded price: 4999.9 gets 5 and 5000 gets 10.
    if (price < 2000)
        return 1;
    if (price < 5000)
        return 5;
    if (price < 20000)
        return 10;
    if (price < 50000)
        return 50;
    return 100;
}

// These bounds hold for the unrounded level and for every written price, candle ends included.
constexpr double LowestPrice = 1000;
constexpr double HighestPrice = 99000;

int nearestTick(double price)
{
    const int tick = tickSize(price);
    // This rounds to the nearest multiple of the tick for that price, then clamps: 12345.6 has
    // tick 10, lround(1234.56) is 1235, so the result is 12350.
    const auto ticks = static_cast<int>(std::lround(price / tick));
    return std::clamp(ticks * tick, static_cast<int>(LowestPrice), static_cast<int>(HighestPrice));
}

// How much of a value's distance from its mean is left after `elapsed` seconds, for a
// value that forgets it over about `seconds` (a rational stand-in for an exponential).
double kept(double elapsed, double seconds)
{
    // At elapsed 0 this is 1, so nothing is forgotten; with seconds 900 and elapsed 900 it is 0.5,
    // and it tends to 0 as elapsed grows.
    return seconds / (seconds + elapsed);
}

// The chance that a run of `seconds` on average ends within `elapsed` seconds.
double ends(double elapsed, double seconds)
{
    // This is the complement of kept: 0 at elapsed 0 and 0.5 when elapsed equals seconds, so a
    // flag cannot switch between two lines at the same second.
    return elapsed / (elapsed + seconds);
}

// A value that drifts back towards its mean, within bounds.
struct Drift
{
    double mean;
    double spread;
    double seconds; // how long it takes to forget where it was
    double low;
    double high;

    double start(SeededRandom &random) const
    {
        // The start is drawn around the mean with the full spread and clamped, as though the value
        // had long forgotten any earlier one.
        return std::clamp(mean + spread * random.normal(), low, high);
    }
    double move(double value, double elapsed, SeededRandom &random) const
    {
        const double keep = kept(elapsed, seconds);
        // The distance from the mean shrinks by keep, and the noise is scaled by sqrt(1 - keep²),
        // so an unclamped value keeps a spread of about `spread` however the lines are spaced. At
        // elapsed 0, keep is 1 and the value stays put, though normal() is still drawn.
        const double next =
            mean + (value - mean) * keep + spread * std::sqrt(1 - keep * keep) * random.normal();
        return std::clamp(next, low, high);
    }
};

// The ratios by StockDay::Ratio, in the units they are written in.
constexpr std::array<Drift, StockDay::RatioCount> Ratios = {{
    {30, 20, 900, 0, 250},
    {45, 30, 1200, 0, 250},
    {80, 45, 600, 0, 300},
    {30, 20, 1500, 0, 250},
    {40, 25, 300, 0, 300},
    {20, 15, 600, 0, 250},
    {0, 1200, 3600, -3000, 3000},
    {20, 15, 900, 0, 99},
    {30, 20, 600, 0, 99},
}};

// The trend of a stock's price over the session, and the signal behind its check lines.
constexpr Drift Trend{0, 0.03, 7200, -0.1, 0.1};
// Each check-line update is a weighted mean of the line and the signal, so the lines also stay
// within ±0.99.
constexpr Drift Signal{0, 0.55, 600, -0.99, 0.99};
// The check lines average the signal over these times: the short line follows it
// closely, the long one slowly.
constexpr double ShortLineSeconds = 240;
constexpr double LongLineSeconds = 1200;

// This is six hours; trend and volatility are shares of the price over this span, so movePrice
// scales them by elapsed / SessionSeconds.
constexpr double SessionSeconds = 21600;
// Resistance lasts ResistanceRunSeconds on average and is absent for 1800 × 0.25 / 0.75 = 600
// seconds on average. That makes it present 1800 / 2400 = 75% of the time, the same share as on
// the first line.
constexpr double ResistanceShare = 0.75;
constexpr double ResistanceRunSeconds = 1800;
// Symbols are redrawn on average once per this many seconds.
constexpr double SymbolsHoldSeconds = 300;

} // namespace

// The volatility, in [0.02, 0.06), takes the first draw, and the trend takes the next four units
// through normal().
StockDay::StockDay(int startPrice, SeededRandom &random)
    : m_level(startPrice), m_volatility(0.02 + 0.04 * random.unit())
{
    m_trend = Trend.start(random);
    // The first price is the start price rounded to its tick and clamped to the bounds.
    m_price = nearestTick(m_level);
}

void StockDay::moveTo(double seconds, SeededRandom &random)
{
    // The first line moves nothing in time, and a time earlier than the last counts as no time
    // passed; m_seconds still takes the earlier time.
    const double elapsed = m_lines == 0 ? 0 : std::max(0.0, seconds - m_seconds);
    m_seconds = seconds;
    // movePrice must come first, because the candle uses this line's m_previousPrice and m_price,
    // and the resistance uses m_level and m_price.
    movePrice(elapsed, random);
    moveCandle(seconds, random);
    moveResistance(elapsed, random);
    moveRatios(elapsed, random);
    moveRanks(elapsed, random);
    moveSymbols(elapsed, random);
    moveCheckLines(elapsed, random);
    drawMarker(random);
    // m_lines is counted last so that every step sees m_lines == 0 on the first line.
    ++m_lines;
}

StockDay::CandleField StockDay::candleField() const
{
    // After the first moveTo m_lines is 1, giving None; after the second it gives NoLow; after
    // that, Full.
    if (m_lines <= 1)
        return CandleField::None;
    return m_lines == 2 ? CandleField::NoLow : CandleField::Full;
}

int StockDay::longLineThousandths() const
{
    // For example, 0.4567 gives 457.
    return std::clamp(static_cast<int>(std::lround(m_longLine * 1000)), -999, 999);
}

int StockDay::shortLineHundredths() const
{
    return std::clamp(static_cast<int>(std::lround(m_shortLine * 100)), -99, 99);
}

int StockDay::ratio(Ratio which) const
{
    return static_cast<int>(std::lround(m_ratios[static_cast<std::size_t>(which)]));
}

void StockDay::movePrice(double elapsed, SeededRandom &random)
{
    m_trend = Trend.move(m_trend, elapsed, random);
    // The noise scales like a random walk: over 60 seconds with volatility 0.04, it is 0.04 ×
    // sqrt(60 / 21600) ≈ 0.0021 of the price.
    const double step = m_trend * elapsed / SessionSeconds +
                        m_volatility * std::sqrt(elapsed / SessionSeconds) * random.normal();
    m_level = std::clamp(m_level * (1 + step), LowestPrice, HighestPrice);
    // On the first line there is no earlier price, so the previous price equals the new one and
    // the first candle opens at it.
    m_previousPrice = m_lines == 0 ? nearestTick(m_level) : m_price;
    m_price = nearestTick(m_level);
}

void StockDay::moveCandle(double seconds, SeededRandom &random)
{
    const auto minute = static_cast<qint64>(seconds / 60);
    // Within the same minute the candle only widens to the new price and draws nothing.
    if (minute == m_candle.minute) {
        m_candle.low = std::min(m_candle.low, m_price);
        m_candle.high = std::max(m_candle.high, m_price);
        return;
    }
    // A first candle (minute -1) adds CandlePieceCount pieces. A jump of several minutes adds one
    // per minute, capped: going from minute 4 to minute 9 adds 5, capped to 3.
    const qint64 newCandles = m_candle.minute < 0 ? CandlePieceCount : minute - m_candle.minute;
    shiftPieces(static_cast<int>(std::min<qint64>(newCandles, CandlePieceCount)), random);
    // A new minute: it opened where the price stood before, and traded a little beyond
    // its open and the price now.
    const int tick = tickSize(m_price);
    // normal() is at most 2√3 ≈ 3.46 in size, so a wick is 0 to 2 ticks; for example, |normal| 1.5
    // × 0.8 = 1.2 truncates to 1 tick.
    const auto wick = [&] { return tick * static_cast<int>(std::abs(random.normal()) * 0.8); };
    m_candle.minute = minute;
    // The open is the previous line's price, which may lie in an earlier minute.
    m_candle.open = m_previousPrice;
    // The low's wick is drawn before the high's.
    m_candle.low =
        std::max(static_cast<int>(LowestPrice), std::min(m_previousPrice, m_price) - wick());
    m_candle.high =
        std::min(static_cast<int>(HighestPrice), std::max(m_previousPrice, m_price) + wick());
}

void StockDay::shiftPieces(int count, SeededRandom &random)
{
    int total = 0;
    for (const engine::CandlePiece &piece : engine::CandlePieces)
        total += piece.weight;
    for (int k = 0; k < count; ++k) {
        // Rotating right ages every piece by one and drops the oldest; the new pick goes to the
        // front.
        std::rotate(m_pieces.rbegin(), m_pieces.rbegin() + 1, m_pieces.rend());
        int pick = random.uniform(0, total - 1);
        int index = 0;
        // The pick walks down the weights: with weights 5, 3 and 2, a pick of 6 passes the first
        // (leaving 1) and stops at index 1.
        while (pick >= engine::CandlePieces[static_cast<std::size_t>(index)].weight)
            pick -= engine::CandlePieces[static_cast<std::size_t>(index++)].weight;
        m_pieces.front() = index;
    }
}

void StockDay::moveResistance(double elapsed, SeededRandom &random)
{
    // A new level lies 0.5% to 2% above the unrounded price, rounded to a tick.
    const auto above = [&] { return nearestTick(m_level * (1.005 + 0.015 * random.unit())); };
    if (m_lines == 0) {
        m_resistance = random.chance(ResistanceShare) ? above() : 0;
        return;
    }
    if (m_resistance != 0 && m_price >= m_resistance) {
        // Broken: gone, or a new one higher up.
        m_resistance = random.chance(0.5) ? 0 : above();
        return;
    }
    const double runSeconds = m_resistance != 0
                                  ? ResistanceRunSeconds
                                  : ResistanceRunSeconds * (1 - ResistanceShare) / ResistanceShare;
    // A level that is not broken is switched off, or an absent one switched on, with a chance that
    // grows with the elapsed time.
    if (random.chance(ends(elapsed, runSeconds)))
        m_resistance = m_resistance != 0 ? 0 : above();
}

void StockDay::moveRatios(double elapsed, SeededRandom &random)
{
    for (std::size_t i = 0; i < Ratios.size(); ++i)
        m_ratios[i] =
            m_lines == 0 ? Ratios[i].start(random) : Ratios[i].move(m_ratios[i], elapsed, random);
}

void StockDay::moveRanks(double elapsed, SeededRandom &random)
{
    // m_ranks has RankKindCount entries, and engine::RankKinds is indexed by the same k.
    for (std::size_t k = 0; k < m_ranks.size(); ++k) {
        const engine::RankKind &kind = engine::RankKinds[k];
        int &rank = m_ranks[k];
        const bool on = rank != 0;
        // As for resistance, off runs last runSeconds × (1 - share) / share, so a kind is on about
        // `share` of the time; share 0.2 with runSeconds 600 gives off runs of 2400 seconds.
        const double runSeconds =
            on ? kind.runSeconds : kind.runSeconds * (1 - kind.share) / kind.share;
        // On the first line every rank is 0, so switching there means turning on, with chance
        // share.
        const bool switches =
            m_lines == 0 ? random.chance(kind.share) : random.chance(ends(elapsed, runSeconds));
        // A kind that stays on moves its rank by one step 5% of the time, kept within 1 to 20.
        if (switches)
            rank = on ? 0 : random.uniform(1, 20);
        else if (on && random.chance(0.05))
            rank = std::clamp(rank + (random.chance(0.5) ? 1 : -1), 1, 20);
    }
}

void StockDay::moveSymbols(double elapsed, SeededRandom &random)
{
    // After the first line the symbols are kept unless a redraw comes, which happens on average
    // every SymbolsHoldSeconds.
    if (m_lines != 0 && !random.chance(ends(elapsed, SymbolsHoldSeconds)))
        return;
    m_symbols.clear();
    // A redraw leaves no symbols half the time. Otherwise it adds a lead symbol one time in three,
    // then one to three others, joined with no separator and possibly repeating.
    if (random.chance(0.5))
        return;
    const auto text = [](std::u16string_view view) {
        return QString::fromUtf16(view.data(), static_cast<qsizetype>(view.size()));
    };
    if (random.chance(1.0 / 3))
        m_symbols += text(engine::LeadSymbols[static_cast<std::size_t>(
            random.uniform(0, static_cast<int>(engine::LeadSymbols.size()) - 1))]);
    for (int k = random.uniform(1, 3); k > 0; --k)
        m_symbols += text(engine::OtherSymbols[static_cast<std::size_t>(
            random.uniform(0, static_cast<int>(engine::OtherSymbols.size()) - 1))]);
}

void StockDay::moveCheckLines(double elapsed, SeededRandom &random)
{
    if (m_lines == 0) {
        m_signal = Signal.start(random);
        // Both lines start on the signal, so they cannot cross until it moves.
        m_shortLine = m_longLine = m_signal;
        return;
    }
    m_signal = Signal.move(m_signal, elapsed, random);
    // Each line closes a share 1 - kept of its gap to the signal: over 60 seconds the short line
    // closes 1 - 240/300 = 20%, and the long one 1 - 1200/1260 ≈ 4.8%.
    m_shortLine += (1 - kept(elapsed, ShortLineSeconds)) * (m_signal - m_shortLine);
    m_longLine += (1 - kept(elapsed, LongLineSeconds)) * (m_signal - m_longLine);
}

void StockDay::drawMarker(SeededRandom &random)
{
    // Now and then the marker words that rewrite the chart title.
    const int marker = random.uniform(0, 199);
    // The marker is reset on every line, so each marker lasts a single line.
    m_marker = Marker::None;
    m_markerNumber = 0;
    // One draw in 200 gives FirstTrade, three (1 to 3) give Count, and the rest give none.
    if (marker == 0) {
        m_marker = Marker::FirstTrade;
        m_markerNumber = random.uniform(1, 9999);
    } else if (marker < 4) {
        m_marker = Marker::Count;
        m_markerNumber = random.uniform(1, 999);
    }
}

} // namespace velmorant
