// GoogleTest entry point with a Qt application object.
#include <cstdlib>
#include <gtest/gtest.h>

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
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
