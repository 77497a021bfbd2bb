#include "server/FtpSession.h"

#include "platform/Clock.h"
#include "platform/Sockets.h"
#include "server/Netrc.h"
#include "server/ServerError.h"

#include <QtGlobal>
#include <algorithm>
#include <new>

namespace velmorant {

using namespace Qt::StringLiterals;

namespace {

// Large reads keep a loopback or LAN transfer from being bound by per-call overhead.
constexpr long ReceiveBufferSize = 512L * 1024L;
// How long one wait for the sockets may last before the waiting loop looks at the clock
// and pumps.
constexpr int MaxPollMs = 20;
// libcurl's own goodbye, should it still send one, waits this long for the reply.
constexpr long QuitReplySeconds = 2;
// The goodbye's wait ends after this much real time whatever the clock says, so a clock that
// does not move cannot hold it.
constexpr auto GoodbyeBackstop = std::chrono::seconds(5);

long wholeSeconds(std::chrono::milliseconds duration)
{
    const auto count = std::max<std::chrono::milliseconds::rep>(duration.count(), 1);
    return static_cast<long>((count + 999) / 1000);
}

// A control connection that is closed, reset or already readable without a request (a
// closing "421") is no longer usable.
bool socketLooksAlive(curl_socket_t socket)
{
    return PollForReading(socket, 0) == 0;
}

// The wait for the answer to QUIT: over once the control connection has something to read,
// the answer or its close.
class GoodbyeWait final : public FtpWaitable
{
public:
    GoodbyeWait(curl_socket_t socket, qint64 sentAtMs) : m_socket(socket), m_sentAtMs(sentAtMs) {}

