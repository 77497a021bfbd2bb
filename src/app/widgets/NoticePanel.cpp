/*
 * Places and times the notice label. Every show or hide bumps a generation counter. place()
 * positions the panel from the screen size, or on the chart when the window is not maximized.
 * tell() either waits the notice out and hides it, or schedules a hide that acts only if nothing
 * was shown or hidden since.
 */
#include "app/widgets/NoticePanel.h"

#include "app/shell/Pumping.h"
#include "platform/Clock.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <utility>

namespace velmorant {

namespace {

QSize primaryScreenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

} // namespace

NoticePanel::NoticePanel(QWidget *parent) : QLabel(parent), m_screenSize(primaryScreenSize)
{
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    setAutoFillBackground(true);
}

void NoticePanel::setScreenSizeSource(std::function<QSize()> source)
{
    // An empty function falls back to the primary screen, so place() can always call m_screenSize.
    m_screenSize = source ? std::move(source) : primaryScreenSize;
}

void NoticePanel::setChartAreaSource(std::function<QRect()> source)
{
    m_chartArea = std::move(source);
}

QRect NoticePanel::geometryFor(QSize screen)
{
    // Computed from the whole primary screen yet applied in the window's own coordinates,
    // so on a maximized window it stands a little right of and above the centre.
    const int left = screen.width() / 2 - kWidth / 4;
    // For a 1920 x 1080 screen: left is 960 - 62 = 898 and top is 540 - 50 = 490.
    const int top = screen.height() / 2 - kHeight;
    return {left, top, kWidth, kHeight};
}

void NoticePanel::place()
{
    QRect box = geometryFor(m_screenSize());
    const QWidget *top = window();
    if (m_chartArea && top && !top->isMaximized() && top != this) {
        const QRect chart = m_chartArea();
        if (chart.isValid())
            box.moveCenter(chart.center());
    }
    if (m_long) {
        const QPoint centre = box.center();
        // Wrapped, the panel is 520 wide and as tall as the wrapped text plus its frame, never
        // less than 50, and keeps the centre chosen above.
        const int height = std::max(kHeight, heightForWidth(kLongWidth) + 2 * frameWidth());
        box = QRect(0, 0, kLongWidth, height);
        box.moveCenter(centre);
    }
    setGeometry(box);
}

void NoticePanel::tell(const QString &text, NoticeTime time, NoticeSize size)
{
    // The room is the label's inner width less 8 pixels; only a Fitted text wider than that is
    // wrapped.
    const int room = kWidth - 2 * frameWidth() - 2 * margin() - 8;
    showTextSized(text, size == NoticeSize::Fitted && fontMetrics().horizontalAdvance(text) > room);
    if (time.waits) {
        DelayMS(time.ms);
        hideNotice();
        return;
    }
    const quint64 shown = m_generation;
    delayClock().callAfter(time.ms, this, [this, shown] {
        if (m_generation == shown)
            hideNotice();
    });
}

void NoticePanel::showText(const QString &text)
{
    showTextSized(text, false);
}

void NoticePanel::showTextSized(const QString &text, bool wrapped)
{
    ++m_generation;
    m_long = wrapped;
    setWordWrap(wrapped);
    setText(text);
    place();
    raise();
    setVisible(true);
}

NoticePanel::ConnectingNotice::ConnectingNotice(NoticePanel &panel, const QString &address)
    : m_panel(panel)
{
    m_panel.showText(QStringLiteral("서버 접속 중 ") + address);
}

void NoticePanel::hideNotice()
{
    ++m_generation;
    setVisible(false);
    clear();
}

} // namespace velmorant
