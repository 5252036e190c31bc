// The fixture of the canvas road tests, which run a document with the build's own plug-ins: a
// program folder served by the simulated controller, with the language files and a Data folder,
// the canvas module started on it, message boxes recorded and the canvas windows answered by the
// test (a download takes the name given).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "canvas/core/CanvasModule.h"
#include "outside/motionkit/SimFixture.h"
#include "platform/Files.h"
#include "support/FakeCanvasUi.h"
#include "support/TestSupport.h"

namespace canvastest {

class RoadFixture : public ::testing::Test {
protected:
    explicit RoadFixture(std::string downloadName) : downloadName_(std::move(downloadName)) {}
    void SetUp() override {
        ASSERT_TRUE(f.ok());
        vl::EnsureFolder(f.folder() + "Data");
        std::error_code ec;
        std::filesystem::copy(vltest::BinDir() + "/Lang", f.folder() + "Lang",
                              std::filesystem::copy_options::recursive, ec);
        canvas::Module().Init(nullptr, 0);
        ui.downloadName = [this](std::string& name) {
            name = downloadName_;
            return true;
        };
    }
    void TearDown() override { canvas::Module().Exit(); }

    vltest::SimFixture f;
    vltest::MessageBoxRecorder boxes;
    FakeCanvasUi ui{canvas::Module()};

private:
    std::string downloadName_;
};

}  // namespace canvastest
