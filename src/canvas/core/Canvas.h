// One open drawing as the program shows it: its document (CDocument: shapes, history, layers),
// its viewport (CViewport), its import task (CImportTask) and the current tool. It is the object
// behind each canvas handle (CCanvasApi) and implements the callbacks the layer plug-in and the
// device panel call (CPassBookOwner, CMachineHubOwner); it hears the document's changes and
// passes them on to the tool and the view. All calls come on the UI thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "canvas/core/CommandArgs.h"
#include "canvas/core/CommandRules.h"
#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentHost.h"
#include "canvas/core/document/MoveAhead.h"
#include "canvas/core/io/ProjectSaver.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/core/services/ViewTimers.h"
#include "canvas/core/tools/ToolHost.h"
#include "canvas/core/view/CanvasPaint.h"
#include "canvas/core/view/SnapCache.h"
#include "canvas/core/view/Snapper.h"
#include "canvas/core/view/ViewGeometry.h"
#include "canvas/core/view/Viewport.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/MachineHubApi.h"
#include "interfaces/PassBookApi.h"
#include "outside/shape/Shape.h"
#include "platform/geometry/GeomTypes.h"

class ICanvasView;
struct SGuideLine;

namespace canvas {

class CImportTask;
class CTool;
struct SCommandSetting;

// OnKeyDown's flags: the press is an auto-repeat of a held key.
inline constexpr UINT kKeyRepeatFlag = 0x4000;

class CCanvas : public CCanvasApi,
                public CPassBookOwner,
                public CMachineHubOwner,
                public CRulerOwner,
                public IToolHost,
                private IDocumentListener,
                private IServedDocument {
public:
    // A document with the options stored in the settings file (ReadDocumentSettings), lent
    // services (which outlive it).
    explicit CCanvas(ICanvasServices& services);
    // A document with options, lent services (which outlive it).
    CCanvas(const SDocumentSettings& options, ICanvasServices& services);
    ~CCanvas() override;

    // CCanvasApi
    void SetWnd(ICanvasView* view) override;
    void OnMouse(int kind, UINT flags, int x, int y) override;
    void OnVScroll(UINT code, UINT pos, void* scrollBar) override;
    void OnHScroll(UINT code, UINT pos, void* scrollBar) override;
    BOOL OnMouseWheel(UINT flags, short delta, int x, int y) override;
    void ScrollView(BOOL horizontal, UINT type, int pos) override;
    int OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    int OnKeyUp(UINT key, UINT repeat, UINT flags) override;
    void ExecCommand(int cmd, void* data) override;
    BOOL IsCommandEnabled(int cmd) override;
    std::string GetName() override { return document_->GetName(); }
    void SetName(const std::string& name) override { document_->SetName(name); }

    // Project files through JobForge. Open replaces the document (history kept); the saves are
    // the saver's (CProjectSaver).
    BOOL OpenProject(const char* path);
    // Open with file read and path taken as the document's path (a restored backup goes on as
    // the document it was made from).
    BOOL OpenProjectAs(const char* file, const std::string& path);
    // The loading part of OpenProject: the file's shapes and layers replace the document's
    // (history untouched), degenerate shapes are dropped and the remembered layer parameters
    // restored when the user settings ask for it. FALSE, with nothing changed, on failure.
    BOOL LoadProjectFile(const char* path);
    // Saves and returns once the file is written (CProjectSaver::SaveNow). FALSE when nothing
    // was written.
    BOOL SaveProject(const char* path);
    // The document's project saves: now, on a worker, save-as, their end. A save that ends well
    // in the background tells the view (NOTICE_SAVED).
    CProjectSaver& Saver() { return saver_; }
    void Activate();

    // CPassBookOwner
    void LayersChanged() override;
    void SelectByColor(COLORREF color) override;
    void FocusView() override;

    // CMachineHubOwner: the device panel's controller operations on this document
    int DownloadDocument() override;
    int ShowSimulation() override;
    int DownloadSelection() override;
    int SaveJobFile(const char* path) override;
    int RunBox() override;
    int EstimateWorkTime() override;
    int OnLinkState(int linkType, int online, int reserved) override;
    int CheckMaintenance() override;

    // ---- the document, clipboard ----
    // The document: shapes, undo history, layers, statistics, path, name, guide lines; its
    // commits, undo and redo. The commits, undo and redo, project open, import and the in-place
    // nudge tell the current tool (CTool::OnShapeListChanged) once the new list and its counts
    // are in place; a commit posts NOTICE_DOC_CHANGED and repaints (an import's commit asks the
    // view for the repaint on its next turn, the window answering meanwhile).
    CDocument& Document() override { return *document_; }
    const CDocument& Document() const override { return *document_; }
    void CopySelection();
    int Paste();
    int SetSelectionColor(COLORREF colour);
    void SetSelectionLayer(int index);

    // ---- arrangement (commands/Arrange.cpp) ----
    // Moves the selected unlocked shapes (one undo step; nothing for offsets of at most 1e-6).
    void MoveSelectionBy(double dx, double dy) override;
    // What the document keeps ready for the next move of its selection: the selection's bounds
    // and counts, the copies a move commits (made on a background job once the document rests
    // after a change, for a large selection with the Select tool: the MoveSelectionBy that ends
    // a drag or the first press of an arrow key takes them instead of copying the shapes then),
    // and the moves of arrow keys waiting for the view's next turn. The document's changes drive
    // it; the moves below take and drop the copies.
    CMoveAhead& MoveAhead() { return *moves_; }
    // An arrow key of the Select tool: first is the key going down (one undo step); the repeats
    // of a held key move the current list in place, so a held key is one undo step.
    void NudgeSelection(BOOL first, double dx, double dy) override;
    // A press (newStep) or a repeat of a held arrow key whose move may wait for the window's next
    // turn (a timer of no delay on the view), so that the moves that queued up while the window
    // was busy move the selection once, by their sum, with one repaint: the repeats of a held
    // key, and the taps that go on with a run of moves (CDocument::MoveInPlace), each of which
    // stays an undo step of its own. Any other press moves at once. Any input or command but an
    // arrow key, and every NudgeSelection, makes the waiting moves first. Without a view the
    // move is made at once.
    void NudgeSelectionSoon(double dx, double dy, bool newStep) override;
    // Makes the waiting moves of NudgeSelectionSoon now; nothing without any.
    void FlushNudge();
    // The selected shapes scaled and moved together into (x, y, w, h); one undo step. Nothing
    // without a selected unlocked shape; a flat selection keeps its zero side.
    void ResizeSelection(float x, float y, float w, float h) override;
    // Selects the shapes whose bounds lie inside the rectangle, edges included (after deselecting
    // all unless add); no undo step.
    void SelectShapesInRect(BOOL add, float x, float y, float w, float h) override;
    // The selection's new width (height), the point of OBJECT_XY fixed; keep scales the other side.
    void SetSelectionWidth(BOOL keep, double width);
    void SetSelectionHeight(BOOL keep, double height);
    // The selection's width (width true) or height set to length, the other side kept or scaled
    // with it (keep), about the reference point of OBJECT_XY.
    void SetSelectionSide(bool width, BOOL keep, double length);
    // The size dialog's values: filled by OutputSizeRequest, answered by the dialog.
    using SSizeAnswer = canvas::SSizeAnswer;
    // FALSE when there is nothing to size (no selected unlocked shape).
    bool OutputSizeRequest(SSizeAnswer& request) const;
    void ApplyOutputSize(const SSizeAnswer& answer);
    // Whether a selected shape is unlocked (the counters' S - SL).
    bool HasUnlockedSelection() const;
    // ---- path operations (commands/PathCommands.cpp) ----
    // The operations behind the commands, with the dialog's answer as an argument. Each returns
    // 1 when it committed one undo step and 0 when nothing changed (no undo step then).
    int CloseCurves(double tolerance);
    SGuideLine GetLeadLinePreset() const;  // the first selected shape's lead lines
    int SetLeadLines(const SGuideLine& guide);
    int LinkCurves(double tolerance);
    int CombineSelection(bool intersect);  // weld (union) or intersect
    int ClipSelection();
    int BridgeSelection();
    // Whether the shape's colour has a layer with OUTPUT on (every colour without a layer set).
    bool IsOnOutputLayer(const CShape* shape) const;

    // ---- image commands (commands/ImageCommands.cpp), on the first selected shape when it is an image ----
    int ReverseImage();
    // The picture's present resolution (pixels per inch across its width as loaded); 0 for none.
    UINT FirstImageDpi() const;
    bool CanMakeImageDots() const;
    int MakeImageDots(UINT dpi);
    // dialog gets the clone's image shape and crops it; true commits.
    int CropImage(const std::function<bool(CShapeImage*)>& dialog);
    int SketchImage();
    int TraceImage();
    int FirstSelectedImageIndex() const;  // -1 unless the first selected shape is an image

    // ---- objects (commands/ObjectCommands.cpp) ----
    // Locks or unlocks the selected shapes; one undo step when at least one changed. Returns the
    // number changed.
    int SetSelectionLock(BOOL lock);
    // Appends a generator's shapes selected, as one undo step; a null or empty list changes
    // nothing.
    void AddGeneratedShapes(ShapeListPtr made);

    // ---- view ----
    // The zoom, scrolling, rulers, conversions and repaints of this document's view.
    CViewport& Viewport() override { return viewport_; }
    const CViewport& Viewport() const override { return viewport_; }
    // The bounds of the selected shapes (an empty rectangle without a selection), and of every
    // shape: asked for many times between two changes (each frame, the shell's fields), they are
    // kept until the document changes in any way.
    RectF GetSelectedRect() const;
    RectF GetShapesRect() const;
    // The number of selected shapes (flag 0) or of selected unlocked ones (flag 1), kept as the
    // bounds are.
    int GetSelectedCount(int flag) const;
    // The shapes not wholly inside the page size last taken.
    int CountShapesOutsideCanvas();
    int EditTextShape() override;
    bool NewText(float x, float y) override;
    bool AskGuidePosition(int kind, double& mm) override;
    // The snapping's flattened shapes and candidate lines, kept between snaps.
    CSnapCache& Snapping() { return snap_; }
    // Whether shapes of the colour may be picked: its layer has OUTPUT on (any colour without a
    // layer set).
    bool IsColourOutput(COLORREF colour) const override;
    // Draws a flattened copy of list through InkPanel (nothing without InkPanel or shapes).
    void DrawListFlat(const CShapeList* list, SDrawContext* ctx);
    // Draws one shape in view pixels into a tool's buffer through InkPanel (nothing without it).
    void DrawShapeInView(const CShape* shape, SMemDC* buffer) override;

    // CRulerOwner: the viewport's ruler unit.
    double ConvertLength(double mm) override;

    // ---- snapping ----
    double GetEdgeGap() const;
    // The grid step of the user settings (AccountDesk; without it the settings read at start-up).
    double GetGridStep() const;
    void GatherSnapLines(SnapLines& out, SSnapOptions options);
    double SnapValue(int type, SSnapOptions options, double value) override;
    RectF SnapRect(SSnapOptions options, SnapLines* snapped, float x, float y, float width,
                   float height) override;
    void ComputeAlignFlags(SSnapOptions options, int flags[6], float x, float y, float width,
                           float height) override;

    // ---- files in and out (io/FileImport.cpp, job/PltWriter.cpp) ----
    // The document's file imports and what the last one left.
    CImportTask& Import() { return *import_; }
    const CImportTask& Import() const { return *import_; }
    // The HPGL plotter file of the document; FALSE for an empty document or a file that could
    // not be written.
    BOOL WritePlt(const char* path);

    // ---- access ----
    CTool* GetTool() const { return tool_.get(); }
    // Makes tool (may be null) the current tool and gives it this document.
    void SetTool(std::unique_ptr<CTool> tool);
    SCommandState GetCommandState() const;
    // Sends or posts a notice to the view (nothing while no view is set).
    LRESULT SendToView(int code, LPARAM data) override;
    void PostToView(int code);

    // The settings the document works with (its tools read them here).
    const SCanvasSettings& Settings() const override { return settings_; }
    // What the component lends the document: plug-ins, shared options, notices, the driver's lock.
    ICanvasServices& Services() const override { return services_; }
    // The document's own options, changed by its option commands, its tools and the caller.
    SDocumentSettings& DocumentSettings() override { return settings_.document; }
    // Sets the attach distance (mm) and writes it to the settings at once.
    void SetAttachDistance(double mm);

    // ---- the command table ----
    // A handler with the argument its row names (one of the enums of CommandArgs.h, an option,
    // or nothing). run hands both to the handler with the caller's data pointer converted to the
    // handler's own parameter and result types (see commands/CanvasCommands.cpp): a handler that takes a
    // value from the caller is not called without one, and a result goes back through the
    // pointer when there is one.
    struct SCommandCall {
        using Argument = std::variant<std::monostate, EAlign, ECanvasPlace, ESameSize, EAxis, ESide, ETurn,
                                      EListMove, ESelectRule, EViewCommand, ELock, ECombine, EOffsetDialog,
                                      EExportFormat, const SCommandSetting*>;
        void (*run)(CCanvas& doc, const Argument& argument, void* data) = nullptr;
        Argument argument;
    };
    // One per-document command: everything the document knows of it. ExecCommand runs the call;
    // IsCommandEnabled evaluates the rule.
    struct SCommandRow {
        int id;
        const char* name;
        EEnableRule rule;
        SCommandCall call;
    };
    // Every command, in id order (kCommandTable[id].id == id, checked where the table is
    // defined), each with a handler.
    static const SCommandRow kCommandTable[kCanvasCommandCount];

private:
    // IServedDocument: only the services' holder hands a document the shared options (it
    // changes them for every document at once), so no document's copy can drift from the others.
    void SetSharedSettings(const SSharedSettings& shared) override { settings_.shared = shared; }
    void RedrawView() override;
    RECT ViewScreenRect() const override;

    void ResetToSelectTool();
    // The document's part of a frame of the viewport: grid, guide lines, shapes through InkPanel,
    // the tool's figure, the selection and the shapes' marker.
    void FillFrame(SPaintRequest& request);
    // Tells the current tool that the document list or its shapes were replaced or changed.
    void NotifyToolListChanged();
    // IDocumentListener: each change is told to what is kept ahead of a move (MoveAhead); before a
    // count the snapping's shapes are dropped, after it the view is told; a replaced list is told
    // to the tool and the view, an undo step to the tool; repaints go to the viewport.
    void OnDocumentCounting() override;
    void OnDocumentCounted() override;
    void OnDocumentListReplaced() override;
    void OnDocumentStepped(bool redo) override;
    void OnDocumentRepaint(bool later) override;
    void OnDocumentEditingInPlace() override;
    void OnDocumentHistoryCleared() override { moves_->PrepareSoon(); }

    // ---- command handlers (commands/CanvasCommands.cpp binds each to its rows) ----
    // The call of a row: Handler with the row's bound argument, then the caller's data.
    template <auto Handler, typename... Bound>
    static constexpr SCommandCall Bind(Bound... bound);
    template <auto Handler, typename... Bound>
    static void Dispatch(CCanvas& doc, const SCommandCall::Argument& argument, void* data);

    void CmdNothing() {}
    void CmdRedraw() { viewport_.Redraw(); }
    void CmdUndo() { document_->Undo(); }
    void CmdRedo() { document_->Redo(); }
    void CmdCopy() { CopySelection(); }
    void CmdPaste() { Paste(); }
    void CmdTextProperty() { EditTextShape(); }
    void CmdPrint();
    void CmdCanvasInfo();
    void CmdImageProperty();
    void CmdSimulate() { ShowSimulation(); }
    void CmdActivate() { Activate(); }
    // io: ESAVE_RESULT out; SAVE_RESULT_WRITING in asks for the save in the background.
    void CmdSave(int* io);
    void CmdSaveAs(int* io);
    void CmdRestore(SRestoredDoc& restored);
    void CmdOpen(const char* path);
    void CmdSetColor(int colour);
    void CmdSetLayer(int index);
    RectF CmdGetSelectedRect() { return GetSelectedRect(); }
    int CmdGetSelectedCount();
    int CmdGetCount();
    std::string CmdGetPath();
    int CmdGetLayersChanged();
    int CmdGetTool();
    int CmdGetZoom();
    int CmdGetSetting(const SCommandSetting* setting);
    // Without an id the selection tool.
    void CmdSetTool(std::optional<int> id);
    // The option stored, repainted as the option says.
    void CmdSetSetting(const SCommandSetting* setting, int value);
    void CmdSetPolygonSides(int sides);
    void CmdSetCornerRadius(double radius);
    void CmdAttachDistance();
    void CmdView(EViewCommand command);
    void CmdSetZoom(int percent);
    void FitShapesBy(int which);  // 0 width, 1 height, 2 both; nothing without shapes
    void CmdImport(const char* path);
    void CmdExport(EExportFormat format);
    void CmdExportToGallery();
    // arrangement
    void CmdMoveBy(PointF offset);
    void CmdMoveTo(ECanvasPlace place);
    void CmdAlign(EAlign edge);
    void CmdSpacing(EAxis axis, double gap);
    void CmdSameSize(ESameSize what);
    void CmdRotate(int degrees);
    void CmdTurn(ETurn turn);
    // The selected shapes, locked ones included, changed by turn (the clone's shapes, their
    // common centre) as one undo step; nothing without a selected unlocked shape.
    template <typename Fn>
    void TurnSelection(Fn turn);
    void CmdSetSize(ESide side, double mm);
    void CmdOutputSize();
    // list order and selection rules
    void CmdMoveInList(EListMove move);
    void CmdReverse();
    void CmdPathOrder();
    void CmdSelectRule(ESelectRule rule);
    bool SelectOverlapping();
    // objects
    void CmdDelete();
    void CmdGroup();
    void CmdUngroup();
    void CmdLock(ELock lock);
    void CmdMakeBox();
    void CmdPasteArray();
    void CmdRotateClone();
    void CmdTextEffect();
    // Commits clone when changed, else frees it (no undo step).
    void CommitOrDiscard(ShapeListPtr clone, bool changed);
    // path operations, image commands, auto-backup
    void CmdCloseCurves();
    void CmdGuideLine();
    void CmdParallel(EOffsetDialog dialog);
    void CmdLinkCurves();
    void CmdCombine(ECombine how);
    void CmdClip();
    void CmdBridge();
    void CmdImageReverse();
    void CmdImageDots();
    void CmdImageCrop();
    void CmdImageEdit();
    void CmdImageOutline();
    void CmdInitAutoBackup();
    void CmdOnTimer(int timer);

    ICanvasServices& services_;
    SCanvasSettings settings_;
    // The view (borrowed), its zoom, scrolling, rulers and repaints.
    CViewport viewport_{settings_.shared, services_.Plugins(),
                        [this](SPaintRequest& request) { FillFrame(request); }};
    std::unique_ptr<CTool> tool_;
    std::unique_ptr<CDocument> document_;
    // The bounds, counts and copies kept ahead of a move, and the arrow keys' waiting moves
    // (made with the document, freed before it).
    std::unique_ptr<CMoveAhead> moves_;
    // moved of the count shapes of the document's list moved by dx, dy: when that is every
    // shape the view draws, the view shows its last picture of them moved until its next one.
    void ContentMoved(int moved, int count, double dx, double dy);
    // The flattened shapes the snapping looks at and the candidates gathered from them. Dropped
    // by every recount (commits, undo, selection changes), in-place nudges and layer changes;
    // also made again when the list or its length changed.
    CSnapCache snap_;
    // Moves the selected unlocked shapes by (dx, dy) as one undo step: in place when the move goes
    // on with the run of moves of the same shapes (CDocument::CanMoveInPlace), else committed
    // from copies (the ones made ahead when they were made for the shapes as they are). The
    // number moved.
    int MoveSelectionAsStep(double dx, double dy);
    // Makes the waiting moves in place in one pass; false (nothing moved) when they do not go on
    // with a run of moves.
    bool MoveRunBy(const std::vector<CDocument::SMoveStep>& moves);
    std::unique_ptr<CImportTask> import_;
    CProjectSaver saver_;
};

// Renders a list into a thumbnail picture file through the painter and InkPanel (1 when saved).
int RenderListToBitmap(CInkPanelApi* ink, const CShapeList* list, const std::string& bmpPath,
                       COLORREF background, int width, int height);

}  // namespace canvas
