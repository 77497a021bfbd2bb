/*
 * Test helpers for the day's-lines pane: SetUp puts the window's controls in a known state, the
 * accessors walk from the viewer down to the pane's rows, find box and results, and the readers
 * turn model data back into line numbers. A search runs in a fixed order. Ctrl+F focuses the box,
 * the text is typed, virtual time passes the typing pause, and the helper waits for the search to
 * finish. Keys go to whatever widget holds focus, as a user's would.
 */
#include "DayLinesSupport.h"

#include "TestTimeLimit.h"
#include "app/daylines/DayLinesLook.h"
#include "app/widgets/SpinEdit.h"
#include "app/window/MainForm.h"
#include "chart/ChartView.h"

#include <QApplication>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace velmorant::testing {

// The base setup runs first; then the controls are reset so every test starts from the same state.
// The window must be active before any key clicks reach it.
void DayLinesFixture::SetUp()
{
    WindowRunFixture::SetUp();
    ui.CheckBox98->setChecked(false);
    ui.CheckBox1->setChecked(false);
    ui.SpinEdit1->setValue(0);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
}

// The point count of Series13, which the tests compare with step numbers.
qsizetype DayLinesFixture::candles()
{
    return chart().pointCount(Series::Series13);
}

void DayLinesFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    // With no focused widget the key goes to the form.
    QTest::keyClick(focus ? focus : form, key, modifiers);
}

void DayLinesFixture::passVirtualTime(qint64 ms)
{
    clock.advance(ms);
    // Each pass handles what the previous pass posted, so short chains of follow-up events are
    // also run.
    for (int pass = 0; pass < 3; ++pass)
        QApplication::processEvents();
}

QList<qsizetype> DayLinesFixture::highlightedLines()
{
    QList<qsizetype> lines;
    for (int row = 0; row < rows().rowCount(); ++row) {
        const QVariant background = rows().index(row, DayLinesModel::Text).data(Qt::BackgroundRole);
        // A row counts as highlighted when its Text cell has the shown background. Its 1-based
        // LineNumber is turned into a 0-based line, so "121" gives 120.
        if (background.isValid() && background.value<QColor>() == daylineslook::ShownBackground)
            lines.append(rows().index(row, DayLinesModel::LineNumber).data().toLongLong() - 1);
    }
    return lines;
}

bool DayLinesFixture::rowInView(int row)
{
    LineTableView &view = pane().lines();
    const QRect cell = view.visualRect(rows().index(row, DayLinesModel::LineNumber));
    // visualRect is invalid for an index that is not shown. A row that is only partly visible
    // counts as out of view.
    return cell.isValid() && cell.top() >= 0 && cell.bottom() < view.viewport()->height();
}

void DayLinesFixture::typeSearch(const QString &text, bool expression)
{
    QTest::keyClick(form, Qt::Key_F, Qt::ControlModifier);
    // Typing without focus would send the keys elsewhere.
    ASSERT_TRUE(findBox().box().hasFocus()) << "Ctrl+F puts the keyboard in the find box";
    findBox().expression().setChecked(expression);
    // Clearing first keeps the earlier search text from prefixing the new one.
    findBox().box().clear();
    typeInto(findBox().box(), text);
    // The pause must pass on the virtual clock before the controller starts the search.
    passVirtualTime(DayFindController::TypingPauseMs);
    waitForSearch();
}

void DayLinesFixture::typeInto(QWidget &box, const QString &text)
{
    for (const QChar c : text) {
        // ASCII goes in as key clicks and every other character as an input-method commit.
        if (c.unicode() < 0x80) {
            QTest::keyClick(&box, c.toLatin1());
            continue;
        }
        // Hangul comes from the input method, a syllable committed at a time.
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(&box, &commit);
    }
}

void DayLinesFixture::waitForSearch()
{
    DaySearch &search = dayLines().find().search();
    // A search that is not running, or has already finished, returns at once without waiting.
    if (!search.isRunning())
        return;
    QSignalSpy finished(&search, &DaySearch::finished);
    ASSERT_TRUE(finished.wait(testsupport::InnerWaitMs)) << "the search did not finish";
}

QList<qsizetype> DayLinesFixture::resultLineNumbers()
{
    QList<qsizetype> numbers;
    for (int row = 0; row < results().rowCount(); ++row)
        numbers.append(cell(results(), row, DayFindResults::LineNumber).toLongLong());
    return numbers;
}

QString DayLinesFixture::cell(const QAbstractItemModel &model, int row, int column)
{
    return model.index(row, column).data(Qt::DisplayRole).toString();
}

} // namespace velmorant::testing
