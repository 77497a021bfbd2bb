// Draws a result's line with what the search found marked, the rest as any cell.
#pragma once

#include "daylog/DayLineMatcher.h"

#include <QStyledItemDelegate>
#include <functional>

namespace velmorant {

class MatchMarkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Matches = std::function<QList<DayMatchSpan>(QStringView text)>;

    MatchMarkDelegate(Matches matches, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    Matches m_matches;
};

} // namespace velmorant
