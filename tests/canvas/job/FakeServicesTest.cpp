// A document made on a table of services of its own, with the component never started: its
// commands, its job building and the task that writes the job reach the plug-ins, the shared
// options, the clipboard and the messages only through the services it was lent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JobDoubles.h"
#include "canvas/core/Canvas.h"
#include "canvas/core/CanvasModule.h"
#include "canvas/core/document/Document.h"
#include "canvas/core/job/JobBuild.h"
#include "support/FakeCanvasServices.h"
#include "support/FakeCanvasUi.h"
#include "support/TestSupport.h"

using namespace canvas;
using namespace jobtest;

namespace {

CShape* Rect(float x, float y, bool selected) {
    auto* s = new CShapeVector();
    s->SetShapeRect(RectF(x, y, 20, 10));
    s->Select(selected ? TRUE : FALSE);
    return s;
}

TEST(FakeServices, ADocumentCommandsAndBuildsItsJobOnTheServicesItIsLent) {
    vltest::ProgramFolder folder{{"Lang"}};
    ASSERT_FALSE(Module().IsStarted()) << "the component's own table stays empty";
    canvastest::FakeCanvasServices services;
    // The windows are the lent table's too: a double in the component's is never asked.
    canvastest::FakeCanvasUi ui{services};
    canvastest::FakeCanvasUi componentUi{Module()};
    std::vector<int> tasks;
    ui.runTask = [&tasks](CBusyRunnerOwner* owner, int task) {
        tasks.push_back(task);
        return owner->Run(task, nullptr);
    };
    componentUi.runTask = [](CBusyRunnerOwner*, int) {
        ADD_FAILURE() << "a task ran under the component's windows";
        return 0;
    };
    StubDesk desk;
    RecordingChains chains;
    RecordingDriver driver;
    services.plugins.accountDesk = &desk;
    services.plugins.strokeChain = &chains;
    services.plugins.ctrlBridge = &driver;
    services.settings.objectXY = 7;
    {
        CCanvas doc(SDocumentSettings{}, services);
        ASSERT_EQ(services.documents.size(), 1u);
        EXPECT_EQ(services.documents[0].doc, &doc);
        EXPECT_EQ(doc.Settings().shared.objectXY, 7) << "the shared options come from the lent table";

        ShapeListPtr shapes = NewShapeList();
        shapes->Add(ShapePtr(Rect(0, 0, true)));
        shapes->Add(ShapePtr(Rect(40, 0, false)));
        doc.Document().CommitShapeList(std::move(shapes), FALSE);

        // A command: the copy lands in the lent clipboard, marked as this document's.
        doc.ExecCommand(CANVAS_CMD_COPY, nullptr);
        ASSERT_EQ(services.clipboard->GetCount(), 1);
        EXPECT_EQ(services.clipboardSource, &doc);
        EXPECT_EQ(Module().Clipboard(), nullptr);

        // The shared options changed through the services reach the document.
        services.ChangeSettings([](SSharedSettings& s) { s.objectXY = 3; });
        EXPECT_EQ(doc.Settings().shared.objectXY, 3);

        // A device request on the lent driver, its answer said through the lent messages.
        doc.RunBox();
        EXPECT_EQ(driver.calls, (std::vector<std::string>{"RunBox"}));
        EXPECT_EQ(services.messages, (std::vector<std::string>{"run box 0"}));

        // The job source carries the services; the job is built by the lent StrokeChain, which
        // gets its chains back, and written by the lent driver from the task.
        const SJobSource source = TakeJobSourceAndResetSweepMinPower(&doc);
        EXPECT_EQ(source.services, &services);
        driver.calls.clear();
        doc.SaveJobFile((folder / "lent.hv").c_str());
        EXPECT_EQ(chains.builds, 1);
        EXPECT_EQ(chains.frees, chains.builds);
        EXPECT_EQ(driver.calls, (std::vector<std::string>{"WriteJobFileOffline"}));
        EXPECT_EQ(driver.pollingViolations, 0);
        EXPECT_EQ(tasks, (std::vector<int>{BUSY_TASK_SAVE_UFILE}));
    }
    EXPECT_TRUE(services.documents.empty());
    EXPECT_EQ(services.clipboardSource, nullptr);
}

}  // namespace
