// Pieces of the chart-run tests: a day log of chosen stocks served by the real FTP server,
// the chart button wired to it, a keyboard that records the chord, and a recorder of the
// notices.
#pragma once

#include "ServerButtonSupport.h"
#include "StderrCapture.h"
#include "app/ViewerServices.h"
#include "platform/Clock.h"
#include "platform/SyntheticKeys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

namespace velmorant {
class ChartView;
}

namespace velmorant::testing {

// A keyboard that keeps what it was asked to send.
class RecordingKeyboard final : public SyntheticKeyboard
{
public:
    quint32 scanCode(quint8 virtualKey) override;
    void send(std::span<const SyntheticKey> keys) override;

    std::vector<SyntheticKey> sent;
    int chords = 0;               // send() calls
    quint32 scanCodeOffset = 0;   // added to every mapped scan code
    std::function<void()> onSend; // runs as each chord is sent
};

// Every text the notice panel showed (but a connection's or transfer's progress), with the virtual
// times it appeared and went.
class NoticeRecorder : public QObject
{
public:
    struct Shown
    {
        QString text;
        qint64 fromMs = 0;
        qint64 toMs = -1;
    };

    explicit NoticeRecorder(QWidget &panel);
    QStringList texts() const;
    std::vector<Shown> shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &m_panel;
};

// One stock of a generated day log: its code and how many plotted lines it has.
struct StockSpec
{
    QString code;
    int lines;
};

// A day log whose stocks interleave line by line in the order given; every line carries a
// time, a current price and a candle.
QByteArray dayLogOf(const std::vector<StockSpec> &stocks);

class WindowRunFixture : public ServerButtonFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts the log on the server, lists the folder and selects it.
    void serveAndList(const QString &name, const QByteArray &bytes);
    // Clicks Button3 and returns once the run (and any run it queued) has ended; a run that
    // has not ended within two thirds of the test's timeout ends the test program, naming
    // the test.
    void runChart();
    // Runs action once, at a pump where the chart holds `candles` candles of the
    // `stock`-th stock (0-based, counted by the chart's clearings).
    void atStep(int stock, int candles, std::function<void()> action);

    ViewerServices viewerServices() override;
    // The window's own chart, the one a user sees.
    ChartView &chart();

    VirtualClock clock{1'000'000};
    std::unique_ptr<ScopedDelayClock> useClock;
    RecordingKeyboard keyboard;
    QTemporaryDir pictures;
    QString picturesFolder;
    std::unique_ptr<NoticeRecorder> notices;
};

} // namespace velmorant::testing
