// The viewer's composition root: it builds the main window and, beside it, every feature of
// the window (the run, the review, the pace, the data box, the legend, following, the server
// access and the keys help), handing each only the pieces it uses. Nothing else puts them
// together, and no feature looks another one up.
#pragma once

#include "app/ViewerServices.h"
#include "replay/KeptDay.h"
#include "replay/StepSource.h"

#include <memory>
#include <optional>

namespace velmorant {

class ChartMenu;
class DataBoxController;
class DayLinesController;
class FollowingController;
class HeldReplaySteps;
class KeysHelp;
class LegendController;
class MarksController;
class ReplayPace;
class ReviewController;
class StateFile;
class StepKeys;
class Tmain_Form;
class WindowActions;

class Viewer
{
public:
    explicit Viewer(ViewerServices services);
    ~Viewer();
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;

    Tmain_Form &window() { return *m_window; }

    // The features as built, for the window's tests.
    StateFile &state() { return *m_state; }
    KeptDay &keptDay() { return m_keptDay; }
    WindowActions &actions() { return *m_actions; }
    ChartMenu &chartMenu() { return *m_chartMenu; }
    ReplayPace &pace() { return *m_pace; }
    StepKeys &stepKeys() { return *m_stepKeys; }
    HeldReplaySteps &heldReplay() { return *m_heldReplay; }
    ReviewController &review() { return *m_review; }
    DataBoxController &dataBox() { return *m_dataBox; }
    LegendController &legend() { return *m_legend; }
    FollowingController &following() { return *m_following; }
    KeysHelp &keysHelp() { return *m_keysHelp; }
    DayLinesController &dayLines() { return *m_dayLines; }
    MarksController &marks() { return *m_marks; }

private:
    void buildRun();
    void buildViewKeys();
    void connectStepSources();
    void buildFollowing();
    void buildKeysHelp();
    void buildDayLines();
    void buildMarks();
    // Where a step of the stock on the chart came from: the one a run replays, else the one
    // opened at leisure.
    std::optional<StepSource> stepSourceOnChart(qsizetype step) const;

    ViewerServices m_services;
    // Outlives the window: panels write their last place to it as the window goes.
    std::unique_ptr<StateFile> m_state;
    // Outlives the window: what shows its lines lets go of them first.
    KeptDay m_keptDay;
    std::unique_ptr<Tmain_Form> m_window;
    WindowActions *m_actions = nullptr; // owned by the window
    ChartMenu *m_chartMenu = nullptr;   // owned by the chart
    std::unique_ptr<ReplayPace> m_pace;
    std::unique_ptr<StepKeys> m_stepKeys;
    std::unique_ptr<HeldReplaySteps> m_heldReplay;
    DataBoxController *m_dataBox = nullptr; // owned by the window
    LegendController *m_legend = nullptr;   // owned by the chart
    std::unique_ptr<ReviewController> m_review;
    std::unique_ptr<FollowingController> m_following;
    KeysHelp *m_keysHelp = nullptr;           // owned by the window
    DayLinesController *m_dayLines = nullptr; // owned by the chart
    std::unique_ptr<MarksController> m_marks;
};

} // namespace velmorant
