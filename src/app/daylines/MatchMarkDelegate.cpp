/*
 * Paints a cell whose text contains matches. The matcher runs on the cell's display text at each
 * paint. With no spans, the base delegate paints the whole cell. Otherwise the style draws the
 * cell's background, selection and focus with the text emptied, and a single unwrapped QTextLayout
 * then draws the text on top, with each span given the match background and text colours.
 */
#include "app/daylines/MatchMarkDelegate.h"

#include "app/daylines/DayLinesLook.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace velmorant {

MatchMarkDelegate::MatchMarkDelegate(Matches matches, QObject *parent)
    : QStyledItemDelegate(parent), m_matches(std::move(matches))
{
}

void MatchMarkDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    // The copy is filled with the index's text, font and state; `option` itself stays untouched
    // for the plain path below.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QString text = cell.text;
    const QList<DayMatchSpan> spans = m_matches(text);
    if (spans.isEmpty()) {
        // The original option is passed on, not the filled copy; the base delegate fills its own.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cell without its text (background, selection, focus), then the text with its marks.
    cell.text.clear();
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Without the cleared text, the style would draw the text a second time beneath the marked
    // one.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    QList<QTextLayout::FormatRange> marks;
    for (const DayMatchSpan &span : spans) {
        QTextLayout::FormatRange mark;
        // The span's offset and length are narrowed to int, the type FormatRange holds.
        mark.start = static_cast<int>(span.start);
        mark.length = static_cast<int>(span.length);
        mark.format.setBackground(daylineslook::MatchBackground);
        mark.format.setForeground(daylineslook::MatchText);
        marks.append(mark);
    }
    QTextLayout layout(text, cell.font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    // When no line can be made, only the cell without its text stays painted.
    if (!line.isValid())
        return;

    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget);
    // The text starts inset from the text rectangle by the focus frame's horizontal margin plus
    // one pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QPointF origin(textRect.left() + margin,
                         textRect.top() + (textRect.height() - line.height()) / 2.0);
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    painter->save();
    // The clip keeps a long unwrapped line from spilling into the next column.
    painter->setClipRect(textRect);
    // The pen colours the unmarked text; the marks carry their own foreground over it.
    painter->setPen(cell.palette.color(QPalette::Normal,
                                       selected ? QPalette::HighlightedText : QPalette::Text));
    layout.draw(painter, origin, marks, textRect);
    painter->restore();
}

} // namespace velmorant
