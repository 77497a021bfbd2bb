#include "app/MainForm.h"

#include "app/ChartMenu.h"
#include "app/DataBoxPanel.h"
#include "app/FileListBox.h"
#include "app/HandlerActivity.h"
#include "app/HeldReplaySteps.h"
#include "app/KeyRouting.h"
#include "app/LegendSwitch.h"
#include "app/MessageBox.h"
#include "app/NoticePanel.h"
#include "app/OpenStock.h"
#include "app/ProgramState.h"
#include "app/ReplayPace.h"
#include "app/ReviewControls.h"
#include "app/ReviewDay.h"
#include "app/RunControls.h"
#include "app/SpinEdit.h"
#include "app/StepKeys.h"
#include "app/StepTexts.h"
#include "app/StockListPanel.h"
#include "app/StockListPlace.h"
#include "app/ViewerState.h"
#include "app/WindowKeys.h"
#include "chart/ChartView.h"
#include "replay/Chart.h"
#include "replay/ReplayError.h"
#include "server/ServerError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <cstdio>
#include <exception>
#include <new>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

constexpr int kPaceNoticeMs = 2000;

} // namespace

Tmain_Form::Tmain_Form(QWidget *parent)
    : QWidget(parent), MainFormControls(buildMainFormLayout(*this)),
      m_runControls(std::make_unique<RunControls>(*Button2, *Button3, activeHandlers())),
      m_viewerState(std::make_unique<ViewerState>()),
      m_pace(new ReplayPace(m_viewerState.get(), this)), m_windowKeys(new WindowKeys(*this)),
      m_chartMenu(new ChartMenu(*Chart8)),
      m_dataBox(new DataBoxPanel(*this, *Chart8, *m_viewerState, *m_windowKeys, *m_chartMenu)),
      m_legendSwitch(new LegendSwitch(*Chart8, *m_viewerState, *m_chartMenu)),
      m_stepKeys(std::make_unique<StepKeys>(*m_windowKeys)),
      m_heldReplay(std::make_unique<HeldReplaySteps>(
          [this] { return m_runControls->pauseHolds(); },
          [this](const ReplayError &error) { Panel47->showText(steptexts::lineFailed(error)); }))
{
    setObjectName(u"main_Form"_s);
    setWindowTitle(u"Velmorant Viewer"_s);
    connectHandlers();
    bindWindowKeys();
    m_review = std::make_unique<ReviewControls>(ReviewControls::Pieces{
        *Splitter1, *Chart8, *Panel47, *m_windowKeys, *m_chartMenu, *m_viewerState, *m_stepKeys});
    connectStepSources();
    FormCreate();
}

Tmain_Form::~Tmain_Form()
{
    // The children outlive this part of the window; nothing may call back into it.
    delete m_escapeWatcher;
    Chart8->removeEventFilter(this);
    // It writes the box's last place to the state file, which goes with this part.
    delete m_dataBox;
}

void Tmain_Form::connectHandlers()
{
    connect(Button1, &QPushButton::clicked, this, &Tmain_Form::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmain_Form::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &Tmain_Form::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &Tmain_Form::Button4Click);
    connect(Button93, &QPushButton::clicked, this, &Tmain_Form::Button93Click);
    connect(Splitter1, &QSplitter::splitterMoved, this, &Tmain_Form::onSplitterDragged);

    // The four controls whose key presses reach FormKeyPress; the containers keep other
    // controls' keys from bubbling up to the window.
    m_escapeWatcher =
        new KeyPressWatcher([this](const QKeyEvent &event) { FormKeyPress(event); }, this);
    const std::initializer_list<QObject *> escapeTargets{this, Chart8, FileListBox1, Button2};
    for (QObject *target : escapeTargets)
        m_escapeWatcher->watch(target);
    auto *stop = new KeyPropagationStop(this);
    stop->stopAt(Panel82);
    stop->stopAt(Panel85);

    Chart8->installEventFilter(this); // its resizes move the pause button

    Panel47->setChartAreaSource([this] {
        return QRect(Chart8->mapTo(Panel47->parentWidget(), QPoint(0, 0)), Chart8->size());
    });
    connect(m_pace, &ReplayPace::changed, this,
            [this] { Panel47->showBriefly(m_pace->noticeText(), kPaceNoticeMs); });
}

