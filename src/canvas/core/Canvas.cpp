// The document object: construction and destruction, view entry points, names, project files,
// activation, coordinates and the callbacks of the layer plug-in and the device panel.
#include "Canvas.h"

#include <cstring>
#include <utility>

#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/core/tools/Tool.h"
#include "canvas/core/tools/ToolFactory.h"
#include "common/LangText.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InputCodes.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/PlantConfigApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

namespace canvas {

CCanvas::CCanvas() : CCanvas(ReadDocumentSettings()) {}

CCanvas::CCanvas(const SDocumentSettings& options, ICanvasServices& services) : services_(services) {
    settings_.document = options;
    document_ = std::make_unique<CDocument>(static_cast<IDocumentListener&>(*this), this,
                                            services_.Plugins().passBook);
    import_ = std::make_unique<CImportTask>(*document_, viewport_, services_);
    SetTool(NewTool(TOOL_TYPE_SELECT));
    services_.OnDocumentCreated(this);
}

CCanvas::~CCanvas() {
    // Nobody may reach this document once it is gone: active canvas, device panel, clipboard.
    services_.OnDocumentDestroyed(this);
    RemoveAutoBackup(this);
    DropPreparedMove();  // its worker reads the history's shapes
    tool_.reset();
    document_.reset();
}

void CCanvas::SetTool(std::unique_ptr<CTool> tool) {
    tool_ = std::move(tool);
    if (tool_) tool_->SetCanvas(this);
}

void CCanvas::ResetToSelectTool() {
    SetTool(NewTool(TOOL_TYPE_SELECT));
}

void CCanvas::SetWnd(ICanvasView* view) {
    viewport_.SetView(view);
}

LRESULT CCanvas::SendToView(int code, LPARAM data) {
    ICanvasView* view = viewport_.GetView();
    if (!view) return 0;
    return view->Send(services_.NotifyMsg(), static_cast<WPARAM>(code), data);
}

void CCanvas::PostToView(int code) {
    ICanvasView* view = viewport_.GetView();
    if (view) view->Post(services_.NotifyMsg(), static_cast<WPARAM>(code), 0);
}

void CCanvas::OnMouse(int kind, UINT flags, int x, int y) {
    const PointF mm = viewport_.PixelToMm(x, y);
    const float mx = mm.X, my = mm.Y;
    if (!tool_) ResetToSelectTool();
    switch (kind) {
        case MOUSE_LBUTTON_DOWN:
            tool_->OnLButtonDown(mx, my, flags);
            break;
        case MOUSE_LBUTTON_UP:
            tool_->OnLButtonUp(mx, my, flags);
            break;
        case MOUSE_LBUTTON_DBLCLK:
            tool_->OnLButtonDblClk(mx, my, flags);
            break;
        case MOUSE_MOVE:
            tool_->OnMouseMove(mx, my, flags);
            break;
        case MOUSE_RBUTTON_DOWN:
            tool_->OnRButtonDown(mx, my, flags);
            break;
        case MOUSE_RBUTTON_UP:
            tool_->OnRButtonUp(mx, my, flags);
            break;
        case MOUSE_OTHER_EVENT:
            tool_->OnOtherMouseEvent(mx, my, flags);
            break;
        default:
            return;
    }
    if (kind == MOUSE_MOVE || kind == MOUSE_RBUTTON_UP) {
        viewport_.DrawRulerCursor(x, y);
    }
    if (kind == MOUSE_MOVE && viewport_.GetView()) {
        PointF pos(mx, my);
        SendToView(NOTICE_CURSOR_POS, reinterpret_cast<LPARAM>(&pos));
    }
}

int CCanvas::OnKeyDown(UINT key, UINT, UINT) {
    if (key == VK_ESCAPE) {
        if (!tool_ || tool_->GetToolType() != TOOL_TYPE_SELECT) ResetToSelectTool();
        document_->EditShapesInPlace()->Select(FALSE);
        document_->UpdateCounts();
        viewport_.Redraw();
        return 1;
    }
    if (!tool_) ResetToSelectTool();
    if (tool_->OnKeyDown(key)) return 1;
    SPixelRect client = viewport_.GetViewClientRect();
    int step = 0;
    bool horizontal = false;
    switch (key) {
        case VK_LEFT:
            step = -LineStep(client.width);
            horizontal = true;
            break;
        case VK_RIGHT:
            step = LineStep(client.width);
            horizontal = true;
            break;
        case VK_UP:
            step = -LineStep(client.height);
            break;
        case VK_DOWN:
            step = LineStep(client.height);
            break;
        default:
            return 0;
    }
    if (step != 0) {
        if (horizontal)
            viewport_.SetScrollX(viewport_.GetScrollX() + step);
        else
            viewport_.SetScrollY(viewport_.GetScrollY() + step);
    }
    viewport_.Redraw();
    return 1;
}

int CCanvas::OnKeyUp(UINT key, UINT, UINT) {
    if (!tool_) ResetToSelectTool();
    return tool_->OnKeyUp(key);
}

BOOL CCanvas::LoadProjectFile(const char* path) {
    const SPluginTable& plugins = services_.Plugins();
    if (!path || !plugins.jobForge) return FALSE;
    ShapeListPtr loaded = NewShapeList();
    if (plugins.jobForge->LoadProject(path, loaded.get(), document_->GetLayers()) != 0) return FALSE;
    DropDegenerateShapes(loaded.get());
    document_->ReplaceCurrentContent(std::move(loaded));
    SUserParam user;
    if (plugins.accountDesk) plugins.accountDesk->GetUserParam(&user);
    if (user.bRestoreLayers && document_->GetLayers()) {
        document_->GetLayers()->RestoreRemembered();
        document_->MoveBlackLayerLast();
    }
    return TRUE;
}

bool CCanvas::NewText(float x, float y) {
    return CanvasUi().NewText(this, x, y);
}

bool CCanvas::AskGuidePosition(int kind, double& mm) {
    return CanvasUi().AskGuidePosition(this, kind, mm);
}

void CCanvas::CmdImport(const char* path) {
    import_->Run(path);
}

BOOL CCanvas::OpenProject(const char* path) {
    if (!path || !OpenProjectAs(path, path)) return FALSE;
    document_->MarkSaved();
    RememberProjectFolder(path);
    return TRUE;
}

BOOL CCanvas::OpenProjectAs(const char* file, const std::string& path) {
    const SPluginTable& plugins = services_.Plugins();
    if (!LoadProjectFile(file)) return FALSE;
    document_->EditShapesInPlace()->Select(FALSE);
    document_->SetPath(path);
    document_->SetLayersChanged(false);
    // Opened into a view that was already shown (and maybe zoomed), the project still starts
    // fitted to the canvas width, as a first paint fits a new document.
    viewport_.FitCanvasWidth();
    document_->SyncLayers(FALSE);
    document_->UpdateCounts();
    NotifyToolListChanged();
    if (document_->GetLayers()) document_->GetLayers()->Activate();
    if (plugins.machineHub) plugins.machineHub->SetActiveCanvas(this);
    services_.SetActiveCanvas(this);
    if (ICanvasView* view = viewport_.GetView()) view->Invalidate(true);
    return TRUE;
}

BOOL CCanvas::SaveProject(const char* path) {
    const SPluginTable& plugins = services_.Plugins();
    if (!path || !plugins.jobForge) return FALSE;
    if (plugins.jobForge->SaveProject(path, document_->GetShapes(), document_->GetLayers()) != 0)
        return FALSE;
    document_->SetPath(path);
    document_->SetLayersChanged(false);
    document_->ClearHistory();
    document_->MarkSaved();
    RememberProjectFolder(path);
    OnDocumentSaved(this);
    return TRUE;
}

int CCanvas::SaveProjectReported(const std::string& path) {
    if (SaveProject(path.c_str())) return SAVE_RESULT_SAVED;
    // The path, the history and the document's changed state stay: nothing was written. The
    // message names the file and why it was not written.
    const std::string text = LangText("MSG", "MSG_SAVE_FAILED", "") + "\n" + path + "\n" +
                             LangText("MSG", WriteFailureReasonKey(path), "");
    CanvasUi().ShowNotice(text, kNoticeError);
    return SAVE_RESULT_FAILED;
}

int CCanvas::SaveAs() {
    std::string chosen = document_->GetPath();
    if (chosen.empty()) chosen = ProposedFilePath(document_->GetName(), import_->Source(), ".vlp");
    if (!CanvasUi().SaveProjectAs(chosen) || chosen.empty()) return SAVE_RESULT_CANCELLED;
    // The suffix ends the name: a folder called "x.vlp" does not make "x.vlp/plate" a project.
    if (!vl::EndsWithNoCase(chosen, ".vlp")) chosen += ".vlp";
    return SaveProjectReported(chosen);
}

int CCanvas::CmdSave() {
    return !document_->GetPath().empty() && vl::FileExists(document_->GetPath())
               ? SaveProjectReported(document_->GetPath())
               : SaveAs();
}

int CCanvas::CmdSaveAs() {
    return SaveAs();
}

void CCanvas::CmdPrint() {
    CanvasUi().ShowPrint(this);
}

void CCanvas::CmdCanvasInfo() {
    CanvasUi().ShowProperty(this, 0);
}

// The property window of the first selected shape, when it is an image.
void CCanvas::CmdImageProperty() {
    const CShape* first = std::as_const(*document_->GetShapes()).GetFirstSelectedShape();
    if (first && first->GetShapeType() == SHAPE_TYPE_IMAGE) CanvasUi().ShowProperty(this, 1);
}

void CCanvas::CmdOpen(const char* path) {
    OpenProject(path);
}

void CCanvas::Activate() {
    const SPluginTable& plugins = services_.Plugins();
    if (document_->GetLayers()) document_->GetLayers()->Activate();
    if (plugins.machineHub) plugins.machineHub->SetActiveCanvas(this);
    services_.SetActiveCanvas(this);
}

// The layer panel changed a layer or the order: part of the document, though no undo step.
void CCanvas::LayersChanged() {
    document_->SetLayersChanged(true);
    InvalidateSnapShapes();
    document_->UpdateCounts();
    if (ICanvasView* view = viewport_.GetView()) view->Invalidate(true);
}

void CCanvas::SelectByColor(COLORREF color) {
    CShapeList* shapes = document_->EditShapesInPlace();
    for (int i = 0; i < shapes->GetCount(); ++i) {
        const BOOL select = shapes->At(i)->GetColor() == color ? TRUE : FALSE;
        if (shapes->At(i)->IsSelect() != select) shapes->EditShape(i)->Select(select);
    }
    document_->UpdateCounts();
    if (ICanvasView* view = viewport_.GetView()) view->Invalidate(true);
}

void CCanvas::FocusView() {
    if (ICanvasView* view = viewport_.GetView()) view->SetFocus();
}

// The device panel's other requests: job/DeviceOps.cpp.

int CCanvas::OnLinkState(int linkType, int online, int) {
    services_.NotifyHost(NOTICE_CONNECTION, linkType + online * 10);
    return 0;
}

RectF CCanvas::GetSelectedRect() const {
    if (document_->GetShapes()->GetSelectedCount(0) == 0) return RectF();
    return document_->GetShapes()->GetSelectedRect();
}

int CCanvas::CountShapesOutsideCanvas() {
    const SViewState& page = viewport_.State();
    int count = 0;
    for (int i = 0; i < document_->GetShapes()->GetCount(); ++i) {
        RectF r = document_->GetShapes()->At(i)->GetRect(0);
        if (r.X < 0 || r.X + r.Width > page.pageW || r.Y < 0 || r.Y + r.Height > page.pageH) ++count;
    }
    return count;
}

// A text opens the text dialog (which commits its own change); any other first selected shape
// only answers its kind.
int CCanvas::EditTextShape() {
    const CShape* first = std::as_const(*document_->GetShapes()).GetFirstSelectedShape();
    if (!first) return 0;
    if (first->GetShapeType() != SHAPE_TYPE_TEXT) return first->GetShapeType();
    canvas::CanvasUi().EditText(this);
    return 0;
}

// ---- auto-backup ----

void CCanvas::CmdInitAutoBackup() {
    InitAutoBackup(this);
}

void CCanvas::CmdOnTimer(int timer) {
    OnAutoBackupTimer(this, timer);
}

// A backup kept by an earlier run becomes this document, as the document it was made of.
void CCanvas::CmdRestore(SRestoredDoc& restored) {
    restored.result = 0;
    if (!OpenProjectAs(restored.backup.c_str(), restored.path)) return;
    document_->SetName(restored.name);
    if (CAutoBackupRegistry* r = AutoBackups()) r->AdoptRestored(this, restored.backup);
    restored.result = 1;
}

}  // namespace canvas
