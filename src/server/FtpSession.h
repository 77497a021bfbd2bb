// The libcurl handles of one FTP client and what their callbacks note about the transfer
// under way: the bytes received, the server's replies, the last command sent and the time of
// the server's last sign of life.
#pragma once

#include "server/CurlHandles.h"
#include "server/FtpCallbacks.h"
#include "server/FtpOperation.h"
#include "server/FtpWait.h"
#include "server/ReceiveBuffer.h"
#include "server/Secrets.h"
#include "server/ServerSettings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <chrono>
#include <optional>

namespace velmorant {

class Clock;
struct FtpLogin;

// The bounds of one transfer.
struct TransferBounds
{
    qint64 limit = -1;    // the most bytes it may bring; negative: no bound
    qint64 sizeHint = -1; // the size announced beforehand, for reserving memory and progress
    qint64 from = 0;      // a fetch: the offset in the file at which it starts (REST)
};

class FtpSession final : public FtpWaitable
{
public:
    // Takes the login from the settings or the user's netrc file (loginFor). Throws
    // std::bad_alloc when libcurl cannot make its handles.
    FtpSession(const ServerSettings &settings, const FtpTimeouts &timeouts, Clock &clock);
    // Closes the connection; libcurl's own goodbye then waits at most a moment.
    ~FtpSession() override;
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    // Sets up one transfer on the kept handles, reusing the logged-in connection if any. A
    // fetch reads to the server's end of transfer, whatever size was announced before.
    void prepare(const QByteArray &url, FtpOperation operation, bool reusingLogin,
                 TransferBounds bounds = {});
    // Starts the prepared transfer. Throws ServerError.
    void attach();
    // Removes the transfer; one still under way is abandoned and its connection closed.
    void detach() noexcept;

    // FtpWaitable: one round of libcurl's work and a short wait for its sockets. Throws
    // ServerError when libcurl itself fails.
    bool step() override;
    // Watched for silence only after the login.
    std::optional<qint64> lastActivityMs() const override;
    // Nothing for a transfer without a body (its "Content-Length" lines are not data).
    qint64 receivedBytes() const override { return m_noBody ? -1 : m_received.size(); }
    qint64 announcedBytes() const override;

    // How the transfer ended, once step() has returned false. CURLE_FILESIZE_EXCEEDED: the
    // transfer was ended at its limit.
    CURLcode result();
    // The size the server announced: its answer to SIZE, or the "(N bytes)" of its reply
    // opening a transfer; -1 when it said none.
    qint64 sizeFromServer() const;
    // The modification time the server gave in its answer to MDTM (FileState only), in
    // seconds since 1970 UTC; -1 when it gave none.
    qint64 modifiedFromServer() const;
    QByteArray takeReceived() { return m_received.take(); }

    // True with a control connection that is logged in and still usable.
    bool controlConnectionAlive() const;
    void markLoggedIn() { m_loggedIn = true; }
    bool loggedIn() const { return m_loggedIn; }
    // The verb of the last command sent ("CWD"); never the argument of PASS.
    const QString &lastCommand() const { return m_lastCommand; }
    // The last reply with a 4xx or 5xx code as a message may show it (shownServerText).
    const QString &errorReply() const { return m_errorReply; }
    // The code of the server's last reply in this transfer; 0 before any.
    int lastReplyCode() const { return m_lastReplyCode; }
    // libcurl's text for the failure, cleaned the same way.
    QString errorDetail(CURLcode code) const;

    // Says goodbye (QUIT) on a live control connection and waits for the server's answer, at
    // most limit on the clock, pumping as any wait does; then shuts the connection down.
    // Nothing is thrown: a pump that throws ends the wait.
    void logOut(const FtpCallbacks &callbacks, std::chrono::milliseconds limit) noexcept;

private:
    void configure(const FtpLogin &login, const FtpTimeouts &timeouts);
    static size_t onData(char *data, size_t, size_t size, void *self);
    size_t receive(const char *data, size_t size);
    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self);
    void observe(curl_infotype type, QByteArrayView bytes);
    void noteReply(QByteArrayView line);
    curl_socket_t controlSocket() const;

    Clock &m_clock;
    CurlEasy m_easy;
    CurlMulti m_multi; // declared after m_easy: cleaned up first, while the easy handle lives
    bool m_attached = false;
    QByteArray m_url;
    Secrets m_secrets; // every password this session may send
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    CurlSlist m_beforeTransfer; // "REST n" of a fetch that starts inside the file

    ReceiveBuffer m_received;
    TransferBounds m_bounds;
    qint64 m_sizeInReply = -1; // "(N bytes)" of a 150 or 125 reply
    bool m_reserved = false;
    bool m_outOfMemory = false;
    bool m_overLimit = false;
    bool m_noBody = false; // a login or a SIZE: whatever libcurl writes is dropped
    bool m_loggedIn = false;
    qint64 m_lastActivityMs = 0;
    QString m_lastCommand;
    QString m_errorReply;
    int m_lastReplyCode = 0;
};

} // namespace velmorant
