/*
 * Tests StateFile, a store of the viewer's state under group/key names with a fallback on every
 * read. Values written through one instance read back through a new one on the same path, and they
 * are on disk before the first instance ends. A stored value that does not parse gives the
 * caller's fallback. A path that cannot be written still keeps its values in memory. A running
 * Viewer writes its state file and leaves the server settings file byte for byte as it was.
 */
#include "app/shell/StateFile.h"

#include "AppTestSupport.h"
#include "platform/UserFolders.h"
#include "server/ServerSettings.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace velmorant;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // An empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(StateFile, KeepsValuesAcrossSessionsInItsOwnFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.ini"_s);
    {
        StateFile state(path);
        // With no file yet, the fallback true comes back.
        EXPECT_TRUE(state.boolValue(u"panels/list_open"_s, true)); // nothing stored yet
        state.setValue(u"panels/list_open"_s, false);
        state.setValue(u"panels/list_width"_s, 321);
        state.setValue(u"replay/pace"_s, u"20"_s);
        EXPECT_TRUE(QFileInfo::exists(path)); // written at once, not at exit
    }
    StateFile again(path);
    EXPECT_FALSE(again.boolValue(u"panels/list_open"_s, true));
    EXPECT_EQ(again.intValue(u"panels/list_width"_s, 0), 321);
    EXPECT_EQ(again.textValue(u"replay/pace"_s, QString()), u"20"_s);
}

TEST(StateFile, ValueThatDoesNotReadGivesTheFallback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"state.ini"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Neither "maybe" nor "wide" parses, so each read returns the fallback it is given: true,
    // false, then 240.
    file.write("[panels]\nlist_open=maybe\nlist_width=wide\n");
    file.close();
    const StateFile state(path);
    EXPECT_TRUE(state.boolValue(u"panels/list_open"_s, true));
    EXPECT_FALSE(state.boolValue(u"panels/list_open"_s, false));
    EXPECT_EQ(state.intValue(u"panels/list_width"_s, 240), 240);
}

TEST(StateFile, UnwritableFileLeavesTheValuesInMemory)
{
    QTemporaryDir dir;
    // A folder where the file should be: nothing can be written there.
    const QString path = dir.filePath(u"state.ini"_s);
    // mkpath puts a directory at the file's own path.
    ASSERT_TRUE(QDir().mkpath(path));
    StateFile state(path);
    state.setValue(u"panels/list_width"_s, 200);
    // The save fails, yet the value still reads back from memory.
    EXPECT_EQ(state.intValue(u"panels/list_width"_s, 0), 200);
}

// The viewer writes its state to the state file and never to the server settings file,
// which it only reads.
TEST(StateFile, TheWindowNeverWritesTheServerSettingsFile)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(u"settings.ini"_s);
    {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[server]\nhost=127.0.0.1\n");
    }
    const QByteArray before = readAll(settingsPath);
    const QString statePath = dir.filePath(u"state.ini"_s);
    // Both paths are set before the Viewer is built, so its state file is the one in dir.
    qputenv("VELMORANT_VIEWER_CONFIG", settingsPath.toUtf8());
    qputenv(StatePathVariable, statePath.toUtf8());
    {
        Viewer viewer{ViewerServices{}};
        EXPECT_EQ(viewer.state().path(), statePath);
        viewer.state().setValue(u"panels/list_open"_s, true);
    }
    qunsetenv("VELMORANT_VIEWER_CONFIG");
    // The settings file's bytes after the viewer has ended equal those before it started.
    EXPECT_EQ(readAll(settingsPath), before);
    EXPECT_TRUE(QFileInfo::exists(statePath));
}

} // namespace
