// The server button against a real FTP server: the names it lists, the selection, FTP_Tag,
// the errors it leaves to the window, and the window while it waits.
#include "app/serveraccess/ServerListing.h"

#include "ScopedEnv.h"
#include "ServerButtonSupport.h"
#include "StderrCapture.h"
#include "app/shell/ProgramState.h"
#include "app/widgets/FileListBox.h"
#include "app/widgets/NoticePanel.h"
#include "server/ServerSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorant::testing {
namespace {

using testsupport::FtpTestServer;
using testsupport::withPrefix;

// Adds two helpers to ServerButtonFixture: one puts log files on the test server, the other takes
// one off between clicks.
class ServerButton : public ServerButtonFixture
{
protected:
    // Writes one log per name, each holding its own name and a newline, so no file is empty. When
    // order is given, the server lists in that order, which lets a case fix the order the names
    // arrive in.
    void serve(const QStringList &names, const QStringList &order = {})
    {
        for (const QString &name : names)
            server.writeLog(name, name.toUtf8() + '\n');
        if (!order.isEmpty())
            server.setListingOrder(order);
    }

    // Deletes the file straight from the server's log folder on disk, so the next NLST no longer
    // returns it.
    void removeFromServer(const QString &name)
    {
        QFile::remove(QDir(server.logFolderPath()).filePath(name));
    }
};

// One listing case: the names as the server sends them, and the names the list must show after its
// own sort.
struct ListingCase
{
    const char *label;
    QStringList received; // in the server's order
    QStringList shown;    // in the list's order
};

// gtest prints a failing case by its label only, which is also the instance name.
void PrintTo(const ListingCase &c, std::ostream *out)
{
    *out << c.label;
}

class ServerListingOrder : public ServerButton, public ::testing::WithParamInterface<ListingCase>
{
};

// The list holds other names before the click. Afterwards it must hold only the served names,
// sorted, with the last row current and the only one selected, and the connection must end with
// QUIT.
TEST_P(ServerListingOrder, ReplacesTheNamesSortsThemIgnoringCaseAndSelectsTheLast)
{
    const ListingCase &c = GetParam();
    // The names are served in the received order, so any sorting seen in the list is the handler's
    // doing.
    serve(c.received, c.received);
    // zz-local.log sorts after every served name, so if it were kept rather than replaced it would
    // also take the selection.
    preFill({u"local.log"_s, u"zz-local.log"_s}); // what the list showed before

    ui.Button93->click();

    EXPECT_EQ(ui.FileListBox1->names(), c.shown);
    // For three names the current row must be 2; for the seven-name case it must be 6.
    EXPECT_EQ(ui.FileListBox1->currentRow(), c.shown.size() - 1);
    EXPECT_EQ(selectedNames(), QStringList{c.shown.last()});
    EXPECT_EQ(FTP_Tag(), 1);
    // Exactly one CWD, to the folder in the settings, and one NLST per click.
    EXPECT_EQ(withPrefix(server.commands(), u"CWD"_s), QStringList{u"CWD /HDD1/velmorant_log"_s});
    EXPECT_EQ(withPrefix(server.commands(), u"NLST"_s).size(), 1);
    ASSERT_FALSE(server.commands().isEmpty());
    EXPECT_EQ(server.commands().last(), u"QUIT"_s) << "the connection is closed by the handler";
}

// The order ignores case: B.LOG falls between archive.tar.gz and c.Log, and 20240501.LOG comes
// first because digits sort before letters. No extension is left out, so notes.txt and README are
// listed too. Names with blanks and Hangul come through whole.
INSTANTIATE_TEST_SUITE_P(
    Names, ServerListingOrder,
    ::testing::Values(ListingCase{"received_b_c_a",
                                  {u"b.log"_s, u"c.log"_s, u"a.log"_s},
                                  {u"a.log"_s, u"b.log"_s, u"c.log"_s}},
                      ListingCase{"every_extension_any_case",
                                  {u"notes.txt"_s, u"B.LOG"_s, u"README"_s, u"a.log"_s,
                                   u"20240501.LOG"_s, u"c.Log"_s, u"archive.tar.gz"_s},
                                  {u"20240501.LOG"_s, u"a.log"_s, u"archive.tar.gz"_s, u"B.LOG"_s,
                                   u"c.Log"_s, u"notes.txt"_s, u"README"_s}},
                      ListingCase{
                          "korean_and_blanks",
                          {u"주문 로그 2.log"_s, u"2024 05 01.log"_s, u"주문 로그 1.log"_s},
                          {u"2024 05 01.log"_s, u"주문 로그 1.log"_s, u"주문 로그 2.log"_s}}),
    [](const ::testing::TestParamInfo<ListingCase> &info) { return info.param.label; });

// A second click lists anew: the deleted file goes and new ones come in. The selection jumps to
// the new last name, even though the user had moved it to row 0.
TEST_F(ServerButton, ASecondListingReplacesTheNamesAndMovesTheSelection)
{
    serve({u"20240501.log"_s, u"20240502.log"_s});
    ui.Button93->click();
    ASSERT_EQ(selectedNames(), QStringList{u"20240502.log"_s});
    // Row 0 is 20240501.log, the name the next step removes from the server.
    ui.FileListBox1->setCurrentRow(0); // the user picks the older log

    removeFromServer(u"20240501.log"_s);
    serve({u"20240503.log"_s, u"20240430.log"_s});
    ui.Button93->click();

    // 20240502.log is still on the server from the first serve. So the list has three names, the
    // one kept and the two new ones, sorted.
    EXPECT_EQ(ui.FileListBox1->names(),
              (QStringList{u"20240430.log"_s, u"20240502.log"_s, u"20240503.log"_s}));
    EXPECT_EQ(selectedNames(), QStringList{u"20240503.log"_s});
    EXPECT_EQ(FTP_Tag(), 1);
}

// Nothing is served, so the folder is empty. The listing still succeeds: it clears the stale local
// name and sets the tag to 1.
TEST_F(ServerButton, AnEmptyFolderEmptiesTheListSelectsNothingAndStillSetsTheTag)
{
    preFill({u"local.log"_s});

    ui.Button93->click();

    EXPECT_EQ(ui.FileListBox1->count(), 0);
    // -1 is Qt's row for no current row.
    EXPECT_EQ(ui.FileListBox1->currentRow(), -1);
    EXPECT_TRUE(selectedNames().isEmpty());
    EXPECT_EQ(FTP_Tag(), 1);
}

// Starts a new viewer whose settings path comes from the environment, and checks that its button
// reaches the server that file names.
TEST_F(ServerButton, ReadsTheSettingsFileNamedByTheEnvironment)
{
    serve({u"a.log"_s});
    const testsupport::ScopedEnv variable(SettingsPathVariable, settingsFile.path());
    // The fixture's viewer is ended first, so only the viewer built after the variable is set is
    // in play.
    endViewer();
    Viewer running{ViewerServices{}}; // the settings file of the running program
    const MainFormControls controls = controlsOf(running.window());

    controls.Button93->click();

    EXPECT_EQ(controls.FileListBox1->names(), QStringList{u"a.log"_s});
    EXPECT_EQ(FTP_Tag(), 1);
}

// The first click fails with a wrong password. Rewriting the file without a restart must make the
// second click succeed, so the file is read on each click rather than once.
TEST_F(ServerButton, ReadsTheSettingsAnewAtEveryClick)
{
    serve({u"a.log"_s});
    QMap<QString, QString> values = settingsValuesFor(server);
    values[u"password"_s] = u"Wrong-Pw-3e"_s;
    settingsFile.write(values);
    {
        // The watcher is scoped to the failing click only; the second click is checked by its
        // names.
        BoxWatcher box;
        ui.Button93->click();
        ASSERT_TRUE(box.seen());
    }
    settingsFile.write(settingsValuesFor(server)); // corrected while the program runs

    ui.Button93->click();

    EXPECT_EQ(ui.FileListBox1->names(), QStringList{u"a.log"_s});
}

// ---- Errors: not caught by the handler, shown with their own text by the window

enum class ListAfter { Unchanged, Emptied };

// One failure case, run against the same two served logs and a list pre-filled with two old names.
struct FailureCase
{
    const char *label;
    // Changes the settings file's values; returns false to remove the file instead.
    std::function<bool(QMap<QString, QString> &)> adjust;
    // FTP_Tag before the click, 0 or 1; the test expects it unchanged afterwards.
    qint32 tagBefore;
    ListAfter listAfter;
    // Fragments of the shown text; "%address" and "%file" stand for the server's address
    // and the settings file's path.
    QStringList shown;
    // Text that must not appear in the box, compared ignoring case.
    QStringList neverShown;
};

void PrintTo(const FailureCase &c, std::ostream *out)
{
    *out << c.label;
}

class ServerListingFailure : public ServerButton, public ::testing::WithParamInterface<FailureCase>
{
};

// Each failure shows a critical box with its own text, sends no NLST and leaves FTP_Tag as it was.
// The list keeps its old names or is emptied, as listAfter says.
TEST_P(ServerListingFailure, ShowsTheErrorsOwnTextAndKeepsTheTag)
{
    const FailureCase &c = GetParam();
    serve({u"a.log"_s, u"b.log"_s});
    QMap<QString, QString> values = settingsValuesFor(server);
    // When adjust returns false, the case runs with no settings file at all.
    if (c.adjust(values))
        settingsFile.write(values);
    else
        settingsFile.remove();
    const QStringList before{u"old.log"_s, u"older.log"_s};
    preFill(before);
    // Tag 1 is set directly rather than by a real listing, so the case starts as if an earlier
    // listing had succeeded.
    if (c.tagBefore == 1)
        markServerListed();

    BoxWatcher box;
    ui.Button93->click();

    ASSERT_TRUE(box.seen());
    EXPECT_TRUE(box.critical());
    const QString address = u"127.0.0.1:"_s + values.value(u"port"_s);
    for (QString fragment : c.shown) {
        fragment.replace(u"%address"_s, address);
        // The path is compared in native separators, so on Windows its slashes become backslashes.
        fragment.replace(u"%file"_s, QDir::toNativeSeparators(settingsFile.path()));
        EXPECT_TRUE(box.text().contains(fragment))
            << box.text().toStdString() << " lacks " << fragment.toStdString();
    }
    for (const QString &secret : c.neverShown)
        EXPECT_FALSE(box.text().contains(secret, Qt::CaseInsensitive)) << secret.toStdString();
    EXPECT_FALSE(server.commands().contains(u"NLST"_s));
    EXPECT_EQ(FTP_Tag(), c.tagBefore);
    // missing_folder is the only case that empties the list; every other case leaves old.log and
    // older.log.
    EXPECT_EQ(ui.FileListBox1->names(),
              c.listAfter == ListAfter::Unchanged ? before : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerListingFailure,
    ::testing::Values(FailureCase{"wrong_password",
                                  [](QMap<QString, QString> &v) {
                                      // The server refuses the login, so no folder is entered, and
                                      // the tag stays at 0.
                                      v[u"password"_s] = u"Wrong-Pw-3e"_s;
                                      return true;
                                  },
                                  0,
                                  ListAfter::Unchanged,
                                  {u"%address"_s, u"로그인할 수 없습니다"_s},
                                  {u"Wrong-Pw-3e"_s, u"Pw-9q!x7Zr"_s}},
                      FailureCase{"wrong_password_after_a_listing",
                                  [](QMap<QString, QString> &v) {
                                      // The same refusal after a tag of 1: a failed login leaves
                                      // the tag at 1 rather than clearing it.
                                      v[u"password"_s] = u"Wrong-Pw-3e"_s;
                                      return true;
                                  },
                                  1,
                                  ListAfter::Unchanged,
                                  {u"%address"_s, u"로그인할 수 없습니다"_s},
                                  {u"Wrong-Pw-3e"_s}},
                      FailureCase{"missing_folder",
                                  [](QMap<QString, QString> &v) {
                                      // The login succeeds but CWD fails. The box names the
                                      // folder, the list is emptied, and the tag stays at 1.
                                      v[u"folder"_s] = u"/HDD1/없는 폴더"_s;
                                      return true;
                                  },
                                  1,
                                  ListAfter::Emptied,
                                  {u"%address"_s, u"/HDD1/없는 폴더"_s},
                                  {u"Pw-9q!x7Zr"_s}},
                      FailureCase{"nothing_listening",
                                  [](QMap<QString, QString> &v) {
                                      // No server listens on this port, so the connection itself
                                      // fails.
                                      v[u"port"_s] = QString::number(FtpTestServer::unusedPort());
                                      return true;
                                  },
                                  0,
                                  ListAfter::Unchanged,
                                  {u"%address"_s, u"연결할 수 없습니다"_s},
                                  {u"Pw-9q!x7Zr"_s}},
                      FailureCase{"settings_without_host",
                                  [](QMap<QString, QString> &v) {
                                      // Without a host, the box names the settings file and the
                                      // missing key.
                                      v.remove(u"host"_s);
                                      return true;
                                  },
                                  0,
                                  ListAfter::Unchanged,
                                  {u"%file"_s, u"host"_s},
                                  {u"Pw-9q!x7Zr"_s}},
                      FailureCase{"settings_file_missing",
                                  [](QMap<QString, QString> &) { return false; },
                                  1,
                                  ListAfter::Unchanged,
                                  {u"%file"_s},
                                  {}}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return info.param.label; });

// When CWD fails, the error must reach the window only after QUIT was sent, so the connection is
// already closed while the box is up.
TEST_F(ServerButton, ClosesTheConnectionBeforeTheErrorIsShown)
{
    QMap<QString, QString> values = settingsValuesFor(server);
    values[u"folder"_s] = u"/HDD1/없는 폴더"_s;
    settingsFile.write(values);

    QStringList commandsWhenShown;
    // The callback copies the server's commands at the moment the box is seen. QUIT as the last of
    // them shows it came before the box.
    BoxWatcher box([&] { commandsWhenShown = server.commands(); });
    ui.Button93->click();

    ASSERT_TRUE(box.seen());
    ASSERT_FALSE(commandsWhenShown.isEmpty());
    EXPECT_EQ(commandsWhenShown.last(), u"QUIT"_s);
}

// ---- A server that answers 421 and closes: a refusal, which nothing may call a timeout

struct RefusalCase
{
    const char *label;
    // Options for a second server that answers 421 at the point the case chooses.
    FtpTestServer::Options server;
};

void PrintTo(const RefusalCase &c, std::ostream *out)
{
    *out << c.label;
}

class ServerListingRefusal : public ServerButton, public ::testing::WithParamInterface<RefusalCase>
{
};

// A 421 from the server must be reported as a refusal, with the server's own reply. Neither the
// box nor anything written to standard error may call it a timeout.
TEST_P(ServerListingRefusal, ShowsTheServersReplyAndNoTimeout)
{
    // A server separate from the fixture's, built from the case's options. The settings file is
    // then pointed at it.
    const FtpTestServer refusing(GetParam().server);
    settingsFile.write(settingsValuesFor(refusing));
    // Standard error is caught from here on, so any detail written during the click can be
    // searched.
    StderrCapture stderrText;

    BoxWatcher box;
    ui.Button93->click();

    ASSERT_TRUE(box.seen());
    EXPECT_TRUE(box.critical());
    // The refusing server's port, not the fixture server's.
    const QString address = u"127.0.0.1:"_s + QString::number(refusing.port());
    for (const QString &fragment : {address, u"거절"_s, u"421 Too many connections."_s})
        EXPECT_TRUE(box.text().contains(fragment)) << box.text().toStdString();
    // libcurl calls a 421 a timeout: neither the box nor its detail on standard error may.
    const QString written = stderrText.text();
    for (const QString &timeout : {u"응답하지 않습니다"_s, u"timeout"_s, u"timed out"_s}) {
        EXPECT_FALSE(box.text().contains(timeout, Qt::CaseInsensitive)) << box.text().toStdString();
        EXPECT_FALSE(written.contains(timeout, Qt::CaseInsensitive)) << written.toStdString();
    }
    // A refusal must not set the tag, which starts at 0 here.
    EXPECT_EQ(FTP_Tag(), 0);
}

// Busy refuses at the greeting, before any login; refuseCwd accepts the login and refuses the
// change of folder.
INSTANTIATE_TEST_SUITE_P(
    Servers, ServerListingRefusal,
    ::testing::Values(RefusalCase{"at_the_greeting", {.mode = FtpTestServer::Mode::Busy}},
                      RefusalCase{"on_cwd", {.refuseCwd = true}}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return info.param.label; });

// ---- The window while the server keeps it waiting

class SlowServer : public ServerButton
{
protected:
    // The server stops answering now, and answers again at the first pump at which `seen`
    // holds: the next operation waits for the test, however fast or slow the machine.
    void freezeUntil(std::function<bool()> seen)
    {
        // The server is paused before the click, so the first request after it waits.
        server.pause();
        frozen = true;
        // The timer is parented to the form, so it goes with the form even if seen never holds.
        auto *watch = new QTimer(form);
        // The timer is the context object, so the connection ends when the timer is deleted.
        QObject::connect(watch, &QTimer::timeout, watch, [this, watch, seen = std::move(seen)] {
            // seen is polled every 5 ms, and only while the event loop runs. If the listing
            // blocked the thread, the server would never resume.
            if (!seen())
                return;
            server.resume();
            frozen = false;
            // deleteLater, because this runs inside the timer's own timeout signal.
            watch->deleteLater();
        });
        watch->start(5);
    }

    // A test that fails before seen holds would leave the server paused; resuming it here keeps
    // the fixture's teardown from meeting a frozen server.
    void TearDown() override
    {
        if (frozen)
            server.resume();
        ServerButton::TearDown();
    }

    // True from freezeUntil until the watch resumes the server. A test reads false afterwards as
    // proof that the wait really happened.
    bool frozen = false;
};

// The button's handler is replaced, so the listing runs between starting and stopping a 20 ms
// ticker. The server stays frozen until five ticks and one paint of Button3 have happened, so the
// listing can only finish if the window keeps running events.
TEST_F(SlowServer, TheWindowRepaintsAndItsTimersRunWhileTheListingWaits)
{
    serve({u"a.log"_s});
    int paintsDuringListing = 0;
    int ticksDuringListing = 0;
    bool listingReturned = false;
    // Counts paint events on Button3 until the listing returns. It returns false, so the paints
    // still reach the button.
    struct PaintCounter : QObject
    {
        int *count;
        const bool *returned;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && !*returned)
                ++*count;
            return false;
        }
    } counter;
    counter.count = &paintsDuringListing;
    counter.returned = &listingReturned;
    ui.Button3->installEventFilter(&counter);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        ++ticksDuringListing;
        // Each tick asks Button3 to repaint, which is what gives the filter paints to count during
        // the wait.
        ui.Button3->update();
    });
    form->setButton93ClickHandler([&] {
        ticker.start(20);
        // The listing runs inside the handler; the ticker stops and listingReturned is set only
        // after it returns.
        listLogFolder(*ui.FileListBox1, *ui.Panel47, access());
        ticker.stop();
        listingReturned = true;
    });
    BoxWatcher box; // a listing that gave up would show its error

    // Only a window that pumps while it waits sees the ticks and the paint that end the freeze.
    freezeUntil([&] { return ticksDuringListing >= 5 && paintsDuringListing >= 1; });
    ui.Button93->click();

    // No box means the listing did not give up with an error while the server was frozen.
    EXPECT_FALSE(box.seen()) << box.text().toStdString();
    EXPECT_TRUE(listingReturned);
    EXPECT_EQ(ui.FileListBox1->names(), QStringList{u"a.log"_s});
    EXPECT_FALSE(frozen) << "the listing returned while the server was still frozen";
}

