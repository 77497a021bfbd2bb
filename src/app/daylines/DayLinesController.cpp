/*
 * Wires the day's lines pane into the window: it builds the lines widget, a splitter pane beside
 * the chart whose state is kept under "logPane", and a find controller whose goTo callback comes
 * back here. Navigator and kept-day signals flow into the lines model (day, stock, shown line) and
 * refresh the caption; clicks and activations in the list flow back out through goTo to the
 * navigator. The scope (this stock or the whole day) is read from and written to the state file.
 * Esc, closing the pane or closing the find box returns the keyboard to the chart.
 */
#include "app/daylines/DayLinesController.h"

#include "app/daylines/DayFindController.h"
#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayFindWidget.h"
#include "app/daylines/DayLinesWidget.h"
#include "app/daylines/LineTableView.h"
#include "app/review/LineNavigator.h"
#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SplitterPane.h"
#include "chart/ChartView.h"
#include "replay/KeptDay.h"

#include <QAction>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The pane's width when it first opens: a line's time, code and first values.
constexpr int DefaultWidth = 640;

QString number(qsizetype value)
{
    // Groups digits for the caption: 1234567 reads "1,234,567".
    return QLocale(QLocale::Korean, QLocale::SouthKorea).toString(static_cast<qlonglong>(value));
}

} // namespace

DayLinesController::DayLinesController(const Pieces &pieces)
    : QObject(&pieces.chart), m_pieces(pieces), m_memory(pieces.state, u"logPane"_s),
      m_widget(new DayLinesWidget(pieces.day)),
      m_pane(
          new SplitterPane(pieces.chartSplitter, pieces.chart, *m_widget, m_memory, DefaultWidth))
{
    // Results are reached through goTo, so going to a result works exactly as a click on its line
    // in the pane does.
    m_find = new DayFindController(DayFindController::Pieces{
        pieces.day, pieces.navigator, m_widget->find(), m_widget->results(), pieces.notice,
        [this](qsizetype line) { goTo(line); }});
    // Parented to this controller, so both go together.
    m_find->setParent(this);

    // With no stored value, the pane starts on the shown stock's lines.
    const bool wholeDay = m_memory.state().boolValue(m_memory.key("wholeDay"), false);
    m_widget->model().setScope(wholeDay ? DayLinesModel::Scope::WholeDay
                                        : DayLinesModel::Scope::ThisStock);
    m_widget->showScope(m_widget->model().scope());

    LineTableView &lines = m_widget->lines();
    // A single click and Enter on a row both go to its line.
    connect(&lines, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { goTo(m_widget->model().lineAt(index.row())); });
    connect(&lines, &LineTableView::rowActivated, this,
            [this](int row) { goTo(m_widget->model().lineAt(row)); });
    connect(&lines, &LineTableView::escapePressed, this, &DayLinesController::chartTakesKeyboard);
    connect(m_widget, &DayLinesWidget::scopeAsked, this, &DayLinesController::setScope);
    // Opening the pane runs lineShownChanged, which picks the shown line that was skipped while
    // the pane was closed.
    connect(m_pane, &SplitterPane::opened, this, &DayLinesController::lineShownChanged);
    connect(m_pane, &SplitterPane::closed, this, &DayLinesController::chartTakesKeyboard);
    connect(m_find, &DayFindController::closed, this, &DayLinesController::chartTakesKeyboard);

    connect(&pieces.navigator, &LineNavigator::stockShownChanged, this,
            &DayLinesController::stockShownChanged);
    connect(&pieces.navigator, &LineNavigator::lineShownChanged, this,
            &DayLinesController::lineShownChanged);
    connect(&pieces.day, &KeptDay::kept, this, &DayLinesController::dayChanged);
    connect(&pieces.day, &KeptDay::dropped, this, &DayLinesController::dayChanged);
    // A growing day extends the rows and refreshes the caption's line count.
    connect(&pieces.day, &KeptDay::grew, this, [this] {
        m_widget->model().dayGrew();
        showCaption();
    });
    addActions();
    // Run once here so the model, caption and picked row start in step with whatever day and line
    // the navigator already shows.
    dayChanged();
}

void DayLinesController::addActions()
{
    WindowActions &actions = m_pieces.actions;
    QAction *pane =
        actions.add(DayLinesWidget::Title, QKeySequence(Qt::Key_F4), [this] { m_pane->toggle(); });
    m_pieces.menu.add(pane, [this] { return m_pane->isOpen(); });
    QAction *find =
        actions.add(u"로그에서 찾기"_s, QKeySequence(Qt::CTRL | Qt::Key_F), [this] { openFind(); });
    m_pieces.menu.add(find);
    // Enter, ↓ and Esc here are caught by the find box's event filter, not bound as window
    // shortcuts.
    actions.note({u"Enter / Shift+Enter"_s, u"찾기 상자에서: 보이는 단계 다음 / 이전 결과로"_s});
    actions.note({u"↓"_s, u"찾기 상자에서: 결과 목록으로"_s});
    actions.note(
        {u"Ctrl+A / Ctrl+C"_s, u"찾기 결과에서: 모두 선택 / 복사 (종목코드, 시각, 줄, 내용)"_s});
    actions.note({u"Esc"_s, u"찾기 상자에서: 찾기를 멈추고 닫기"_s});
}

