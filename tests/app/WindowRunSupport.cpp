/*
 * Supplies the window-run tests with fakes and helpers: a keyboard that records the key chords it
 * is sent, a recorder of notice-panel texts timed on the virtual clock, a generator of small day
 * logs, and the fixture's run steps. WindowRunFixture installs the virtual clock before the base
 * setup and removes it last. It gives the viewer the recording keyboard and a pump interval of 0.
 * serveAndList writes a log to the server and selects it in FileListBox1; runChart clicks Button3
 * and processes events until no handler is active. atStep polls on every event-loop turn and runs
 * an action once a given stock reaches a given candle count.
 */
#include "WindowRunSupport.h"

#include "RunDeadline.h"
#include "app/shell/HandlerActivity.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace velmorant::testing {

quint32 RecordingKeyboard::scanCode(quint8 virtualKey)
{
    // A fake scan code: the virtual key plus scanCodeOffset.
    return virtualKey + scanCodeOffset;
}

void RecordingKeyboard::send(std::span<const SyntheticKey> keys)
{
    // `chords` counts send calls, not keys; `sent` keeps every key in the order sent.
    ++chords;
    sent.insert(sent.end(), keys.begin(), keys.end());
    if (onSend)
        onSend();
}

NoticeRecorder::NoticeRecorder(QWidget &panel) : m_panel(panel)
{
    m_panel.installEventFilter(this);
}

QStringList NoticeRecorder::texts() const
{
    QStringList result;
    for (const Shown &notice : shown)
        result.append(notice.text);
    return result;
}

bool NoticeRecorder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_panel) {
        auto &label = static_cast<NoticePanel &>(m_panel);
        // The connection's and the transfer's progress are the client's own notices, tested
        // with it.
        const bool progress =
            label.text().startsWith(u"데이타 수신 중") || label.text().startsWith(u"서버 접속 중");
        // A Show adds the text with its start time and toMs = -1 to mark it still showing; a Hide
        // closes only the last entry, and only if that one is still open.
        if (event->type() == QEvent::Show && !progress)
            shown.push_back({label.text(), delayClock().nowMs(), -1});
        else if (event->type() == QEvent::Hide && !shown.empty() && shown.back().toMs < 0)
            shown.back().toMs = delayClock().nowMs();
    }
    // Returning false lets the panel handle its show and hide events as usual.
    return false;
}

// Builds rows in turn: row r of each stock, in vector order, skipping stocks with fewer lines. One
// second counter runs across all lines from 09:10:00, e.g. {A,2},{B,1} gives A at 09:10:00, B at
// 09:10:01, A at 09:10:02.
QByteArray dayLogOf(const std::vector<StockSpec> &stocks)
{
    QByteArray log;
    int longest = 0;
    for (const StockSpec &stock : stocks)
        longest = std::max(longest, stock.lines);
    int second = 0;
    for (int row = 0; row < longest; ++row) {
        for (const StockSpec &stock : stocks) {
            if (row >= stock.lines)
                continue;
            // Seconds past midnight; a counter of 75 gives 33075, which formats as 091115.
            const int s = 9 * 3600 + 10 * 60 + second++;
            const QString hhmmss = u"%1%2%3"_s.arg(s / 3600, 2, 10, QChar(u'0'))
                                       .arg(s / 60 % 60, 2, 10, QChar(u'0'))
                                       .arg(s % 60, 2, 10, QChar(u'0'));
            const QString stamp =
                hhmmss.mid(0, 2) + u':' + hhmmss.mid(2, 2) + u':' + hhmmss.mid(4, 2);
            // The price rises by 1 per row; the candle field reads price-10/price-5/price/price+5.
            const int price = 1000 + row;
            log += (u"[%1.000] %2 시간:%3 현재가:%4 봉가격: %5/%6/%4/%7 ja1: 0.5 da1: 0.3 "
                    u"현재기호:j킹\r\n"_s.arg(stamp, stock.code, hhmmss)
                        .arg(price)
                        .arg(price - 10)
                        .arg(price - 5)
                        .arg(price + 5))
                       .toUtf8();
        }
    }
    return log;
}

void WindowRunFixture::SetUp()
{
    // The virtual clock is installed before the base setup and reset only after the base teardown,
    // so everything the fixture builds runs on it.
    useClock = std::make_unique<ScopedDelayClock>(clock);
    picturesFolder = pictures.filePath(u"Velmorant Viewer"_s);
    ServerButtonFixture::SetUp();
    notices = std::make_unique<NoticeRecorder>(*ui.Panel47);
}

void WindowRunFixture::TearDown()
{
    // The recorder holds a reference to the panel and filters its events, so it goes before the
    // base teardown.
    notices.reset();
    ServerButtonFixture::TearDown();
    useClock.reset();
}

ViewerServices WindowRunFixture::viewerServices()
{
    ViewerServices result = ServerButtonFixture::viewerServices();
    result.replay.keyboard = &keyboard;
    result.replay.picturesFolder = picturesFolder;
    // Interval 0 makes the window pump run a pass at every point.
    result.replay.pumpIntervalMs = 0;
    return result;
}

ChartView &WindowRunFixture::chart()
{
    return form->chart();
}

void WindowRunFixture::serveAndList(const QString &name, const QByteArray &bytes)
{
    server.writeLog(name, bytes);
    ui.Button93->click();
    const QList<QListWidgetItem *> found = ui.FileListBox1->findItems(name, Qt::MatchExactly);
    // The refresh from Button93 must list the served file exactly once; selecting it lets
    // runChart's Button3 click replay it.
    ASSERT_EQ(found.size(), 1);
    ui.FileListBox1->setCurrentItem(found.front());
}

void WindowRunFixture::runChart()
{
    // Two thirds of the test's timeout: the run's own message comes before CTest's.
    const RunDeadline deadline(std::chrono::seconds(VELMORANT_TEST_TIMEOUT_SECONDS * 2 / 3),
                               "the chart run");
    // A deadline at two thirds of the test timeout fails with its own message before CTest's
    // timeout ends the test.
    ui.Button3->click();
    // A click queued while a stopped run finished starts once that run has left.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    // Runs the event loop until no handler is active, so the run and every queued clock action
    // have finished.
    while (activeHandlers().isActive())
        QApplication::processEvents();
}

// A zero-interval timer checks the chart on every event-loop turn. A drop in the Series13 count is
// taken as the next stock starting, since the chart is cleared between stocks: 8 then 0 moves the
// index from 0 to 1. The index and last count live in shared_ptrs because the lambda is not
// mutable.
void WindowRunFixture::atStep(int stock, int candles, std::function<void()> action)
{
    // Parented to the form, so a timer whose step is never reached goes away with the form.
    auto *timer = new QTimer(form);
    timer->setInterval(0);
    auto stockIndex = std::make_shared<int>(0);
    auto lastCount = std::make_shared<qsizetype>(0);
    QObject::connect(
        timer, &QTimer::timeout, timer,
        [this, timer, stock, candles, stockIndex, lastCount, action = std::move(action)] {
            const qsizetype count = chart().pointCount(Series::Series13);
            if (count < *lastCount)
                ++*stockIndex;
            *lastCount = count;
            if (*stockIndex == stock && count >= candles) {
                // The timer is stopped before the action runs, so the action fires only once, even
                // if it runs the event loop itself.
                timer->stop();
                timer->deleteLater();
                action();
            }
        });
    timer->start();
}

} // namespace velmorant::testing
