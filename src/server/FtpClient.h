#pragma once

#include "daylog/DayLogNames.h"
#include "server/FtpCallbacks.h"
#include "server/FtpOperation.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace velmorant {

class Clock;
class FtpSession;
struct TransferBounds;

// What the server says of one file without transferring it: its answers to SIZE and MDTM.
struct RemoteFileState
{
    qint64 size = -1;     // bytes; -1 when the server gave none
    qint64 modified = -1; // seconds since 1970 UTC, as MDTM gives it (to the second); -1: none

    friend bool operator==(const RemoteFileState &, const RemoteFileState &) = default;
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
    // Logs out and closes the connection; safe when not connected. The server's goodbye is
    // awaited at most logoutWait on the client's clock, pumping meanwhile. Called from a
    // pump during an operation, it takes effect when that operation returns.
    void disconnect() noexcept;

    // NLST of the log folder: the names as the server sends them, in its order, without "."
    // and ".." (namesOfListing), each with its bytes and its text. A listing over
    // maxListingBytes ends with an error.
    QList<DayLogName> listNames();
    // SIZE and MDTM of one file of the log folder; nothing is transferred. What the server
    // does not answer is -1. A name that is empty or holds CR, LF, NUL or '/' is refused
    // before anything is sent, here as by every operation on a file.
    RemoteFileState fileState(const DayLogName &name);
    // Throws ServerError when a day log of this announced size is over the settings' fetch
    // limit.
    void checkFetchLimit(const DayLogName &name, qint64 announcedSize) const;

    // RETR of one file of the log folder in binary mode (TYPE I): every byte as
    // stored, up to the server's end of transfer. Its state is asked first (fileState): a
    // size over the settings' fetch limit is refused before the transfer, and a transfer
    // that brings fewer bytes than the server announced, or more than the limit, is an error.
    QByteArray fetch(const DayLogName &name);
    // A name given as text is asked for by its UTF-8 bytes.
    QByteArray fetch(const QString &name);
    // The same with the state asked already.
    QByteArray fetch(const DayLogName &name, const RemoteFileState &state);
    // The bytes of the file from offset on (REST offset, then RETR), up to the server's end of
    // transfer, with the checks of fetch against the state asked before: the limit holds for
    // the whole file, and fewer bytes than state.size - offset is an error. Nothing when the
    // server will not start there (REST refused, or RETR refused after it); every other
    // failure throws.
    std::optional<QByteArray> fetchFrom(const DayLogName &name, qint64 offset,
                                        const RemoteFileState &state);

    const ServerSettings &settings() const { return m_settings; }

    static constexpr std::chrono::milliseconds logoutWait{2000};
    static constexpr qint64 maxListingBytes = 64LL * 1024 * 1024;

private:
    class BusyScope;
    struct Transfer
    {
        QByteArray bytes;
        qint64 sizeFromServer = -1;     // what the server announced, -1 for nothing
        qint64 modifiedFromServer = -1; // MDTM's answer to FileState, -1 for nothing
        bool startRefused = false;      // a fetch from an offset the server would not start at
    };
    // Within a BusyScope.
    RemoteFileState askFileState(const DayLogName &name);
    QByteArray fetchWhole(const DayLogName &name, const RemoteFileState &state);
    // One transfer, within a BusyScope.
    Transfer run(FtpOperation operation, const DayLogName &name, const TransferBounds &bounds);
    Transfer run(FtpOperation operation, const DayLogName &name = {});
    // Fewer bytes than announced from offset on means bytes were lost.
    void checkNotShort(const DayLogName &name, qint64 received, qint64 offset,
                       qint64 announced) const;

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
