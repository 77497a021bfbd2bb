#include "app/NoticePanel.h"

#include "app/DelayMS.h"

#include <QGuiApplication>
#include <QScreen>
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
    m_screenSize = source ? std::move(source) : primaryScreenSize;
}

QRect NoticePanel::geometryFor(QSize screen)
{
    // Computed from the whole primary screen yet applied in the window's own coordinates,
    // so on a maximized window it stands a little right of and above the centre.
    const int left = screen.width() / 2 - kWidth / 4;
    const int top = screen.height() / 2 - kHeight;
    return {left, top, kWidth, kHeight};
}

void NoticePanel::ShowNotice(const QString &text, int ms)
{
    showText(text);
    DelayMS(ms);
    hideNotice();
}

void NoticePanel::showText(const QString &text)
{
    setGeometry(geometryFor(m_screenSize()));
    setText(text);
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
    setVisible(false);
    clear();
}

} // namespace velmorant
