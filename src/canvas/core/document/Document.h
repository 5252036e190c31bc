// One drawing's content. CDocument owns the undo history (and with it every list, the document's
// list being the history's current entry), the layer set, the statistics, the path and name,
// whether the layers changed since the last open or save, and the guide lines. It knows nothing
// of views or tools: it tells its listener what changed and the canvas that composes it does the
// rest.
//
// Every edit but the selection and moves clones the list, changes the clone and commits it
// (CommitShapeList), one undo step per edit; moves of the same shapes one after another are made
// in place, each an undo step of its own (CommitMove, MoveInPlace). All calls come on the UI
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "canvas/core/document/UndoHistory.h"
#include "canvas/core/view/Snapper.h"
#include "interfaces/WinTypes.h"
#include "outside/shape/Shape.h"

class CJobForgeApi;
class CPassBookApi;
class CPassBookOwner;
class CPassBookModuleApi;
struct SLayerParam;

namespace canvas {

// The twelve counters of the document's statistics, as UpdateCounts fills them.
struct SCanvasStats {
    int total = 0;
    int texts = 0;
    int vectors = 0;
    int images = 0;
    int locked = 0;
    int groups = 0;
    int selected = 0;
    int selTexts = 0;    // selected unlocked
    int selVectors = 0;  // selected unlocked
    int selImages = 0;   // selected unlocked
    int selLocked = 0;
    int selGroups = 0;  // selected unlocked
};

// What a document tells whoever shows and edits it. A commit calls OnDocumentCounting,
// OnDocumentCounted, OnDocumentListReplaced, then OnDocumentRepaint; an undo or redo tells
// OnDocumentStepped before its one repaint.
class IDocumentListener {
public:
    virtual ~IDocumentListener() = default;
    // The statistics are about to be taken again: the shapes' selection flags may change.
    virtual void OnDocumentCounting() = 0;
    // The statistics were taken again; the selection may have changed with them.
    virtual void OnDocumentCounted() = 0;
    // A commit, an undo or a redo made another list the document's (its counts already taken).
    virtual void OnDocumentListReplaced() = 0;
    // An undo (redo false) or redo step was taken and its list applied.
    virtual void OnDocumentStepped(bool redo) = 0;
    // The view is to show the document again: now, or on its next turn of the event loop.
    virtual void OnDocumentRepaint(bool later) = 0;
    // The document's list is handed out for a change in place.
    virtual void OnDocumentEditingInPlace() {}
    // The undo history was cleared down to the document's list (which stays): a run of moves
    // ends with it.
    virtual void OnDocumentHistoryCleared() {}
};

class CDocument {
public:
    // An empty document (one history entry) with a layer set from the layer plug-in passBook
    // for layerOwner (none without the plug-in).
    CDocument(IDocumentListener& listener, CPassBookOwner* layerOwner,
              CPassBookModuleApi* passBook = nullptr);
    // Frees the history (every list, the document's included) and the layer set.
    ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    // The document's list for reading: the history's current entry (borrowed from the history).
    const CShapeList* GetShapes() const { return shapes_; }
    // The same list for a change in place, which adds no undo step: the selection flags, and the
    // shapes a held arrow key moves. Its shapes are changed through EditShape, which copies a
    // shape shared with the undo history or a backup first, so those keep theirs; every other
    // change is a commit of an edited clone.
    CShapeList* EditShapesInPlace() {
        ++inPlaceEdits_;  // counted as a change for the backups (EditCount)
        listener_.OnDocumentEditingInPlace();
        return shapes_;
    }
    CPassBookApi* GetLayers() const { return layers_; }
    // A number that changes whenever another list becomes the document's (a commit, an undo or a
    // redo), and only then.
    uint64_t Revision() const { return revision_; }
    const CUndoHistory* GetHistory() const { return history_.get(); }
    const SCanvasStats& GetStats() const { return stats_; }
    // The project file the document was opened from or saved to (empty for a new document).
    const std::string& GetPath() const { return path_; }
    void SetPath(const std::string& path) { path_ = path; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }
    // A change made in the layer panel since the document was made, opened or saved.
    bool LayersChangedSinceSave() const { return layersChanged_; }
    void SetLayersChanged(bool changed) {
        layersChanged_ = changed;
        if (changed) ++layerChanges_;
    }
    // Counts the changes of what a project file keeps: every list that becomes the document's
    // (Revision) and every change in the layer panel. The same count means the same drawing.
    uint64_t ChangeCount() const { return revision_ + layerChanges_; }
    // ChangeCount and every hand-out of the list for a change in place (the selection, a held
    // arrow key's moves): the same count means the same file, selection flags included.
    uint64_t EditCount() const { return ChangeCount() + inPlaceEdits_; }
    // The content is now that of the document's project file (opened or saved).
    void MarkSaved() { savedChanges_ = ChangeCount(); }
    bool ChangedSinceSave() const { return ChangeCount() != savedChanges_; }
    // The guide lines (made, moved and deleted by the Select tool).
    AttachLineArray& GuideLines() { return guideLines_; }
    const AttachLineArray& GuideLines() const { return guideLines_; }

