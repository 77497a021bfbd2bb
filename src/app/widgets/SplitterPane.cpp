#include "app/widgets/SplitterPane.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

namespace velmorant {

namespace {

// The narrowest a remembered width may make a pane.
constexpr int kLeastWidth = 60;

} // namespace

SplitterPane::SplitterPane(QSplitter &splitter, QWidget &chart, QWidget &panel, PanelMemory memory,
                           int defaultWidth)
    : QObject(&splitter), m_splitter(splitter), m_chart(chart), m_panel(panel),
      m_memory(std::move(memory)), m_defaultWidth(defaultWidth)
{
    m_panel.hide();
    m_splitter.addWidget(&m_panel);
    m_splitter.setStretchFactor(m_splitter.indexOf(&m_panel), 0);
    connect(&m_splitter, &QSplitter::splitterMoved, this, &SplitterPane::rememberWidth);
    if (m_memory.wasOpen()) {
        m_panel.show();
        m_widthPending = true;
        m_splitter.installEventFilter(this);
    }
}

bool SplitterPane::isOpen() const
{
    return m_panel.isVisibleTo(m_splitter.window());
}

void SplitterPane::open()
{
    if (!isOpen()) {
        m_panel.show();
        m_splitter.refresh();
        applyWidth();
        m_memory.rememberOpen(true);
    }
    emit opened();
}

void SplitterPane::applyWidth()
{
    // Opened, a panel is at least as wide as it asks to be (the stock list: every column).
    const int width =
        std::max({m_memory.width(m_defaultWidth), kLeastWidth, m_panel.sizeHint().width()});
    QList<int> sizes = m_splitter.sizes();
    // The chart gives the room; the other panes keep theirs.
    const int panel = m_splitter.indexOf(&m_panel);
    const int chart = m_splitter.indexOf(&m_chart);
    if (chart < 0 || panel < 0 || panel >= sizes.size() || chart >= sizes.size())
        return;
    const int room = sizes[chart] + sizes[panel];
    sizes[panel] = std::min(width, std::max(room - 1, 1));
    sizes[chart] = std::max(room - sizes[panel], 1);
    m_splitter.setSizes(sizes);
}

bool SplitterPane::eventFilter(QObject *watched, QEvent *event)
{
    // Opened with the window, the pane gets its width once the splitter has its own.
    const bool laidOut = event->type() == QEvent::Show ||
                         (event->type() == QEvent::Resize && m_splitter.isVisible());
    if (watched == &m_splitter && m_widthPending && laidOut) {
        m_widthPending = false;
        m_splitter.removeEventFilter(this);
        applyWidth();
    }
    return QObject::eventFilter(watched, event);
}

void SplitterPane::close()
{
    if (!isOpen())
        return;
    rememberWidth();
    m_panel.hide();
    m_memory.rememberOpen(false);
    emit closed();
}

void SplitterPane::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

void SplitterPane::rememberWidth()
{
    if (!isOpen() || m_panel.width() <= 0)
        return;
    m_memory.rememberWidth(m_panel.width());
}

} // namespace velmorant
