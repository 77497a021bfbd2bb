#pragma once

#include <QString>
#include <exception>
#include <string>

namespace velmorant {

// Base of the errors a log line can raise while it is read or plotted.
// The replay catches them in one place; the reason says which label and text.
class RecordError : public std::exception
{
public:
    explicit RecordError(QString reason)
        : m_reason(std::move(reason)), m_utf8(m_reason.toStdString())
    {
    }
    const QString &reason() const noexcept { return m_reason; }
    const char *what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_reason;
    std::string m_utf8;
};

// A piece of a field that is not there (a split piece past the end, an empty window).
class RangeError : public RecordError
{
public:
    using RecordError::RecordError;
};

// A text that is not a number or not a time.
class ConversionError : public RecordError
{
public:
    using RecordError::RecordError;
};

} // namespace velmorant
