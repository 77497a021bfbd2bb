// The stock list "종목 목록": the kept day's stocks in replay order beside the chart, sortable
// by any column, filtered as a code is typed, the stock being replayed marked. Enter or a
// double click asks for a stock to be opened.
#pragma once

#include <QWidget>
#include <QtGlobal>

class QLineEdit;
class QTableWidget;

namespace velmorant {

class KeptDay;

class StockListWidget : public QWidget
{
    Q_OBJECT
public:
    enum Column { Position, Code, Lines, FirstTime, LastTime, LastPrice, Change, ColumnCount };

    explicit StockListWidget(KeptDay &day, QWidget *parent = nullptr);

    QLineEdit &filter() { return *m_filter; }
    QTableWidget &table() { return *m_table; }

    // Puts the keyboard in the filter, its text selected for typing over.
    void focusFilter();
    // Picks the row of the stock at this replay position (the stock on the chart) and scrolls it
    // into view; nothing is picked when the filter hides it.
    void pick(qsizetype position);
    // The positions of the rows shown, top to bottom (the filter and the sort applied).
    QList<qsizetype> shownPositions() const;
    // Wide enough for every column without a horizontal scroll bar: the width it opens at, at
    // the least.
    QSize sizeHint() const override;

signals:
    // Open the stock at this replay position.
    void openRequested(qsizetype position);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill();
    void applyFilter();
    void fitColumns();
    void widenColumnsFor(int row);
    void markReplaying(qsizetype position);
    void openRow(int row);
    void openFirstShown();
    int rowOf(qsizetype position) const;

    KeptDay &m_day;
    QLineEdit *m_filter;
    QTableWidget *m_table;
    qsizetype m_marked = -1;
};

} // namespace velmorant
