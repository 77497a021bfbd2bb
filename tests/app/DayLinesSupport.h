// Pieces of the day's-lines tests: the pane and find box of the real window, read back as a
// user sees them (rows, highlight, dimming, results), after a real run of a served day log.
#pragma once

#include "WindowRunSupport.h"
#include "app/daylines/DayFindController.h"
#include "app/daylines/DayFindResults.h"
#include "app/daylines/DayFindWidget.h"
#include "app/daylines/DayLinesController.h"
#include "app/daylines/DayLinesModel.h"
#include "app/daylines/DayLinesWidget.h"
#include "app/daylines/LineTableView.h"

#include <QAbstractItemModel>
#include <QList>
#include <optional>

namespace velmorant::testing {

class DayLinesFixture : public WindowRunFixture
{
protected:
    void SetUp() override;

    DayLinesController &dayLines() { return viewer->dayLines(); }
    DayLinesWidget &pane() { return dayLines().widget(); }
    DayLinesModel &rows() { return pane().model(); }
    DayFindWidget &findBox() { return pane().find(); }
    DayFindResults &results() { return pane().results(); }
    qsizetype candles();

    // A key pressed wherever the keyboard is in the window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets virtual time pass as the window would live it: what falls due is handled.
    void passVirtualTime(qint64 ms);

    // The day-log lines (0-based) of the rows the pane paints highlighted.
    QList<qsizetype> highlightedLines();
    // Whether the row is wholly inside the pane's rows on screen.
    bool rowInView(int row);

    // Ctrl+F, the check box set as asked, the text typed key by key into the box and the pause
    // after typing let pass; returns once the search has delivered every result.
    void typeSearch(const QString &text, bool expression = false);
    // Types the text as a user does: keys for ASCII, the input method's commits for Hangul.
    void typeInto(QWidget &box, const QString &text);
    // Waits for the running search to deliver every result.
    void waitForSearch();
    // The line numbers (from 1) the results list shows, top to bottom.
    QList<qsizetype> resultLineNumbers();
    QString cell(const QAbstractItemModel &model, int row, int column);
};

} // namespace velmorant::testing
