#pragma once

#include "logrecords/LineValues.h"
#include "logrecords/NumberFormat.h"
#include "logrecords/private/LabelScan.h"

#include <QString>
#include <QStringView>
#include <array>
#include <exception>

namespace velmorant {

// What the value reader takes from one line apart from the title: the time texts and the
// price, candle, ratio and amount fields, which depend on the line alone. They may be read
// ahead (on another thread) and put into the run's values in the line's turn, with the
// title rules, which depend on the title as it stands, applied there between them: the
// same result as reading the line there.
class ValueFields
{
public:
    // Reads the line as ReadValueFieldsAtLabels does, without its title rules. An error the
    // line raises is kept, for applyTo to raise in the line's turn.
    void read(QStringView line, const LabelPositions &found, const NumberFormat &format);
    // Writes into `values` (and `chartTitle`, by the title rules of the line) what the
    // reader writes for the line; then throws the line's error, if it had one, after what
    // the reader writes before it.
    void applyTo(QStringView line, const LabelPositions &found, QStringView fileName,
                 QString &chartTitle, LineValues &values) const;

private:
    bool m_timePresent = false;
    std::array<char16_t, 6> m_time{}; // hh, mm, ss, as long as m_timeSizes say
    std::array<std::uint8_t, 3> m_timeSizes{};
    // The fields as the reader leaves them, from 0.
    qint64 m_realNow = 0;
    std::array<qint32, 4> m_candle{}; // m1, m2, s1, s2
    std::array<float, 9> m_numbers{};
    std::exception_ptr m_error;
};

} // namespace velmorant