// The seen callback reads the panel at the first pump and returns true at once, so it captures the
// panel while the connection waits. Once the listing is done, the panel must be hidden and empty.
TEST_F(SlowServer, SaysWhichServerItConnectsToWhileTheConnectionWaits)
{
    serve({u"a.log"_s});
    bool shownWhileWaiting = false;
    QString textWhileWaiting;

    freezeUntil([&] {
        shownWhileWaiting = ui.Panel47->isVisible();
        textWhileWaiting = ui.Panel47->text();
        return true;
    });
    ui.Button93->click();

    EXPECT_FALSE(frozen) << "the connection never waited";
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(textWhileWaiting, u"서버 접속 중 127.0.0.1:"_s + QString::number(server.port()));
    EXPECT_FALSE(ui.Panel47->isVisible());
    EXPECT_TRUE(ui.Panel47->text().isEmpty());
    EXPECT_EQ(ui.FileListBox1->names(), QStringList{u"a.log"_s});
}

// The close request arrives while the server is frozen and the listing waits. The close is refused
// and the listing completes with the window still visible. The program ends exactly once, and only
// after the handler returns.
TEST_F(SlowServer, ACloseDuringTheListingEndsTheProgramOnlyAfterTheListingReturns)
{
    serve({u"a.log"_s, u"b.log"_s});
    int endCallsWhenListed = -1;
    bool visibleWhenListed = false;
    QStringList namesWhenListed;
    form->setButton93ClickHandler([&] {
        listLogFolder(*ui.FileListBox1, *ui.Panel47, access());
        // 0 here shows the close did not end the program while the handler was still running.
        endCallsWhenListed = endProgramCalls;
        visibleWhenListed = form->isVisible();
        namesWhenListed = ui.FileListBox1->names();
    });
    bool closeAccepted = true;

    freezeUntil([&] {
        // close() runs inside an event pump of the listing; false means the window did not accept
        // it then.
        closeAccepted = form->close();
        return true;
    });
    ui.Button93->click();

    EXPECT_FALSE(frozen) << "the listing never waited";
    EXPECT_FALSE(closeAccepted) << "the close arrived during the listing";
    EXPECT_EQ(namesWhenListed, (QStringList{u"a.log"_s, u"b.log"_s})) << "the listing finished";
    EXPECT_TRUE(visibleWhenListed);
    EXPECT_EQ(endCallsWhenListed, 0);
    // One end after the handler returned: the close was put off, not dropped.
    EXPECT_EQ(endProgramCalls, 1);
    EXPECT_EQ(FTP_Tag(), 1);
}

} // namespace
} // namespace velmorant::testing
