// GoogleTest entry point with a Qt application object.
#include "platform/UserFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#ifdef VELMORANT_GTEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// Every test has a cache folder of its own ($XDG_CACHE_HOME, inherited by the programs it
// starts): no test finds day logs another one left, and none touches the user's cache. The
// viewer's state file lies there too, so no test reads the panels or pace another one left.
class CacheFolderPerTest : public ::testing::EmptyTestEventListener
{
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        m_folder.emplace();
        if (!m_folder->isValid())
            std::abort();
        qputenv("XDG_CACHE_HOME", m_folder->path().toUtf8());
        qputenv(velmorant::StatePathVariable,
                (m_folder->path() + QStringLiteral("/state.ini")).toUtf8());
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv(velmorant::StatePathVariable);
        m_folder.reset();
    }

private:
    std::optional<QTemporaryDir> m_folder;
};

} // namespace

int main(int argc, char **argv)
{
    // gtest_discover_tests runs the binary at build time without the test's
    // environment, so a missing display must not abort it.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes one in the temporary folder and leaves it there; the
    // run's own goes with the run (the tools the tests start inherit it).
    std::optional<QTemporaryDir> runtimeFolder;
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        runtimeFolder.emplace();
        if (runtimeFolder->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    // Qt keeps its own per-user settings (the file dialog's history, say) in the configuration
    // folder: the run's own, so no run reads what the user or an earlier run left there.
    QTemporaryDir configFolder;
    if (configFolder.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder.path()));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new CacheFolderPerTest);
    return RUN_ALL_TESTS();
}
