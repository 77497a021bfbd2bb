#include "app/WindowRun.h"

#include "app/DayLogDownload.h"
#include "app/DelayMS.h"
#include "app/HeldReplaySteps.h"
#include "app/MainFormControls.h"
#include "app/MessageBox.h"
#include "app/NoticePanel.h"
#include "app/PacedWait.h"
#include "app/PauseHold.h"
#include "app/ProgramState.h"
#include "app/ReplayPace.h"
#include "app/ReviewDay.h"
#include "app/RunControls.h"
#include "app/StepKeys.h"
#include "app/StockPictures.h"
#include "app/WindowPump.h"
#include "daylog/DayLogText.h"
#include "logrecords/RecordErrorText.h"
#include "platform/Clock.h"
#include "platform/SyntheticKeys.h"
#include "replay/Chart.h"
#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"
#include "replay/StockGrouping.h"
#include "server/ServerError.h"

#include <QDateTime>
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
// Long enough to read a sentence that names a server or a line.
constexpr int kReasonNoticeMs = 5000;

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
                  LiveSettings &settings, const QString &dayLogName, const QDateTime &runStart)
        : m_window(window), m_services(services), m_pump(pump), m_settings(settings),
          m_pictures(services.picturesFolder, dayLogName, runStart),
          m_pacedWait(
              window.pace ? *window.pace : m_fastest, services.format.timeSeparator,
              [&window] { return window.runControls.pauseHolds() || velmorant::stopRequested(); },
              window.drawChart)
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

    void stepPlotted(const LineValues &values) override { m_pacedWait.stepPlotted(values); }

    void afterLine() override
    {
        m_pump.pumpIfDue();
        m_pacedWait.waitAfterStep();
        HoldWhilePaused(m_window.runControls, m_pump);
    }

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_position = order;
        m_stockCode = stock.title;
        if (m_window.reviewDay)
            m_window.reviewDay->setReplaying(order);
        m_stockHasLines = !stock.lines.empty();
        m_pacedWait.stockStarting();
    }

    void steppingStock(StockStepper *stepper) override
    {
        if (m_window.heldReplay)
            m_window.heldReplay->setStepper(stepper);
    }

    void betweenStocks() override
    {
        if (m_settings.current().captureAfterStock) {
            // The system's screenshot shows the window as drawn: the last step must be on it.
            if (m_window.drawChart)
                m_window.drawChart();
            if (m_services.keyboard)
                SendScreenshotChord(*m_services.keyboard);
            // The empty stock of a day with no kept line has nothing worth a picture.
            if (m_stockHasLines)
                savePicture();
            DelayMS(kPictureWaitMs);
            m_window.notice.hideNotice(); // a picture failure shown meanwhile
            m_settings.invalidate();
        }
        if (m_settings.current().pauseBetweenStocks) {
            m_window.notice.ShowNotice(runtexts::BetweenStocks, kNoticeMs);
            m_settings.invalidate();
        }
        // A pause clicked during those waits holds the finished chart before it is cleared.
        HoldWhilePaused(m_window.runControls, m_pump);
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
    ReplayPace m_fastest; // the pace of a window that offers no choice
    PacedWait m_pacedWait;
    qsizetype m_position = 0;
    QString m_stockCode;
    bool m_stockHasLines = false;
    bool m_pictureFailureShown = false;
};

// The kept day's mark of the stock being replayed, taken off however the replay ends.
class ReplayedDay
{
public:
    explicit ReplayedDay(ReviewDay *day) : m_day(day) {}
    ~ReplayedDay()
    {
        if (m_day)
            m_day->setReplaying(-1);
    }
    ReplayedDay(const ReplayedDay &) = delete;
    ReplayedDay &operator=(const ReplayedDay &) = delete;

private:
    ReviewDay *m_day;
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
            errorPath(u"%1번째 줄: %2"_s.arg(error.lineNumber()).arg(KoreanReason(error.cause())));
        } catch (const std::bad_alloc &) {
            reportToStandardError(u"%1: not enough memory"_s.arg(m_dayLogName));
            errorPath(runtexts::NoMemory);
        } catch (const ServerError &error) {
            reportToStandardError(error.message());
            if (!error.detail().isEmpty())
                reportToStandardError(error.detail());
            errorPath(error.message());
        } catch (const ScanCodeError &error) {
            reportToStandardError(QString::fromUtf8(error.what()));
            errorPath(runtexts::NoScreenshotChord);
        } catch (const std::exception &error) {
            reportToStandardError(QString::fromUtf8(error.what()));
            errorPath(QString());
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
        // The day kept from the last run goes before the next one comes in.
        if (m_window.reviewDay)
            m_window.reviewDay->drop();
        m_resources.lines = m_resources.client->fetchSelected(selected);
        clearStopRequest();

        GroupingInputs inputs;
        inputs.timeWindow = [this] { return m_settings.current().window; };
        inputs.filterText = [this] { return m_settings.current().codes; };
        inputs.pump = [this] { m_pump.pumpIfDue(); };
        inputs.timeSeparator = m_services.format.timeSeparator;
        StockGrouping grouping = GroupStocks(LogLinesView(m_resources.lines), inputs);

        // From here the lines belong to the kept day, which outlives the run.
        const DayLogText *dayLines = &m_resources.lines;
        const StockGrouping *dayGrouping = &grouping;
        if (m_window.reviewDay) {
            m_window.reviewDay->keep(m_dayLogName, std::move(m_resources.lines),
                                     std::move(grouping), m_services.format,
                                     m_services.picturesFolder);
            dayLines = &m_window.reviewDay->lines();
            dayGrouping = &m_window.reviewDay->grouping();
            const RunSettings &now = m_settings.current();
            m_window.reviewDay->setSource(ReviewDay::Source{
                *selected, m_resources.client->fetchedBytes(), now.window, now.codes});
        }
        const ReplayedDay replayed(m_window.reviewDay);

        WindowControl control(m_window, m_services, m_pump, m_settings, m_dayLogName, m_runStart);
        const StepKeysDuringRun stepKeys(m_window.stepKeys, m_window.heldReplay);
        const ReplayOutcome outcome = RunReplayLoop(LogLinesView(*dayLines), *dayGrouping,
                                                    m_window.chart, control, m_services.format);
        if (outcome == ReplayOutcome::Stopped) {
            m_window.notice.ShowNotice(runtexts::Stopped, kNoticeMs);
            m_resources.release();
            return;
        }
        m_window.notice.ShowNotice(runtexts::Done, kNoticeMs);
        m_resources.release();
        if (!dayGrouping->keptAnyLine())
            m_window.notice.ShowLongNotice(runtexts::NoLineKept, kReasonNoticeMs);
    }

    // `reason`: why, as the window tells it; empty when there is nothing the user can act on.
    void errorPath(const QString &reason)
    {
        ShowMessage(&m_window.window, runtexts::ErrorBox);
        m_resources.release();
        m_window.notice.ShowNotice(runtexts::ErrorNotice, kNoticeMs);
        if (!reason.isEmpty())
            m_window.notice.ShowLongNotice(reason, kReasonNoticeMs);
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
    QDateTime m_runStart = QDateTime::currentDateTime(); // names the run's picture folder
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
