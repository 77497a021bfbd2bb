// The marks list "표시 목록": the kept day's marks in the day log's order beside the chart, one
// row a mark (stock code, step, time, line number, note). A double click or Enter asks to go to
// a mark; Delete, while the list has the keyboard, asks to remove the marks picked and does
// nothing else.
#pragma once

#include "app/marks/DayMarks.h"

#include <QList>
#include <QWidget>
#include <QtGlobal>

class QPushButton;
class QTableWidget;

namespace velmorant {

class MarksListWidget : public QWidget
{
    Q_OBJECT
public:
    enum Column { Code, Step, Time, LineNumber, Note, ColumnCount };
    static inline const QString Title = QStringLiteral("표시 목록");

    explicit MarksListWidget(QWidget *parent = nullptr);

    // Shows these marks, keeping the marks picked that remain.
    void setMarks(const DayMarks &marks);
    QTableWidget &table() { return *m_table; }
    // The button that exports the marks (it runs the window's action).
    QPushButton &exportButton() { return *m_export; }

    // The day-log lines of the marks picked, in the list's order.
    QList<qsizetype> pickedLines() const;
    // The day-log line of a row's mark.
    qsizetype lineOfRow(int row) const;
    // Puts the keyboard in the list.
    void focusList();
    QSize sizeHint() const override;

signals:
    void goRequested(qsizetype line);
    void removeRequested(const QList<qsizetype> &lines);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *m_table;
    QPushButton *m_export;
};

} // namespace velmorant
