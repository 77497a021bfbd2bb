#pragma once

#include "genlog/SeededRandom.h"
#include "genlog/StockDay.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <vector>

namespace velmorant {

enum class GeneratedEncoding { Cp949, Utf8, Utf8Bom, Utf16LeBom, Utf16BeBom };
enum class GeneratedLineEnd { CrLf, Lf, Cr };

struct GeneratorOptions
{
    quint64 seed = 1;
    qsizetype stocks = 20;
    qsizetype lines = 1000;
    // How unevenly the lines spread over the stocks: stock k (from 0) gets a share
    // proportional to 1 / (k + 1)^skew, so 0 spreads them evenly and 1 gives a few
    // stocks with thousands of lines and many with tens in a log of a million lines.
    double skew = 1.0;
    GeneratedEncoding encoding = GeneratedEncoding::Cp949;
    GeneratedLineEnd lineEnd = GeneratedLineEnd::CrLf;
};

// Makes the lines of a day log in the engine's layout, the same lines for the same
// options on every platform: `lines` lines of the stocks, and after about one in seventy of
// them a notice of the engine's own (an order sent, a fill, a warning) that belongs to no
// stock. Every line of a stock reads and plots without error: its time lies between
// 09:00:00 and 14:59:59, it carries "시간:", and every field fits its window. Each stock's
// values move from one of its lines to the next as an engine's do. A notice has the time
// stamp of the line before it and a word where a stock's line has its code. The notices
// come from a random source of their own: the lines of the stocks are the same with or
// without them.
class DayLogGenerator
{
public:
    explicit DayLogGenerator(const GeneratorOptions &options);

    // The next line without its line end; false when all lines are made.
    bool nextLine(QString &line);

    // The stock codes, by stock number (stock 0 gets the largest share of lines).
    const std::vector<QString> &codes() const { return m_codes; }

private:
    qsizetype pickStock();

    GeneratorOptions m_options;
    // The values, and apart from them which stock each line goes to and the notices.
    SeededRandom m_random;
    SeededRandom m_picks;
    SeededRandom m_notices;
    qsizetype m_made = 0;
    QString m_notice; // the notice that follows the line just made, if any
    std::vector<QString> m_codes;
    std::vector<double> m_cumulativeShare;
    std::vector<StockDay> m_stocks;
};

// Encodes the generated log in the options' encoding and line ends: into memory, or
// streamed in chunks to a file. WriteDayLog returns false when a write fails.
QByteArray GenerateDayLog(const GeneratorOptions &options);
bool WriteDayLog(const GeneratorOptions &options, std::FILE *out);

} // namespace velmorant