    bool step() override
    {
        if (std::chrono::steady_clock::now() - m_start > GoodbyeBackstop)
            return false;
        return PollForReading(m_socket, MaxPollMs) == 0;
    }
    std::optional<qint64> lastActivityMs() const override { return m_sentAtMs; }

private:
    curl_socket_t m_socket;
    qint64 m_sentAtMs;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// The "(N bytes)" by which a 150 or 125 reply may announce the size of the coming transfer.
qint64 sizeInOpeningReply(QByteArrayView line)
{
    if (!line.startsWith("150") && !line.startsWith("125"))
        return -1;
    const qsizetype bytes = line.toByteArray().toLower().lastIndexOf(" bytes");
    if (bytes < 0)
        return -1;
    qsizetype start = bytes;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9')
        --start;
    if (start == bytes || start == 0 || line[start - 1] != '(')
        return -1;
    bool ok = false;
    const qint64 size = line.sliced(start, bytes - start).toLongLong(&ok);
    return ok ? size : -1;
}

} // namespace

FtpSession::FtpSession(const ServerSettings &settings, const FtpTimeouts &timeouts, Clock &clock)
    : m_clock(clock)
{
    const FtpLogin login = loginFor(settings);
    m_secrets.add(settings.password);
    m_secrets.add(login.password);
    ensureCurlGlobalInit();
    m_easy.reset(curl_easy_init());
    m_multi.reset(curl_multi_init());
    if (!m_easy || !m_multi)
        throw std::bad_alloc();
    configure(login, timeouts);
}

FtpSession::~FtpSession()
{
    detach();
    // libcurl sends its own QUIT when the multi handle goes, unless logOut has shut the
    // connection down already, and that wait keeps the reply timeout of the last transfer
    // added: make it short.
    curl_easy_setopt(m_easy.get(), CURLOPT_SERVER_RESPONSE_TIMEOUT, QuitReplySeconds);
    curl_easy_setopt(m_easy.get(), CURLOPT_PREQUOTE, nullptr); // its list goes first
    if (curl_multi_add_handle(m_multi.get(), m_easy.get()) == CURLM_OK)
        curl_multi_remove_handle(m_multi.get(), m_easy.get());
}

void FtpSession::prepare(const QByteArray &url, FtpOperation operation, bool reusingLogin,
                         TransferBounds bounds)
{
    detach();
    m_url = url;
    CURL *easy = m_easy.get();
    curl_easy_setopt(easy, CURLOPT_URL, m_url.constData());
    const bool noBody = operation == FtpOperation::Login || operation == FtpOperation::FileState;
    curl_easy_setopt(easy, CURLOPT_NOBODY, noBody ? 1L : 0L);
    // MDTM: libcurl goes on without a time when the server has none to give.
    curl_easy_setopt(easy, CURLOPT_FILETIME, operation == FtpOperation::FileState ? 1L : 0L);
    // libcurl's own resume is lost with IGNORE_CONTENT_LENGTH (it skips its SIZE, and its REST
    // with it), so the offset goes as a command of its own right before RETR. A refusal fails
    // the transfer with CURLE_QUOTE_ERROR.
    m_beforeTransfer.reset();
    if (operation == FtpOperation::Fetch && bounds.from > 0) {
        const QByteArray rest = "REST " + QByteArray::number(bounds.from);
        m_beforeTransfer.reset(curl_slist_append(nullptr, rest.constData()));
        if (!m_beforeTransfer)
            throw std::bad_alloc();
    }
    curl_easy_setopt(easy, CURLOPT_PREQUOTE, m_beforeTransfer.get());
    curl_easy_setopt(easy, CURLOPT_DIRLISTONLY, operation == FtpOperation::List ? 1L : 0L);
    // A size known beforehand would make libcurl stop there; a day log still being written
    // has grown since, and the rest of it counts.
    curl_easy_setopt(easy, CURLOPT_IGNORE_CONTENT_LENGTH,
                     operation == FtpOperation::Fetch ? 1L : 0L);
    m_received.take();
    m_bounds = bounds;
    m_sizeInReply = -1;
    m_reserved = false;
    m_outOfMemory = false;
    m_overLimit = false;
    m_noBody = noBody;
    m_lastCommand.clear();
    m_errorReply.clear();
    m_lastReplyCode = 0;
    m_errorBuffer[0] = '\0';
    m_loggedIn = reusingLogin;
    m_lastActivityMs = m_clock.nowMs();
}

void FtpSession::attach()
{
    const CURLMcode code = curl_multi_add_handle(m_multi.get(), m_easy.get());
    if (code != CURLM_OK) {
        throw ServerError(u"libcurl 오류로 로그 서버 작업을 시작할 수 없습니다: %1"_s.arg(
            QString::fromUtf8(curl_multi_strerror(code))));
    }
    m_attached = true;
}

void FtpSession::detach() noexcept
{
    if (m_attached) {
        curl_multi_remove_handle(m_multi.get(), m_easy.get());
        m_attached = false;
    }
}

bool FtpSession::step()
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

std::optional<qint64> FtpSession::lastActivityMs() const
{
    if (!m_loggedIn)
        return std::nullopt; // connecting and logging in: libcurl's connect limit applies
    return m_lastActivityMs;
}

qint64 FtpSession::announcedBytes() const
{
    return m_bounds.sizeHint >= 0 ? m_bounds.sizeHint : sizeFromServer();
}

qint64 FtpSession::sizeFromServer() const
{
    if (m_sizeInReply >= 0)
        return m_sizeInReply;
    curl_off_t size = -1;
    if (curl_easy_getinfo(m_easy.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return static_cast<qint64>(size);
}

qint64 FtpSession::modifiedFromServer() const
{
    curl_off_t time = -1;
    if (curl_easy_getinfo(m_easy.get(), CURLINFO_FILETIME_T, &time) != CURLE_OK)
        return -1;
    return static_cast<qint64>(time);
}

CURLcode FtpSession::result()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi.get(), &left)) {
        if (message->msg != CURLMSG_DONE || message->easy_handle != m_easy.get())
            continue;
        if (m_overLimit)
            return CURLE_FILESIZE_EXCEEDED;
        return m_outOfMemory ? CURLE_OUT_OF_MEMORY : message->data.result;
    }
    return CURLE_OK;
}

curl_socket_t FtpSession::controlSocket() const
{
    if (!m_attached)
        return CURL_SOCKET_BAD;
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_easy.get(), CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
        return CURL_SOCKET_BAD;
    return socket;
}

bool FtpSession::controlConnectionAlive() const
{
    const curl_socket_t socket = controlSocket();
    return socket != CURL_SOCKET_BAD && socketLooksAlive(socket);
}

QString FtpSession::errorDetail(CURLcode code) const
{
    const QByteArrayView detail =
        m_errorBuffer[0] != '\0' ? QByteArrayView(m_errorBuffer) : curl_easy_strerror(code);
    return shownServerText(detail, m_secrets);
}

void FtpSession::logOut(const FtpCallbacks &callbacks, std::chrono::milliseconds limit) noexcept
{
    if (!m_loggedIn || !controlConnectionAlive()) {
        detach(); // a transfer still under way is abandoned, its connection closed at once
        return;
    }
    const curl_socket_t socket = controlSocket();
    if (SendAll(socket, "QUIT\r\n")) {
        GoodbyeWait goodbye(socket, m_clock.nowMs());
        try {
            waitFor(goodbye, callbacks, m_clock, limit);
        } catch (...) {
            // A pump that throws while logging out: the connection closes without the answer.
        }
    }
    // libcurl's own QUIT, when its handles go, then fails at once instead of waiting.
    ShutDownSocket(socket);
    m_loggedIn = false;
}

void FtpSession::configure(const FtpLogin &login, const FtpTimeouts &timeouts)
{
    CURL *easy = m_easy.get();
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Credentials travel as options (libcurl keeps its own copies), never inside the URL, and
    // libcurl reads no netrc file of its own: every password sent is one the program knows.
    // With neither a user nor a password the login is libcurl's anonymous one.
    curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    if (!login.user.isEmpty() || !login.password.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, login.user.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, login.password.toUtf8().constData());
    }
    curl_easy_setopt(easy, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(easy, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, ReceiveBufferSize);

    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.connect.count()));
    // Real-time backstops of the stall watch in the waiting loop.
    curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, wholeSeconds(timeouts.stall));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, wholeSeconds(timeouts.stall));

    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &FtpSession::onData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, &FtpSession::onDebug);
    curl_easy_setopt(easy, CURLOPT_DEBUGDATA, this);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, m_errorBuffer);
}

