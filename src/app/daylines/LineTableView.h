// A table of day-log lines for lists of any length: every row one line high (a row costs the
// view its header's entry and nothing else), each column as wide as the rows on screen need and
// never narrower while they scroll, the keys a list moves and copies with kept from the window's
// actions, Enter told as the row's activation and Ctrl+C copying the selected rows.
#pragma once

#include <QTableView>
#include <vector>

namespace velmorant {

class LineTableView : public QTableView
{
    Q_OBJECT
public:
    // What ← and → do while the list has the keyboard: step the chart (the window's keys), or
    // scroll the list sideways.
    enum class SideKeys { Window, List };

    explicit LineTableView(SideKeys sideKeys, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // Brings the row into view: where it is when it is on screen, else in the middle.
    void showRow(int row);
    // Makes the row the current and only selected one, and brings it into view.
    void pickRow(int row);
    // The selected rows from top to bottom, a line each, their columns' texts between tabs.
    QString selectedRowsText() const;
    // The first and last rows on screen, or -1 for none.
    int firstShownRow() const;
    int lastShownRow() const;

signals:
    // Enter on the current row.
    void rowActivated(int row);
    void escapePressed();
    // ↑ on the first row: the keyboard may go back where it came from.
    void leftAtTop();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    bool claims(const QKeyEvent &key) const;
    // Widens the columns to what the rows on screen need; the last one also takes the room left.
    void fitColumns();
    void forgetWidths();

    SideKeys m_sideKeys;
    std::vector<int> m_widths; // the widest each column has needed since the rows changed
    bool m_fitting = false;
};

} // namespace velmorant