void DayLinesController::openFind()
{
    // The find box lives inside the pane, so the pane opens first.
    if (!m_pane->isOpen())
        m_pane->open();
    m_find->open();
}

void DayLinesController::setScope(DayLinesModel::Scope scope)
{
    DayLinesModel &model = m_widget->model();
    // The line picked in the rows before stays in view when the other rows list it.
    const QModelIndex current = m_widget->lines().currentIndex();
    // The picked line is read before the scope changes, since the rows shift with it.
    const qsizetype picked = current.isValid() ? model.lineAt(current.row()) : -1;
    model.setScope(scope);
    m_widget->showScope(scope);
    m_memory.state().setValue(m_memory.key("wholeDay"), scope == DayLinesModel::Scope::WholeDay);
    showCaption();
    // The picked line is kept when the new scope lists it; otherwise the view scrolls to the
    // chart's shown line, if there is one.
    const int pickedRow = model.rowOf(picked);
    if (pickedRow >= 0)
        m_widget->lines().pickRow(pickedRow);
    else if (model.shownLine())
        m_widget->lines().showRow(model.rowOf(*model.shownLine()));
}

void DayLinesController::goTo(qsizetype line)
{
    if (line < 0)
        return;
    const KeptDay &day = m_pieces.day;
    // A refused move is explained only when the line has a position in the day and a replay is
    // running; other refusals pass silently.
    if (!m_pieces.navigator.goTo(line) && day.positionOfLine(line) >= 0 && day.replaying() >= 0)
        m_pieces.notice.tell(
            u"재생 중에는 그 종목으로 옮길 수 없습니다. ||로 멈춘 종목의 줄만 갑니다."_s,
            noticetimes::Brief);
    // The line itself in the pane: a line of no stock is listed by the whole day only.
    DayLinesModel &model = m_widget->model();
    // A line the current scope does not list, and that belongs to no stock, makes the pane switch
    // to the whole day.
    if (model.rowOf(line) < 0 && model.ofNoStock(line))
        setScope(DayLinesModel::Scope::WholeDay);
    m_widget->lines().pickRow(model.rowOf(line));
}

void DayLinesController::dayChanged()
{
    DayLinesModel &model = m_widget->model();
    // The model takes the new day first; stockShownChanged then sets the stock, caption and shown
    // line in that order.
    model.dayChanged();
    stockShownChanged();
}

void DayLinesController::stockShownChanged()
{
    // The stock is set before the caption, which reads it from the model.
    m_widget->model().setStock(m_pieces.navigator.stockShown());
    showCaption();
    lineShownChanged();
}

void DayLinesController::lineShownChanged()
{
    DayLinesModel &model = m_widget->model();
    // With no day kept there is no shown line, whatever the navigator reports.
    model.setShownLine(m_pieces.day.isKept() ? m_pieces.navigator.lineShown() : std::nullopt);
    // Kept in view as the chart moves, and picked: a switch of views then keeps the step's line
    // in view, not a line picked before the chart moved. A closed pane is brought up to date as
    // it opens.
    if (model.shownLine() && m_pane->isOpen())
        m_widget->lines().pickRow(model.rowOf(*model.shownLine()));
}

void DayLinesController::showCaption()
{
    const KeptDay &day = m_pieces.day;
    const DayLinesModel &model = m_widget->model();
    QString caption;
    // Four captions: no day; the day log's name with the row count; the stock's title with the row
    // count; or no stock on the chart. Example: whole day, 12345 rows, gives "name · 12,345줄".
    if (!day.isKept()) {
        caption = u"받은 로그 없음"_s;
    } else if (model.scope() == DayLinesModel::Scope::WholeDay) {
        caption = u"%1 · %2줄"_s.arg(day.dayLogName(), number(model.rowCount()));
    } else if (model.stock() >= 0 && model.stock() < day.stockCount()) {
        caption = u"%1 · %2줄"_s.arg(day.stockAt(model.stock()).title, number(model.rowCount()));
    } else {
        caption = u"챠트에 종목 없음"_s;
    }
    m_widget->setCaption(caption);
}

void DayLinesController::chartTakesKeyboard()
{
    // Shortcut focus reason, as for a key that moves focus.
    m_pieces.chart.setFocus(Qt::ShortcutFocusReason);
}

} // namespace velmorant
