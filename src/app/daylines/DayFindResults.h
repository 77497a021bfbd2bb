// The results of a search of the day, as the list beside the find box shows them: a row a
// matching line, in file order, with the code of the stock that kept it (empty for a line of no
// stock), its time stamp, its line number (from 1) and the line, read from the kept day only
// when the list shows it. Keeps four bytes a result.
#pragma once

#include "daylog/DayLineMatcher.h"
#include "daylog/DaySearchQuery.h"

#include <QAbstractTableModel>
#include <QList>
#include <optional>
#include <vector>

namespace velmorant {

class KeptDay;

class DayFindResults : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Code, Time, LineNumber, Text, ColumnCount };

    explicit DayFindResults(const KeptDay &day, QObject *parent = nullptr);

    // Empties the list for a new search of `query`, whose matches the list marks.
    void startOver(const DaySearchQuery &query);
    // Empties the list, with nothing to mark.
    void clear();
    // Lines the search found, after those listed.
    void append(const QList<qsizetype> &lines);

    qsizetype count() const { return static_cast<qsizetype>(m_lines.size()); }
    qsizetype lineAt(int row) const;
    // The first row whose line comes after `line`, or -1.
    int firstAfter(qsizetype line) const;
    // The last row whose line comes before `line`, or -1.
    int lastBefore(qsizetype line) const;
    // Where the query matches the line's text, to mark it.
    QList<DayMatchSpan> matchesIn(QStringView text) const;
    // The memory the list keeps of its own.
    std::size_t bytes() const { return m_lines.capacity() * sizeof(Line); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    using Line = qint32; // a day log of more than 2^31 lines is beyond any kept day
    QString text(qsizetype line, int column) const;

    const KeptDay &m_day;
    std::vector<Line> m_lines;
    std::optional<DayLineMatcher> m_matcher;
};

} // namespace velmorant
