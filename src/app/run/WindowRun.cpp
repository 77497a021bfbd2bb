#include "app/run/WindowRun.h"

#include "app/run/HeldReplaySteps.h"
#include "app/run/PacedWait.h"
#include "app/run/ReplayPace.h"
#include "app/serveraccess/DayLogDownload.h"
#include "app/shell/FailureTexts.h"
#include "app/shell/ProgramState.h"
#include "app/shell/Pumping.h"
#include "app/shell/StandardError.h"
#include "app/shell/StockPictures.h"
#include "app/widgets/MessageBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/window/MainFormControls.h"
#include "daylog/DayLogText.h"
#include "platform/Clock.h"
#include "platform/SyntheticKeys.h"
#include "replay/Chart.h"
#include "replay/KeptDay.h"
#include "replay/ReplayError.h"
#include "replay/ReplayLoop.h"
#include "replay/StockGrouping.h"
#include "server/DayLogCache.h"
#include "server/ServerError.h"

#include <QDateTime>
#include <QPushButton>
#include <new>
#include <optional>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int kNarrowFilePanel = 1;
constexpr int kPictureWaitMs = 2000;
// How often a hold on the pause button looks at its caption when nothing else wakes it.
constexpr qint64 kHoldPollMs = 100;

// The run settings, read from the window again only once it may have changed them: after
// a pass over the message queue, made by any pump or wait.
class LiveSettings
{
public:
    explicit LiveSettings(std::function<RunSettings()> read) : m_read(std::move(read)) {}

    const RunSettings &current()
    {
        if (!m_value || m_passesSeen != PumpPasses()) {
            m_value = m_read();
            m_passesSeen = PumpPasses();
        }
        return *m_value;
    }

private:
    std::function<RunSettings()> m_read;
    std::optional<RunSettings> m_value;
    quint64 m_passesSeen = 0;
};

// The pause's hold: while the pause button reads "||" the replay does nothing but pump the
// queue, without spinning. Used after a line and, between stocks, on the finished chart.
void HoldWhilePaused(const std::function<bool()> &pauseHolds)
{
    if (pauseHolds())
        PumpingWait(WhileHolds(pauseHolds, kHoldPollMs));
}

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
    WindowControl(const ReplayWindow &window, const ReplayServices &services, ThrottledPump &pump,
                  LiveSettings &settings, const QString &dayLogName, const QDateTime &runStart)
        : m_window(window), m_services(services), m_pump(pump), m_settings(settings),
          m_pictures(services.picturesFolder, dayLogName, runStart),
          m_pacedWait(
              window.pace ? *window.pace : m_fastest, services.format.timeSeparator,
              [&window] { return window.pauseHolds() || velmorant::stopRequested(); },
              window.drawChart,
              [&window] {
                  if (window.heldReplay)
                      window.heldReplay->stepShownByRun();
              })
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
        // Held, the run shows this step for as long as the user likes: however fast it ran,
        // whoever follows the step shown is told where it stands.
        if (m_window.heldReplay && m_window.pauseHolds())
            m_window.heldReplay->stepShownByRun();
        HoldWhilePaused(m_window.pauseHolds);
    }

    void stockStarting(qsizetype order, const StockLines &stock) override
    {
        m_position = order;
        m_stockCode = stock.title;
        if (m_window.keptDay)
            m_window.keptDay->setReplaying(order);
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
        }
        if (m_settings.current().pauseBetweenStocks)
            m_window.notice.ShowNotice(runtexts::BetweenStocks, noticetimes::Run.ms);
        // A pause clicked during those waits holds the finished chart before it is cleared.
        HoldWhilePaused(m_window.pauseHolds);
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
        NoteOnStandardError(*failure);
        // The first failure of a run is shown during the wait that follows; the run goes on.
        if (!m_pictureFailureShown) {
            m_pictureFailureShown = true;
            m_window.notice.showText(*failure);
        }
    }

    const ReplayWindow &m_window;
    const ReplayServices &m_services;
    ThrottledPump &m_pump;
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
    explicit ReplayedDay(KeptDay *day) : m_day(day) {}
    ~ReplayedDay()
    {
        if (m_day)
            m_day->setReplaying(-1);
    }
    ReplayedDay(const ReplayedDay &) = delete;
    ReplayedDay &operator=(const ReplayedDay &) = delete;

