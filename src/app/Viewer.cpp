/*
 * Builds the state file, the main window and every feature, and joins them through the window's
 * actions, the chart menu, the notice panel and the kept day. Construction order matters. The
 * pace, the step keys and the held replay exist before the review, and connectStepSources then
 * links the review's open stock and navigator to the held replay and the data box. Following, day
 * lines and marks use the review's pieces, so they come after it. The step keys move the held
 * replay while the kept day reports a replayed stock, and the opened stock otherwise. Features
 * parented to the window or chart are held by raw pointer; the rest are held by unique pointer.
 */
#include "app/Viewer.h"

#include "app/databox/DataBoxController.h"
#include "app/databox/LegendController.h"
#include "app/daylines/DayLinesController.h"
#include "app/following/FollowingController.h"
#include "app/marks/MarksController.h"
#include "app/review/LineNavigator.h"
#include "app/review/OpenStockController.h"
#include "app/review/ReviewController.h"
#include "app/review/StepKeys.h"
#include "app/run/HeldReplaySteps.h"
#include "app/run/ReplayPace.h"
#include "app/run/WindowRun.h"
#include "app/serveraccess/ServerListing.h"
#include "app/shell/FailureTexts.h"
#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/KeysHelp.h"
#include "app/widgets/NoticePanel.h"
#include "app/window/MainForm.h"
#include "app/window/RunControls.h"
#include "chart/ChartView.h"
#include "platform/UserFolders.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace velmorant {

Viewer::Viewer(ViewerServices services)
    : m_services(std::move(services)),
      m_state(std::make_unique<StateFile>(m_services.statePath.isEmpty() ? statePath()
                                                                         : m_services.statePath)),
      m_window(std::make_unique<Tmain_Form>())
{
    Tmain_Form &window = *m_window;
    ChartView &chart = window.chart();
    NoticePanel &notice = window.notice();
    m_actions = new WindowActions(window);
    m_chartMenu = new ChartMenu(chart);

    m_dataBox = new DataBoxController(window, chart, *m_state, *m_actions, *m_chartMenu);
    m_legend = new LegendController(chart, *m_state, *m_actions, *m_chartMenu);
    m_stepKeys = std::make_unique<StepKeys>(*m_actions);
    // The held replay asks the run controls whether a pause holds, and reports a step it could not
    // take as a warning notice.
    m_heldReplay = std::make_unique<HeldReplaySteps>(
        [&window] { return window.runControls().pauseHolds(); },
        [&notice](const ReplayError &error) {
            notice.tell(StepFailureText(error), noticetimes::Warning);
        });
    m_pace = std::make_unique<ReplayPace>(m_state.get());
    // Each change of pace shows the new pace briefly.
    QObject::connect(m_pace.get(), &ReplayPace::changed, &notice,
                     [this, &notice] { notice.tell(m_pace->noticeText(), noticetimes::Brief); });
    buildViewKeys();

    m_review = std::make_unique<ReviewController>(ReviewController::Pieces{
        m_keptDay, window.chartSplitter(), chart, notice, *m_actions, *m_chartMenu, *m_state,
        *m_stepKeys, m_services.replay.picturesFolder});
    connectStepSources();
    buildRun();
    buildFollowing();
    buildDayLines();
    buildMarks();
    buildKeysHelp();
}

Viewer::~Viewer() = default;

void Viewer::buildViewKeys()
{
    ChartView &chart = m_window->chart();
    // Home returns the chart to its first view.
    m_actions->add(u"챠트 처음 보기로"_s, QKeySequence(Qt::Key_Home),
                   [&chart] { chart.resetView(); });
    // The main keyboard's keys and the keypad's; "+" is typed with Shift on most layouts.
    m_actions->add(u"재생 속도 느리게"_s,
                   {QKeySequence(Qt::Key_Minus), QKeySequence(Qt::KeypadModifier | Qt::Key_Minus)},
                   [this] { m_pace->slower(); });
    // Plus is bound both with and without Shift, and on the keypad, because the layouts that need
    // Shift send it along with the key.
    m_actions->add(u"재생 속도 빠르게"_s,
                   {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::ShiftModifier | Qt::Key_Plus),
                    QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)},
                   [this] { m_pace->faster(); });
}

