#include "app/window/MainForm.h"

#include "app/shell/FailureTexts.h"
#include "app/shell/HandlerActivity.h"
#include "app/shell/ProgramState.h"
#include "app/shell/StandardError.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/KeyRouting.h"
#include "app/widgets/MessageBox.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/RunControls.h"
#include "chart/ChartView.h"
#include "server/ServerError.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimeEdit>
#include <exception>
#include <new>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The chart button before any server listing.
const QString Refused = u"서버 접속후 챠트실행을 해주세요."_s;

} // namespace

Tmain_Form::Tmain_Form(QWidget *parent)
    : QWidget(parent), MainFormControls(buildMainFormLayout(*this)),
      m_runControls(std::make_unique<RunControls>(*Button2, *Button3, activeHandlers()))
{
    setObjectName(u"main_Form"_s);
    setWindowTitle(u"Velmorant Viewer"_s);
    connectHandlers();
    FormCreate();
}

Tmain_Form::~Tmain_Form()
{
    // The children outlive this part of the window; nothing may call back into it.
    delete m_escapeWatcher;
    Chart8->removeEventFilter(this);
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
        velmorant::ShowErrorMessage(this, NoMemoryText());
    } catch (const ServerError &error) {
        // The server's own account (libcurl's, in English) is for whoever reads the log.
        if (!error.detail().isEmpty())
            NoteOnStandardError(error.detail());
        velmorant::ShowErrorMessage(this, ServerFailureText(error));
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
        ShowMessage(Refused);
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
