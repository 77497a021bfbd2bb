/*
 * Places the stock list panel as the splitter's last pane and keeps its open state and width in
 * the viewer state. Opening shows the panel, gives it its stored width taken from the pane just
 * before it, and records it as open. Closing stores the width first, then hides the panel and
 * emits closed. Dragging the splitter stores the width too. When the state says open at
 * construction, the width is applied once, after the splitter is shown or resized while visible,
 * through an event filter that removes itself.
 */
#include "app/StockListPlace.h"

#include "app/StockListPanel.h"
#include "app/ViewerState.h"

#include <QEvent>
#include <QSplitter>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorant {

StockListPlace::StockListPlace(QSplitter &splitter, StockListPanel &panel, ViewerState &state)
    : QObject(&splitter), m_splitter(splitter), m_panel(panel), m_state(state)
{
    m_panel.hide();
    m_splitter.addWidget(&m_panel);
    m_splitter.setStretchFactor(m_splitter.indexOf(&m_panel), 0);
    connect(&m_splitter, &QSplitter::splitterMoved, this, &StockListPlace::rememberWidth);
    if (m_state.boolValue(QString::fromLatin1(kOpenKey), false)) {
        m_panel.show();
        m_widthPending = true;
        m_splitter.installEventFilter(this);
    }
}

bool StockListPlace::isOpen() const
{
    // Checked against the window, so a panel shown at construction counts as open even before the
    // window itself is on screen.
    return m_panel.isVisibleTo(m_splitter.window());
}

void StockListPlace::open()
{
    show(true);
}

void StockListPlace::show(bool focusFilter)
{
    if (!isOpen()) {
        m_panel.show();
        // Lays out the newly shown panel so that sizes() includes it before applyWidth reads it.
        m_splitter.refresh();
        applyWidth();
        m_state.setValue(QString::fromLatin1(kOpenKey), true);
    }
    if (focusFilter)
        m_panel.focusFilter();
}

void StockListPlace::applyWidth()
{
    // Never below 60 pixels. Example: sizes {200, 700, 100} with the panel at index 2 and 460
    // stored: room 800, panel 460, chart 340. With room 300 the panel gets 299 and the chart 1.
    const int width = std::max(m_state.intValue(QString::fromLatin1(kWidthKey), kDefaultWidth), 60);
    QList<int> sizes = m_splitter.sizes();
    // The chart gives the room; the panes before it keep theirs.
    const int panel = m_splitter.indexOf(&m_panel);
    const int chart = panel - 1;
    // With no pane before the panel, or the panel missing from sizes, nothing is resized.
    if (chart < 0 || panel >= sizes.size())
        return;
    const int room = sizes[chart] + sizes[panel];
    sizes[panel] = std::min(width, std::max(room - 1, 1));
    sizes[chart] = std::max(room - sizes[panel], 1);
    m_splitter.setSizes(sizes);
}

bool StockListPlace::eventFilter(QObject *watched, QEvent *event)
{
    // Opened with the window, the list gets its width once the splitter has its own.
    const bool laidOut = event->type() == QEvent::Show ||
                         (event->type() == QEvent::Resize && m_splitter.isVisible());
    if (watched == &m_splitter && m_widthPending && laidOut) {
        m_widthPending = false;
        // Removes the filter so the stored width is applied only once and later resizes leave the
        // user's layout alone.
        m_splitter.removeEventFilter(this);
        applyWidth();
    }
    return QObject::eventFilter(watched, event);
}

void StockListPlace::close()
{
    if (!isOpen())
        return;
    // Runs before hide, because rememberWidth skips a closed panel.
    rememberWidth();
    m_panel.hide();
    m_state.setValue(QString::fromLatin1(kOpenKey), false);
    emit closed();
}

void StockListPlace::toggle()
{
    if (isOpen())
        close();
    else
        open();
}

void StockListPlace::rememberWidth()
{
    // Skipped for a closed or zero-width panel, so the stored width is never overwritten with
    // zero.
    if (!isOpen() || m_panel.width() <= 0)
        return;
    m_state.setValue(QString::fromLatin1(kWidthKey), m_panel.width());
}

} // namespace velmorant
