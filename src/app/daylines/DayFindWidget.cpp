/*
 * Builds the find box: a row with the label, the line edit and two check boxes, then an error
 * label hidden while empty, the count label and the results table, whose text column is drawn by a
 * delegate that asks the results model where the query matches. Edits to the text or either check
 * box emit queryChanged; the controller reads query() and answers through setError and setCount.
 * An event filter on the line edit turns Enter, Shift+Enter, Down and Esc into signals before the
 * edit can act on them.
 */
#include "app/daylines/DayFindWidget.h"

#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayLinesLook.h"
#include "app/daylines/LineTableView.h"
#include "app/daylines/MatchMarkDelegate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

DayFindWidget::DayFindWidget(DayFindResults &results, QWidget *parent)
    : QWidget(parent), m_box(new QLineEdit(this)), m_expression(new QCheckBox(u"정규식"_s, this)),
      m_caseSensitive(new QCheckBox(u"대소문자 구분"_s, this)), m_error(new QLabel(this)),
      m_count(new QLabel(this)), m_results(new LineTableView(LineTableView::SideKeys::List, this))
{
    setObjectName(u"DayFindWidget"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(u"찾기"_s, this));
    m_box->setObjectName(u"DayFindBox"_s);
    m_box->setPlaceholderText(u"찾을 말 (Enter 다음, Shift+Enter 이전)"_s);
    m_box->setClearButtonEnabled(true);
    // Stretch 1 gives the line edit all of the row's spare width.
    row->addWidget(m_box, 1);
    m_expression->setObjectName(u"DayFindExpression"_s);
    row->addWidget(m_expression);
    m_caseSensitive->setObjectName(u"DayFindCaseSensitive"_s);
    row->addWidget(m_caseSensitive);
    layout->addLayout(row);

    m_error->setObjectName(u"DayFindError"_s);
    m_error->setWordWrap(true);
    // The error colour comes from the pane's look through a style sheet on this label alone.
    m_error->setStyleSheet(u"color: %1;"_s.arg(daylineslook::ErrorText.name()));
    m_error->hide();
    layout->addWidget(m_error);

    m_count->setObjectName(u"DayFindCount"_s);
    layout->addWidget(m_count);

    m_results->setObjectName(u"DayFindResults"_s);
    m_results->setModel(&results);
    // Only the text column gets the marking delegate. Its lambda holds the results model by
    // reference, so the model must outlive this table.
    m_results->setItemDelegateForColumn(
        DayFindResults::Text,
        new MatchMarkDelegate([&results](QStringView text) { return results.matchesIn(text); },
                              m_results));
    layout->addWidget(m_results, 1);

    connect(m_box, &QLineEdit::textChanged, this, &DayFindWidget::queryChanged);
    connect(m_expression, &QCheckBox::toggled, this, &DayFindWidget::queryChanged);
    connect(m_caseSensitive, &QCheckBox::toggled, this, &DayFindWidget::queryChanged);
    connect(m_results, &LineTableView::rowActivated, this, &DayFindWidget::resultActivated);
    // A double click anywhere in a row counts as activating that row; the column is ignored.
    connect(m_results, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { emit resultActivated(index.row()); });
    // Esc in the list asks for the same close as Esc in the box.
    connect(m_results, &LineTableView::escapePressed, this, &DayFindWidget::closeAsked);
    // Leaving the list upward from its top row puts the keyboard back in the box.
    connect(m_results, &LineTableView::leftAtTop, this, &DayFindWidget::focusBox);
    // The filter sees the box's key presses before the line edit handles them.
    m_box->installEventFilter(this);
    // Starts with a blank count, since no search has run.
    setCount(0, SearchState::None);
}

DaySearchQuery DayFindWidget::query() const
{
    // The check box maps to Qt's case sensitivity; the expression flag passes through as a bool.
    return {m_box->text(), m_expression->isChecked(),
            m_caseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive};
}

void DayFindWidget::focusBox()
{
    m_box->setFocus(Qt::ShortcutFocusReason);
    // Selecting all lets the next keystroke replace the previous query.
    m_box->selectAll();
}

void DayFindWidget::setError(const QString &text)
{
    m_error->setText(text);
    // Hidden while empty, so the label takes no room in the layout.
    m_error->setVisible(!text.isEmpty());
}

void DayFindWidget::setCount(qsizetype count, SearchState state)
{
    const QString number =
        QLocale(QLocale::Korean, QLocale::SouthKorea).toString(static_cast<qlonglong>(count));
    switch (state) {
    case SearchState::None:
        m_count->setText(QString());
        break;
    case SearchState::Searching:
        m_count->setText(u"%1건 (찾는 중)"_s.arg(number));
        break;
    case SearchState::Done:
        m_count->setText(u"%1건"_s.arg(number));
        break;
    case SearchState::Stopped:
        m_count->setText(u"%1건 (멈춤)"_s.arg(number));
        break;
    }
}

void DayFindWidget::enterResults()
{
    // An empty list has nothing to move into, so the keyboard stays in the box.
    if (m_results->model()->rowCount() == 0)
        return;
    m_results->setFocus(Qt::TabFocusReason);
    // Returns to the row that was current, else starts at the first.
    const int row = m_results->currentIndex().isValid() ? m_results->currentIndex().row() : 0;
    m_results->pickRow(row);
}

bool DayFindWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (key->modifiers().testFlag(Qt::ShiftModifier))
                emit previousAsked();
            else
                emit nextAsked();
            // Returning true consumes the key, so the line edit does not act on it as well.
            return true;
        case Qt::Key_Down:
            enterResults();
            return true;
        case Qt::Key_Escape:
            emit closeAsked();
            return true;
        default:
            break;
        }
    }
    // Other keys and other watched objects go on as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace velmorant
