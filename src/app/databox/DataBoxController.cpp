#include "app/databox/DataBoxController.h"

#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/TextCopyGate.h"
#include "chart/ChartView.h"

#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int PlaceWriteDelayMs = 500;
// The least of a remembered place that must lie on a screen for the box to go back there.
constexpr int VisiblePart = 40;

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

DataBoxController::DataBoxController(QWidget &window, ChartView &chart, StateFile &state,
                                     WindowActions &actions, ChartMenu &menu)
    : QObject(&window), m_window(window), m_chart(chart), m_memory(state, u"dataBox"_s),
      m_box(new DataBoxWidget(chart, window)), m_copyGate(new TextCopyGate(CopyKeys, this))
{
    QAction *toggleAction =
        actions.add(DataBoxWidget::Title, QKeySequence(ToggleKeys), [this] { toggle(); });
    menu.add(toggleAction, [this] { return isOpen(); });
    actions.add(u"데이터 복사"_s, QKeySequence(CopyKeys), [this] { copy(); });

    m_placeWrite.setSingleShot(true);
    m_placeWrite.setInterval(PlaceWriteDelayMs);
    connect(&m_placeWrite, &QTimer::timeout, this, &DataBoxController::rememberPlace);
    connect(m_box, &DataBoxWidget::placeChanged, this, [this] {
        if (m_box->isVisible())
            m_placeWrite.start();
    });
    connect(m_box, &DataBoxWidget::closedByUser, this, [this] { openStateChanged(false); });

    if (m_memory.wasOpen())
        m_window.installEventFilter(this);
}

DataBoxController::~DataBoxController()
{
    m_window.removeEventFilter(this);
    if (m_placeWrite.isActive() && m_box)
        rememberPlace(); // moved just before the viewer ended
}

bool DataBoxController::isOpen() const
{
    return m_box->isVisible();
}

void DataBoxController::setOpen(bool open)
{
    if (open == isOpen())
        return;
    if (open)
        show();
    else
        m_box->hide();
    openStateChanged(open);
}

void DataBoxController::openStateChanged(bool open)
{
    if (!open)
        rememberPlace();
    // While the box is open, a text control with nothing selected lets Ctrl+C copy the box.
    m_copyGate->setActive(open);
    m_memory.rememberOpen(open);
}

void DataBoxController::show()
{
    if (!m_placed) {
        m_placed = true;
        const std::optional<QRect> remembered = m_memory.place();
        if (remembered && onSomeScreen(*remembered)) {
            m_box->setGeometry(*remembered);
        } else {
            // Over the chart's top right corner, inside the bands, left of the value axes,
            // and no taller than the bands: the rest scrolls.
            const QRect plot = m_chart.plotArea();
            const QPoint corner = m_chart.mapToGlobal(plot.topRight());
            m_box->resize(m_box->width(), qMin(m_box->height(), plot.height() - 16));
            m_box->move(corner.x() - m_box->width() - 8, corner.y() + 8);
        }
    }
    m_box->show();
}

void DataBoxController::rememberPlace()
{
    m_placeWrite.stop();
    if (!m_placed || !m_box)
        return;
    m_memory.rememberPlace(m_box->geometry());
}

void DataBoxController::copy()
{
    const QString text = m_box->copyText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

bool DataBoxController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window && event->type() == QEvent::Show) {
        // Once, with the window: the box was open when the viewer last ran.
        m_window.removeEventFilter(this);
        setOpen(true);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace velmorant
