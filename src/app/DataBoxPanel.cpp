/*
 * Keeps the data box in step with the window's keys, the chart menu and the viewer's state file.
 * Opening and closing go through setOpen, and a close by the box's own button takes the same
 * openStateChanged path. That path writes the place on close, switches the copy key and gate, and
 * stores the open flag. Moves are written through a single-shot timer, and a box left open last
 * time reopens when the window first shows.
 */
#include "app/DataBoxPanel.h"

#include "app/ChartMenu.h"
#include "app/TextCopyGate.h"
#include "app/ViewerState.h"
#include "app/WindowKeys.h"
#include "chart/ChartView.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

const QString OpenKey = u"dataBox/open"_s;
const QString LeftKey = u"dataBox/left"_s;
const QString TopKey = u"dataBox/top"_s;
const QString WidthKey = u"dataBox/width"_s;
const QString HeightKey = u"dataBox/height"_s;

constexpr int PlaceWriteDelayMs = 500;
// The least of a remembered place that must lie on a screen for the box to go back there.
constexpr int VisiblePart = 40;

// True when some screen's available area shares at least 40 by 40 pixels with the place, so a box
// left 30 pixels onto a screen edge does not count.
bool onSomeScreen(const QRect &place)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(place);
        if (shared.width() >= VisiblePart && shared.height() >= VisiblePart)
            return true;
    }
    return false;
}

} // namespace

DataBoxPanel::DataBoxPanel(QWidget &window, ChartView &chart, ViewerState &state, WindowKeys &keys,
                           ChartMenu &menu)
    : QObject(&window), m_window(window), m_chart(chart), m_state(state), m_keys(keys),
      m_box(new DataBox(chart, window)), m_copyGate(new TextCopyGate(CopyKeys, this))
{
    m_keys.bind(QKeySequence(ToggleKeys), [this] { toggle(); });
    m_keys.bind(QKeySequence(CopyKeys), [this] { copy(); });
    // Ctrl+C stays off until the box opens, and openStateChanged switches it with the box.
    m_keys.setEnabled(QKeySequence(CopyKeys), false);
    menu.addCheckEntry(
        DataBox::Title, QKeySequence(ToggleKeys).toString(QKeySequence::NativeText),
        [this] { return isOpen(); }, [this] { toggle(); });

    m_placeWrite.setSingleShot(true);
    m_placeWrite.setInterval(PlaceWriteDelayMs);
    connect(&m_placeWrite, &QTimer::timeout, this, &DataBoxPanel::rememberPlace);
    connect(m_box, &DataBox::placeChanged, this, [this] {
        // Only moves of a shown box restart the timer, so a burst of moves writes once, 500 ms
        // after the last.
        if (m_box->isVisible())
            m_placeWrite.start();
    });
    connect(m_box, &DataBox::closedByUser, this, [this] { openStateChanged(false); });

    // Opening waits for the window's first Show, so the box comes up with the window.
    if (m_state.boolValue(OpenKey, false))
        m_window.installEventFilter(this);
}

DataBoxPanel::~DataBoxPanel()
{
    m_window.removeEventFilter(this);
    // The timer dies with this object, so a pending write is flushed now, unless the window has
    // already deleted the box.
    if (m_placeWrite.isActive() && m_box)
        rememberPlace(); // moved just before the viewer ended
}

bool DataBoxPanel::isOpen() const
{
    return m_box->isVisible();
}

void DataBoxPanel::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (open)
        show();
    else
        m_box->hide();
    openStateChanged(open);
}

void DataBoxPanel::openStateChanged(bool open)
{
    // Every close writes the place; rememberPlace also stops a pending timed write.
    if (!open)
        rememberPlace();
    m_keys.setEnabled(QKeySequence(CopyKeys), open);
    m_copyGate->setActive(open);
    m_state.setValue(OpenKey, open);
}

void DataBoxPanel::show()
{
    // Placement happens once per panel, and later shows keep wherever the box was last left.
    if (!m_placed) {
        m_placed = true;
        const QRect remembered(m_state.intValue(LeftKey, 0), m_state.intValue(TopKey, 0),
                               m_state.intValue(WidthKey, 0), m_state.intValue(HeightKey, 0));
        // The 0 defaults give an empty rectangle, so a state file without a place falls through to
        // the corner.
        if (remembered.width() > 0 && remembered.height() > 0 && onSomeScreen(remembered)) {
            m_box->setGeometry(remembered);
        } else {
            // Over the chart's top right corner, inside the bands, left of the value axes,
            // and no taller than the bands: the rest scrolls.
            const QRect plot = m_chart.plotArea();
            const QPoint corner = m_chart.mapToGlobal(plot.topRight());
            // For example, a plot 300 pixels high caps the box at 284, leaving 8 pixels above and
            // below.
            m_box->resize(m_box->width(), qMin(m_box->height(), plot.height() - 16));
            m_box->move(corner.x() - m_box->width() - 8, corner.y() + 8);
        }
    }
    m_box->show();
}

void DataBoxPanel::rememberPlace()
{
    m_placeWrite.stop();
    // Before the first placement the geometry is not one the user chose, so nothing is written.
    if (!m_placed || !m_box)
        return;
    const QRect place = m_box->geometry();
    m_state.setValue(LeftKey, place.left());
    m_state.setValue(TopKey, place.top());
    m_state.setValue(WidthKey, place.width());
    m_state.setValue(HeightKey, place.height());
}

void DataBoxPanel::copy()
{
    const QString text = m_box->copyText();
    // A closed box copies nothing, and empty text leaves the clipboard as it was.
    if (isOpen() && !text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

bool DataBoxPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        // Once, with the window: the box was open when the viewer last ran.
        m_window.removeEventFilter(this);
        setOpen(true);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmorant
