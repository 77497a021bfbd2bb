// The chart's right-click menu: a right click without a drag opens it (a right drag still
// scrolls the chart). Panels and views add their own entries; the menu knows none of them.
#pragma once

#include <QObject>
#include <QString>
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

    // An entry that runs `action`; `keys` is shown beside its text (e.g. "F2"). A checkable
    // entry shows a tick while `checked` answers true.
    QAction *addEntry(const QString &text, const QString &keys, std::function<void()> action);
    QAction *addCheckEntry(const QString &text, const QString &keys, std::function<bool()> checked,
                           std::function<void()> toggle);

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
