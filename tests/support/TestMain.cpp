/*
 * Runs all Google Test tests after forcing the C numeric locale, before any test starts.
 */
#include <gtest/gtest.h>

#include "platform/Numbers.h"

int main(int argc, char** argv) {
    vl::ForceCNumericLocale();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
