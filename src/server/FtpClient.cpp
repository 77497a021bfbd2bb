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
        if (std::exchange(m_client.m_disconnectPending, false))
            m_client.disconnect();
    }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    FtpClient &m_client;
};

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
    m_busy = true;
    session->logOut(m_callbacks, logoutWait);
    session.reset();
    m_busy = false;
    m_disconnectPending = false;
}

QList<DayLogName> FtpClient::listNames()
{
    BusyScope busy(*this);
    return namesOfListing(run(FtpOperation::List, {}, maxListingBytes).bytes);
}

QByteArray FtpClient::fetch(const QString &name)
{
    return fetch(DayLogNameFromText(name));
}

QByteArray FtpClient::fetch(const DayLogName &name)
{
    checkLogFileName(name);
    BusyScope busy(*this);
    const qint64 limit = m_settings.maxFetchBytes();
    const qint64 announced = run(FtpOperation::FileSize, name).sizeFromServer;
    if (announced > limit) {
        throw ServerError(fetchSizeOverLimitMessage(m_settings.address(), name.shown, announced,
                                                    m_settings.maxFetchMb));
    }
    Transfer fetched = run(FtpOperation::Fetch, name, limit, announced);
    // A day log only grows: fewer bytes than either announcement means bytes were lost.
    const qint64 promised = std::max(announced, fetched.sizeFromServer);
    if (fetched.bytes.size() < promised) {
        throw ServerError(
            shortFetchMessage(m_settings.address(), name.shown, fetched.bytes.size(), promised));
    }
    return std::move(fetched.bytes);
}

FtpClient::Transfer FtpClient::run(FtpOperation operation, const DayLogName &name, qint64 limit,
                                   qint64 sizeHint)
{
    checkConnectionValues(m_settings);
    const QByteArray url = operationUrl(m_settings, operation, name);

    const bool reusingLogin = isConnected();
    if (!m_session)
        m_session = std::make_unique<FtpSession>(m_settings, m_timeouts, m_clock);
    FtpSession &session = *m_session;
    session.prepare(url, operation, reusingLogin, TransferBounds{limit, sizeHint});
    session.attach();

    WaitEnd end = WaitEnd::Done;
    try {
        end = waitFor(session, m_callbacks, m_clock, m_timeouts.stall);
    } catch (...) {
        session.detach(); // abandons the transfer and closes its connection
        throw;
    }

    const bool stalled = end == WaitEnd::TooQuiet;
    const CURLcode code = stalled ? CURLE_OPERATION_TIMEDOUT : session.result();
    if (stalled)
        session.detach();
    if (code == CURLE_OK) {
        session.markLoggedIn();
        return Transfer{session.takeReceived(), session.sizeFromServer()};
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
    failure.received = session.receivedBytes();
    failure.limitBytes = limit;
    failure.limitMb = m_settings.maxFetchMb;
    failure.connectTimeout = m_timeouts.connect;
    failure.stallTimeout = m_timeouts.stall;
    session.takeReceived(); // a failed transfer's partial bytes are not kept
    throw ftpFailureError(failure);
}

QList<DayLogName> listLogNames(const ServerSettings &settings, const FtpCallbacks &callbacks,
                               const FtpTimeouts &timeouts)
{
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
