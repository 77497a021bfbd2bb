// The find box of the day's lines pane: the text to find ("찾기"), "정규식" and "대소문자 구분",
// why an expression does not compile (under the box), the count of matches ("N건") and the
// results list. Enter asks for the next result, Shift+Enter for the previous one, ↓ goes into
// the results, Esc asks to close; in the results, Enter or a double click goes to a result.
#pragma once

#include "daylog/DaySearchQuery.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velmorant {

class DayFindResults;
class LineTableView;

class DayFindWidget : public QWidget
{
    Q_OBJECT
public:
    DayFindWidget(DayFindResults &results, QWidget *parent = nullptr);

    DaySearchQuery query() const;

    QLineEdit &box() { return *m_box; }
    QCheckBox &expression() { return *m_expression; }
    QCheckBox &caseSensitive() { return *m_caseSensitive; }
    QLabel &error() { return *m_error; }
    QLabel &count() { return *m_count; }
    LineTableView &results() { return *m_results; }

    // Puts the keyboard in the box, its text selected for typing over.
    void focusBox();
    // Why the expression does not compile; empty when it does.
    void setError(const QString &text);
    // Where the search of the box's text stands.
    enum class SearchState { None, Searching, Done, Stopped };
    // The number of matches as the search stands; nothing before a search.
    void setCount(qsizetype count, SearchState state);

signals:
    // The text or a check box changed.
    void queryChanged();
    void nextAsked();
    void previousAsked();
    void closeAsked();
    void resultActivated(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterResults();

    QLineEdit *m_box;
    QCheckBox *m_expression;
    QCheckBox *m_caseSensitive;
    QLabel *m_error;
    QLabel *m_count;
    LineTableView *m_results;
};

} // namespace velmorant
