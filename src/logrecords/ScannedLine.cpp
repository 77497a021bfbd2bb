/*
 * Lets a line's fields be read ahead on any thread and put into the run's values later, in line
 * order. ScannedLine keeps the results and the flags, and ReadLine either puts them in or reads
 * the fields afresh.
 */
#include "logrecords/ScannedLine.h"

#include "logrecords/private/OnePassReaders.h"

namespace velmorant {

void ScannedLine::readRankAndSymbolFields(const NumberFormat &format)
{
    m_rankAndSymbols.read(text(), m_labels, format);
    // An error raised while reading is kept inside m_rankAndSymbols rather than thrown, so the
    // line still counts as read.
    m_rankAndSymbolsRead = true;
}

void ScannedLine::readFieldsAhead(const NumberFormat &format)
{
    m_values.read(text(), m_labels, format);
    m_valuesRead = true;
    readRankAndSymbolFields(format);
}

void ReadLine(const ScannedLine &line, QStringView fileName, QString &chartTitle,
              LineValues &values, const NumberFormat &format)
{
    // A line that could not be made ready raises its failure before any field is touched.
    if (line.m_failure)
        std::rethrow_exception(line.m_failure);
    if (line.m_valuesRead)
        line.m_values.applyTo(line.text(), line.m_labels, fileName, chartTitle, values);
    else
        ReadValueFieldsAtLabels(line.text(), line.m_labels, fileName, chartTitle, values, format);
    // Value fields go in first; if they throw, the rank and symbol fields are not put in for this
    // line.
    if (line.m_rankAndSymbolsRead)
        line.m_rankAndSymbols.applyTo(values);
    else
        ReadRankAndSymbolFieldsAtLabels(line.text(), line.m_labels, values, format);
}

bool ScannedLine::mayRewriteTitle() const
{
    return TitleRulesMayApply(m_labels);
}

} // namespace velmorant
