// The entry point of the Qt tests: one QApplication, offscreen, for every test.
#include <gtest/gtest.h>

#include <QApplication>

/// Runs every Qt test under one offscreen QApplication.
int main(int argc, char* argv[]) {
    // The tests need no display; an explicit platform given by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // Each test closes its window; that must not end anything for the next one.
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
