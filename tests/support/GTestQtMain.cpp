// GoogleTest entry point with a Qt application object.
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

int main(int argc, char **argv)
{
    // gtest_discover_tests runs the binary at build time without the test's
    // environment, so a missing display must not abort it.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Without a runtime folder Qt makes one in the temporary folder and leaves it there; the
    // run's own goes with the run (the tools the tests start inherit it).
    std::optional<QTemporaryDir> runtimeFolder;
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        runtimeFolder.emplace();
        if (runtimeFolder->isValid())
            setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()).constData(), 1);
    }
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