void Viewer::connectStepSources()
{
    OpenStockController &openStock = m_review->openStock();
    DataBoxWidget &box = m_dataBox->box();
    // The data box asks the step source through stepSourceOnChart, so it covers both a replayed
    // stock and an opened one.
    box.setStepSourceLookup([this](qsizetype step) { return stepSourceOnChart(step); });
    const auto shownStepsChanged = [&box](qsizetype shownSteps) {
        // Converts a count of shown steps to the 0-based index of the last one. Example: 3 shown
        // gives step 2, and 0 shown gives none.
        box.setShownStep(shownSteps > 0 ? std::optional<qsizetype>(shownSteps - 1) : std::nullopt);
    };
    // A held replay stepped, or a run slow enough to follow: the chart stands on another line.
    m_heldReplay->setShownStepChanged(
        [shownStepsChanged, &navigator = m_review->navigator()](qsizetype shownSteps) {
            shownStepsChanged(shownSteps);
            // The navigator learns that the chart now stands on another line.
            navigator.chartMoved();
        });
    QObject::connect(&openStock, &OpenStockController::shownStepChanged, &box, shownStepsChanged);
    // While a run replays a stock, the step keys move it (when it holds); otherwise the stock
    // opened at leisure.
    QObject::connect(
        &m_keptDay, &KeptDay::replayingChanged, &box, [this, &openStock](qsizetype position) {
            // A position of 0 or more means a stock is being replayed, so the keys go to the held
            // replay. A negative position sends them back to the opened stock.
            m_stepKeys->setTarget(position >= 0 ? static_cast<SteppingTarget *>(m_heldReplay.get())
                                                : &openStock);
        });
}

std::optional<StepSource> Viewer::stepSourceOnChart(qsizetype step) const
{
    // A replayed stock's step is looked up first, and the opened stock is used only when the
    // replay has none.
    if (std::optional<StepSource> replayed = m_heldReplay->stepSource(step))
        return replayed;
    return m_review->openStock().stepSource(step);
}

void Viewer::buildRun()
{
    Tmain_Form &window = *m_window;
    // The server button lists the log folder with the same server access the run uses.
    window.setButton93ClickHandler([&window, access = m_services.replay.access] {
        listLogFolder(window.fileList(), window.notice(), access);
    });
    // The run button runs the whole replay inside this handler, and the replay pumps the window by
    // itself while it runs.
    window.setButton3ClickHandler([this, &window] {
        ChartView &chart = window.chart();
        const ReplayWindow pieces{window,
                                  window.chartButton(),
                                  window.notice(),
                                  [&window] { return window.runControls().pauseHolds(); },
                                  chart,
                                  [&window](int width) { window.setFilePanelWidth(width); },
                                  [&window] { return window.runSettings(); },
                                  [&window, &chart] {
                                      // The chart draws on its own pace: bring it up to the last
                                      // step before the picture is taken.
                                      chart.replotNow();
                                      // The chart is redrawn first, so the grabbed picture shows
                                      // the last step.
                                      return window.grab().toImage();
                                  },
                                  [&chart] { chart.replotNow(); },
                                  m_pace.get(),
                                  m_heldReplay.get(),
                                  &m_keptDay};
        RunWindowReplay(pieces, m_services.replay);
    });
}

void Viewer::buildFollowing()
{
    OpenStockController &openStock = m_review->openStock();
    // Following asks whether a stock is open for review before it acts.
    m_following = std::make_unique<FollowingController>(
        m_keptDay, [&openStock] { return openStock.isOpen(); }, m_window->notice(),
        m_services.replay.access);
    // F5 looks for new lines once, and Shift+F5 turns following on or off.
    m_actions->add(u"새 줄 받기"_s, QKeySequence(Qt::Key_F5), [this] { m_following->lookOnce(); });
    m_actions->add(u"따라가기 켜기/끄기"_s, QKeySequence(Qt::SHIFT | Qt::Key_F5),
                   [this] { m_following->toggle(); });
}

void Viewer::buildDayLines()
{
    Tmain_Form &window = *m_window;
    m_dayLines = new DayLinesController(DayLinesController::Pieces{
        m_keptDay, m_review->navigator(), window.chartSplitter(), window.chart(), window.notice(),
        *m_actions, *m_chartMenu, *m_state});
}

void Viewer::buildMarks()
{
    Tmain_Form &window = *m_window;
    // The marks folder is derived from the state file's path, so a state file given by tests keeps
    // its marks beside it.
    m_marks = std::make_unique<MarksController>(MarksController::Pieces{
        m_keptDay, window.chartSplitter(), window.chart(), window.notice(), *m_actions,
        *m_chartMenu, *m_state, m_review->navigator(), m_review->openStock(),
        [this](qsizetype step) { return stepSourceOnChart(step); }, marksFolder(m_state->path())});
}

void Viewer::buildKeysHelp()
{
    m_keysHelp = new KeysHelp(*m_actions, *m_window);
    // F1 toggles the keys help.
    m_actions->add(KeysHelp::Title, QKeySequence(Qt::Key_F1), [this] { m_keysHelp->toggle(); });
    // Esc is added through note rather than add, so no action is bound to it here.
    m_actions->note({u"Esc"_s, u"챠트중단"_s});
}

} // namespace velmorant
