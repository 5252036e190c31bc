// A document with the build's project, layer, painting, path and job plug-ins and the
// auto-backup on: for the tests of tools, dialogs and edits that meet another holder of the
// document's shapes (the backup writer, a prepared move, the snapping, the undo history).
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "canvas/core/backup/AutoBackup.h"
#include "canvas/tools/ToolFixture.h"
#include "canvas/view/QtCanvasPainter.h"
#include "platform/ByteIO.h"

namespace canvastest {

// A text of 8 mm in DejaVu Sans with its layout's top-left at (x, y).
inline CShape* Text(const char* content, float x, float y) {
    auto* t = new CShapeText();
    std::string buffer(content);
    SText record;
    record.pText = buffer.data();
    std::strncpy(record.szFaceName, "DejaVu Sans", sizeof record.szFaceName - 1);
    record.dHeight = 8;
    t->SetText(record);
    t->Offset(x, y);
    return t;
}

class HeldShapes : public ToolFixture {
public:
    using CommandFixture::Doc;

protected:
    HeldShapes()
        : ToolFixture({"JobForge", "PassBook", "InkPanel", "Algorithm", "PathOps", "CutOrder", "AccountDesk",
                       "StrokeChain", "StrokeChainScan"}) {
        canvas::SetCanvasPainter(&canvas::QtPainterInstance());
        SAutoBackup on{};
        on.bEnable = 1;
        on.nMinutes = 5;
        canvas::Module().BackupRegistry()->ApplySettings(on);
        canvas::InitAutoBackup(&Doc());
    }
    ~HeldShapes() override { canvas::SetCanvasPainter(nullptr); }

    void DoubleClick(float x, float y) {
        Click(x, y);
        Mouse(MOUSE_LBUTTON_DBLCLK, x, y);
        Mouse(MOUSE_LBUTTON_UP, x, y);
    }
    // The document's shapes as their stream forms, one after the other.
    std::vector<uint8_t> Bytes() {
        vl::ByteWriter out;
        Shapes()->Save(out);
        return out.Take();
    }
    // Only the shape at index is selected (no undo step).
    void SelectOnly(int index) {
        CShapeList* shapes = Doc().Document().EditShapesInPlace();
        shapes->Select(FALSE);
        shapes->EditShape(index)->Select(TRUE);
        Doc().Document().UpdateCounts();
    }
};

}  // namespace canvastest
