// Where the viewer's files lie in the user's profile, and the variables that name others.
#include "platform/UserFolders.h"

#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using namespace velmorant;
using velmorant::testsupport::ScopedEnv;
using namespace Qt::StringLiterals;

namespace {

// Members are built in declaration order, so dir exists before the XDG variables point into it;
// both naming variables are set empty, which the tests treat as naming no other file.
class UserFoldersTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    const ScopedEnv config{"XDG_CONFIG_HOME", dir.filePath(u"config"_s)};
    const ScopedEnv cache{"XDG_CACHE_HOME", dir.filePath(u"cache"_s)};
    const ScopedEnv noSettings{SettingsPathVariable, QString()};
    const ScopedEnv noState{StatePathVariable, QString()};
};

TEST_F(UserFoldersTest, EachFileLiesInTheViewersFolders)
{
    // Under each XDG folder the path repeats velmorant-viewer, once for the organisation and once
    // for the application, as Qt lays out App locations.
    EXPECT_EQ(settingsPath(),
              dir.filePath(u"config/velmorant-viewer/velmorant-viewer/settings.ini"_s));
    EXPECT_EQ(statePath(), dir.filePath(u"config/velmorant-viewer/velmorant-viewer/state.ini"_s));
    EXPECT_EQ(dayLogCacheFolder(),
              dir.filePath(u"cache/velmorant-viewer/velmorant-viewer/day-logs"_s));
}

// The same folders as Qt's App locations for the viewer's names, whatever the running program
// is called: the viewer and the export tool share them.
TEST_F(UserFoldersTest, TheFoldersAreQtsOwnForTheViewersNames)
{
    // The names are restored before any check can fail, so later tests in the same process see the
    // program's own names; only the locations are kept.
    const QString oldOrganisation = QCoreApplication::organizationName();
    const QString oldApplication = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(u"velmorant-viewer"_s);
    QCoreApplication::setApplicationName(u"velmorant-viewer"_s);
    const QString appConfig = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString appCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QCoreApplication::setOrganizationName(oldOrganisation);
    QCoreApplication::setApplicationName(oldApplication);

    EXPECT_EQ(viewerConfigFolder(), appConfig);
    EXPECT_EQ(viewerCacheFolder(), appCache);
    EXPECT_EQ(defaultSettingsPath(), appConfig + u"/settings.ini"_s);
    EXPECT_EQ(defaultStatePath(), appConfig + u"/state.ini"_s);
    EXPECT_EQ(dayLogCacheFolder(), appCache + u"/day-logs"_s);
}

// path is the function that reads the variable, and defaultPath is the one that ignores it.
struct NamedFileCase
{
    const char *label;
    const char *variable; // as the user writes it
    QString (*path)();
    QString (*defaultPath)();
};

void PrintTo(const NamedFileCase &c, std::ostream *out)
{
    *out << c.label;
}

class NamedFileTest : public UserFoldersTest, public ::testing::WithParamInterface<NamedFileCase>
{
};

// The inner block ends the naming variable before the empty one is set; EXPECT_NE makes sure the
// default does not match the other path by chance.
TEST_P(NamedFileTest, TheVariableNamesAnotherFileUnlessItIsEmpty)
{
    const NamedFileCase &c = GetParam();
    const QString other = dir.filePath(u"elsewhere/other.ini"_s);
    {
        const ScopedEnv named(c.variable, other);
        EXPECT_EQ(c.path(), other);
        EXPECT_NE(c.defaultPath(), other);
    }
    const ScopedEnv empty(c.variable, QString());
    EXPECT_EQ(c.path(), c.defaultPath());
}

// The names printed for each case come from its label, so the cases show as
// Files/NamedFileTest...settings and ...state.
INSTANTIATE_TEST_SUITE_P(Files, NamedFileTest,
                         ::testing::Values(NamedFileCase{"settings", "VELMORANT_VIEWER_CONFIG",
                                                         settingsPath, defaultSettingsPath},
                                           NamedFileCase{"state", "VELMORANT_VIEWER_STATE",
                                                         statePath, defaultStatePath}),
                         [](const ::testing::TestParamInfo<NamedFileCase> &info) {
                             return info.param.label;
                         });

} // namespace
