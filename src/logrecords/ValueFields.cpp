/*
 * Holds the result of reading one line's value fields so that it can be written into LineValues
 * later. read takes the time texts, the numeric fields and any reading error, and applyTo zeroes
 * the values, writes them back in the in-place reader's step order, and then rethrows the stored
 * error.
 */
#include "logrecords/private/ValueFields.h"

#include "logrecords/private/OnePassReaders.h"

namespace velmorant {

namespace {

// The fields of ValueFields::m_numbers, in its order.
constexpr std::array<float LineValues::*, 9> Numbers{
    &LineValues::middlevalue, &LineValues::newBaesu, &LineValues::jnAng,
    &LineValues::meRatio,     &LineValues::Silmin,   &LineValues::sunMedo,
    &LineValues::Ang8,        &LineValues::proRatio, &LineValues::tmpReal3};

} // namespace

void ValueFields::read(QStringView line, const LabelPositions &found, const NumberFormat &format)
{
    const TimeTexts time = TimeTextsAt(line, found);
    m_timePresent = time.present;
    std::size_t at = 0;
    std::size_t k = 0;
    // The three time texts are packed back to back in m_time, with their lengths kept in
    // m_timeSizes. For example, "09", "30", "15" become six units with sizes 2, 2, 2, and applyTo
    // cuts them apart by those sizes.
    for (const QStringView text : {time.hh, time.mm, time.ss}) {
        m_timeSizes[k++] = static_cast<std::uint8_t>(text.size());
        for (const QChar c : text)
            m_time[at++] = c.unicode();
    }

    LineValues read; // every field read starts at 0, as zeroValueFields leaves it
    m_error = nullptr;
    try {
        ReadNumericValueFields(found, read, format);
    } catch (...) {
        // What was written before the error is put in too, as reading in place leaves it.
        m_error = std::current_exception();
    }
    // These are copied even after a failure, so the partial values match what reading in place
    // would leave.
    m_realNow = read.real_now;
    m_candle = {read.m1, read.m2, read.s1, read.s2};
    for (std::size_t n = 0; n < Numbers.size(); ++n)
        m_numbers[n] = read.*Numbers[n];
}

void ValueFields::applyTo(QStringView line, const LabelPositions &found, QStringView fileName,
                          QString &chartTitle, LineValues &values) const
{
    // The steps run in the same order as ReadValueFieldsAtLabels: zero, time, title, then the
    // numbers.
    values.zeroValueFields();
    TimeTexts time;
    time.present = m_timePresent;
    const char16_t *units = m_time.data();
    time.hh = QStringView(units, m_timeSizes[0]);
    time.mm = QStringView(units + m_timeSizes[0], m_timeSizes[1]);
    time.ss = QStringView(units + m_timeSizes[0] + m_timeSizes[1], m_timeSizes[2]);
    SetTimeTexts(time, values);
    // The title rules see chartTitle as it stands when this is called, not as it stood when read
    // ran.
    ApplyTitleRules(line, found, fileName, chartTitle);
    values.real_now = m_realNow;
    values.m1 = m_candle[0];
    values.m2 = m_candle[1];
    values.s1 = m_candle[2];
    values.s2 = m_candle[3];
    for (std::size_t n = 0; n < Numbers.size(); ++n)
        values.*Numbers[n] = m_numbers[n];
    // The error is rethrown only after every field has been written.
    if (m_error)
        std::rethrow_exception(m_error);
}

} // namespace velmorant
