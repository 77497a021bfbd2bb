// Where the stock list stands in the window: beside the chart in the chart's splitter,
// opened and closed by F2 and the chart menu, its open state and width kept in the viewer's
// state file. Closed, it takes no room and the window is laid out as without it.
#pragma once

#include <QObject>

class QSplitter;

namespace velmorant {

class StockListPanel;
class ViewerState;

class StockListPlace : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 460;
    static inline const char *kOpenKey = "stockList/open";
    static inline const char *kWidthKey = "stockList/width";

    // The panel becomes the splitter's last pane, opened when the state file says so.
    StockListPlace(QSplitter &splitter, StockListPanel &panel, ViewerState &state);

    bool isOpen() const;
    // Opening puts the keyboard in the filter; closing says so (the window gives the
    // keyboard to the chart).
    void open();
    void close();
    void toggle();

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show(bool focusFilter);
    void applyWidth();
    void rememberWidth();

    QSplitter &m_splitter;
    StockListPanel &m_panel;
    ViewerState &m_state;
    bool m_widthPending = false;
};

} // namespace velmorant
