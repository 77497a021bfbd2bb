#pragma once

#include <QString>
#include <exception>
#include <string>

namespace velmorant {

// An error that ends a replay, tied to the day-log line that raised it.
// The grouping pass and the replay loop wrap the record errors of a line in it,
// so every way of reporting a failed run can name the line (1-based, in file order).
class ReplayError : public std::exception
{
public:
    ReplayError(qsizetype lineNumber, QString reason)
        : m_lineNumber(lineNumber), m_reason(std::move(reason)),
          m_what(QString(QStringLiteral("line %1: ").arg(lineNumber) + m_reason).toStdString())
    {
    }

    qsizetype lineNumber() const noexcept { return m_lineNumber; }
    const QString &reason() const noexcept { return m_reason; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    qsizetype m_lineNumber;
    QString m_reason;
    std::string m_what;
};

} // namespace velmorant
