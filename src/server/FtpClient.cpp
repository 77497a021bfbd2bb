#include "server/FtpClient.h"

#include "server/CurlHandles.h"
#include "server/FtpFailure.h"
#include "server/FtpUrl.h"
#include "server/ReceiveBuffer.h"
#include "server/ServerError.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

#include <algorithm>
#include <new>
#include <utility>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

using Clock = std::chrono::steady_clock;

// Large reads keep a loopback or LAN transfer from being bound by per-call overhead.
constexpr long ReceiveBufferSize = 512L * 1024L;
// How long one wait for the sockets may last before the loop checks the stall
// watch and pumps.
constexpr int MaxPollMs = 20;
// How long the logout may wait for the server's goodbye.
constexpr long QuitReplySeconds = 2;

long wholeSeconds(std::chrono::milliseconds duration)
{
    const auto count = std::max<std::chrono::milliseconds::rep>(duration.count(), 1);
    return static_cast<long>((count + 999) / 1000);
}

QByteArray escapedUser(const QString &user)
{
    ensureCurlGlobalInit();
    const QByteArray utf8 = user.toUtf8();
    CurlText escaped(curl_easy_escape(nullptr, utf8.constData(), static_cast<int>(utf8.size())));
    if (!escaped)
        throw std::bad_alloc();
    return QByteArray(escaped.get());
}

// A control connection that is closed, reset or already readable without a
// request (a closing "421") is no longer usable.
bool socketLooksAlive(curl_socket_t socket)
{
#ifdef Q_OS_WIN
    WSAPOLLFD entry{socket, POLLRDNORM, 0};
    if (WSAPoll(&entry, 1, 0) < 0)
        return false;
#else
    pollfd entry{socket, POLLIN, 0};
    if (::poll(&entry, 1, 0) < 0)
        return false;
#endif
    return entry.revents == 0;
}

} // namespace

// The libcurl handles of one client and the state their callbacks fill in.
// Heap-allocated so the callbacks' pointer to it stays valid.
class FtpClient::Session
{
public:
    Session(const ServerSettings &settings, const FtpTimeouts &timeouts)
        : m_password(settings.password)
    {
        ensureCurlGlobalInit();
        m_easy.reset(curl_easy_init());
        m_multi.reset(curl_multi_init());
        if (!m_easy || !m_multi)
            throw std::bad_alloc();
        configure(settings, timeouts);
    }

    ~Session()
    {
        detach();
        // The logout (QUIT) is sent when the multi handle goes, and its wait for the
        // reply keeps the reply timeout of the last transfer added: make it short.
        curl_easy_setopt(m_easy.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, QuitReplySeconds);
        if (curl_multi_add_handle(m_multi.get(), m_easy.get()) == CURLM_OK)
            curl_multi_remove_handle(m_multi.get(), m_easy.get());
    }

    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Sets up one transfer on the kept handles (reusing the logged-in connection).
    void prepare(const QByteArray &url, FtpOperation operation, bool reusingLogin)
    {
        detach();
        m_url = url;
        curl_easy_setopt(m_easy.get(), CURLOPT_URL, m_url.constData());
        curl_easy_setopt(m_easy.get(), CURLOPT_NOBODY, operation == FtpOperation::Login ? 1L : 0L);
        curl_easy_setopt(m_easy.get(), CURLOPT_DIRLISTONLY,
                         operation == FtpOperation::List ? 1L : 0L);
        m_received.take();
        m_reserved = false;
        m_outOfMemory = false;
        m_lastCommand.clear();
        m_errorReply.clear();
        m_errorBuffer[0] = '\0';
        m_loggedIn = reusingLogin;
        m_lastActivity = Clock::now();
    }

    void attach()
    {
        const CURLMcode code = curl_multi_add_handle(m_multi.get(), m_easy.get());
        if (code != CURLM_OK) {
            throw ServerError(u"libcurl 오류로 로그 서버 작업을 시작할 수 없습니다: %1"_s.arg(
                QString::fromUtf8(curl_multi_strerror(code))));
        }
        m_attached = true;
    }

    // Removes the transfer from the multi handle; one still running is abandoned
    // and its connection closed.
    void detach() noexcept
    {
        if (m_attached) {
            curl_multi_remove_handle(m_multi.get(), m_easy.get());
            m_attached = false;
        }
    }

    // One round: lets libcurl work, then waits up to MaxPollMs for the sockets.
    // Returns false once the transfer has finished.
    bool step()
    {
        int running = 0;
        CURLMcode code = curl_multi_perform(m_multi.get(), &running);
        if (code == CURLM_OK && running > 0)
            code = curl_multi_poll(m_multi.get(), nullptr, 0, MaxPollMs, nullptr);
        if (code != CURLM_OK) {
            throw ServerError(u"libcurl 오류로 로그 서버 작업을 계속할 수 없습니다: %1"_s.arg(
                QString::fromUtf8(curl_multi_strerror(code))));
        }
        return running > 0;
    }

