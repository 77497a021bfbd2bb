// Following the kept day while the engine writes it: F5 fetches what the server has added
// since, Shift+F5 does so every `follow_seconds` (on the window's clock) until it is turned off.
// The new lines join the day's stocks; whoever shows the open stock draws its new steps.
#pragma once

#include "app/serveraccess/ServerAccess.h"

#include <QObject>
#include <functional>
#include <memory>

namespace velmorant {

class DayLogDownload;
class DayLogTail;
class KeptDay;
class NoticePanel;

class FollowingController : public QObject
{
    Q_OBJECT
public:
    // `stockOpen`: whether a stock of the kept day is open at leisure, which following needs.
    FollowingController(KeptDay &day, std::function<bool()> stockOpen, NoticePanel &notice,
                        ServerAccess access, QObject *parent = nullptr);
    ~FollowingController() override;

    // One look at the server now (F5). Does nothing without an open stock of the kept day.
    void lookOnce();
    // Turns following on or off (Shift+F5).
    void toggle();
    bool isFollowing() const { return m_following; }

signals:
    void followingChanged(bool following);

private:
    // Returns whether following can go on.
    bool look(bool quietWhenNothingNew);
    void scheduleLook();
    void stop(const QString &why);
    void letGo();

    KeptDay &m_day;
    std::function<bool()> m_stockOpen;
    NoticePanel &m_notice;
    ServerAccess m_access;
    bool m_following = false;
    quint64 m_lookGeneration = 0; // a scheduled look of an earlier turn of following does nothing
    int m_followSeconds = ServerSettings::DefaultFollowSeconds;
    std::unique_ptr<DayLogDownload> m_download;
    std::unique_ptr<DayLogTail> m_tail;
};

} // namespace velmorant
