// Every interface header of the canvas and its neighbours compiles on its own terms, and the
// numbers the shell relies on hold.
#include <gtest/gtest.h>

#include <cstddef>

#include "interfaces/AccountDeskApi.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/GalleryApi.h"
#include "interfaces/InkPanelApi.h"
#include "interfaces/InputCodes.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/JoinerKitApi.h"
#include "interfaces/LogApi.h"
#include "interfaces/MachineHubApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/NoticeTarget.h"
#include "interfaces/PlantConfigApi.h"
#include "interfaces/SheetHostApi.h"
#include "interfaces/StrokeChainApi.h"

namespace {

// Pins command numbers and enum values in the headers, so renumbering any of them fails here.
TEST(InterfaceHeaders, SharedNumbers) {
    EXPECT_EQ(CANVAS_CMD_SET_TOOL, 108);
    EXPECT_EQ(CANVAS_CMD_GET_SELECTED_RECT, 95);
    EXPECT_EQ(STATIC_CMD_AUTO_RESTORE, 21);
    // With STATIC_CMD_AUTO_RESTORE at 21, the count of 22 must stay one above it.
    EXPECT_EQ(kStaticCommandCount, 22);
    EXPECT_EQ(TOOL_TYPE_EDIT_NODE, 17);
    // These check only the relative order of fields, and at compile time: reordering SDrawContext
    // or SPanelCreate breaks the build, while added fields in between do not.
    static_assert(offsetof(SDrawContext, nOriginX) < offsetof(SDrawContext, dScale));
    static_assert(offsetof(SDrawContext, bPlain) < offsetof(SDrawContext, pLayers));
    static_assert(offsetof(SPanelCreate, pWnd) > offsetof(SPanelCreate, pParent));
}

}  // namespace
