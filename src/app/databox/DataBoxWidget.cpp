/*
 * Keeps a floating tool window showing one step's entries over the chart. The constructor builds
 * one label pair per entry from a reading with no step, so the names are fixed and later refreshes
 * only set value texts by index. The chart's hover and draw signals drive refresh, which does
 * nothing while hidden; read picks a step through chooseStep, drops it if the chart has no values
 * for it, and asks the lookup for its source. Moves and resizes are only signalled, for the owner
 * to store.
 */
#include "app/databox/DataBoxWidget.h"

#include "chart/ChartLegend.h"
#include "chart/ChartStyle.h"
#include "chart/ChartView.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace velmorant {

const QString DataBoxWidget::Title = u"데이터"_s;

namespace {

constexpr int Spacing = 2;

QString colourSheet(Rgb colour)
{
    return u"color: rgb(%1, %2, %3);"_s.arg(colour.red).arg(colour.green).arg(colour.blue);
}

} // namespace

// m_entries starts from no step and no source, so buildRows still gets every name.
DataBoxWidget::DataBoxWidget(ChartView &chart, QWidget &window)
    : QWidget(&window, Qt::Tool | Qt::WindowDoesNotAcceptFocus), m_chart(chart),
      m_entries(DataBoxEntries(std::nullopt, std::nullopt))
{
    setObjectName(u"DataBoxWidget"_s);
    setWindowTitle(Title);
    // Opening it leaves the keyboard where it was: the window's keys go on working.
    setAttribute(Qt::WA_ShowWithoutActivating);
    buildRows();

    connect(&m_chart, &ChartView::hoveredStepChanged, this, &DataBoxWidget::refresh);
    connect(&m_chart, &ChartView::drawn, this, &DataBoxWidget::refresh);
}

void DataBoxWidget::buildRows()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);

    // The series' colours are meant for the chart's light panel: the box has one too.
    auto *content = new QWidget;
    content->setObjectName(u"DataBoxContent"_s);
    content->setStyleSheet(
        u"QWidget#DataBoxContent { background: white; } QLabel { color: black; }"_s);
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(Spacing);
    const QFont font = ChartLegend::font();
    int row = 0;
    for (const DataBoxEntry &entry : m_entries) {
        auto *name = new QLabel(entry.name, content);
        name->setTextFormat(Qt::PlainText);
        name->setFont(font);
        if (entry.colour)
            name->setStyleSheet(colourSheet(*entry.colour));
        auto *value = new QLabel(content);
        value->setTextFormat(Qt::PlainText); // a log line's "<" is no markup
        value->setFont(font);
        // Addresses, not names, pick out the log line, which DataBoxEntries puts last.
        const bool logLine = &entry == &m_entries.back();
        if (logLine) {
            // The log line under its name, across the box, broken at its blanks.
            value->setWordWrap(true);
            value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            // Lets the layout narrow the wrapped label to the box rather than its text widening
            // the grid.
            value->setMinimumWidth(1);
            grid->addWidget(name, row++, 0, 1, 2);
            grid->addWidget(value, row++, 0, 1, 2);
        } else {
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (entry.colour)
                value->setStyleSheet(colourSheet(*entry.colour));
            grid->addWidget(name, row, 0);
            grid->addWidget(value, row++, 1);
        }
        m_values.push_back(value);
    }
    // An empty stretching row below the last keeps the rows at the top when the box is taller than
    // them.
    grid->setRowStretch(row, 1);
    scroll->setWidget(content);
    resize(content->sizeHint().width() + 140, content->sizeHint().height() + 40);
}

void DataBoxWidget::setStepSourceLookup(StepSourceLookup lookup)
{
    m_lookup = std::move(lookup);
    // Reads at once, as setShownStep does; while hidden this does nothing.
    refresh();
}

void DataBoxWidget::setShownStep(std::optional<qsizetype> step)
{
    m_shownStep = step;
    refresh();
}

std::optional<qsizetype> DataBoxWidget::chooseStep()
{
    // Hover wins and is remembered: hover step 12, then move away with a shown step 30 and the box
    // reads 30; with no shown step, it reads 12.
    if (const std::optional<qsizetype> hovered = m_chart.hoveredStep()) {
        m_lastPointed = hovered;
        return hovered;
    }
    if (m_shownStep)
        return m_shownStep;
    return m_lastPointed;
}

DataBoxWidget::Reading DataBoxWidget::read()
{
    std::optional<qsizetype> step = chooseStep();
    std::optional<StepValues> values = step ? m_chart.valuesAt(*step) : std::nullopt;
    // Only m_lastPointed is forgotten here; a stale m_shownStep stays until its setter is called
    // again.
    if (step && !values) {
        // A step the chart no longer has (cleared for the next stock) is not shown again.
        if (step == m_lastPointed)
            m_lastPointed.reset();
        step.reset();
    }
    std::optional<StepSource> source;
    // No lookup or no step leaves the source empty, so stock, line number and log line read empty.
    if (step && m_lookup)
        source = m_lookup(*step);
    return {step, DataBoxEntries(values, source)};
}

void DataBoxWidget::refresh()
{
    if (!isVisible())
        return;
    Reading reading = read();
    m_step = reading.step;
    m_entries = std::move(reading.entries);
    // The entry count is the same for every reading, since the names never depend on the step.
    for (std::size_t i = 0; i < m_entries.size() && i < m_values.size(); ++i)
        m_values[i]->setText(m_entries[i].value);
}

QString DataBoxWidget::copyText()
{
    // Open, the cached entries are current because every hover and drawing refreshed them; with no
    // step the copy is empty, not a list of names.
    if (isVisible())
        return m_step ? DataBoxCopyText(m_entries) : QString();
    // Closed, the box is read only when asked: the chart's drawings do not pay for it.
    const Reading reading = read();
    return reading.step ? DataBoxCopyText(reading.entries) : QString();
}

void DataBoxWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void DataBoxWidget::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Only an accepted close is reported; hiding through hide() sends no close event.
    if (event->isAccepted())
        emit closedByUser();
}

void DataBoxWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // Each move or resize signals; the controller's timer turns a drag into one write.
    emit placeChanged();
}

void DataBoxWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit placeChanged();
}

} // namespace velmorant
