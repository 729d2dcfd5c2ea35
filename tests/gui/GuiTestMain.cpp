// Test entry for GUI test programs: one QApplication on the offscreen platform for all cases.

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char* argv[])
{
    // The test listing at build time runs without the test environment, and there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication aApp(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
