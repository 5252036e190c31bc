// The document's exports: the HPGL plotter file, the DXF export and the save into the custom gallery.
#include <algorithm>
#include <string>
#include <vector>

#include "canvas/core/Canvas.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/job/PltWriter.h"
#include "canvas/core/services/CanvasUi.h"
#include "common/Utils.h"
#include "interfaces/GalleryApi.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/LayerPalette.h"
#include "interfaces/ReaderApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Utf8.h"

namespace canvas {

BOOL CCanvas::WritePlt(const char* path) {
    if (!path || !document_->GetShapes() || document_->GetShapes()->GetCount() == 0) return FALSE;
    CChainSet chains(services_.Plugins().strokeChain);
    BuildOutput(this, chains.Out(), 0, 1);
    const RectF bounds = document_->GetShapes()->GetRect(0);
    // The chains start at the drawing's corner and the file's y points up from its lower edge:
    // the file's origin is the drawing's lower left corner.
    const double origin[2] = {bounds.X, static_cast<double>(bounds.Y) + bounds.Height};
    // Written whole to a temporary name and renamed, so a failed write leaves no torn file.
    const bool ok = vl::WriteFileAtomic(path, FormatPlt(chains.Set(), bounds.Height, origin));
    return ok ? TRUE : FALSE;
}

void CCanvas::CmdExport(EExportFormat format) {
    const bool plt = format == EExportFormat::Plt;
    const std::string ext = plt ? ".plt" : ".dxf";
    const std::string& project = document_->GetPath();
    std::string path =
        ProposedFilePath(document_->GetName(), project.empty() ? import_->Source() : project, ext);
    if (!services_.Ui().ExportPath(ext, path) || path.empty()) return;
    path = WithExtension(path, ext);
    CReaderApi* reader = services_.Plugins().reader;
    const bool ok = plt ? WritePlt(path.c_str()) == TRUE
                        : reader && reader->ExportDxf(path.c_str(), document_->GetShapes()) == 0;
    if (!ok) services_.Ui().ShowMessage("操作失败!");
}

void CCanvas::CmdExportToGallery() {
    std::string name = document_->GetName();
    if (!services_.Ui().GalleryName(name)) return;
    // The typed name becomes a file name: only plain names are taken.
    if (!vl::IsSafeFileName(name) || vl::CodePageLength(name) > 64) {
        services_.Ui().ShowMessage("操作失败!");
        return;
    }
    const std::string path = GetModuleFolder() + "Gallery/Custom/" + name + ".vlp";
    if (vl::FileExists(path)) {
        services_.Ui().ShowMessage("操作失败，\"" + name + "\" 已存在!");
        return;
    }
    vl::EnsureFolderTree(GetModuleFolder() + "Gallery/Custom");
    if (!services_.Plugins().jobForge ||
        services_.Plugins().jobForge->SaveProject(path.c_str(), document_->GetShapes(),
                                                  document_->GetLayers()) != 0) {
        services_.Ui().ShowMessage("操作失败!");
        return;
    }
    if (services_.Plugins().gallery) services_.Plugins().gallery->RefreshCustomGallery();
}

}  // namespace canvas