void Tmain_Form::bindWindowKeys()
{
    WindowKeys &keys = *m_windowKeys;
    keys.bind(QKeySequence(Qt::Key_Home), [this] { Chart8->resetView(); });
    // The main keyboard's keys and the keypad's; "+" is typed with Shift on most layouts.
    for (const QKeyCombination slower :
         {QKeyCombination(Qt::Key_Minus), QKeyCombination(Qt::KeypadModifier, Qt::Key_Minus)})
        keys.bind(QKeySequence(slower), [this] { m_pace->slower(); });
    for (const QKeyCombination faster :
         {QKeyCombination(Qt::Key_Plus), QKeyCombination(Qt::ShiftModifier, Qt::Key_Plus),
          QKeyCombination(Qt::KeypadModifier, Qt::Key_Plus)})
        keys.bind(QKeySequence(faster), [this] { m_pace->faster(); });
}

ReviewDay &Tmain_Form::reviewDay()
{
    return m_review->day();
}

StockListPanel &Tmain_Form::stockList()
{
    return m_review->list();
}

StockListPlace &Tmain_Form::stockListPlace()
{
    return m_review->listPlace();
}

void Tmain_Form::connectStepSources()
{
    // A step's line comes from the stock on the chart: the one being replayed during a run,
    // otherwise the one opened at leisure.
    setStepSourceLookup([this](qsizetype step) -> std::optional<StepSource> {
        if (std::optional<StepSource> replayed = m_heldReplay->stepSource(step))
            return replayed;
        return m_review->openStock().stepSource(step);
    });
    const auto shownStepsChanged = [this](qsizetype shownSteps) {
        setShownStep(shownSteps > 0 ? std::optional<qsizetype>(shownSteps - 1) : std::nullopt);
    };
    m_heldReplay->setShownStepChanged(shownStepsChanged);
    connect(&m_review->openStock(), &OpenStock::shownStepChanged, this, shownStepsChanged);
}

void Tmain_Form::setStepSourceLookup(StepSourceLookup lookup)
{
    m_dataBox->box().setStepSourceLookup(std::move(lookup));
}

void Tmain_Form::setShownStep(std::optional<qsizetype> step)
{
    m_dataBox->box().setShownStep(step);
}

void Tmain_Form::FormCreate()
{
    // The chart fills what the file pane and the splitter leave; there is no grid widget,
    // the grouping store is plain data.
    setFilePanelWidth(layout::kFilePanelWidth);
    FormResize();
    // The chart has the keyboard from the start: Esc and the window's keys need no click.
    Chart8->setFocus(Qt::OtherFocusReason);
}

void Tmain_Form::FormResize()
{
    const QPoint chartTopLeft = Chart8->mapTo(Panel82, QPoint(0, 0));
    Button2->move(chartTopLeft + layout::kPauseButtonOffset);
    if (Panel47->isVisible())
        Panel47->place();
}

void Tmain_Form::FormKeyPress(const QKeyEvent &event)
{
    m_runControls->FormKeyPress(event);
}

int Tmain_Form::filePanelWidth() const
{
    return Splitter1->sizes().value(0);
}

void Tmain_Form::setFilePanelWidth(int width)
{
    // A pane beside the chart (the stock list), when open, keeps its width.
    QList<int> sizes = Splitter1->sizes();
    int total = Splitter1->width() - Splitter1->handleWidth();
    int beside = 0;
    for (qsizetype pane = 2; pane < sizes.size(); ++pane) {
        if (sizes[pane] > 0) {
            beside += sizes[pane];
            total -= Splitter1->handleWidth();
        }
    }
    sizes[0] = width;
    sizes[1] = std::max(total - width - beside, 1);
    Splitter1->setSizes(sizes);
}

