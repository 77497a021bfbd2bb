// The day-log fetch of a chart run: one FTP client of the log server for the run, which keeps
// the window painted while it waits and shows the transfer's progress in the notice panel,
// and the day-log cache the settings ask for, so a log fetched before comes over only as far
// as it is new.
#pragma once

#include "daylog/DayLogText.h"
#include "server/DayLogCache.h"
#include "server/DayLogFetcher.h"
#include "server/FtpClient.h"
#include "server/ServerSettings.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <optional>

namespace velmorant {

class NoticePanel;

// The notice text while a day log arrives, such as "데이타 수신 중 12.3 / 200.0 MB"; total is
// negative while the size is unknown. The unit follows the larger of the two sizes.
QString fetchProgressText(qint64 received, qint64 total);

class DayLogDownload
{
public:
    static constexpr int kProgressIntervalMs = 100;

    // Nothing is sent before connect(). The client waits with the window's restricted pump:
    // repaints and timers run, clicks and keys wait until the operation is over.
    DayLogDownload(NoticePanel &notice, ServerSettings settings, FtpTimeouts timeouts = {});
    ~DayLogDownload(); // logs out and closes the connection
    DayLogDownload(const DayLogDownload &) = delete;
    DayLogDownload &operator=(const DayLogDownload &) = delete;

    // Connects and logs in; does nothing when already connected. Throws ServerError.
    void connect();
    bool isConnected() const;
    void disconnect() noexcept;

    // Fetches the selected day log (the name the file list shows selected, if any) from the
    // configured log folder into memory, through the cache (DayLogFetcher), and decodes it
    // into lines. Meanwhile the notice panel shows the bytes received (and the size when
    // known), renewed at most every kProgressIntervalMs; it is hidden and empty afterwards,
    // whatever happens. Throws ServerError when nothing is selected (before anything is sent)
    // and when the server refuses or the transfer fails. What the cache has to say (a damaged
    // copy, a folder it cannot use) goes to standard error.
    DayLogText fetchSelected(const std::optional<DayLogName> &selectedName);
    // The bytes the last fetchSelected brought, shared with its text (not a copy).
    const QByteArray &fetchedBytes() const { return m_fetchedBytes; }

    // The day log again, for a caller that holds its earlier bytes (following a log that
    // grows): only what the server added since comes over, and nothing is shown meanwhile.
    // Throws ServerError as fetchSelected does.
    DayLogUpdate fetchAddedSince(const DayLogName &name, QByteArrayView held);

private:
    FtpCallbacks callbacks();
    void noteProgress(qint64 received, qint64 total);
    void showProgressWhenDue();
    void hideProgress();

    NoticePanel &m_notice;
    bool m_showingProgress = false;
    bool m_progressShown = false;
    QElapsedTimer m_sinceProgressShown;
    QString m_progressText;         // the latest
    bool m_progressPending = false; // the latest is not shown yet: the interval holds it back
    QByteArray m_fetchedBytes;
    std::unique_ptr<DayLogCache> m_cache; // none with cache=off
    FtpClient m_client; // last: it calls back into the members above until it is gone
};

} // namespace velmorant
