#pragma once

#include <QString>
#include <stdexcept>

namespace velmorant {

// Every failure of the log server access and of its settings: the text says what
// failed and where, in the user's language, and never carries the password.
class ServerError : public std::runtime_error
{
public:
    explicit ServerError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace velmorant
