/*
 * Holds the kept day's marks, the path of their file and a mark waiting for its note, and keeps
 * the file, the list and the chart marks in step. `dayKept` reads the marks from a file named by
 * the day's hash name. `markShownStep` builds a pending mark from the last step drawn and opens
 * the note box; Enter there puts the mark. Each put or removal goes through `changed`, which
 * writes the file and refreshes the list and the chart. Export writes CSV through QSaveFile.
 */
#include "app/marks/MarksController.h"

#include "app/marks/MarkNoteBox.h"
#include "app/marks/MarksCsv.h"
#include "app/marks/MarksFile.h"
#include "app/marks/MarksListWidget.h"
#include "app/marks/MarksOnChart.h"
#include "app/review/LineNavigator.h"
#include "app/shell/PanelMemory.h"
#include "app/shell/StateFile.h"
#include "app/shell/WindowActions.h"
#include "app/widgets/ChartMenu.h"
#include "app/widgets/NoticePanel.h"
#include "app/widgets/SplitterPane.h"
#include "chart/ChartView.h"
#include "replay/KeptDay.h"
#include "replay/PictureNames.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace velmorant {

namespace {

// The list's width when the panel memory has none.
constexpr int kDefaultListWidth = 420;
// The state key under which the folder of the last export is remembered.
const QString ExportFolderKey = u"marksExport/folder"_s;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Members are built in declaration order: the list exists before its pane is given it, and
// `m_marks` exists before MarksOnChart takes it.
MarksController::MarksController(const Pieces &pieces)
    : m_pieces(pieces), m_list(new MarksListWidget),
      m_listPane(new SplitterPane(pieces.chartSplitter, pieces.chart, *m_list,
                                  PanelMemory(pieces.state, u"marksList"_s), kDefaultListWidth)),
      m_noteBox(new MarkNoteBox(&pieces.chart)),
      m_onChart(new MarksOnChart(MarksOnChart::Pieces{pieces.day, pieces.chart, pieces.openStock,
                                                      pieces.navigator, pieces.stepSources},
                                 m_marks, this))
{
    ChartView &chart = pieces.chart;
    // The lambda keeps the chart by reference; the chart outlives this controller's connections.
    const auto chartTakesKeyboard = [&chart] { chart.setFocus(Qt::ShortcutFocusReason); };

    connect(&pieces.day, &KeptDay::kept, this, &MarksController::dayKept);
    connect(&pieces.day, &KeptDay::dropped, this, &MarksController::dayDropped);

    connect(m_noteBox, &MarkNoteBox::noteKept, this, &MarksController::keepPending);
    connect(m_noteBox, &MarkNoteBox::dropped, this, [this, chartTakesKeyboard] {
        // Esc forgets the waiting mark, so a later Enter keeps nothing.
        m_pending.reset();
        chartTakesKeyboard();
    });

    connect(m_listPane, &SplitterPane::opened, m_list, &MarksListWidget::focusList);
    connect(m_listPane, &SplitterPane::closed, this, chartTakesKeyboard);
    connect(m_list, &MarksListWidget::goRequested, this, &MarksController::goToMark);
    connect(m_list, &MarksListWidget::removeRequested, this, &MarksController::removeMarks);
    addActions();
    // This loads the marks of a day that was already kept before this controller was built.
    dayKept();
}

MarksController::~MarksController() = default;

void MarksController::addActions()
{
    WindowActions &actions = m_pieces.actions;
    QAction *mark = actions.add(u"이 단계 표시"_s, QKeySequence(Qt::CTRL | Qt::Key_M),
                                [this] { markShownStep(); });
    QAction *list = actions.add(u"표시 목록"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M),
                                [this] { m_listPane->toggle(); });
    // Export has no shortcut; it is reached through the menu and the list's button.
    m_export = actions.add(u"표시 내보내기"_s, QList<QKeySequence>(), [this] { exportMarks(); });
    m_pieces.menu.add(mark);
    m_pieces.menu.add(list, [this] { return m_listPane->isOpen(); });
    m_pieces.menu.add(m_export);
    m_list->exportButton().setText(m_export->text());
    // The list's button shares the action's text and triggers the same action.
    connect(&m_list->exportButton(), &QPushButton::clicked, m_export, &QAction::trigger);
    actions.note({u"Delete (표시 목록에서)"_s, u"고른 표시 지우기"_s});
}

void MarksController::dayKept()
{
    m_pending.reset();
    m_noteBox->hide();
    const KeptDay &day = m_pieces.day;
    m_marks = DayMarks();
    m_path.clear();
    m_notWritten.clear();
    m_dayLogName.clear();
    // Without a hash name or a marks folder `m_path` stays empty, and `markShownStep` then refuses
    // to mark anything.
    if (day.isKept() && day.source() && !day.source()->hashName.isEmpty() &&
        !m_pieces.folder.isEmpty()) {
        m_path = MarksFilePath(m_pieces.folder, day.source()->hashName);
        m_dayLogName = day.dayLogName();
        MarksRead read = ReadMarksFile(m_path);
        m_marks = std::move(read.marks);
        // With the file unwritable, its problem is kept, and `changed` repeats it instead of
        // writing.
        if (!read.writable)
            m_notWritten = read.problem;
        if (!read.problem.isEmpty())
            m_pieces.notice.tell(read.problem, noticetimes::Warning);
    }
    m_list->setMarks(m_marks);
    m_onChart->update();
}

void MarksController::dayDropped()
{
    // The file keeps them: the same day fetched again finds them there.
    m_pending.reset();
    m_noteBox->hide();
    m_marks = DayMarks();
    m_path.clear();
    m_notWritten.clear();
    m_dayLogName.clear();
    m_list->setMarks(m_marks);
    m_onChart->update();
}

