#include "app/WindowRun.h"

#include "app/DayLogDownload.h"
#include "app/DelayMS.h"
#include "app/HeldReplaySteps.h"
#include "app/MainFormControls.h"
#include "app/MessageBox.h"
#include "app/NoticePanel.h"
#include "app/ProgramState.h"
#include "app/RunControls.h"
#include "app/StepKeys.h"
#include "app/StockPictures.h"
#include "app/WindowPump.h"
#include "daylog/DayLogText.h"
#include "platform/Clock.h"
#include "platform/SyntheticKeys.h"
#include "replay/Chart.h"
#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"
#include "replay/StockGrouping.h"
#include "server/ServerError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <cstdio>
#include <new>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int kNarrowFilePanel = 1;
constexpr int kLoadingNoticeMs = 1000;
constexpr int kNoticeMs = 2000;
constexpr int kPictureWaitMs = 2000;
constexpr qint64 kHoldWaitMs = 100;

void reportToStandardError(const QString &text)
{
    const QByteArray line = (u"velmorant-viewer: "_s + text + u'\n').toLocal8Bit();
    std::fputs(line.constData(), stderr);
    std::fflush(stderr);
}

// The run settings, read from the window again only once it may have changed them: after
// a pass over the message queue or a wait.
class LiveSettings
{
public:
    LiveSettings(std::function<RunSettings()> read, const WindowPump &pump)
        : m_read(std::move(read)), m_pump(pump)
    {
    }

    const RunSettings &current()
    {
        if (!m_value || m_passesSeen != m_pump.passes()) {
            m_value = m_read();
            m_passesSeen = m_pump.passes();
        }
        return *m_value;
    }

    // The window may have changed in a wait that pumped on its own.
    void invalidate() { m_value.reset(); }

private:
    std::function<RunSettings()> m_read;
    const WindowPump &m_pump;
    std::optional<RunSettings> m_value;
    quint64 m_passesSeen = 0;
};

// What a run holds from its fetch to its release: the FTP client (with the transfer's
// buffer, which decoding has already let go) and the day log's lines. Released once, lines
// first, then the client; then the window is given back.
class RunResources
{
public:
    explicit RunResources(const ReplayWindow &window) : m_window(window) {}
    ~RunResources() { release(); }
    RunResources(const RunResources &) = delete;
    RunResources &operator=(const RunResources &) = delete;

    std::optional<DayLogDownload> client;
    DayLogText lines; // slFile

    void release() noexcept
    {
        if (m_released)
            return;
        m_released = true;
        lines = DayLogText();
        if (client)
            client->disconnect(); // never throws: a failed logout still gives the window back
        client.reset();
        m_window.setFilePanelWidth(layout::kFilePanelWidth);
        m_window.chartButton.setEnabled(true);
    }

private:
    const ReplayWindow &m_window;
    bool m_released = false;
};

// The replay's surroundings in the window: the stop flag, the pumps, the pause hold, the
// stock limit and selected name as the window shows them, and what happens between stocks.
class WindowControl final : public ReplayControl
{
public:
    WindowControl(const ReplayWindow &window, const ReplayServices &services, WindowPump &pump,
                  LiveSettings &settings, const QString &dayLogName)
        : m_window(window), m_services(services), m_pump(pump), m_settings(settings),
          m_pictures(services.picturesFolder, dayLogName)
    {
    }

    bool stopRequested() override { return velmorant::stopRequested(); }
    void setStopRequested(bool stop) override
    {
        if (stop)
            requestStop();
        else
            clearStopRequest();
    }
    qint32 stockLimit() override { return m_settings.current().stockLimit; }
    QString selectedFileName() override
    {
        const std::optional<DayLogName> &selected = m_settings.current().selectedName;
        return selected ? selected->shown : QString();
    }

    void pumpLineHead() override
    {
        m_pump.pumpIfDue();
        m_pump.pumpIfDue();
    }

    void afterLine() override
    {
        m_pump.pumpIfDue();
        if (!m_window.runControls.pauseHolds())
            return;
        // Holding: nothing but pumping until the caption changes, without spinning.
        Clock &clock = delayClock();
        while (m_window.runControls.pauseHolds()) {
            clock.waitForEvents(kHoldWaitMs);
            m_pump.pump();
        }
    }

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_position = order;
        m_stockCode = stock.title;
    }

    void steppingStock(StockStepper *stepper) override
    {
        if (m_window.heldReplay)
            m_window.heldReplay->setStepper(stepper);
    }

    void betweenStocks() override
    {
        if (m_settings.current().captureAfterStock) {
            if (m_services.keyboard)
                SendScreenshotChord(*m_services.keyboard);
            savePicture();
            DelayMS(kPictureWaitMs);
            m_window.notice.hideNotice(); // a picture failure shown meanwhile
            m_settings.invalidate();
        }
        if (m_settings.current().pauseBetweenStocks) {
            m_window.notice.ShowNotice(runtexts::BetweenStocks, kNoticeMs);
            m_settings.invalidate();
        }
    }

