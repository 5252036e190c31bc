// A shell without windows over the recording host: temporary program folder and profile, and a
// document list that stands in for the framework.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "FakeSheetHost.h"
#include "platform/ProfileStore.h"
#include "shell/core/AppState.h"
#include "shell/core/OpenDocument.h"
#include "shell/core/ViewCore.h"
#include "support/TestSupport.h"

class FakeDocs : public shell::IShellDocs {
public:
    explicit FakeDocs(shell::AppState& app) : app_(app) {}
    std::vector<shell::ViewCore*> Views() override {
        std::vector<shell::ViewCore*> out;
        for (auto& v : views) out.push_back(v.get());
        return out;
    }
    shell::ViewCore* ActiveView() override { return active; }
    void Activate(shell::ViewCore* v) override {
        active = v;
        ++activations;
    }
    shell::ViewCore* CreateDocument() override {
        views.push_back(std::make_unique<shell::ViewCore>(app_, nullptr, nullptr));
        active = views.back().get();
        active->InitNewDocument();
        return active;
    }
    std::vector<std::unique_ptr<shell::ViewCore>> views;
    shell::ViewCore* active = nullptr;
    int activations = 0;

private:
    shell::AppState& app_;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        vl::profile::SetStorePath(tmp / "profile.ini");
        app.programFolder = tmp.path();
        app.host = &host;
    }
    void TearDown() override {
        docs.views.clear();
        vl::profile::SetStorePath("");
    }
    intptr_t H(const shell::ViewCore* v) const { return reinterpret_cast<intptr_t>(v->Handle()); }

    vltest::TempDir tmp;
    FakeSheetHost host;
    shell::AppState app;
    FakeDocs docs{app};
};
