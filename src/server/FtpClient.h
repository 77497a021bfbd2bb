#pragma once

#include "server/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace velmorant {

struct FtpTimeouts
{
    // Opening the connection, the server's greeting and the login together.
    std::chrono::milliseconds connect{15'000};
    // After the login: no byte from the server (reply or data) for this long.
    std::chrono::milliseconds stall{30'000};
};

struct FtpCallbacks
{
    // Called about every pumpInterval while an operation waits for the server,
    // never from inside libcurl. The window passes a message pump here so that it
    // repaints; an exception thrown here abandons the operation and its connection.
    std::function<void()> pump;
    // Bytes received so far by the current transfer and its announced size
    // (-1 while unknown). Called with the pump, and once more when a transfer ends.
    std::function<void(qint64 received, qint64 total)> progress;
    std::chrono::milliseconds pumpInterval{25};
};

// One FTP client of the log server, on the calling thread, in passive mode (PASV).
// It opens its control connection on first use (connect, or any operation), logs
// in once, keeps the connection across its operations and logs out (QUIT) on
// disconnect or destruction. Every failure throws ServerError with a message that
// names the server (host:port) and never shows the password.
class FtpClient
{
public:
    explicit FtpClient(ServerSettings settings, FtpCallbacks callbacks = {},
                       FtpTimeouts timeouts = {});
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Connects and logs in; does nothing when already connected.
    void connect();
    // True only with a live, logged-in control connection.
    bool isConnected() const;
    // Logs out and closes the connection; safe when not connected. Called from a
    // pump during an operation, it takes effect when that operation returns.
    void disconnect() noexcept;

    // NLST of the log folder: the names as the server sends them, in its order.
    QStringList listNames();
    // RETR of one file of the log folder in binary mode (TYPE I): every byte as
    // stored. A name that is empty or holds CR, LF, NUL or '/' is refused before
    // anything is sent.
    QByteArray fetch(const QString &name);

    const ServerSettings &settings() const { return m_settings; }

private:
    class Session;
    enum class Operation { Login, List, Fetch };

    QByteArray run(Operation operation, const QString &name = {});

    ServerSettings m_settings;
    FtpCallbacks m_callbacks;
    FtpTimeouts m_timeouts;
    std::unique_ptr<Session> m_session;
    bool m_busy = false;
    bool m_disconnectPending = false;
};

// One short session each: connect, work, log out.
QStringList listLogNames(const ServerSettings &settings, const FtpCallbacks &callbacks = {},
                         const FtpTimeouts &timeouts = {});
QByteArray fetchLogBytes(const ServerSettings &settings, const QString &name,
                         const FtpCallbacks &callbacks = {}, const FtpTimeouts &timeouts = {});

} // namespace velmorant
