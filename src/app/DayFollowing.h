// Following the kept day while the engine writes it: F5 fetches what the server has added
// since, Shift+F5 does so every `follow_seconds` until it is turned off. The new lines join
// the day's stocks, and the open stock's new steps are drawn as its replay would draw them.
#pragma once

#include "app/ServerAccess.h"

#include <QObject>
#include <QTimer>
#include <memory>

namespace velmorant {

class DayLogDownload;
class DayLogFollowing;
class NoticePanel;
class OpenStock;
class ReviewDay;

class DayFollowing : public QObject
{
    Q_OBJECT
public:
    DayFollowing(ReviewDay &day, OpenStock &openStock, NoticePanel &notice, ServerAccess access,
                 QObject *parent = nullptr);
    ~DayFollowing() override;

    // One look at the server now (F5). Does nothing without an open stock of the kept day.
    void lookOnce();
    // Turns following on or off (Shift+F5).
    void toggle();
    bool isFollowing() const { return m_timer.isActive(); }

signals:
    void followingChanged(bool following);

private:
    // Returns whether following can go on.
    bool look(bool quietWhenNothingNew);
    void stop(const QString &why);
    void letGo();

    ReviewDay &m_day;
    OpenStock &m_openStock;
    NoticePanel &m_notice;
    ServerAccess m_access;
    QTimer m_timer;
    int m_followSeconds = ServerSettings::DefaultFollowSeconds;
    std::unique_ptr<DayLogDownload> m_download;
    std::unique_ptr<DayLogFollowing> m_following;
};

} // namespace velmorant

namespace velmorant {

class Tmain_Form;

// Gives the window F5 and Shift+F5 over its kept day and open stock.
DayFollowing &installDayFollowing(Tmain_Form &form, ServerAccess access = {});

} // namespace velmorant