    CURLcode result()
    {
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(m_multi.get(), &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_easy.get())
                return m_outOfMemory ? CURLE_OUT_OF_MEMORY : message->data.result;
        }
        return CURLE_OK;
    }

    bool stalledFor(std::chrono::milliseconds limit) const
    {
        return m_loggedIn && Clock::now() - m_lastActivity > limit;
    }

    qint64 announcedSize() const
    {
        curl_off_t size = -1;
        if (curl_easy_getinfo(m_easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
            return -1;
        return static_cast<qint64>(size);
    }

    bool controlConnectionAlive() const
    {
        if (!m_attached)
            return false;
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(m_easy.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK ||
            socket == CURL_SOCKET_BAD)
            return false;
        return socketLooksAlive(socket);
    }

    void markLoggedIn() { m_loggedIn = true; }
    QByteArray takeReceived() { return m_received.take(); }
    qint64 receivedCount() const { return m_received.size(); }
    bool loggedIn() const { return m_loggedIn; }
    const QString &lastCommand() const { return m_lastCommand; }
    const QString &errorReply() const { return m_errorReply; }
    QString errorDetail(CURLcode code) const
    {
        const QString detail = m_errorBuffer[0] != '\0'
                                   ? QString::fromUtf8(m_errorBuffer)
                                   : QString::fromUtf8(curl_easy_strerror(code));
        return withoutPassword(detail.trimmed(), m_password);
    }

private:
    void configure(const ServerSettings &settings, const FtpTimeouts &timeouts)
    {
        CURL *easy = m_easy.get();
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        if (!settings.password.isEmpty()) {
            // Credentials travel as options (libcurl keeps its own copies), never
            // inside the URL.
            curl_easy_setopt(easy, CURLOPT_USERNAME, settings.user.toUtf8().constData());
            curl_easy_setopt(easy, CURLOPT_PASSWORD, settings.password.toUtf8().constData());
        } else {
            // No password: the user's netrc file may hold it. libcurl consults netrc
            // only for a user named in the URL (or none), so the name goes there.
            curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        }
        curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
        curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, ReceiveBufferSize);

        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(timeouts.connect.count()));
        // Backstops of the stall watch in the transfer loop.
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, wholeSeconds(timeouts.stall));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSeconds(timeouts.stall));

        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Session::onData);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &Session::onDebug);
        curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
    }

    static size_t onData(char *data, size_t, size_t size, void *self)
    {
        return static_cast<Session *>(self)->receive(data, size);
    }

    size_t receive(const char *data, size_t size)
    {
        try {
            if (!m_reserved) {
                m_reserved = true;
                m_received.reserve(announcedSize()); // known from SIZE or the 150 reply
            }
            m_received.append(data, static_cast<qsizetype>(size));
            return size;
        } catch (const std::bad_alloc &) {
            m_outOfMemory = true;
            return 0; // fewer bytes than offered: libcurl ends the transfer
        }
    }

    static int onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
    {
        static_cast<Session *>(self)->observe(type,
                                              QByteArrayView(data, static_cast<qsizetype>(size)));
        return 0;
    }

    void observe(curl_infotype type, QByteArrayView bytes)
    {
        switch (type) {
        case CURLINFO_HEADER_IN:
            m_lastActivity = Clock::now();
            noteReply(bytes);
            break;
        case CURLINFO_DATA_IN:
            m_lastActivity = Clock::now();
            break;
        case CURLINFO_HEADER_OUT: {
            // Only the verb is kept: the argument of PASS is the password.
            const qsizetype end = bytes.indexOf(' ');
            m_lastCommand =
                QString::fromLatin1(bytes.first(end < 0 ? bytes.size() : end)).trimmed().toUpper();
            break;
        }
        default:
            break;
        }
    }

    void noteReply(QByteArrayView line)
    {
        if (line.startsWith("220"))
            m_loggedIn = false; // a greeting: a new connection, the login follows
        else if (line.startsWith("230"))
            m_loggedIn = true;
        if (line.size() >= 3 && (line[0] == '4' || line[0] == '5')) {
            QString text = QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 300)));
            for (QChar &c : text) {
                if (c.unicode() < 0x20)
                    c = u' ';
            }
            m_errorReply = withoutPassword(text.trimmed(), m_password);
        }
    }

    CurlEasy m_easy;
    CurlMulti m_multi; // declared after m_easy: cleaned up first, while the easy handle lives
    bool m_attached = false;
    QByteArray m_url;
    QString m_password;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};

    ReceiveBuffer m_received;
    bool m_reserved = false;
    bool m_outOfMemory = false;
    bool m_loggedIn = false;
    Clock::time_point m_lastActivity = Clock::now();
    QString m_lastCommand;
    QString m_errorReply;
};

