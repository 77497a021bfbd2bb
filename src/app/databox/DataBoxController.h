// The data box in the window: F3 and the chart menu's "데이터" open and close it, Ctrl+C copies
// the values of the step it shows (or would show, closed), and the viewer's state file keeps
// whether it is open and where it stands.
#pragma once

#include "app/databox/DataBoxWidget.h"
#include "app/shell/PanelMemory.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace velmorant {

class ChartMenu;
class ChartView;
class StateFile;
class TextCopyGate;
class WindowActions;

class DataBoxController : public QObject
{
    Q_OBJECT
public:
    static constexpr QKeyCombination ToggleKeys{Qt::Key_F3};
    static constexpr QKeyCombination CopyKeys{Qt::CTRL | Qt::Key_C};

    // Opens the box when the window is first shown if it was open when the viewer last ran.
    DataBoxController(QWidget &window, ChartView &chart, StateFile &state, WindowActions &actions,
                      ChartMenu &menu);
    ~DataBoxController() override;

    DataBoxWidget &box() { return *m_box; }
    bool isOpen() const;
    void setOpen(bool open);
    void toggle() { setOpen(!isOpen()); }
    // Puts the values of the step the box shows, or would show, on the clipboard.
    void copy();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void rememberPlace();
    void openStateChanged(bool open);

    QWidget &m_window;
    ChartView &m_chart;
    PanelMemory m_memory;
    QPointer<DataBoxWidget> m_box; // a child of the window, which may delete it first
    TextCopyGate *m_copyGate;
    QTimer m_placeWrite; // a drag moves the box many times: its place is written once
    bool m_placed = false;
};

} // namespace velmorant
