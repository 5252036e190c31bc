// Test main for tests that need Qt: a QApplication on the offscreen platform (fonts, images,
// widgets), no display needed.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

#include "platform/Numbers.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    vl::ForceCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
