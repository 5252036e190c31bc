// Every text of the user-settings dialog fits its control in both languages at the default font.
#include <gtest/gtest.h>

#include "common/PluginLoader.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/Language.h"
#include "support/TestSupport.h"
#include "support/TextFit.h"

TEST(UserDialog, TextsFitInBothLanguages) {
    vltest::ProgramFolder folder;
    auto* desk = LoadInterfaceAs<CAccountDeskApi>("AccountDesk.dll", true);
    ASSERT_NE(desk, nullptr);
    // Each language runs the dialog once. ClippedInModalWindows collects the modal windows shown
    // and any text cut off by its control, so exactly one window must appear and nothing may be
    // clipped.
    for (const char* language : {"Chs", "En"}) {
        SCOPED_TRACE(language);
        SLanguage lang(language);
        std::vector<std::string> shown;
        const std::vector<std::string> clipped =
            vltest::ClippedInModalWindows([&] { desk->ShowUserDialog(&lang, nullptr); }, &shown);
        EXPECT_EQ(shown.size(), 1u);
        EXPECT_EQ(clipped, std::vector<std::string>{}) << vltest::Lines(clipped);
    }
    UnloadInterface(desk);
}