    // ---- edit commit, undo, statistics ----
    // Makes an edited clone the document (the history takes it over): one undo step, layers
    // synchronised, counts, list replaced, repaint. A null list changes nothing.
    void CommitShapeList(ShapeListPtr list, BOOL moveBlackLast);
    // The same with the repaint asked for on the view's next turn (an import's commit: the window
    // answers between the commit and the frame of the whole drawing).
    void CommitShapeListRepaintLater(ShapeListPtr list, BOOL moveBlackLast);
    // The same without a repaint: the caller paints what the change touched.
    void CommitWithoutRepaint(ShapeListPtr list, BOOL moveBlackLast);
    // A commit of a move: list is the document's list with the shapes at moved (indices,
    // ascending) moved, as copies of their own. It starts a run of moves of those shapes
    // (CUndoHistory): while nothing else changes the list, the next moves of the same shapes are
    // made in place (MoveInPlace), each still an undo step of its own.
    void CommitMove(ShapeListPtr list, const std::vector<int>& moved);
    // Whether MoveInPlace may move the shapes that pick selects (the same rule at every call):
    // the document's list is that of a run of moves, changed by nothing but its moves since, and
    // the picked shapes are the run's. Looked at once per change of the document.
    template <typename Pick>
    bool CanMoveInPlace(Pick pick) const {
        // A history cleared (a save) or cut ends the run without another count.
        if (!history_->InMoveRun() || moveRunEdits_ != EditCount()) return false;
        if (runChecked_ == EditCount()) return true;
        if (!history_->RunMovesExactly(pick)) return false;
        runChecked_ = EditCount();
        return true;
    }
    // One move of MoveInPlace: an undo step of its own (newStep), or part of the step before it
    // (a held key's repeats).
    struct SMoveStep {
        double dx = 0.0, dy = 0.0;
        bool newStep = false;
    };
    // Moves the run's shapes in place by the moves in turn, each step of its own an undo step,
    // in one pass by their sum. With a new step the list is replaced as far as listeners go,
    // else it was edited in place. Only after CanMoveInPlace. Returns the number moved; the
    // caller repaints.
    int MoveInPlace(const std::vector<SMoveStep>& moves);
    int MoveInPlace(double dx, double dy, bool newStep) { return MoveInPlace({SMoveStep{dx, dy, newStep}}); }
    // Makes the history's current entry the document without adding a step (undo and redo).
    void ApplyCurrentEntry();
    // An opened project's shapes take the place of the current entry's (no step is added and the
    // steps before stay); the revision changes. Nothing is counted or told: the caller does that.
    void ReplaceCurrentContent(ShapeListPtr shapes);
    // One step back (forward): 1, or 0 at the end of the history (nothing changes).
    int Undo();
    int Redo();
    // Clears the history down to the document's list (the listener is told).
    void ClearHistory();
    void TruncateRedo();
    // The layer set follows the colours of the list; moveBlackLast also moves the black layer to
    // the end and activates the set.
    void SyncLayers(BOOL moveBlackLast);
    // Takes the statistics again. A hidden layer's shapes, and selected unlocked groups whose own
    // colour's layer is hidden, are deselected. Without a layer set every shape counts as on a
    // shown layer, so the document stays editable.
    void UpdateCounts();
    void MoveBlackLayerLast();
    // The layer of the colour (null without a layer set or a layer of that colour).
    SLayerParam* LayerOf(COLORREF colour) const;
    // The document's shapes that a command on the selection works on, for reading (the handle
    // frees none, and nothing is copied): every unlocked shape that is a selected group, or
    // selected and on a layer whose output is on.
    CShapeView CollectSelectedShapes() const;
    // Drops from list the shapes whose colour has a layer with OUTPUT 0 (a list that owns its
    // shapes lets go of its hold on them).
    void RemoveHiddenLayerShapes(CShapeList* list) const;
    // Appends shape to a clone of the document, selected alone, and commits (null: nothing).
    void AddShapeAndCommit(ShapePtr shape);

private:
    // One step back (redo false) or forward, as Undo and Redo take it.
    int Step(bool redo);
    // A commit, then the repaint on the view's next turn (later) or now.
    void CommitAndRepaint(ShapeListPtr list, BOOL moveBlackLast, bool later);
    // The history's current entry becomes the document's list (a commit's, or undo's and redo's
    // without their repaint): a new revision, the layers synchronised (SyncLayers), the counts
    // taken again, the listener told.
    void TakeCurrentEntry(BOOL moveBlackLast);

    IDocumentListener& listener_;
    std::unique_ptr<CUndoHistory> history_;
    CShapeList* shapes_ = nullptr;
    uint64_t revision_ = 0;
    CPassBookModuleApi* passBook_ = nullptr;  // the plug-in the layer set came from
    CPassBookApi* layers_ = nullptr;
    SCanvasStats stats_;
    std::string path_;
    std::string name_ = "Untitled";
    bool layersChanged_ = false;
    uint64_t layerChanges_ = 0;
    uint64_t inPlaceEdits_ = 0;
    // EditCount after the last move of the current run of moves: another count means another
    // change came since, and the run does not go on.
    uint64_t moveRunEdits_ = ~uint64_t{0};
    // EditCount when the run's shapes were last found to be the picked ones.
    mutable uint64_t runChecked_ = ~uint64_t{0};
    uint64_t savedChanges_ = 0;
    AttachLineArray guideLines_;
};

// A clone of list with every group replaced by its members (recursively); the shapes are shared
// with list (copied by whichever side changes one).
ShapeListPtr CloneShapesFlat(const CShapeList* list);
// The shapes of list with every group replaced by its members (recursively), in a view: the
// shapes stay list's and may be shared with other lists, so they are for reading only.
CShapeView ShapesFlat(const CShapeList* list);
// Deletes from list the shapes whose path has fewer than two points.
void DropDegenerateShapes(CShapeList* list);
// Deletes from list the shapes at the indices whose drop entry is nonzero (drop holds one entry
// per shape), the others keeping their order: one pass over the list.
void DeleteShapes(CShapeList* list, const std::vector<char>& drop);
// A project file's shapes as a document opens them: read through jobForge (its layers into
// layers, when given), the degenerate ones dropped. Null when the file cannot be read.
ShapeListPtr ReadProjectShapes(CJobForgeApi& jobForge, const char* path, CPassBookApi* layers);

}  // namespace canvas
