/*
 * Fetches lines the server has added to the kept day and hands them to the day. look builds a
 * download and a follower on first use from freshly loaded settings and keeps them across looks.
 * letGo drops both when the day is dropped, the log is rewritten or an error ends following. The
 * timer alone marks whether following is on, so stop emits followingChanged only when it was
 * running.
 */
#include "app/DayFollowing.h"

#include "app/DayLogDownload.h"
#include "app/DayLogFollowing.h"
#include "app/MainForm.h"
#include "app/NoticePanel.h"
#include "app/OpenStock.h"
#include "app/ReviewControls.h"
#include "app/ReviewDay.h"
#include "app/WindowKeys.h"
#include "logrecords/RecordErrorText.h"
#include "replay/ReplayError.h"
#include "server/ServerError.h"

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int kFollowNoticeMs = 3000;

} // namespace

DayFollowing::DayFollowing(ReviewDay &day, OpenStock &openStock, NoticePanel &notice,
                           ServerAccess access, QObject *parent)
    : QObject(parent), m_day(day), m_openStock(openStock), m_notice(notice),
      m_access(std::move(access))
{
    // Timed looks stay quiet when nothing is new; only a look by hand says so.
    connect(&m_timer, &QTimer::timeout, this, [this] { look(true); });
    // Another day, or none: what was followed is gone.
    connect(&m_day, &ReviewDay::dropped, this, [this] {
        // An empty reason makes stop show no notice.
        if (isFollowing())
            stop(QString());
        letGo();
    });
}

DayFollowing::~DayFollowing() = default;

void DayFollowing::lookOnce()
{
    look(false);
}

void DayFollowing::toggle()
{
    if (isFollowing()) {
        stop(u"따라가기를 멈췄습니다."_s);
        return;
    }
    // A failed look leaves following off, and look has already shown why.
    if (!look(false))
        return;
    // The settings look() has just read for its connection.
    const int seconds = m_followSeconds;
    m_timer.start(seconds * 1000);
    emit followingChanged(true);
    m_notice.showBriefly(u"따라가기: %1초마다 새 줄을 받습니다."_s.arg(seconds), kFollowNoticeMs);
}

bool DayFollowing::look(bool quietWhenNothingNew)
{
    // No day kept, no source, no open stock, or replaying() at zero or above, all end following.
    if (!m_day.isKept() || !m_day.source() || !m_openStock.isOpen() || m_day.replaying() >= 0) {
        stop(QString());
        m_notice.showBriefly(
            u"따라갈 종목이 열려 있지 않습니다. 종목 목록에서 종목을 열어 주세요."_s,
            kFollowNoticeMs);
        return false;
    }
    try {
        // Settings are loaded only when no follower exists, so a changed follow interval applies
        // after letGo.
        if (!m_following) {
            const ReviewDay::Source &source = *m_day.source();
            const ServerSettings settings = m_access.loadSettings();
            m_followSeconds = settings.followSeconds;
            m_download = std::make_unique<DayLogDownload>(m_notice, settings, m_access.timeouts);
            m_following = std::make_unique<DayLogFollowing>(*m_download, source.name, source.bytes,
                                                            m_day.linesGrouped());
        }
        DayLogLook found = m_following->look();
        switch (found.outcome) {
        case DayLogLook::Outcome::NothingNew:
            if (!quietWhenNothingNew)
                m_notice.showBriefly(u"새 줄이 없습니다."_s, kFollowNoticeMs);
            return true;
        case DayLogLook::Outcome::Rewritten:
            // The follower's view of the file no longer holds, so it is dropped and the next look
            // starts over.
            stop(u"로그 파일이 새로 쓰여 따라갈 수 없습니다. 챠트실행으로 다시 받아 주세요."_s);
            letGo();
            return false;
        case DayLogLook::Outcome::NewLines:
            break;
        }
        const qsizetype added = found.endOfNewLines - found.firstNewLine;
        m_day.grow(std::move(found.text), std::move(found.bytes), found.firstNewLine,
                   found.endOfNewLines);
        m_notice.showBriefly(u"새 줄 %1개를 받았습니다."_s.arg(added), kFollowNoticeMs);
        return true;
    } catch (const ServerError &error) {
        stop(u"따라가기를 멈췄습니다: %1"_s.arg(error.message()));
        letGo();
        return false;
    } catch (const ReplayError &error) {
        stop(u"따라가기를 멈췄습니다: %1번째 줄: %2"_s.arg(QString::number(error.lineNumber()),
                                                           KoreanReason(error.cause())));
        letGo();
        return false;
    }
}

void DayFollowing::stop(const QString &why)
{
    const bool was = isFollowing();
    m_timer.stop();
    if (was)
        emit followingChanged(false);
    if (!why.isEmpty())
        m_notice.showBriefly(why, kFollowNoticeMs * 2);
}

void DayFollowing::letGo()
{
    m_following.reset();
    m_download.reset();
}

DayFollowing &installDayFollowing(Tmain_Form &form, ServerAccess access)
{
    ReviewControls &review = form.review();
    // The form owns it, and the key lambdas hold a raw pointer that lives as long as the form.
    auto *following =
        new DayFollowing(review.day(), review.openStock(), form.notice(), std::move(access), &form);
    form.windowKeys().bind(QKeySequence(Qt::Key_F5), [following] { following->lookOnce(); });
    form.windowKeys().bind(QKeySequence(Qt::SHIFT | Qt::Key_F5),
                           [following] { following->toggle(); });
    return *following;
}

} // namespace velmorant