private:
    KeptDay *m_day;
};

class WindowRun
{
public:
    WindowRun(const ReplayWindow &window, const ReplayServices &services)
        : m_window(window), m_services(services), m_pump(m_pumpClock, services.pumpIntervalMs),
          m_settings(window.settings), m_resources(window)
    {
    }

    void execute()
    {
        try {
            replay();
        } catch (const ReplayError &error) {
            NoteOnStandardError(u"%1: line %2: %3"_s.arg(
                m_dayLogName, QString::number(error.lineNumber()), error.reason()));
            errorPath(LineFailureText(error));
        } catch (const std::bad_alloc &) {
            NoteOnStandardError(u"%1: not enough memory"_s.arg(m_dayLogName));
            errorPath(NoMemoryText());
        } catch (const ServerError &error) {
            NoteOnStandardError(error.message());
            if (!error.detail().isEmpty())
                NoteOnStandardError(error.detail());
            errorPath(ServerFailureText(error));
        } catch (const ScanCodeError &error) {
            NoteOnStandardError(QString::fromUtf8(error.what()));
            errorPath(runtexts::NoScreenshotChord);
        } catch (const std::exception &error) {
            NoteOnStandardError(QString::fromUtf8(error.what()));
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
        if (m_window.keptDay)
            m_window.keptDay->drop();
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
        if (m_window.keptDay) {
            const RunSettings &now = m_settings.current();
            KeptDay::Source source{*selected, m_resources.client->fetchedBytes(), now.window,
                                   now.codes,
                                   DayLogCacheKey::of(serverSettings, *selected).hashName()};
            m_window.keptDay->keep(m_dayLogName, std::move(m_resources.lines), std::move(grouping),
                                   m_services.format, std::move(source));
            dayLines = &m_window.keptDay->lines();
            dayGrouping = &m_window.keptDay->grouping();
        }
        const ReplayedDay replayed(m_window.keptDay);

        WindowControl control(m_window, m_services, m_pump, m_settings, m_dayLogName, m_runStart);
        const ReplayOutcome outcome = RunReplayLoop(LogLinesView(*dayLines), *dayGrouping,
                                                    m_window.chart, control, m_services.format);
        if (outcome == ReplayOutcome::Stopped) {
            m_window.notice.ShowNotice(runtexts::Stopped, noticetimes::Run.ms);
            m_resources.release();
            return;
        }
        m_window.notice.ShowNotice(runtexts::Done, noticetimes::Run.ms);
        m_resources.release();
        if (!dayGrouping->keptAnyLine())
            m_window.notice.tell(runtexts::NoLineKept, noticetimes::Reason);
    }

    // `reason`: why, as the window tells it; empty when there is nothing the user can act on.
    void errorPath(const QString &reason)
    {
        ShowMessage(&m_window.window, runtexts::ErrorBox);
        m_resources.release();
        m_window.notice.ShowNotice(runtexts::ErrorNotice, noticetimes::Run.ms);
        if (!reason.isEmpty())
            m_window.notice.tell(reason, noticetimes::Reason);
    }

    const ReplayWindow &m_window;
    const ReplayServices &m_services;
    // The pump's interval is about the cost of pumping, so it runs on real time even when
    // the waits run on a virtual clock.
    SteadyClock m_pumpClock;
    ThrottledPump m_pump;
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
    window.notice.ShowNotice(runtexts::Loading, noticetimes::Loading.ms);
    WindowRun run(window, services);
    run.execute();
}

} // namespace velmorant
