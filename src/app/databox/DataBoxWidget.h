// The data box ("데이터"): a tool window of the main window, floating over the chart, that
// shows every value of one step: the step under the mouse, or, with the mouse away from
// the bands, the step the window shows while a replay holds or a stock is open, or else
// the step the mouse was last over while the chart still has it.
#pragma once

#include "app/databox/DataBoxEntries.h"
#include "replay/StepSource.h"

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QLabel;

namespace velmorant {

class ChartView;

class DataBoxWidget : public QWidget
{
    Q_OBJECT
public:
    static const QString Title; // "데이터"

    // A tool window of `window` that reads `chart`; hidden until shown.
    DataBoxWidget(ChartView &chart, QWidget &window);

    void setStepSourceLookup(StepSourceLookup lookup);
    // The step the window shows while a replay holds or a stock is open; none otherwise.
    void setShownStep(std::optional<qsizetype> step);

    // The step shown now, and the entries as shown (updated while the box is open).
    std::optional<qsizetype> step() const { return m_step; }
    const std::vector<DataBoxEntry> &entries() const { return m_entries; }
    // The entries of the step the box shows, or would show were it open, as text; empty with no
    // step to show.
    QString copyText();

    // Reads the chart again (done by itself on every drawing and mouse move over steps).
    void refresh();

signals:
    // Its own close button was used.
    void closedByUser();
    // Moved or resized by the user or the window manager.
    void placeChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Reading
    {
        std::optional<qsizetype> step;
        std::vector<DataBoxEntry> entries;
    };
    // What the box shows now: the chosen step read back from the chart, with its source.
    Reading read();
    std::optional<qsizetype> chooseStep();
    void buildRows();

    ChartView &m_chart;
    StepSourceLookup m_lookup;
    std::optional<qsizetype> m_shownStep;
    std::optional<qsizetype> m_lastPointed;
    std::optional<qsizetype> m_step;
    std::vector<DataBoxEntry> m_entries;
    std::vector<QLabel *> m_values; // one per entry, the log line's last
};

} // namespace velmorant
