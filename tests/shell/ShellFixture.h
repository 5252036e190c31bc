// A shell without windows over the recording host: temporary program folder and profile, a
// document list that stands in for the framework, and the shell's operations recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FakeSheetHost.h"
#include "platform/ProfileStore.h"
#include "shell/core/AppState.h"
#include "shell/core/CommandTable.h"
#include "shell/core/OpenDocument.h"
#include "shell/core/ViewCore.h"
#include "support/TestSupport.h"

// Holds the views the shell would get from the framework: each CreateDocument appends an
// initialised ViewCore and makes it active without counting an activation, while Activate sets the
// active view and counts every call.
class FakeDocs : public shell::IShellDocs {
public:
    explicit FakeDocs(shell::AppState& app) : app_(app) {}
    // Raw pointers in creation order; they stay valid until views is cleared.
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
        // The ViewCore is built with two null pointers, so the views have nothing beyond app
        // behind them.
        views.push_back(std::make_unique<shell::ViewCore>(app_, nullptr, nullptr));
        active = views.back().get();
        active->InitNewDocument();
        return active;
    }
    // views owns every ViewCore; active points into it and must not outlive it.
    std::vector<std::unique_ptr<shell::ViewCore>> views;
    shell::ViewCore* active = nullptr;
    int activations = 0;

private:
    shell::AppState& app_;
};

// The shell's own operations, recorded: tool panels shown, refreshes and repaints counted, every
// other operation as its name with its argument ("OpenRecent 2", "OpenLink https://...").
class FakeCommandShell : public shell::ICommandShell {
public:
    // With no argument edits stays null and RibbonEdits returns null.
    explicit FakeCommandShell(shell::IRibbonEdits* e = nullptr) : edits(e) {}
    void ShowToolPanel(int tool) override { panels.push_back(tool); }
    void RefreshSelectionRect(shell::ViewCore*) override { ++refreshes; }
    void InvalidateView(shell::ViewCore*) override { ++invalidates; }
    shell::IRibbonEdits* RibbonEdits() override { return edits; }
    void NewDocument() override { calls.push_back("NewDocument"); }
    void OpenProjectDialog() override { calls.push_back("OpenProjectDialog"); }
    void ImportDialog(shell::ViewCore&) override { calls.push_back("ImportDialog"); }
    void OpenRecent(int index) override { calls.push_back("OpenRecent " + std::to_string(index)); }
    void Minimise() override { calls.push_back("Minimise"); }
    void ToggleMaximised() override { calls.push_back("ToggleMaximised"); }
    void CloseWindow() override { calls.push_back("CloseWindow"); }
    void TogglePane(shell::Pane pane) override {
        calls.push_back("TogglePane " + std::to_string(static_cast<int>(pane)));
    }
    // Answers only from shown, which tests fill; TogglePane records the call and does not change
    // shown.
    bool IsPaneShown(shell::Pane pane) override { return shown.count(pane) != 0; }
    void ActivateNextView(bool forward) override { calls.push_back(forward ? "NextView" : "PreviousView"); }
    void ApplyTexts() override { calls.push_back("ApplyTexts"); }
    void ChooseMoreColour(shell::ViewCore&) override { calls.push_back("ChooseMoreColour"); }
    void ShowShortcutKeys() override { calls.push_back("ShowShortcutKeys"); }
    void ShowContactDialog() override { calls.push_back("ShowContactDialog"); }
    void OpenLink(const std::string& target) override { calls.push_back("OpenLink " + target); }
    void ShowWindowList() override { calls.push_back("ShowWindowList"); }
    void ShowHelpMenu() override { calls.push_back("ShowHelpMenu"); }
    void PrintSetup() override { calls.push_back("PrintSetup"); }
    void PrintDirect(shell::ViewCore&) override { calls.push_back("PrintDirect"); }
    void PrintPreview(shell::ViewCore&) override { calls.push_back("PrintPreview"); }
    // previewShown is set by tests; PrintPreview only records its call.
    bool IsPreviewShown() override { return previewShown; }
    void PostPreviewCommand(int id) override { calls.push_back("PostPreviewCommand " + std::to_string(id)); }

    shell::IRibbonEdits* edits;
    std::vector<int> panels;
    std::vector<std::string> calls;
    std::set<shell::Pane> shown;
    bool previewShown = false;
    int refreshes = 0, invalidates = 0;
};

// SetUp points the profile store at a file in the temporary folder and gives app that folder and
// the recording host; TearDown clears the views first and then resets the store path.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        vl::profile::SetStorePath(tmp / "profile.ini");
        app.programFolder = tmp.path();
        app.host = &host;
    }
    void TearDown() override {
        // Views go away while the profile store still points at the temporary file, before it is
        // reset to empty.
        docs.views.clear();
        vl::profile::SetStorePath("");
    }
    // A view's handle as the integer stored in a HostCall's handle, for comparing recorded calls
    // with a view.
    intptr_t H(const shell::ViewCore* v) const { return reinterpret_cast<intptr_t>(v->Handle()); }

    vltest::TempDir tmp;
    FakeSheetHost host;
    shell::AppState app;
    // docs is declared after app, so app is already built when FakeDocs takes its reference.
    FakeDocs docs{app};
};
