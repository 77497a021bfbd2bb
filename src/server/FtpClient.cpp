/*
 * Drives one FtpSession through the public operations. Each operation takes a BusyScope, asks run
 * for one libcurl transfer pumped by waitFor, and turns the result into bytes, names or a file
 * state, or throws a ServerError built from an FtpFailure. The session is made on first use and
 * kept between operations, so a later operation reuses the login; disconnect moves it out and logs
 * out. BusyScope, disconnect and isConnected share m_busy and m_disconnectPending, so a pump that
 * runs inside a wait can neither start a second operation nor destroy the session under the
 * running one.
 */
#include "server/FtpClient.h"

#include "platform/Clock.h"
#include "server/FtpFailure.h"
#include "server/FtpSession.h"
#include "server/FtpUrl.h"
#include "server/FtpWait.h"
#include "server/NameListing.h"
#include "server/ServerError.h"

#include <algorithm>
#include <utility>

namespace velmorant {

using namespace Qt::StringLiterals;

// One public operation at a time: a second one, asked from a pump meanwhile, is refused, and a
// disconnect asked from a pump is carried out when the operation ends.
class FtpClient::BusyScope
{
public:
    explicit BusyScope(FtpClient &client) : m_client(client)
    {
        if (client.m_busy) {
            throw ServerError(u"로그 서버 %1 에 대한 작업이 이미 진행 중입니다."_s.arg(
                client.m_settings.address()));
        }
        client.m_busy = true;
    }
    ~BusyScope()
    {
        m_client.m_busy = false;
        // m_busy is cleared first so that disconnect really logs out instead of only marking
        // itself pending again; exchange clears the flag before that call runs.
        if (std::exchange(m_client.m_disconnectPending, false))
            m_client.disconnect();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    FtpClient &m_client;
};

// Only a reference to the clock is kept, so the clock must outlive the client.
FtpClient::FtpClient(ServerSettings settings, FtpCallbacks callbacks, FtpTimeouts timeouts)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_timeouts(timeouts),
      m_clock(m_callbacks.clock ? *m_callbacks.clock : delayClock())
{
}

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::connect()
{
    // Returns before any BusyScope is taken. A connect asked from a pump while a logged-in
    // operation runs therefore does nothing instead of throwing.
    if (isConnected())
        return;
    BusyScope busy(*this);
    run(FtpOperation::Login);
}

bool FtpClient::isConnected() const
{
    if (!m_session || !m_session->loggedIn())
        return false;
    // While an operation runs, its replies may be waiting on the socket.
    return m_busy || m_session->controlConnectionAlive();
}

void FtpClient::disconnect() noexcept
{
    if (m_busy) {
        m_disconnectPending = true; // asked from a pump: done when the operation returns
        return;
    }
    // Out of the member first: calls from a pump during the goodbye find no session and a
    // busy client.
    std::unique_ptr<FtpSession> session = std::move(m_session);
    if (!session)
        return;
    // A busy client during the goodbye: an operation asked from a pump is refused, and a
    // disconnect from a pump only sets the pending flag, which is then dropped below because this
    // disconnect has already done the work.
    m_busy = true;
    session->logOut(m_callbacks, logoutWait);
    session.reset();
    m_busy = false;
    m_disconnectPending = false;
}

QList<DayLogName> FtpClient::listNames()
{
    BusyScope busy(*this);
    return namesOfListing(run(FtpOperation::List, {}, TransferBounds{maxListingBytes}).bytes);
}

RemoteFileState FtpClient::fileState(const DayLogName &name)
{
    // The name is checked before the BusyScope, so a bad name throws without touching the busy
    // state or the server.
    checkLogFileName(name);
    BusyScope busy(*this);
    return askFileState(name);
}

RemoteFileState FtpClient::askFileState(const DayLogName &name)
{
    const Transfer answered = run(FtpOperation::FileState, name);
    return RemoteFileState{answered.sizeFromServer, answered.modifiedFromServer};
}

void FtpClient::checkFetchLimit(const DayLogName &name, qint64 announcedSize) const
{
    // An unknown size (-1) is not over a non-negative limit. Such a file goes on to its transfer,
    // where the byte limit still stops it.
    if (announcedSize > m_settings.maxFetchBytes()) {
        throw ServerError(fetchSizeOverLimitMessage(m_settings.address(), name.shown, announcedSize,
                                                    m_settings.maxFetchMb));
    }
}

void FtpClient::checkNotShort(const DayLogName &name, qint64 received, qint64 offset,
                              qint64 announced) const
{
    // Example: offset 1000, received 500, announced 2000 gives 1500 < 2000, which throws. An
    // announced -1 never throws.
    if (offset + received < announced) {
        throw ServerError(
            shortFetchMessage(m_settings.address(), name.shown, offset + received, announced));
    }
}

QByteArray FtpClient::fetch(const QString &name)
{
    return fetch(DayLogNameFromText(name));
}

QByteArray FtpClient::fetch(const DayLogName &name)
{
    checkLogFileName(name);
    BusyScope busy(*this);
    return fetchWhole(name, askFileState(name));
}

QByteArray FtpClient::fetch(const DayLogName &name, const RemoteFileState &state)
{
    checkLogFileName(name);
    BusyScope busy(*this);
    return fetchWhole(name, state);
}

QByteArray FtpClient::fetchWhole(const DayLogName &name, const RemoteFileState &state)
{
    checkFetchLimit(name, state.size);
    const qint64 limit = m_settings.maxFetchBytes();
    // The limit ends the transfer when more bytes arrive; state.size only serves as the size hint
    // for the receive buffer.
    Transfer fetched = run(FtpOperation::Fetch, name, TransferBounds{limit, state.size});
    // A day log only grows: fewer bytes than either announcement means bytes were lost.
    checkNotShort(name, fetched.bytes.size(), 0, std::max(state.size, fetched.sizeFromServer));
    return std::move(fetched.bytes);
}

std::optional<QByteArray> FtpClient::fetchFrom(const DayLogName &name, qint64 offset,
                                               const RemoteFileState &state)
{
    checkLogFileName(name);
    checkFetchLimit(name, state.size);
    BusyScope busy(*this);
    const qint64 limit = m_settings.maxFetchBytes();
    // Example: size 5000 at offset 3000 hints 2000 more bytes; an offset past the size leaves the
    // hint unknown (-1). The limit counts the whole file, so a limit of 10 MiB from an offset of 4
    // MiB allows 6 MiB more, and never less than 0.
    const qint64 expected = state.size >= offset ? state.size - offset : -1;
    Transfer fetched = run(FtpOperation::Fetch, name,
                           TransferBounds{std::max<qint64>(limit - offset, 0), expected, offset});
    if (fetched.startRefused)
        return std::nullopt;
    // Only SIZE counts here: what a reply opening the transfer says may be either the whole
    // size or the rest.
    checkNotShort(name, fetched.bytes.size(), offset, state.size);
    return std::move(fetched.bytes);
}

FtpClient::Transfer FtpClient::run(FtpOperation operation, const DayLogName &name)
{
    return run(operation, name, TransferBounds{});
}

FtpClient::Transfer FtpClient::run(FtpOperation operation, const DayLogName &name,
                                   const TransferBounds &bounds)
{
    checkConnectionValues(m_settings);
    const QByteArray url = operationUrl(m_settings, operation, name);

    // Read before a session may be made. prepare takes it as the session's logged-in state, which
    // decides whether the stall watch applies from the start or libcurl's connect limit does.
    const bool reusingLogin = isConnected();
    if (!m_session)
        m_session = std::make_unique<FtpSession>(m_settings, m_timeouts, m_clock);
    FtpSession &session = *m_session;
    session.prepare(url, operation, reusingLogin, bounds);
    session.attach();

    WaitEnd end = WaitEnd::Done;
    try {
        // waitFor pumps the callbacks and ends on completion or when nothing has arrived for the
        // stall timeout on m_clock.
        end = waitFor(session, m_callbacks, m_clock, m_timeouts.stall);
    } catch (...) {
        session.detach(); // abandons the transfer and closes its connection
        throw;
    }

    const bool stalled = end == WaitEnd::TooQuiet;
    // A stall is reported as libcurl's timeout code, so the message step treats both alike;
    // detaching ends the transfer libcurl still has under way.
    const CURLcode code = stalled ? CURLE_OPERATION_TIMEDOUT : session.result();
    if (stalled)
        session.detach();
    if (code == CURLE_OK) {
        // Success proves the login holds, so the next operation reuses it. Only FileState asks for
        // MDTM, so other operations report -1 for the time.
        session.markLoggedIn();
        return Transfer{session.takeReceived(), session.sizeFromServer(),
                        operation == FtpOperation::FileState ? session.modifiedFromServer() : -1};
    }
    // The REST before RETR refused, or RETR refused after it: the caller fetches otherwise.
    const bool startRefused = code == CURLE_QUOTE_ERROR || code == CURLE_FTP_COULDNT_RETR_FILE;
    // The connection is still logged in and usable, so it is kept, and any bytes received are
    // dropped before the empty refused result goes back.
    if (operation == FtpOperation::Fetch && bounds.from > 0 && startRefused) {
        session.markLoggedIn();
        session.takeReceived();
        Transfer refused;
        refused.startRefused = true;
        return refused;
    }

    FtpFailure failure;
    failure.operation = operation;
    failure.code = code;
    failure.stalled = stalled;
    failure.loggedIn = session.loggedIn();
    failure.address = m_settings.address();
    failure.folder = m_settings.folder;
    failure.name = name.shown;
    failure.lastCommand = session.lastCommand();
    failure.lastReplyCode = session.lastReplyCode();
    failure.errorReply = session.errorReply();
    failure.detail = session.errorDetail(code);
    // Read before takeReceived below empties the session's buffer.
    failure.received = session.receivedBytes();
    failure.limitBytes = bounds.limit;
    failure.limitMb = m_settings.maxFetchMb;
    failure.connectTimeout = m_timeouts.connect;
    failure.stallTimeout = m_timeouts.stall;
    session.takeReceived(); // a failed transfer's partial bytes are not kept
    throw ftpFailureError(failure);
}

QList<DayLogName> listLogNames(const ServerSettings &settings, const FtpCallbacks &callbacks,
                               const FtpTimeouts &timeouts)
{
    // The client is destroyed on return, and its destructor logs out, even when connect or
    // listNames throws.
    FtpClient client(settings, callbacks, timeouts);
    client.connect();
    return client.listNames();
}

QByteArray fetchLogBytes(const ServerSettings &settings, const DayLogName &name,
                         const FtpCallbacks &callbacks, const FtpTimeouts &timeouts)
{
    checkLogFileName(name); // before connecting: nothing at all reaches the server
    FtpClient client(settings, callbacks, timeouts);
    client.connect();
    return client.fetch(name);
}

QByteArray fetchLogBytes(const ServerSettings &settings, const QString &name,
                         const FtpCallbacks &callbacks, const FtpTimeouts &timeouts)
{
    return fetchLogBytes(settings, DayLogNameFromText(name), callbacks, timeouts);
}

} // namespace velmorant