void Tmain_Form::onSplitterDragged()
{
    // A pane dragged below the minimum snaps shut; the window then keeps one pixel of it.
    if (filePanelWidth() < layout::kSplitterMinPane)
        setFilePanelWidth(0);
    Splitter1Moved();
}

void Tmain_Form::Splitter1Moved()
{
    if (filePanelWidth() < 2)
        setFilePanelWidth(1);
}

ReplayWindow Tmain_Form::replayWindow(Chart &chart)
{
    return ReplayWindow{*this,
                        *Button3,
                        *Panel47,
                        *m_runControls,
                        chart,
                        [this](int width) { setFilePanelWidth(width); },
                        [this] { return runSettings(); },
                        [this] {
                            // The chart draws on its own pace: bring it up to the last
                            // step before the picture is taken.
                            Chart8->replotNow();
                            return grab().toImage();
                        },
                        [this] { Chart8->replotNow(); },
                        m_pace,
                        m_heldReplay.get(),
                        m_stepKeys.get(),
                        &m_review->day()};
}

RunSettings Tmain_Form::runSettings() const
{
    RunSettings settings;
    settings.window = {UTime1->time(), UTime2->time()};
    settings.codes = Edit45->text();
    settings.stockLimit = SpinEdit1->value();
    settings.captureAfterStock = CheckBox98->isChecked();
    settings.pauseBetweenStocks = CheckBox1->isChecked();
    settings.selectedName = FileListBox1->selectedName();
    return settings;
}

void Tmain_Form::ShowNotice(const QString &text, int ms)
{
    Panel47->ShowNotice(text, ms);
}

void Tmain_Form::ShowMessage(const QString &text)
{
    velmorant::ShowMessage(this, text);
}

void Tmain_Form::setButton3ClickHandler(ClickHandler handler)
{
    m_button3Handler = std::move(handler);
}

void Tmain_Form::setButton93ClickHandler(ClickHandler handler)
{
    m_button93Handler = std::move(handler);
}

void Tmain_Form::runClickHandler(const ClickHandler &handler)
{
    if (!handler)
        return;
    ActiveHandlerGuard running;
    try {
        handler();
    } catch (const std::bad_alloc &) {
        // Its own text ("std::bad_alloc") would tell the user nothing.
        velmorant::ShowErrorMessage(this, runtexts::NoMemory);
    } catch (const ServerError &error) {
        // The server's own account (libcurl's, in English) is for whoever reads the log.
        if (!error.detail().isEmpty())
            std::fputs((u"velmorant-viewer: "_s + error.detail() + u'\n').toLocal8Bit().constData(),
                       stderr);
        velmorant::ShowErrorMessage(this, error.message());
    } catch (const std::exception &error) {
        // Errors nobody caught are shown with their own text, and the window goes on.
        velmorant::ShowErrorMessage(this, QString::fromUtf8(error.what()));
    }
}

void Tmain_Form::Button1Click()
{
    m_runControls->Button1Click();
}

void Tmain_Form::Button2Click()
{
    m_runControls->Button2Click();
}

void Tmain_Form::Button3Click()
{
    if (FTP_Tag() == 0) {
        ShowMessage(runtexts::Refused);
        return;
    }
    if (m_chartRuns > 0) {
        // Stop and exit enable the button while the stopped run still finishes: the new run
        // starts once that one has left, never inside it.
        m_chartRunQueued = true;
        return;
    }
    ++m_chartRuns;
    runClickHandler(m_button3Handler);
    --m_chartRuns;
    if (std::exchange(m_chartRunQueued, false)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!activeHandlers().endPending())
                    Button3Click();
            },
            Qt::QueuedConnection);
    }
}

void Tmain_Form::Button4Click()
{
    m_runControls->Button4Click();
}

void Tmain_Form::Button93Click()
{
    runClickHandler(m_button93Handler);
}

void Tmain_Form::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void Tmain_Form::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormResize();
}

void Tmain_Form::closeEvent(QCloseEvent *event)
{
    if (m_runControls->refuseCloseWhileRunning()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

bool Tmain_Form::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Chart8 && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FormResize();
    return QWidget::eventFilter(watched, event);
}

} // namespace velmorant