private:
    void savePicture()
    {
        if (!m_window.picture)
            return;
        const std::optional<QString> failure =
            m_pictures.save(m_position, m_stockCode, m_window.picture());
        if (!failure)
            return;
        reportToStandardError(*failure);
        // The first failure of a run is shown during the wait that follows; the run goes on.
        if (!m_pictureFailureShown) {
            m_pictureFailureShown = true;
            m_window.notice.showText(*failure);
        }
    }

    const ReplayWindow &m_window;
    const ReplayServices &m_services;
    WindowPump &m_pump;
    LiveSettings &m_settings;
    StockPictures m_pictures;
    qsizetype m_position = 0;
    QString m_stockCode;
    bool m_pictureFailureShown = false;
};

// Points the step keys at the stock being replayed for as long as the run replays, then
// back at what they moved before.
class StepKeysDuringRun
{
public:
    StepKeysDuringRun(StepKeys *keys, SteppingTarget *target)
        : m_keys(target ? keys : nullptr), m_before(m_keys ? m_keys->target() : nullptr)
    {
        if (m_keys)
            m_keys->setTarget(target);
    }
    ~StepKeysDuringRun()
    {
        if (m_keys)
            m_keys->setTarget(m_before);
    }
    StepKeysDuringRun(const StepKeysDuringRun &) = delete;
    StepKeysDuringRun &operator=(const StepKeysDuringRun &) = delete;

private:
    StepKeys *m_keys;
    SteppingTarget *m_before;
};

class WindowRun
{
public:
    WindowRun(const ReplayWindow &window, const ReplayServices &services)
        : m_window(window), m_services(services), m_pump(m_pumpClock, services.pumpIntervalMs),
          m_settings(window.settings, m_pump), m_resources(window)
    {
    }

    void execute()
    {
        try {
            replay();
        } catch (const ReplayError &error) {
            reportToStandardError(
                u"%1: line %2: %3"_s.arg(m_dayLogName).arg(error.lineNumber()).arg(error.reason()));
            errorPath();
        } catch (const std::bad_alloc &) {
            reportToStandardError(u"%1: not enough memory"_s.arg(m_dayLogName));
            errorPath();
        } catch (const ServerError &error) {
            reportToStandardError(error.message());
            if (!error.detail().isEmpty())
                reportToStandardError(error.detail());
            errorPath();
        } catch (const std::exception &error) {
            reportToStandardError(QString::fromUtf8(error.what()));
            errorPath();
        }
    }

private:
    void replay()
    {
        const ServerSettings serverSettings = m_services.access.loadSettings();
        m_resources.client.emplace(m_window.notice, serverSettings, m_services.access.timeouts);
        m_resources.client->connect();
        if (!m_resources.client->isConnected()) {
            m_resources.release();
            return;
        }
        const std::optional<DayLogName> selected = m_settings.current().selectedName;
        m_dayLogName = selected ? selected->shown : QString();
        m_resources.lines = m_resources.client->fetchSelected(selected);
        clearStopRequest();

        const LogLinesView lines(m_resources.lines);
        GroupingInputs inputs;
        inputs.timeWindow = [this] { return m_settings.current().window; };
        inputs.filterText = [this] { return m_settings.current().codes; };
        inputs.pump = [this] { m_pump.pumpIfDue(); };
        inputs.timeSeparator = m_services.format.timeSeparator;
        const StockGrouping grouping = GroupStocks(lines, inputs);

        WindowControl control(m_window, m_services, m_pump, m_settings, m_dayLogName);
        const StepKeysDuringRun stepKeys(m_window.stepKeys, m_window.heldReplay);
        const ReplayOutcome outcome =
            RunReplayLoop(lines, grouping, m_window.chart, control, m_services.format);
        if (outcome == ReplayOutcome::Stopped) {
            m_window.notice.ShowNotice(runtexts::Stopped, kNoticeMs);
            m_resources.release();
            return;
        }
        m_window.notice.ShowNotice(runtexts::Done, kNoticeMs);
        m_resources.release();
    }

    void errorPath()
    {
        ShowMessage(&m_window.window, runtexts::ErrorBox);
        m_resources.release();
        m_window.notice.ShowNotice(runtexts::ErrorNotice, kNoticeMs);
    }

    const ReplayWindow &m_window;
    const ReplayServices &m_services;
    // The pump's interval is about the cost of pumping, so it runs on real time even when
    // the waits run on a virtual clock.
    SteadyClock m_pumpClock;
    WindowPump m_pump;
    LiveSettings m_settings;
    RunResources m_resources;
    QString m_dayLogName;
};

} // namespace

void RunWindowReplay(const ReplayWindow &window, const ReplayServices &services)
{
    window.chartButton.setEnabled(false);
    window.setFilePanelWidth(kNarrowFilePanel);
    window.notice.ShowNotice(runtexts::Loading, kLoadingNoticeMs);
    WindowRun run(window, services);
    run.execute();
}

} // namespace velmorant
