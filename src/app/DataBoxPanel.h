// The data box in the window: F3 and the chart menu's "데이터" open and close it, Ctrl+C
// copies it while it is open, and the viewer's state file keeps whether it is open and
// where it stands.
#pragma once

#include "app/DataBox.h"

#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace velmorant {

class ChartMenu;
class ChartView;
class TextCopyGate;
class ViewerState;
class WindowKeys;

class DataBoxPanel : public QObject
{
    Q_OBJECT
public:
    static constexpr QKeyCombination ToggleKeys{Qt::Key_F3};
    static constexpr QKeyCombination CopyKeys{Qt::CTRL | Qt::Key_C};

    // Opens the box when the window is first shown if it was open when the viewer last ran.
    DataBoxPanel(QWidget &window, ChartView &chart, ViewerState &state, WindowKeys &keys,
                 ChartMenu &menu);
    ~DataBoxPanel() override;

    DataBox &box() { return *m_box; }
    bool isOpen() const;
    void setOpen(bool open);
    void toggle() { setOpen(!isOpen()); }
    // Puts the box's text on the clipboard when it shows a step.
    void copy();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();
    void rememberPlace();
    void openStateChanged(bool open);

    QWidget &m_window;
    ChartView &m_chart;
    ViewerState &m_state;
    WindowKeys &m_keys;
    QPointer<DataBox> m_box; // a child of the window, which may delete it first
    TextCopyGate *m_copyGate;
    QTimer m_placeWrite; // a drag moves the box many times: its place is written once
    bool m_placed = false;
};

} // namespace velmorant
