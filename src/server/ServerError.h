#pragma once

#include <QString>
#include <stdexcept>

namespace velmorant {

// Every failure of the log server access and of its settings: the message says what
// failed and where, in the user's language, and never carries the password. The detail, when
// there is one, is libcurl's own (English) account of the failure, also without the password:
// it belongs on standard error, not in front of the user. The library prints neither.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &message, const QString &detail = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail)
    {
    }

    const QString &message() const noexcept { return m_message; }
    const QString &detail() const noexcept { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

} // namespace velmorant
