#pragma once

#include "daylog/DayLogNames.h"
#include "server/FtpCallbacks.h"
#include "server/FtpOperation.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace velmorant {

class Clock;
class FtpSession;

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
    // Logs out and closes the connection; safe when not connected. The server's goodbye is
    // awaited at most logoutWait on the client's clock, pumping meanwhile. Called from a
    // pump during an operation, it takes effect when that operation returns.
    void disconnect() noexcept;

    // NLST of the log folder: the names as the server sends them, in its order, without "."
    // and ".." (namesOfListing), each with its bytes and its text. A listing over
    // maxListingBytes ends with an error.
    QList<DayLogName> listNames();
    // RETR of one file of the log folder in binary mode (TYPE I): every byte as
    // stored, up to the server's end of transfer. A name that is empty or holds CR, LF,
    // NUL or '/' is refused before anything is sent. The size is asked first (SIZE): one
    // over the settings' fetch limit is refused before the transfer, and a transfer that
    // brings fewer bytes than the server announced, or more than the limit, is an error.
    QByteArray fetch(const DayLogName &name);
    // A name given as text is asked for by its UTF-8 bytes.
    QByteArray fetch(const QString &name);

    const ServerSettings &settings() const { return m_settings; }

    static constexpr std::chrono::milliseconds logoutWait{2000};
    static constexpr qint64 maxListingBytes = 64LL * 1024 * 1024;

private:
    class BusyScope;
    struct Transfer
    {
        QByteArray bytes;
        qint64 sizeFromServer = -1; // what the server announced, -1 for nothing
    };
    // One transfer, within a BusyScope.
    Transfer run(FtpOperation operation, const DayLogName &name = {}, qint64 limit = -1,
                 qint64 sizeHint = -1);

    ServerSettings m_settings;
    FtpCallbacks m_callbacks;
    FtpTimeouts m_timeouts;
    Clock &m_clock; // of the stall watch and the goodbye: the callbacks' or delayClock()
    std::unique_ptr<FtpSession> m_session;
    bool m_busy = false;
    bool m_disconnectPending = false;
};

// One short session each: connect, work, log out.
QList<DayLogName> listLogNames(const ServerSettings &settings, const FtpCallbacks &callbacks = {},
                               const FtpTimeouts &timeouts = {});
QByteArray fetchLogBytes(const ServerSettings &settings, const DayLogName &name,
                         const FtpCallbacks &callbacks = {}, const FtpTimeouts &timeouts = {});
QByteArray fetchLogBytes(const ServerSettings &settings, const QString &name,
                         const FtpCallbacks &callbacks = {}, const FtpTimeouts &timeouts = {});

} // namespace velmorant
