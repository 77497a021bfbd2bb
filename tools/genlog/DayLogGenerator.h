#pragma once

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
// options on every platform. Every line reads and plots without error: its time lies
// between 09:00:00 and 14:59:59, it carries "시간:", and every field fits its window.
class DayLogGenerator
{
public:
    explicit DayLogGenerator(const GeneratorOptions &options);

    // The next line without its line end; false when all lines are made.
    bool nextLine(QString &line);

    // The stock codes, by stock number (stock 0 gets the largest share of lines).
    const std::vector<QString> &codes() const { return m_codes; }

private:
    struct StockState
    {
        int price = 0;
    };

    quint64 random();
    int uniform(int low, int high); // both inclusive
    double unit();                  // [0, 1)
    qsizetype pickStock();
    QString decimal(int tenths);

    GeneratorOptions m_options;
    quint64 m_state;
    qsizetype m_made = 0;
    std::vector<QString> m_codes;
    std::vector<double> m_cumulativeShare;
    std::vector<StockState> m_stocks;
};

// Encodes the generated log in the options' encoding and line ends: into memory, or
// streamed in chunks to a file. WriteDayLog returns false when a write fails.
QByteArray GenerateDayLog(const GeneratorOptions &options);
bool WriteDayLog(const GeneratorOptions &options, std::FILE *out);

} // namespace velmorant