void MarksController::markShownStep()
{
    ChartView &chart = m_pieces.chart;
    // Series13's points are the steps drawn; the last one, at index `steps - 1`, is the one
    // marked.
    const qsizetype steps = chart.pointCount(Series::Series13);
    const std::optional<StepSource> source =
        steps > 0 && !m_path.isEmpty() ? m_pieces.stepSources(steps - 1) : std::nullopt;
    if (!source) {
        m_pieces.notice.tell(NothingToMark, noticetimes::Brief);
        return;
    }
    DayMark mark;
    mark.line = source->lineNumber - 1;
    mark.stockCode = source->stockCode;
    // The step number counts from 1, so the last of 30 drawn points is step 30.
    mark.step = steps;
    if (const std::optional<StepValues> values = chart.valuesAt(steps - 1))
        mark.time = values->time;
    const DayMark *before = m_marks.find(mark.line);
    m_pending = mark;
    // A step that already has a mark opens with its note, ready to be typed over.
    m_noteBox->ask(before ? before->note : QString());
}

void MarksController::keepPending(const QString &note)
{
    // The keyboard returns to the chart whether or not a mark is waiting.
    m_pieces.chart.setFocus(Qt::ShortcutFocusReason);
    if (!m_pending)
        return;
    // The waiting mark is cleared as it is taken, so a repeated Enter keeps nothing twice.
    DayMark mark = *std::exchange(m_pending, std::nullopt);
    mark.note = note;
    // This is checked before `put`, which would replace the mark and hide the difference.
    const bool renewed = m_marks.find(mark.line) != nullptr;
    const QString what = u"%1, 단계 %2"_s.arg(mark.stockCode).arg(mark.step);
    m_marks.put(std::move(mark));
    // Told first: a mark that could not be written says so over it.
    m_pieces.notice.tell(renewed ? u"표시의 메모를 바꿨습니다 (%1)."_s.arg(what)
                                 : u"표시했습니다 (%1)."_s.arg(what),
                         noticetimes::Brief);
    changed();
}

void MarksController::removeMarks(const QList<qsizetype> &lines)
{
    qsizetype removed = 0;
    for (const qsizetype line : lines)
        removed += m_marks.remove(line) ? 1 : 0;
    if (removed == 0)
        return;
    m_pieces.notice.tell(u"표시 %1개를 지웠습니다."_s.arg(removed), noticetimes::Brief);
    changed();
}

void MarksController::changed()
{
    // Written at every change, so that nothing the user did is lost with the program.
    if (!m_notWritten.isEmpty()) {
        m_pieces.notice.tell(m_notWritten, noticetimes::Warning);
    } else if (!m_path.isEmpty()) {
        const QString problem = WriteMarksFile(m_path, m_dayLogName, m_marks);
        if (!problem.isEmpty())
            m_pieces.notice.tell(problem + u" 표시는 뷰어를 닫을 때까지만 남습니다."_s,
                                 noticetimes::Warning);
    }
    m_list->setMarks(m_marks);
    m_onChart->update();
}

void MarksController::goToMark(qsizetype line)
{
    // A negative line does nothing; otherwise the navigator moves there when it can, and only a
    // failure reaches the reasons below.
    if (line < 0 || m_pieces.navigator.goTo(line))
        return;
    const KeptDay &day = m_pieces.day;
    // A line outside the kept day's positions cannot be reached; otherwise a running replay is
    // what stops the move. In any other case nothing is told.
    if (day.positionOfLine(line) < 0)
        m_pieces.notice.tell(LineNotKept, noticetimes::Brief);
    else if (day.replaying() >= 0)
        m_pieces.notice.tell(RunOwnsChart, noticetimes::Brief);
}

void MarksController::exportMarks()
{
    if (m_marks.empty()) {
        m_pieces.notice.tell(NothingToExport, noticetimes::Brief);
        return;
    }
    // The last export folder is tried first, then the documents folder.
    const QString folder = m_pieces.state.textValue(
        ExportFolderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    const QString suggested = QDir(folder).filePath(
        SafeFileNamePart(QFileInfo(m_dayLogName).completeBaseName()) + u"-표시.csv"_s);
    const QString path = QFileDialog::getSaveFileName(m_pieces.chart.window(), m_export->text(),
                                                      suggested, u"CSV 파일 (*.csv)"_s);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a path is chosen, before the write succeeds or fails.
    m_pieces.state.setValue(ExportFolderKey, QFileInfo(path).absolutePath());
    exportTo(path);
}

bool MarksController::exportTo(const QString &path)
{
    const KeptDay &day = m_pieces.day;
    // This is checked again here, since `exportTo` can also be called directly.
    if (m_marks.empty() || !day.isKept()) {
        m_pieces.notice.tell(NothingToExport, noticetimes::Brief);
        return false;
    }
    const QByteArray csv = MarksCsv(m_marks, [&day](qsizetype line) {
        // A mark's line beyond the kept text gets empty line text in the CSV.
        return line < day.lines().lineCount() ? day.lines().line(line).toString() : QString();
    });
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any earlier file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        m_pieces.notice.tell(u"표시를 내보내지 못했습니다: %1"_s.arg(shown(path)),
                             noticetimes::Warning);
        return false;
    }
    m_pieces.notice.tell(u"표시 %1개를 내보냈습니다: %2"_s.arg(m_marks.count()).arg(shown(path)),
                         noticetimes::Brief);
    return true;
}

} // namespace velmorant
