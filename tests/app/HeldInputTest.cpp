// Clicks, keys and close requests that a user makes while the window waits on the log server
// are handled only once the listing or the fetch has returned, in the order they were made.
// Runs on a real X server (Xvfb): the platform holds the input back, so it must be real input.
#include "ServerButtonSupport.h"
#include "app/serveraccess/DayLogDownload.h"
#include "app/serveraccess/ServerListing.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "platform/testing/XInputInjector.h"
#include "server/ServerSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

using testsystem::XInputInjector;

enum class Operation { Listing, Fetch };

struct InputCase
{
    const char *label;
    Operation operation;
    std::function<void(Tmain_Form &)> prepare;
    std::function<void(XInputInjector &, Tmain_Form &)> make;
    std::function<bool(Tmain_Form &)> handled;
};

void PrintTo(const InputCase &c, std::ostream *out)
{
    *out << c.label;
}

class HeldInput : public ServerButtonFixture, public ::testing::WithParamInterface<InputCase>
{
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display (QT_QPA_PLATFORM=xcb)";
        ASSERT_TRUE(injector.isOpen());
        QGuiApplication::setQuitOnLastWindowClosed(false);
        ServerButtonFixture::SetUp();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }

    void TearDown() override
    {
        if (frozen)
            server.resume();
        ServerButtonFixture::TearDown();
    }

    // The operation under test, run inside the server button's handler.
    void runOperation(Operation operation)
    {
        if (operation == Operation::Listing) {
            listLogFolder(*ui.FileListBox1, *ui.Panel47, access());
            return;
        }
        DayLogDownload download(*ui.Panel47, loadServerSettings(settingsFile.path()),
                                testTimeouts());
        download.connect();
        fetchedLines = download.fetchSelected(form->runSettings().selectedName).lineCount();
    }

    XInputInjector injector;
    bool frozen = false;
    qsizetype fetchedLines = -1;
};

TEST_P(HeldInput, IsHandledOnlyAfterTheOperationReturns)
{
    const InputCase &c = GetParam();
    server.writeLog(u"a.log"_s, "one\ntwo\n");
    ui.Button93->click(); // a listing to fetch from, and the window as a user sees it
    ASSERT_EQ(ui.FileListBox1->names(), QStringList{u"a.log"_s});
    c.prepare(*form);
    ASSERT_FALSE(c.handled(*form));

    // The input is made at the first pump of the wait; the server answers again only once
    // the window has pumped ten times more, still waiting, with the input at its door.
    bool made = false;
    int pumpsAfterInput = 0;
    int handledDuringOperation = 0;
    bool handledWhenReturned = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        if (!made) {
            c.make(injector, *form);
            made = true;
            return;
        }
        ++pumpsAfterInput;
        if (c.handled(*form))
            ++handledDuringOperation;
        if (frozen && pumpsAfterInput >= 10) {
            server.resume();
            frozen = false;
        }
    });
    form->setButton93ClickHandler([&] {
        ticker.start(20);
        runOperation(c.operation);
        ticker.stop();
        handledWhenReturned = c.handled(*form);
    });
    server.pause();
    frozen = true;

    ui.Button93->click();

    ASSERT_TRUE(made);
    EXPECT_FALSE(frozen) << "the operation returned before the window had pumped on after the "
                            "input";
    EXPECT_EQ(handledDuringOperation, 0);
    EXPECT_FALSE(handledWhenReturned);
    if (c.operation == Operation::Fetch) {
        EXPECT_EQ(fetchedLines, 2);
    }

    QElapsedTimer waited;
    waited.start();
    while (!c.handled(*form) && waited.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(c.handled(*form)) << "the input was not lost";
    EXPECT_EQ(endProgramCalls, 0);
}

void noPreparation(Tmain_Form &) {}

void clickPauseButton(XInputInjector &injector, Tmain_Form &form)
{
    const QPoint at =
        controlsOf(form).Button2->mapToGlobal(controlsOf(form).Button2->rect().center());
    injector.click(at.x(), at.y());
}

bool pauseButtonToggled(Tmain_Form &form)
{
    return controlsOf(form).Button2->text() == u"||"_s;
}

void focusFileList(Tmain_Form &form)
{
    controlsOf(form).FileListBox1->setFocus();
}

void pressEscape(XInputInjector &injector, Tmain_Form &)
{
    injector.pressEscape();
}

bool stopRequested(Tmain_Form &)
{
    return Listbreak() == u"1"_s;
}

void requestClose(XInputInjector &injector, Tmain_Form &form)
{
    injector.requestClose(form.winId());
}

bool windowClosed(Tmain_Form &form)
{
    return !form.isVisible();
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, HeldInput,
    ::testing::Values(InputCase{"click_during_listing", Operation::Listing, noPreparation,
                                clickPauseButton, pauseButtonToggled},
                      InputCase{"escape_during_listing", Operation::Listing, focusFileList,
                                pressEscape, stopRequested},
                      InputCase{"close_during_listing", Operation::Listing, noPreparation,
                                requestClose, windowClosed},
                      InputCase{"click_during_fetch", Operation::Fetch, noPreparation,
                                clickPauseButton, pauseButtonToggled},
                      InputCase{"escape_during_fetch", Operation::Fetch, focusFileList, pressEscape,
                                stopRequested}),
    [](const ::testing::TestParamInfo<InputCase> &info) { return info.param.label; });

} // namespace
} // namespace velmorant::testing
