// The centred notice: a panel that shows a short text for a given time while the window
// keeps working, then hides and empties itself. On a maximized window it stands where it
// always has, from the screen's size; on a smaller one it is centred on the chart.
#pragma once

#include <QLabel>
#include <QRect>
#include <QSize>
#include <functional>

namespace velmorant {

// How long a notice stays, and whether whoever shows it waits that long: the run's notices are
// steps of its sequence, waited out with the window kept working; the outcome of a key is told
// while the window goes on at once (a pace changed during a replay must not hold it up).
struct NoticeTime
{
    int ms;
    bool waits;
};

namespace noticetimes {
inline constexpr NoticeTime Loading{1000, true}; // a run starts fetching
inline constexpr NoticeTime Run{2000, true};     // a run stops, holds between stocks or ends
// Why a run failed, or kept nothing: long enough to read a sentence that names a server or a line.
inline constexpr NoticeTime Reason{5000, true};
inline constexpr NoticeTime Brief{3000, false}; // what a key did
// Something that stopped and wants the user's attention: a step that failed, following ended.
inline constexpr NoticeTime Warning{6000, false};
} // namespace noticetimes

// A notice's size: the notice's own 250 x 50, or wrapped in a wider panel when the text needs it.
enum class NoticeSize { Own, Fitted };

class NoticePanel : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kWidth = 250;
    static constexpr int kHeight = 50;
    // The width of a notice that says why something failed; it grows downwards to fit.
    static constexpr int kLongWidth = 520;

    explicit NoticePanel(QWidget *parent = nullptr);

    // The size the geometry is computed from; the primary screen's unless replaced.
    void setScreenSizeSource(std::function<QSize()> source);
    // The chart's rectangle in the panel's parent's coordinates; a notice on a window that is
    // not maximized is centred on it.
    void setChartAreaSource(std::function<QRect()> source);

    // Every timed notice: shows text for its time. A waiting notice pumps the queue meanwhile;
    // one started inside another's wait takes the panel over, and the first wait to end hides
    // it. A notice that does not wait is hidden after its time unless another has taken the
    // panel over meanwhile. Fitted, a sentence too wide for the notice is wrapped in a wider
    // panel, as tall as needed, with the same centre.
    void tell(const QString &text, NoticeTime time, NoticeSize size = NoticeSize::Fitted);
    // The window's notice by its own name: text in the notice's own size for ms milliseconds,
    // waited out.
    void ShowNotice(const QString &text, int ms) { tell(text, {ms, true}, NoticeSize::Own); }

    // Shows text in the notice's place and returns at once; it stays until hideNotice().
    // For texts that follow an operation, such as a transfer's progress.
    void showText(const QString &text);
    // Hides the panel and empties it.
    void hideNotice();

    // Where the panel stands for a screen of the given size, in its parent's coordinates.
    static QRect geometryFor(QSize screen);
    // Puts the panel where it belongs now (after the window was resized, for instance).
    void place();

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
    void showTextSized(const QString &text, bool wrapped);

    std::function<QSize()> m_screenSize;
    std::function<QRect()> m_chartArea;
    bool m_long = false;
    quint64 m_generation = 0; // counts every show and hide
};

} // namespace velmorant
