/*
 * Runs looks at the server for the kept day and feeds each new line into KeptDay::grow. The first
 * look loads the server settings and builds a DayLogDownload and a DayLogTail, which then live
 * across looks until letGo. letGo runs on a server or line failure, a rewritten log, or the day
 * being dropped. toggle turns on repeated looks: each one is scheduled on the delay clock only
 * after the previous look has finished. Every scheduled callback carries a generation number, and
 * stop bumps that number, so callbacks from an earlier turn return without looking.
 */
#include "app/following/FollowingController.h"

#include "app/following/DayLogTail.h"
#include "app/serveraccess/DayLogDownload.h"
#include "app/shell/FailureTexts.h"
#include "app/widgets/NoticePanel.h"
#include "platform/Clock.h"
#include "replay/KeptDay.h"
#include "replay/ReplayError.h"
#include "server/ServerError.h"

using namespace Qt::StringLiterals;

namespace velmorant {

FollowingController::FollowingController(KeptDay &day, std::function<bool()> stockOpen,
                                         NoticePanel &notice, ServerAccess access, QObject *parent)
    : QObject(parent), m_day(day), m_stockOpen(std::move(stockOpen)), m_notice(notice),
      m_access(std::move(access))
{
    // Another day, or none: what was followed is gone.
    connect(&m_day, &KeptDay::dropped, this, [this] {
        // Stopping with an empty reason emits the change but posts no notice.
        stop(QString());
        letGo();
    });
}

FollowingController::~FollowingController() = default;

void FollowingController::lookOnce()
{
    look(false);
}

void FollowingController::toggle()
{
    if (isFollowing()) {
        stop(u"따라가기를 멈췄습니다."_s);
        return;
    }
    // A first look that fails leaves following off; the look has already told why.
    if (!look(false))
        return;
    m_following = true;
    scheduleLook();
    emit followingChanged(true);
    // The settings look() has just read for its connection.
    m_notice.tell(u"따라가기: %1초마다 새 줄을 받습니다."_s.arg(m_followSeconds),
                  noticetimes::Brief);
}

void FollowingController::scheduleLook()
{
    // Each schedule takes a fresh generation, so only the newest pending callback acts.
    const quint64 generation = ++m_lookGeneration;
    // The product is taken in qint64, so a large seconds setting cannot overflow int when turned
    // into milliseconds.
    delayClock().callAfter(qint64(m_followSeconds) * 1000, this, [this, generation] {
        if (!m_following || generation != m_lookGeneration)
            return;
        // The next look is scheduled only from inside this one, so looks never overlap; a look
        // that says stop ends the chain.
        if (look(true))
            scheduleLook();
    });
}

bool FollowingController::look(bool quietWhenNothingNew)
{
    // Following needs a kept day with its source bytes and an open stock, and no replay running.
    if (!m_day.isKept() || !m_day.source() || !m_stockOpen() || m_day.replaying() >= 0) {
        stop(QString());
        m_notice.tell(u"따라갈 종목이 열려 있지 않습니다. 종목 목록에서 종목을 열어 주세요."_s,
                      noticetimes::Brief);
        return false;
    }
    try {
        if (!m_tail) {
            const KeptDay::Source &source = *m_day.source();
            const ServerSettings settings = m_access.loadSettings();
            // Settings are read only when the tail is built, so this interval holds until letGo.
            m_followSeconds = settings.followSeconds;
            m_download = std::make_unique<DayLogDownload>(m_notice, settings, m_access.timeouts);
            // The tail starts from the bytes the day was kept from and the lines already grouped
            // from them.
            m_tail = std::make_unique<DayLogTail>(*m_download, source.name, source.bytes,
                                                  m_day.linesGrouped());
        }
        DayLogLook found = m_tail->look();
        switch (found.outcome) {
        case DayLogLook::Outcome::NothingNew:
            if (!quietWhenNothingNew)
                m_notice.tell(u"새 줄이 없습니다."_s, noticetimes::Brief);
            return true;
        case DayLogLook::Outcome::Rewritten:
            stop(u"로그 파일이 새로 쓰여 따라갈 수 없습니다. 챠트실행으로 다시 받아 주세요."_s);
            letGo();
            return false;
        case DayLogLook::Outcome::NewLines:
            break;
        }
        // The count is taken before the text and bytes are moved into the day.
        const qsizetype added = found.endOfNewLines - found.firstNewLine;
        m_day.grow(std::move(found.text), std::move(found.bytes), found.firstNewLine,
                   found.endOfNewLines);
        m_notice.tell(u"새 줄 %1개를 받았습니다."_s.arg(added), noticetimes::Brief);
        return true;
    } catch (const ServerError &error) {
        // Dropping the tail and download makes the next look reconnect and start again from the
        // kept day's bytes.
        stop(FollowingStoppedText(ServerFailureText(error)));
        letGo();
        return false;
    } catch (const ReplayError &error) {
        stop(FollowingStoppedText(LineFailureText(error)));
        letGo();
        return false;
    }
}

void FollowingController::stop(const QString &why)
{
    const bool was = std::exchange(m_following, false);
    // The generation is bumped even when not following, so any callback still pending does
    // nothing.
    ++m_lookGeneration;
    if (was)
        emit followingChanged(false);
    if (!why.isEmpty())
        m_notice.tell(why, noticetimes::Warning);
}

void FollowingController::letGo()
{
    m_tail.reset();
    m_download.reset();
}

} // namespace velmorant
