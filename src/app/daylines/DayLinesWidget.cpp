/*
 * Builds the pane from a top row (title, two scope buttons, caption) over a vertical splitter that
 * holds the line view above the find widget, which stays hidden until showFind. The model and the
 * find results are children of the widget and live as long as it does. Clicking a scope button
 * only emits scopeAsked. showScope marks the scope that was applied as pressed, and the
 * constructor does this for the model's starting scope. The width hint is held at LeastWidth so
 * the pane does not claim room for its controls.
 */
#include "app/daylines/DayLinesWidget.h"

#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayFindWidget.h"
#include "app/daylines/LineTableView.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The least the pane asks for: a width the user gave it counts more than its controls.
constexpr int LeastWidth = 240;

QToolButton *scopeButtonOf(const QString &text, const QString &name, QWidget *parent)
{
    // The button is a child of the pane, which owns it.
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus); // a click switches the rows, the keyboard stays
    return button;
}

} // namespace

DayLinesWidget::DayLinesWidget(const KeptDay &day, QWidget *parent)
    : QWidget(parent), m_model(new DayLinesModel(day, this)),
      m_results(new DayFindResults(day, this)),
      m_thisStock(scopeButtonOf(u"이 종목"_s, u"DayLinesThisStock"_s, this)),
      m_wholeDay(scopeButtonOf(u"하루 전체"_s, u"DayLinesWholeDay"_s, this)),
      m_caption(new QLabel(this)), m_split(new QSplitter(Qt::Vertical, this)),
      m_lines(new LineTableView(LineTableView::SideKeys::Window, m_split)),
      m_find(new DayFindWidget(*m_results, m_split))
{
    setObjectName(u"DayLinesWidget"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    auto *top = new QHBoxLayout;
    top->setSpacing(4);
    top->addWidget(new QLabel(Title, this));
    // Being exclusive, checking one button unchecks the other, so showScope only has to check one.
    auto *scopes = new QButtonGroup(this);
    scopes->setExclusive(true);
    scopes->addButton(m_thisStock);
    scopes->addButton(m_wholeDay);
    top->addWidget(m_thisStock);
    top->addWidget(m_wholeDay);
    m_caption->setObjectName(u"DayLinesCaption"_s);
    // The caption takes the leftover width, keeping the buttons at their own size.
    top->addWidget(m_caption, 1);
    layout->addLayout(top);

    m_lines->setObjectName(u"DayLinesView"_s);
    m_lines->setModel(m_model);
    m_split->setObjectName(u"DayLinesSplit"_s);
    // Neither the lines nor the find box can be dragged down to nothing.
    m_split->setChildrenCollapsible(false);
    m_split->addWidget(m_lines);
    m_split->addWidget(m_find);
    // Extra height is shared three to two, the lines taking three parts of five.
    m_split->setStretchFactor(0, 3);
    m_split->setStretchFactor(1, 2);
    // Hidden at first; showFind and findShown toggle and read this.
    m_find->hide();
    layout->addWidget(m_split, 1);

    // The buttons only ask; whoever handles scopeAsked changes the model and calls showScope.
    connect(m_thisStock, &QToolButton::clicked, this,
            [this] { emit scopeAsked(DayLinesModel::Scope::ThisStock); });
    connect(m_wholeDay, &QToolButton::clicked, this,
            [this] { emit scopeAsked(DayLinesModel::Scope::WholeDay); });
    // The model starts on "이 종목", so that button starts pressed.
    showScope(m_model->scope());
}

QToolButton &DayLinesWidget::scopeButton(DayLinesModel::Scope scope)
{
    // Any scope other than ThisStock maps to the "하루 전체" button.
    return scope == DayLinesModel::Scope::ThisStock ? *m_thisStock : *m_wholeDay;
}

void DayLinesWidget::showScope(DayLinesModel::Scope scope)
{
    scopeButton(scope).setChecked(true);
}

void DayLinesWidget::setCaption(const QString &text)
{
    m_caption->setText(text);
}

bool DayLinesWidget::findShown() const
{
    // isVisibleTo(this) asks whether the find box would show were the pane shown, so the answer
    // holds while the pane itself is closed.
    return m_find->isVisibleTo(this);
}

void DayLinesWidget::showFind(bool shown)
{
    m_find->setVisible(shown);
}

QSize DayLinesWidget::sizeHint() const
{
    // Only the width is fixed; the height comes from the layout.
    return {LeastWidth, QWidget::sizeHint().height()};
}

} // namespace velmorant
