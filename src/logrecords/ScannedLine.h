// A log line made ready for its two readers, and the one call that reads it.
#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/private/LabelScan.h"
#include "logrecords/private/RankAndSymbolFields.h"
#include "logrecords/private/ValueFields.h"

#include <QString>
#include <QStringView>
#include <exception>

namespace velmorant {

// One log line made ready for reading: its text with the labels one scan of it found, on
// whichever thread had the time, and its rank and symbol fields when that thread had time
// for them too. The text is the caller's and must outlive the line.
class ScannedLine
{
public:
    ScannedLine() : ScannedLine(QStringView()) {}
    explicit ScannedLine(QStringView text) : m_labels(LabelPositions::find(text)) {}
    // A line that could not be made ready: reading it raises `failure`, in the line's turn.
    static ScannedLine failed(std::exception_ptr failure)
    {
        ScannedLine line;
        line.m_failure = std::move(failure);
        return line;
    }

    // Reads the rank and symbol fields now, which depend on the line alone; ReadLine then
    // puts them in. An error they raise is kept for ReadLine to raise.
    void readRankAndSymbolFields(const NumberFormat &format);
    // The same for every field that depends on the line alone: the time texts and the price,
    // candle, ratio and amount fields too. ReadLine then puts them in around the title rules,
    // which it applies in the line's turn.
    void readFieldsAhead(const NumberFormat &format);

    QStringView text() const { return m_labels.line(); }
    // Whether reading the line may rewrite the chart title: only a line with one of the two
    // marker words does, so the title and the file name are left alone for every other.
    bool mayRewriteTitle() const;
    const LabelPositions &labels() const { return m_labels; }
    bool rankAndSymbolFieldsRead() const { return m_rankAndSymbolsRead; }
    bool valueFieldsRead() const { return m_valuesRead; }

private:
    friend void ReadLine(const ScannedLine &line, QStringView fileName, QString &chartTitle,
                         LineValues &values, const NumberFormat &format);

    LabelPositions m_labels;
    bool m_rankAndSymbolsRead = false;
    bool m_valuesRead = false;
    RankAndSymbolFields m_rankAndSymbols;
    ValueFields m_values;
    std::exception_ptr m_failure;
};

// ReadValueFields and then ReadRankAndSymbolFields of one line into the run's `values`: the
// first reads the time, price, candle, ratio and amount fields and rewrites `chartTitle`
// when the line carries "초봉체결금" or "누적카운트" (`fileName` is the selected day log's
// name as listed); the second the rank kinds, the symbols, ja1 and da1, read now or put in
// as read ahead. Throws RangeError or ConversionError, or what kept the line from being
// made ready.
void ReadLine(const ScannedLine &line, QStringView fileName, QString &chartTitle,
              LineValues &values, const NumberFormat &format);

} // namespace velmorant
