#pragma once

#include "logrecords/RecordErrors.h"

#include <QString>
#include <exception>
#include <string>

namespace velmorant {

// An error that ends a replay, tied to the day-log line that raised it.
// The grouping pass and the replay loop wrap the record errors of a line in it,
// so every way of reporting a failed run can name the line (1-based, in file order)
// and tell the line's error in its own words.
class ReplayError : public std::exception
{
public:
    ReplayError(qsizetype lineNumber, const RecordError &cause)
        : m_lineNumber(lineNumber), m_cause(cause),
          m_what(
              QString(QStringLiteral("line %1: ").arg(lineNumber) + m_cause.reason()).toStdString())
    {
    }

    qsizetype lineNumber() const noexcept { return m_lineNumber; }
    const RecordError &cause() const noexcept { return m_cause; }
    // The line's error in English, for standard error and the tools.
    const QString &reason() const noexcept { return m_cause.reason(); }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    qsizetype m_lineNumber;
    RecordError m_cause;
    std::string m_what;
};

} // namespace velmorant
