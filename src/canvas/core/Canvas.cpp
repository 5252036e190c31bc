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
#include "interfaces/AccountDeskApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/InputCodes.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/PlantConfigApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Strings.h"

namespace canvas {

CCanvas::CCanvas(ICanvasServices& services) : CCanvas(ReadDocumentSettings(), services) {}

// A save's snapshot ends a held arrow's run of moves in place: its next repeat commits a step of
// its own, so the history shows that the document moved on from the snapshot.
CCanvas::CCanvas(const SDocumentSettings& options, ICanvasServices& services)
    : services_(services),
      saver_(*this, {.snapshotTaken = [this] { moves_->EndNudgeStep(); },
                     .savedSoon = [this] { SendToView(NOTICE_SAVED, 0); }}) {
    settings_.document = options;
    document_ = std::make_unique<CDocument>(static_cast<IDocumentListener&>(*this), this,
                                            services_.Plugins().passBook);
    moves_ =
        std::make_unique<CMoveAhead>(*document_, [this]() -> vl::ITimerHost* { return viewport_.GetView(); });
    import_ = std::make_unique<CImportTask>(*document_, viewport_, services_);
    SetTool(NewTool(TOOL_TYPE_SELECT));
    services_.OnDocumentCreated(this, *this);
}

void CCanvas::RedrawView() {
    viewport_.Redraw();
}

RECT CCanvas::ViewScreenRect() const {
    return viewport_.GetView() ? viewport_.GetView()->GetScreenRect() : RECT{};
}

CCanvas::~CCanvas() {
    // A document closing waits for its save: the file is written (or its failure said) first.
    saver_.WaitForAll();
    // Nobody may reach this document once it is gone: active canvas, device panel, clipboard.
    services_.OnDocumentDestroyed(this);
    if (CAutoBackupRegistry* r = services_.BackupRegistry()) r->RemoveAutoBackup(this);
    tool_.reset();
    moves_.reset();  // before the document it reads; the arrow keys' waiting moves are not made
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
    FlushNudge();  // the timer is the old view's
    moves_->OnViewChanging(view);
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
    FlushNudge();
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
    // A press of a tool that moves the selection may start a drag: the copies its release commits
    // are made from now on.
    if (kind == MOUSE_LBUTTON_DOWN) moves_->PrepareIfLarge(tool_ && tool_->MovesSelection());
    if (kind == MOUSE_MOVE || kind == MOUSE_RBUTTON_UP) {
        viewport_.DrawRulerCursor(x, y);
    }
    if (kind == MOUSE_MOVE && viewport_.GetView()) {
        PointF pos(mx, my);
        SendToView(NOTICE_CURSOR_POS, reinterpret_cast<LPARAM>(&pos));
    }
}

int CCanvas::OnKeyDown(UINT key, UINT, UINT flags) {
    // A held arrow's repeats join the waiting move (CToolSelect); anything else comes after it.
    if (!(flags & kKeyRepeatFlag)) FlushNudge();
    if (key == VK_ESCAPE) {
        if (!tool_ || tool_->GetToolType() != TOOL_TYPE_SELECT) ResetToSelectTool();
        document_->EditShapesInPlace()->Select(FALSE);
        document_->UpdateCounts();
        viewport_.Redraw();
        return 1;
    }
    if (!tool_) ResetToSelectTool();
    if (tool_->OnKeyDown(key)) {
        // Only the window's auto-repeats wait for the view's next turn; a press moves at once.
        if (!(flags & kKeyRepeatFlag)) FlushNudge();
        return 1;
    }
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
    FlushNudge();
    if (!tool_) ResetToSelectTool();
    const int result = tool_->OnKeyUp(key);
    // Arrow keys come in series: the next press takes copies made from the release on.
    if (tool_) moves_->PrepareIfLarge(tool_->MovesSelection());
    return result;
}

BOOL CCanvas::LoadProjectFile(const char* path) {
    const SPluginTable& plugins = services_.Plugins();
    if (!path || !plugins.jobForge) return FALSE;
    ShapeListPtr loaded = ReadProjectShapes(*plugins.jobForge, path, document_->GetLayers());
    if (!loaded) return FALSE;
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
    return services_.Ui().NewText(this, x, y);
}

bool CCanvas::AskGuidePosition(int kind, double& mm) {
    return services_.Ui().AskGuidePosition(this, kind, mm);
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
    saver_.WaitForAll();  // a save's end sets the path and the history of the document it was made of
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
    return path && saver_.SaveNow(path) == SAVE_RESULT_SAVED;
}

void CCanvas::CmdSave(int* io) {
    const int result = saver_.Save(import_->Source(), io && *io == SAVE_RESULT_WRITING);
    if (io) *io = result;
}

void CCanvas::CmdSaveAs(int* io) {
    const int result = saver_.SaveAs(import_->Source(), io && *io == SAVE_RESULT_WRITING);
    if (io) *io = result;
}

void CCanvas::CmdPrint() {
    services_.Ui().ShowPrint(this);
}

void CCanvas::CmdCanvasInfo() {
    services_.Ui().ShowProperty(this, 0);
}

// The property window of the first selected shape, when it is an image.
void CCanvas::CmdImageProperty() {
    const CShape* first = std::as_const(*document_->GetShapes()).GetFirstSelectedShape();
    if (first && first->GetShapeType() == SHAPE_TYPE_IMAGE) services_.Ui().ShowProperty(this, 1);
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
    snap_.Invalidate();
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
    return moves_->SelectedRect();
}

RectF CCanvas::GetShapesRect() const {
    return moves_->ShapesRect();
}

int CCanvas::GetSelectedCount(int flag) const {
    return moves_->SelectedCount(flag);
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
    services_.Ui().EditText(this);
    return 0;
}

// ---- auto-backup ----

void CCanvas::CmdInitAutoBackup() {
    InitAutoBackup(this);
}

void CCanvas::CmdOnTimer(int timer) {
    // The save timer looks in on a project file being written, the frame timer on a frame
    // painted on a worker, the prepare timer makes the copies of a move ahead; the nudge
    // timer's work was done on the way in (ExecCommand).
    if (timer == static_cast<int>(kSaveTimerId)) {
        saver_.OnTimer();
        return;
    }
    if (timer == static_cast<int>(kFrameTimerId)) {
        viewport_.Frames().OnTimer();
        return;
    }
    if (timer == static_cast<int>(kPrepareMoveTimerId)) {
        moves_->PrepareIfLarge(tool_ && tool_->MovesSelection());
        return;
    }
    OnAutoBackupTimer(this, timer);
}

// A backup kept by an earlier run becomes this document, as the document it was made of.
void CCanvas::CmdRestore(SRestoredDoc& restored) {
    restored.result = 0;
    if (!OpenProjectAs(restored.backup.c_str(), restored.path)) return;
    document_->SetName(restored.name);
    if (CAutoBackupRegistry* r = services_.BackupRegistry()) r->AdoptRestored(this, restored.backup);
    restored.result = 1;
}

}  // namespace canvas
