// The system keyboard on a real X server (Xvfb): the chord reaches the focused window as
// Super, Alt and Print pressed, then released in reverse order.
#include "platform/SyntheticKeys.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

using namespace velmorant;

namespace {

class KeyWatcher : public QWidget
{
public:
    std::vector<std::pair<QEvent::Type, int>> seen;

protected:
    void keyPressEvent(QKeyEvent *event) override { note(*event); }
    void keyReleaseEvent(QKeyEvent *event) override { note(*event); }

private:
    void note(const QKeyEvent &event)
    {
        // With Alt held, X keymaps turn the Print key into Sys_Req: the same key.
        const int key = event.key() == Qt::Key_SysReq ? Qt::Key_Print : event.key();
        seen.emplace_back(event.type(), key);
    }
};

TEST(X11Keyboard, DeliversTheChordToTheFocusedWindow)
{
    KeyWatcher window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    window.setFocus();
    QTest::qWait(100);

    std::unique_ptr<SyntheticKeyboard> keyboard = SystemKeyboard();
    SendScreenshotChord(*keyboard);

    QElapsedTimer waited;
    waited.start();
    while (window.seen.size() < 6 && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);

    const std::vector<std::pair<QEvent::Type, int>> expected = {
        {QEvent::KeyPress, Qt::Key_Meta},  {QEvent::KeyPress, Qt::Key_Alt},
        {QEvent::KeyPress, Qt::Key_Print}, {QEvent::KeyRelease, Qt::Key_Print},
        {QEvent::KeyRelease, Qt::Key_Alt}, {QEvent::KeyRelease, Qt::Key_Meta}};
    EXPECT_EQ(window.seen, expected);
}

} // namespace
