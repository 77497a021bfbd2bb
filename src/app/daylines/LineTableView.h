// A table of day-log lines for lists of any length: every row one line high and laid out by
// arithmetic, so that the view keeps nothing a row (a table view's row header keeps a section a
// row, some 20 bytes, whether shown or not); each column as wide as the rows on screen need and
// never narrower while they scroll, the keys a list moves and copies with kept from the window's
// actions, Enter told as the row's activation and Ctrl+C copying the selected rows.
#pragma once

#include <QAbstractItemView>
#include <vector>

class QHeaderView;

namespace velmorant {

class LineTableView : public QAbstractItemView
{
    Q_OBJECT
public:
    // What ← and → do while the list has the keyboard: step the chart (the window's keys), or
    // scroll the list sideways.
    enum class SideKeys { Window, List };

    explicit LineTableView(SideKeys sideKeys, QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    // The titles above the columns; dragging their edges widens a column.
    QHeaderView &columnHeader() const { return *m_columns; }
    int rowHeight() const { return m_rowHeight; }

    // Brings the row into view: where it is when it is on screen, else in the middle.
    void showRow(int row);
    // Makes the row the current and only selected one, and brings it into view.
    void pickRow(int row);
    // The selected rows from top to bottom, a line each, their columns' texts between tabs.
    QString selectedRowsText() const;
    // The first and last rows on screen, or -1 for none.
    int firstShownRow() const;
    int lastShownRow() const;

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void reset() override;
    // Typed letters do not look for a row: that would decode every line of a whole day on the
    // window's thread. Ctrl+F finds off it.
    void keyboardSearch(const QString &) override {}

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
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &index) const override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;

private:
    bool claims(const QKeyEvent &key) const;
    int rowCount() const;
    // The row at a height of the viewport, or -1 past the last row.
    int rowAt(int y) const;
    // Rows the viewport shows whole.
    int wholeRowsShown() const;
    // Widens the columns to what the rows on screen need; the last one also takes the room left.
    void fitColumns();
    void forgetWidths();

    SideKeys m_sideKeys;
    QHeaderView *m_columns;
    int m_rowHeight;
    std::vector<int> m_widths; // the widest each column has needed since the rows changed
    bool m_fitting = false;
};

} // namespace velmorant
