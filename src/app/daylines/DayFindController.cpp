#include "app/daylines/DayFindController.h"

#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayFindWidget.h"
#include "app/daylines/LineTableView.h"
#include "app/review/LineNavigator.h"
#include "app/widgets/NoticePanel.h"
#include "platform/Clock.h"
#include "replay/KeptDay.h"

using namespace Qt::StringLiterals;

namespace velmorant {

DayFindController::DayFindController(const Pieces &pieces) : m_pieces(pieces)
{
    DayFindWidget &widget = m_pieces.widget;
    connect(&widget, &DayFindWidget::queryChanged, this, &DayFindController::queryChanged);
    connect(&widget, &DayFindWidget::nextAsked, this, &DayFindController::next);
    connect(&widget, &DayFindWidget::previousAsked, this, &DayFindController::previous);
    connect(&widget, &DayFindWidget::closeAsked, this, &DayFindController::close);
    connect(&widget, &DayFindWidget::resultActivated, this, &DayFindController::goToResult);
    connect(&m_search, &DaySearch::found, this, &DayFindController::found);
    connect(&m_search, &DaySearch::finished, this, &DayFindController::finished);
    connect(&m_pieces.day, &KeptDay::kept, this, &DayFindController::dayKept);
    connect(&m_pieces.day, &KeptDay::dropped, this, &DayFindController::dayDropped);
    connect(&m_pieces.day, &KeptDay::grew, this, &DayFindController::dayGrew);
    // The chart moved by other means: the next result is found from where it stands now.
    connect(&m_pieces.navigator, &LineNavigator::lineShownChanged, this, [this] {
        if (!m_going)
            m_lastVisited.reset();
    });
}

DayFindController::~DayFindController()
{
    m_search.cancel();
}

bool DayFindController::isOpen() const
{
    return !m_pieces.widget.isHidden();
}

void DayFindController::open()
{
    m_pieces.widget.show();
    m_pieces.widget.focusBox();
    if (m_stale)
        searchNow();
}

void DayFindController::close()
{
    if (m_search.isRunning()) {
        m_search.cancel();
        m_stale = true; // opened again, the box searches its text anew
    }
    m_asked.reset();
    showCount();
    m_pieces.widget.hide();
    emit closed();
}

void DayFindController::queryChanged()
{
    const quint64 typing = ++m_typing;
    delayClock().callAfter(TypingPauseMs, this, [this, typing] {
        if (typing == m_typing)
            searchNow();
    });
}

qsizetype DayFindController::completeLines() const
{
    const DayLogText &lines = m_pieces.day.lines();
    const qsizetype count = lines.lineCount();
    return count > 0 && !lines.lastLineEnded() ? count - 1 : count;
}

void DayFindController::searchNow()
{
    m_searchedTyping = m_typing;
    m_search.cancel();
    m_stale = false;
    m_searched = false;
    m_asked.reset();
    m_lastVisited.reset();
    DayFindWidget &widget = m_pieces.widget;
    const DaySearchQuery query = widget.query();
    if (query.text.isEmpty() || !m_pieces.day.isKept()) {
        m_pieces.results.clear();
        widget.setError(QString());
        showCount();
        return;
    }
    m_searchedTo = completeLines();
    if (!m_search.start(m_pieces.day.lines(), query, 0, m_searchedTo)) {
        m_pieces.results.clear();
        widget.setError(m_search.errorText());
        showCount();
        return;
    }
    m_pieces.results.startOver(query);
    widget.setError(QString());
    m_searched = true;
    showCount();
}

void DayFindController::showCount()
{
    using State = DayFindWidget::SearchState;
    State state = State::None;
    if (m_searched)
        state = m_search.isRunning() ? State::Searching : State::Done;
    else if (m_stale && m_pieces.results.count() > 0)
        state = State::Stopped;
    m_pieces.widget.setCount(m_pieces.results.count(), state);
}

void DayFindController::found(const QList<qsizetype> &lines)
{
    m_pieces.results.append(lines);
    showCount();
    if (m_asked && answer(*m_asked))
        m_asked.reset();
}

void DayFindController::finished()
{
    showCount();
    if (m_asked) {
        answer(*m_asked); // every result is in: the answer is final
        m_asked.reset();
    }
}

void DayFindController::dayKept()
{
    // A new day: the box's text is searched in it at once while the box is open, else when
    // it opens again.
    if (isOpen())
        searchNow();
    else
        m_stale = !m_pieces.widget.query().text.isEmpty();
}

void DayFindController::dayDropped()
{
    // Before the day's lines go: no worker reads them any more and the list lets them go.
    m_search.cancel();
    m_searched = false;
    m_stale = false;
    m_asked.reset();
    m_lastVisited.reset();
    m_pieces.results.clear();
    showCount();
}

void DayFindController::dayGrew()
{
    if (!m_searched)
        return;
    const qsizetype to = completeLines();
    if (to <= m_searchedTo)
        return;
    m_search.searchMore(m_pieces.day.lines(), m_searchedTo, to);
    m_searchedTo = to;
    showCount();
}

void DayFindController::next()
{
    ask(Direction::Next);
}

void DayFindController::previous()
{
    ask(Direction::Previous);
}

void DayFindController::ask(Direction direction)
{
    // Enter right after typing: the text is searched now rather than after the pause.
    if (m_searchedTyping != m_typing || m_stale)
        searchNow();
    if (!m_searched)
        return; // nothing to find: an empty box, or an expression that does not compile
    m_asked = direction;
    if (answer(direction))
        m_asked.reset();
}

bool DayFindController::answer(Direction direction)
{
    const DayFindResults &results = m_pieces.results;
    const bool complete = !m_search.isRunning();
    const std::optional<qsizetype> from =
        m_lastVisited ? m_lastVisited : m_pieces.navigator.lineShown();
    const int last = static_cast<int>(results.count()) - 1;
    int row = -1;
    bool wrapped = false;
    if (direction == Direction::Next) {
        row = from ? results.firstAfter(*from) : (last >= 0 ? 0 : -1);
        if (row < 0) {
            if (!complete)
                return false; // the results after it may still come
            row = last >= 0 ? 0 : -1;
            wrapped = row >= 0;
        }
    } else {
        // The results come in file order: those before the line are all in once one at or
        // after it is.
        if (!complete && (!from || last < 0 || results.lineAt(last) < *from))
            return false;
        row = from ? results.lastBefore(*from) : -1;
        if (row < 0) {
            if (!complete)
                return false; // the last result is not known yet
            row = last;
            wrapped = from && row >= 0;
        }
    }
    if (row < 0) {
        m_pieces.notice.tell(u"찾는 말이 있는 줄이 없습니다."_s, noticetimes::Brief);
        return true;
    }
    if (wrapped)
        m_pieces.notice.tell(direction == Direction::Next
                                 ? u"끝까지 찾아 첫 결과로 갑니다."_s
                                 : u"처음까지 찾아 마지막 결과로 갑니다."_s,
                             noticetimes::Brief);
    goToResult(row);
    return true;
}

void DayFindController::goToResult(int row)
{
    const qsizetype line = m_pieces.results.lineAt(row);
    if (line < 0)
        return;
    m_going = true;
    m_pieces.goTo(line);
    m_going = false;
    m_lastVisited = line;
    m_pieces.widget.results().pickRow(row);
}

} // namespace velmorant
