// The rows of the day's lines pane, over the kept day and without a copy of its text: a row is
// a line of the day log, read and decoded only when the view asks for it. "이 종목" lists the
// lines the grouping kept for the stock on the chart, in file order; "하루 전체" every line of
// the day log, those no stock kept dimmed. The line where the chart stands is highlighted.
#pragma once

#include <QAbstractTableModel>
#include <optional>

namespace velmorant {

class KeptDay;

class DayLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { LineNumber, Text, ColumnCount };
    enum class Scope { ThisStock, WholeDay };

    explicit DayLinesModel(const KeptDay &day, QObject *parent = nullptr);

    Scope scope() const { return m_scope; }
    void setScope(Scope scope);
    // The stock whose lines "이 종목" lists, by replay position; -1 for none.
    qsizetype stock() const { return m_stock; }
    void setStock(qsizetype position);
    // The day-log line where the chart stands, highlighted wherever the rows list it.
    std::optional<qsizetype> shownLine() const { return m_shownLine; }
    void setShownLine(std::optional<qsizetype> line);

    // The day-log line (0-based) of a row, or -1.
    qsizetype lineAt(int row) const;
    // The row that lists the line, or -1 when these rows do not.
    int rowOf(qsizetype line) const;
    // Whether the line is one no stock kept.
    bool ofNoStock(qsizetype line) const;

    // The day was kept anew or dropped: the rows start over.
    void dayChanged();
    // The day grew: new rows at the end, and the last row before them read again (the engine may
    // have finished that line meanwhile).
    void dayGrew();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    // The rows as the day stands now.
    int currentRows() const;
    void emitRowChanged(qsizetype line);

    const KeptDay &m_day;
    Scope m_scope = Scope::ThisStock;
    qsizetype m_stock = -1;
    std::optional<qsizetype> m_shownLine;
    // The rows the view was told of: the day may have grown before the view hears of it.
    int m_rows = 0;
};

} // namespace velmorant
