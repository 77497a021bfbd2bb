// The chart's right-click menu: a right click without a drag opens it (a right drag still
// scrolls the chart). Features add the window's actions to it; the menu knows none of them.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace velmorant {

class ChartView;

class ChartMenu : public QObject
{
    Q_OBJECT
public:
    explicit ChartMenu(ChartView &chart);
    ~ChartMenu() override;

    // An entry for the action (its keys stand beside its text). With `checked`, the entry shows
    // a tick while it answers true.
    void add(QAction *action, std::function<bool()> checked = {});

    // The menu as it stands (for tests and for opening it elsewhere).
    QMenu &menu() { return *m_menu; }

signals:
    // Just before the menu opens.
    void aboutToOpen();

private:
    void open(QPoint globalPos);

    QMenu *m_menu;
    std::vector<std::pair<QAction *, std::function<bool()>>> m_checks;
};

} // namespace velmorant
