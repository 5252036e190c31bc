// Tests that draw through the build's InkPanel: the panel loaded from the program folder for each
// test, and a list of shapes to draw that the test owns.
#pragma once

#include <gtest/gtest.h>

#include "common/PluginLoader.h"
#include "interfaces/InkPanelApi.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "support/TestSupport.h"

namespace canvastest {

class InkPanelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vl::SetProgramFolder(vltest::BinDir());
        ink = FreshPanel();
        ASSERT_NE(ink, nullptr);
    }
    void TearDown() override {
        list.reset();
        UnloadInterface(ink);
        vl::SetProgramFolder("");
    }
    // Another panel, one that has never drawn anything (the caller unloads it).
    static CInkPanelApi* FreshPanel() { return LoadInterfaceAs<CInkPanelApi>("InkPanel.dll", false); }

    CInkPanelApi* ink = nullptr;
    ShapeListPtr list = NewShapeList();
};

}  // namespace canvastest
