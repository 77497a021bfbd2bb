// The marks a reviewer leaves on the kept day: Ctrl+M marks the step shown with a note typed in
// a small box, the marks list beside the chart (Ctrl+Shift+M and the chart menu) goes to a mark
// and removes marks, "표시 내보내기" writes them as CSV. The marks of a day log are kept in a file
// of their own in the marks folder, read when the day is kept (a restart and a re-fetch of the
// same day find them again) and written at every change; only the user removes them.
#pragma once

#include "app/marks/DayMarks.h"
#include "replay/StepSource.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QAction;
class QSplitter;

namespace velmorant {

class ChartMenu;
class ChartView;
class KeptDay;
class LineNavigator;
class MarkNoteBox;
class MarksListWidget;
class MarksOnChart;
class NoticePanel;
class OpenStockController;
class SplitterPane;
class StateFile;
class WindowActions;

class MarksController : public QObject
{
    Q_OBJECT
public:
    struct Pieces
    {
        KeptDay &day;
        QSplitter &chartSplitter; // the chart's splitter, the list's place
        ChartView &chart;
        NoticePanel &notice;
        WindowActions &actions;
        ChartMenu &menu;
        StateFile &state;
        LineNavigator &navigator;
        OpenStockController &openStock;
        StepSourceLookup stepSources; // the steps of the stock on the chart
        QString folder;               // where each day log's marks file lies
    };

    explicit MarksController(const Pieces &pieces);
    ~MarksController() override;

    // The kept day's marks, and the file that keeps them (empty with no day kept).
    const DayMarks &marks() const { return m_marks; }
    const QString &filePath() const { return m_path; }

    MarksListWidget &list() { return *m_list; }
    SplitterPane &listPane() { return *m_listPane; }
    MarkNoteBox &noteBox() { return *m_noteBox; }

    // Ctrl+M: asks for the note of the step shown; says so when no step is shown.
    void markShownStep();
    // Moves the chart to the mark's step; says why when it cannot.
    void goToMark(qsizetype line);
    // Removes the marks of these lines.
    void removeMarks(const QList<qsizetype> &lines);
    // "표시 내보내기": asks where, then writes the CSV there.
    void exportMarks();
    // Writes the CSV to `path`; the notice says where, or why not.
    bool exportTo(const QString &path);

    static inline const QString NothingToMark =
        QStringLiteral("표시할 단계가 없습니다. 종목을 열어 단계를 보인 뒤 Ctrl+M을 누르세요.");
    static inline const QString NothingToExport = QStringLiteral("내보낼 표시가 없습니다.");
    static inline const QString LineNotKept =
        QStringLiteral("이 표시의 줄은 이번 챠트실행의 시각·종목 조건에 들지 않아 갈 수 없습니다.");
    static inline const QString RunOwnsChart =
        QStringLiteral("재생 중에는 재생 중인 종목의 표시로만, \"||\"로 멈춘 동안 갈 수 있습니다.");

private:
    void addActions();
    void dayKept();
    void dayDropped();
    void keepPending(const QString &note);
    // After every change: written to the file, shown in the list and on the chart.
    void changed();

    Pieces m_pieces;
    DayMarks m_marks;
    QString m_path;
    // Why the marks of the kept day are not written (their file could not be read nor set
    // aside); empty while they are.
    QString m_notWritten;
    QString m_dayLogName;
    std::optional<DayMark> m_pending; // the step Ctrl+M asked a note for
    MarksListWidget *m_list;          // owned by the chart's splitter
    SplitterPane *m_listPane;         // owned by the chart's splitter
    MarkNoteBox *m_noteBox;           // owned by the chart
    MarksOnChart *m_onChart;          // owned by this
    QAction *m_export = nullptr;      // owned by the window's actions
};

} // namespace velmorant
