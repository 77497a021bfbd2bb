// One run of the chart button: fetch the selected day log, group its lines by stock and
// replay every stock onto the chart, with the notices, the pause, the stop, the stock limit,
// the pictures between stocks, and the error path; then give the window back.
#pragma once

#include "app/serveraccess/ServerAccess.h"
#include "app/window/RunSettings.h"
#include "logrecords/NumberFormat.h"

#include <QImage>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace velmorant {

class Chart;
class HeldReplaySteps;
class KeptDay;
class NoticePanel;
class ReplayPace;
class SyntheticKeyboard;

// The pieces of the window a run works with.
struct ReplayWindow
{
    QWidget &window;                            // owner of the message boxes
    QPushButton &chartButton;                   // Button3
    NoticePanel &notice;                        // Panel47
    std::function<bool()> pauseHolds;           // Button2 reads "||"
    Chart &chart;                               // Chart8
    std::function<void(int)> setFilePanelWidth; // Panel84
    std::function<RunSettings()> settings;      // read anew whenever the window may have changed
    std::function<QImage()> picture;            // the main window as it stands, chart drawn
    std::function<void()> drawChart;            // draws the chart's last changes now
    const ReplayPace *pace = nullptr;           // null: as fast as the work allows
    // The stock being replayed, stepped while the run holds. Without it the run is never
    // stepped.
    HeldReplaySteps *heldReplay = nullptr;
    KeptDay *keptDay = nullptr; // keeps the day after the run; null keeps none
};

// What a run uses beyond the window.
struct ReplayServices
{
    ServerAccess access;
    SyntheticKeyboard *keyboard = nullptr; // the screenshot chord; null sends nothing
    QString picturesFolder;                // one folder per day log under it
    NumberFormat format;
    qint64 pumpIntervalMs = 2; // per-line pumps closer together than this are skipped
};

// The texts a run shows.
namespace runtexts {
inline const QString Loading = QStringLiteral("서버에서 데이타를 불러오는 중입니다.");
inline const QString Stopped = QStringLiteral("출력 중단합니다.");
inline const QString BetweenStocks = QStringLiteral(" 그래프 종목간 일시정지.");
inline const QString Done = QStringLiteral("검색 완료.");
inline const QString ErrorBox = QStringLiteral("챠트 출력 오류. ");
inline const QString ErrorNotice = QStringLiteral("챠트출력 오류가 있습니다..");
inline const QString NoLineKept = QStringLiteral("선택한 시간과 종목에 해당하는 줄이 없습니다.");
inline const QString NoScreenshotChord =
    QStringLiteral("이 키보드로는 화면 캡처 단축키를 보낼 수 없습니다.");
} // namespace runtexts

// The body of Button3Click after the refusal: disables the button and narrows the file
// panel, fetches, groups and replays, and ends with "검색 완료.", through the stop path or
// through the error path. Whichever way it ends, the run's day log and FTP client are
// released once, in that order, the file panel is 170 wide and the button enabled. Errors
// never leave it: their own text goes to standard error, the user sees the error box, the
// error notice and then, for a while, why in Korean.
void RunWindowReplay(const ReplayWindow &window, const ReplayServices &services);

} // namespace velmorant