size_t FtpSession::onData(char *data, size_t, size_t size, void *self)
{
    return static_cast<FtpSession *>(self)->receive(data, size);
}

size_t FtpSession::receive(const char *data, size_t size)
{
    if (m_noBody)
        return size; // libcurl's "Content-Length:" lines of a request without a body
    if (m_bounds.limit >= 0 && m_received.size() + static_cast<qint64>(size) > m_bounds.limit) {
        m_overLimit = true;
        return 0; // fewer bytes than offered: libcurl ends the transfer
    }
    try {
        if (!m_reserved) {
            m_reserved = true;
            qint64 hint = announcedBytes();
            if (m_bounds.limit >= 0)
                hint = std::min(hint, m_bounds.limit);
            m_received.reserve(hint);
        }
        m_received.append(data, static_cast<qsizetype>(size));
        return size;
    } catch (const std::bad_alloc &) {
        m_outOfMemory = true;
        return 0; // fewer bytes than offered: libcurl ends the transfer
    }
}

int FtpSession::onDebug(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    static_cast<FtpSession *>(self)->observe(type,
                                             QByteArrayView(data, static_cast<qsizetype>(size)));
    return 0;
}

void FtpSession::observe(curl_infotype type, QByteArrayView bytes)
{
    switch (type) {
    case CURLINFO_HEADER_IN:
        m_lastActivityMs = m_clock.nowMs();
        noteReply(bytes);
        break;
    case CURLINFO_DATA_IN:
        m_lastActivityMs = m_clock.nowMs();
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

void FtpSession::noteReply(QByteArrayView line)
{
    if (const qint64 size = sizeInOpeningReply(line); size >= 0)
        m_sizeInReply = size;
    // "421 ..." or the last line of a multi-line reply; "421-..." lines only continue it.
    if (line.size() >= 4 && line[3] != '-') {
        bool ok = false;
        const int code = line.first(3).toInt(&ok);
        if (ok)
            m_lastReplyCode = code;
    }
    if (line.startsWith("220"))
        m_loggedIn = false; // a greeting: a new connection, the login follows
    else if (line.startsWith("230"))
        m_loggedIn = true;
    if (line.size() >= 3 && (line[0] == '4' || line[0] == '5'))
        m_errorReply = shownServerText(line, m_secrets);
}

} // namespace velmorant
