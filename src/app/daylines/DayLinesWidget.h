// The pane "로그 보기" beside the chart: the kept day's lines, switched between "이 종목" (the
// stock on the chart) and "하루 전체" (every line of the day log), and below them the find box
// with its results, shown when asked for.
#pragma once

#include "app/daylines/DayLinesModel.h"

#include <QWidget>

class QLabel;
class QSplitter;
class QToolButton;

namespace velmorant {

class DayFindResults;
class DayFindWidget;
class KeptDay;
class LineTableView;

class DayLinesWidget : public QWidget
{
    Q_OBJECT
public:
    static inline const QString Title = QStringLiteral("로그 보기");

    DayLinesWidget(const KeptDay &day, QWidget *parent = nullptr);

    DayLinesModel &model() { return *m_model; }
    DayFindResults &results() { return *m_results; }
    LineTableView &lines() { return *m_lines; }
    DayFindWidget &find() { return *m_find; }
    QToolButton &scopeButton(DayLinesModel::Scope scope);
    QLabel &caption() { return *m_caption; }

    // Shows the scope chosen as pressed (the buttons only ask for it).
    void showScope(DayLinesModel::Scope scope);
    // What the rows list: the stock's code and line count, or the day's.
    void setCaption(const QString &text);
    bool findShown() const;
    void showFind(bool shown);

    QSize sizeHint() const override;

signals:
    void scopeAsked(DayLinesModel::Scope scope);

private:
    DayLinesModel *m_model;
    DayFindResults *m_results;
    QToolButton *m_thisStock;
    QToolButton *m_wholeDay;
    QLabel *m_caption;
    QSplitter *m_split;
    LineTableView *m_lines;
    DayFindWidget *m_find;
};

} // namespace velmorant
