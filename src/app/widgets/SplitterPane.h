// A panel that stands beside the chart as a pane of the chart's splitter: opened and closed by
// its key and menu entry, its open state and width remembered through its PanelMemory, and
// opened at least as wide as its size hint asks. Closed, it takes no room and the window is laid
// out as without it.
#pragma once

#include "app/shell/PanelMemory.h"

#include <QObject>

class QSplitter;
class QWidget;

namespace velmorant {

class SplitterPane : public QObject
{
    Q_OBJECT
public:
    // The panel becomes the splitter's last pane, right of `chart` (a pane of the same
    // splitter, which gives the room), and opens when the memory says it was open.
    SplitterPane(QSplitter &splitter, QWidget &chart, QWidget &panel, PanelMemory memory,
                 int defaultWidth);

    bool isOpen() const;
    void open();
    void close();
    void toggle();

signals:
    // Opened by open() or toggle() (not when opened with the window): the keyboard may go there.
    void opened();
    // Closed by close() or toggle(): the window gives the keyboard back to the chart.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyWidth();
    void rememberWidth();

    QSplitter &m_splitter;
    QWidget &m_chart;
    QWidget &m_panel;
    PanelMemory m_memory;
    int m_defaultWidth;
    bool m_widthPending = false;
};

} // namespace velmorant
