/*
 * Fetches a run's day log through an FTP client and an optional cache, and shows throttled
 * progress in the notice panel. The client's progress callback feeds noteProgress, which keeps
 * only changed texts and passes them to showProgressWhenDue. The client's pump also calls
 * showProgressWhenDue, so a text held back by the interval still appears later. fetchSelected
 * turns progress on with m_showingProgress, and a scope guard turns it off through hideProgress
 * even when the fetch throws.
 */
#include "app/serveraccess/DayLogDownload.h"

#include "app/serveraccess/ServerAccess.h"
#include "app/shell/Pumping.h"
#include "app/shell/StandardError.h"
#include "app/widgets/NoticePanel.h"
#include "server/ServerError.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

QString fetchProgressText(qint64 received, qint64 total)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * 1024;
    constexpr qint64 kGiB = kMiB * 1024;
    // Choosing the unit from the larger size keeps both numbers in one unit: 900 KiB received of 2
    // MiB shows as 0.9 / 2.0 MB.
    const qint64 larger = std::max(received, total);
    qint64 divisor = kKiB;
    QString unit = u"KB"_s;
    if (larger >= kGiB) {
        divisor = kGiB;
        unit = u"GB"_s;
    } else if (larger >= kMiB) {
        divisor = kMiB;
        unit = u"MB"_s;
    }
    const auto shown = [divisor](qint64 bytes) {
        return QString::number(static_cast<double>(bytes) / static_cast<double>(divisor), 'f', 1);
    };
    if (total < 0)
        return u"데이타 수신 중 "_s + shown(received) + u' ' + unit;
    return u"데이타 수신 중 "_s + shown(received) + u" / "_s + shown(total) + u' ' + unit;
}

// Members are initialized in declaration order, so m_cache exists before m_client is built with
// callbacks that capture this.
DayLogDownload::DayLogDownload(NoticePanel &notice, ServerSettings settings, FtpTimeouts timeouts)
    : m_notice(notice), m_cache(dayLogCacheFor(settings, NoteOnStandardError)),
      m_client(std::move(settings), callbacks(), timeouts)
{
    // The window groups and replays the day while the disk takes its copy.
    if (m_cache)
        m_cache->setStoresInBackground(true);
}

FtpCallbacks DayLogDownload::callbacks()
{
    FtpCallbacks result = windowFtpCallbacks(
        [this](qint64 received, qint64 total) { noteProgress(received, total); });
    // Progress is reported only when bytes arrive; a text held back by the interval is shown
    // at a later pump even when the transfer has gone quiet meanwhile.
    result.pump = [this] {
        showProgressWhenDue();
        PumpOnce(PumpInput::HeldBack);
    };
    return result;
}

DayLogDownload::~DayLogDownload() = default;

void DayLogDownload::connect()
{
    if (m_client.isConnected())
        return;
    const NoticePanel::ConnectingNotice connecting(m_notice, m_client.settings().address());
    m_client.connect();
}

bool DayLogDownload::isConnected() const
{
    return m_client.isConnected();
}

void DayLogDownload::disconnect() noexcept
{
    m_client.disconnect();
}

DayLogText DayLogDownload::fetchSelected(const std::optional<DayLogName> &name)
{
    if (!name) {
        throw ServerError(u"받을 로그 파일이 선택되지 않았습니다. 서버접속 후 파일 목록에서 "
                          u"로그 파일을 선택해 주세요."_s);
    }

    QByteArray bytes;
    {
        struct ProgressShown
        {
            DayLogDownload &download;
            ~ProgressShown() { download.hideProgress(); }
        } progressShown{*this};
        m_showingProgress = true;
        // Clearing m_progressShown lets the first text of this fetch show at once, whatever the
        // timer kept from an earlier fetch.
        m_progressShown = false;
        // This shows the zero-received text right away, before any byte arrives.
        noteProgress(0, -1);
        bytes = DayLogFetcher(m_client, m_cache.get()).fetch(*name).bytes;
    }
    m_fetchedBytes = bytes; // shared: neither side changes them
    return DayLogText::fromBytes(std::move(bytes));
}

DayLogUpdate DayLogDownload::fetchAddedSince(const DayLogName &name, QByteArrayView held)
{
    return DayLogFetcher(m_client, m_cache.get()).fetchAddedSince(name, held);
}

void DayLogDownload::noteProgress(qint64 received, qint64 total)
{
    // The client also reports the bytes of its logins and listings; only a fetch is shown.
    if (!m_showingProgress)
        return;
    QString text = fetchProgressText(received, total);
    // An unchanged text, such as two reports that round to the same tenth, is neither stored nor
    // shown again.
    if (text == m_progressText)
        return;
    m_progressText = std::move(text);
    m_progressPending = true;
    showProgressWhenDue();
}

void DayLogDownload::showProgressWhenDue()
{
    if (!m_showingProgress || !m_progressPending)
        return;
    // Within 100 ms of the last shown text, the new one stays pending until a later pump shows it.
    if (m_progressShown && m_sinceProgressShown.elapsed() < kProgressIntervalMs)
        return;
    m_notice.showText(m_progressText);
    m_progressPending = false;
    m_progressShown = true;
    m_sinceProgressShown.start();
}

void DayLogDownload::hideProgress()
{
    m_showingProgress = false;
    m_progressPending = false;
    m_progressText.clear();
    m_notice.hideNotice();
}

} // namespace velmorant
