// Find in the day: the search of every line of the kept day for what the find box holds, run
// off the window's thread as the text is typed (a new search stops the one running), its
// results streamed into the list and grown with the lines a followed day gains; Enter goes to the
// next result after the line where the chart stands, Shift+Enter to the one before; Esc stops a
// running search and closes the box.
#pragma once

#include "daylog/DaySearch.h"

#include <QObject>
#include <functional>
#include <optional>

namespace velmorant {

class DayFindResults;
class DayFindWidget;
class KeptDay;
class LineNavigator;
class NoticePanel;

class DayFindController : public QObject
{
    Q_OBJECT
public:
    // How long typing must pause before the text is searched.
    static constexpr int TypingPauseMs = 40;

    struct Pieces
    {
        KeptDay &day;
        LineNavigator &navigator;
        DayFindWidget &widget;
        DayFindResults &results;
        NoticePanel &notice;
        // Goes to a line of the day as a click on it in the pane does.
        std::function<void(qsizetype line)> goTo;
    };

    explicit DayFindController(const Pieces &pieces);
    ~DayFindController() override;

    DaySearch &search() { return m_search; }
    bool isOpen() const;
    // Shows the box with the keyboard in it; a search that Esc stopped starts again.
    void open();
    // Stops a running search and hides the box.
    void close();

    // Searches what the box holds now, in place of any search before.
    void searchNow();
    // The result after (before) the line where the chart stands, or after (before) the result
    // last gone to while the chart has not moved since; past the last result, the first.
    void next();
    void previous();
    // Goes to the result at the row of the list.
    void goToResult(int row);

signals:
    // The box closed: the keyboard goes back to the chart.
    void closed();

private:
    enum class Direction { Next, Previous };

    void queryChanged();
    void found(const QList<qsizetype> &lines);
    void finished();
    void dayKept();
    void dayDropped();
    void dayGrew();
    void ask(Direction direction);
    // Goes to the result asked for once the results tell it; true when they did.
    bool answer(Direction direction);
    void showCount();
    // The lines of the day that are complete: a last line the engine is still writing waits.
    qsizetype completeLines() const;

    Pieces m_pieces;
    DaySearch m_search;
    quint64 m_typing = 0;         // counts the changes of the query, for the pause after typing
    quint64 m_searchedTyping = 0; // the change the last search started from
    // A search of the box's text over the kept day was started and not stopped.
    bool m_searched = false;
    // The list does not answer the box's text over the kept day (Esc stopped its search, or the
    // day changed while the box was closed): opened, the box searches anew.
    bool m_stale = false;
    qsizetype m_searchedTo = 0;
    std::optional<Direction> m_asked; // a next or previous waiting for results
    std::optional<qsizetype> m_lastVisited;
    bool m_going = false;
};

} // namespace velmorant
