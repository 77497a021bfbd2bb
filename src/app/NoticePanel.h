// The centred notice: a panel that shows a short text for a given time while the window
// keeps working, then hides and empties itself.
#pragma once

#include <QLabel>
#include <QSize>
#include <functional>

namespace velmorant {

class NoticePanel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 50;

    explicit NoticePanel(QWidget *parent = nullptr);

    // The size the geometry is computed from; the primary screen's unless replaced.
    void setScreenSizeSource(std::function<QSize()> source);

    // Shows text for ms milliseconds, pumping the queue meanwhile. A notice started inside
    // another's wait takes the panel over, and the first wait to end hides it.
    void ShowNotice(const QString &text, int ms);

    // Shows text in the notice's place and returns at once; it stays until hideNotice().
    // For texts that follow an operation, such as a transfer's progress.
    void showText(const QString &text);
    // Hides the panel and empties it.
    void hideNotice();

    // Where the panel stands for a screen of the given size, in its parent's coordinates.
    static QRect geometryFor(QSize screen);

    // Shows "서버 접속 중 host:port" for as long as the object lives: a connection can keep the
    // window waiting for seconds, and the user should see what it waits for.
    class ConnectingNotice
    {
    public:
        ConnectingNotice(NoticePanel &panel, const QString &address);
        ~ConnectingNotice() { m_panel.hideNotice(); }
        ConnectingNotice(const ConnectingNotice &) = delete;
        ConnectingNotice &operator=(const ConnectingNotice &) = delete;

    private:
        NoticePanel &m_panel;
    };

private:
    std::function<QSize()> m_screenSize;
};

} // namespace velmorant