FtpClient::FtpClient(ServerSettings settings, FtpCallbacks callbacks, FtpTimeouts timeouts)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_timeouts(timeouts)
{
}

FtpClient::~FtpClient()
{
    disconnect();
}

void FtpClient::connect()
{
    if (!isConnected())
        run(Operation::Login);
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
    // Destroying the multi handle logs out (QUIT) and closes the connection.
    m_session.reset();
}

QStringList FtpClient::listNames()
{
    const QByteArray bytes = run(Operation::List);
    QStringList names;
    for (QByteArray &line : bytes.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            names.append(QString::fromUtf8(line));
    }
    return names;
}

QByteArray FtpClient::fetch(const QString &name)
{
    checkLogFileName(name);
    return run(Operation::Fetch, name);
}

QByteArray FtpClient::run(Operation operation, const QString &name)
{
    if (m_busy)
        throw ServerError(
            u"로그 서버 %1 에 대한 작업이 이미 진행 중입니다."_s.arg(m_settings.address()));
    checkConnectionValues(m_settings);

    QByteArray url;
    FtpOperation step = FtpOperation::Login;
    switch (operation) {
    case Operation::Login:
        url = serverRootUrl(m_settings);
        break;
    case Operation::List:
        url = logFolderUrl(m_settings);
        step = FtpOperation::List;
        break;
    case Operation::Fetch:
        url = logFileUrl(m_settings, name);
        step = FtpOperation::Fetch;
        break;
    }
    if (m_settings.password.isEmpty() && !m_settings.user.isEmpty())
        url.insert(6, escapedUser(m_settings.user) + '@'); // after "ftp://"

    m_busy = true;
    struct BusyReset
    {
        FtpClient &client;
        ~BusyReset()
        {
            client.m_busy = false;
            if (std::exchange(client.m_disconnectPending, false))
                client.disconnect();
        }
    } busyReset{*this};

    const bool reusingLogin = isConnected();
    if (!m_session)
        m_session = std::make_unique<Session>(m_settings, m_timeouts);
    Session &session = *m_session;
    session.prepare(url, step, reusingLogin);
    session.attach();

    bool stalled = false;
    try {
        auto lastPump = Clock::now();
        qint64 reported = -1;
        const auto report = [&] {
            if (m_callbacks.progress && session.receivedCount() != reported) {
                reported = session.receivedCount();
                m_callbacks.progress(reported, session.announcedSize());
            }
        };
        while (session.step()) {
            if (session.stalledFor(m_timeouts.stall)) {
                stalled = true;
                break;
            }
            if (Clock::now() - lastPump >= m_callbacks.pumpInterval) {
                report();
                if (m_callbacks.pump)
                    m_callbacks.pump();
                lastPump = Clock::now();
            }
        }
        if (!stalled)
            report();
    } catch (...) {
        session.detach(); // abandons the transfer and closes its connection
        throw;
    }

    const CURLcode code = stalled ? CURLE_OPERATION_TIMEDOUT : session.result();
    if (stalled)
        session.detach();
    if (code == CURLE_OK) {
        session.markLoggedIn();
        return session.takeReceived();
    }

    FtpFailure failure;
    failure.operation = step;
    failure.code = code;
    failure.stalled = stalled;
    failure.loggedIn = session.loggedIn();
    failure.address = m_settings.address();
    failure.folder = m_settings.folder;
    failure.name = name;
    failure.lastCommand = session.lastCommand();
    failure.errorReply = session.errorReply();
    failure.detail = session.errorDetail(code);
    failure.received = session.receivedCount();
    failure.connectTimeout = m_timeouts.connect;
    failure.stallTimeout = m_timeouts.stall;
    session.takeReceived(); // a failed transfer's partial bytes are not kept
    throw ServerError(ftpFailureMessage(failure));
}

QStringList listLogNames(const ServerSettings &settings, const FtpCallbacks &callbacks,
                         const FtpTimeouts &timeouts)
{
    FtpClient client(settings, callbacks, timeouts);
    client.connect();
    return client.listNames();
}

QByteArray fetchLogBytes(const ServerSettings &settings, const QString &name,
                         const FtpCallbacks &callbacks, const FtpTimeouts &timeouts)
{
    checkLogFileName(name); // before connecting: nothing at all reaches the server
    FtpClient client(settings, callbacks, timeouts);
    client.connect();
    return client.fetch(name);
}

} // namespace velmorant
