#include "canvas/core/io/ProjectSaver.h"

#include <atomic>
#include <cerrno>
#include <utility>

#include "canvas/core/backup/AutoBackup.h"
#include "canvas/core/document/Document.h"
#include "canvas/core/document/DocumentHost.h"
#include "canvas/core/document/DocumentSnapshot.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/services/BackgroundJob.h"
#include "canvas/core/services/CanvasServices.h"
#include "canvas/core/services/CanvasTask.h"
#include "canvas/core/services/CanvasUi.h"
#include "canvas/core/services/ViewTimers.h"
#include "canvas/core/view/Viewport.h"
#include "interfaces/CanvasApi.h"
#include "interfaces/CanvasViewApi.h"
#include "interfaces/JobForgeApi.h"
#include "interfaces/SharedEnums.h"
#include "platform/Files.h"
#include "platform/Strings.h"

namespace canvas {

// A save: the document's snapshot and its write on a background job. The job fills in rc and
// error and drops the snapshot; everything else is the user-interface thread's.
struct SProjectWrite {
    CJobForgeApi* forge = nullptr;
    std::string path;
    SDocumentSnapshot snapshot;
    bool layersChanged = false;
    // The document's Save waits for this save: when this one, a save-as, fails, it is not made.
    bool saveWaits = false;
    int rc = -1;
    int error = 0;  // errno of a failed write; 0 when the system gave none
    CBackgroundJob job;

    void Write() {
        errno = 0;
        rc = forge->SaveProject(path.c_str(), snapshot.shapes.get(), snapshot.layers.get());
        error = rc != 0 ? errno : 0;
        snapshot.Release();
    }
};

CProjectSaver::CProjectSaver(IDocumentHost& host, SHooks hooks) : host_(host), hooks_(std::move(hooks)) {}

CProjectSaver::~CProjectSaver() = default;

std::unique_ptr<SProjectWrite> CProjectSaver::TakeSnapshot(const std::string& path) {
    CJobForgeApi* forge = host_.Services().Plugins().jobForge;
    if (path.empty() || !forge) return nullptr;
    CDocument& document = host_.Document();
    std::optional<SDocumentSnapshot> snapshot =
        TakeDocumentSnapshot(document, ESnapshotLayers::RecordsAndChunk);
    if (!snapshot) return nullptr;
    auto write = std::make_unique<SProjectWrite>();
    write->forge = forge;
    write->path = path;
    write->snapshot = std::move(*snapshot);
    // A layer change made while the file is written marks the document again; a failed write
    // puts the mark back.
    write->layersChanged = document.LayersChangedSinceSave();
    document.SetLayersChanged(false);
    if (hooks_.snapshotTaken) hooks_.snapshotTaken();
    return write;
}

int CProjectSaver::End(SProjectWrite& write) {
    CDocument& document = host_.Document();
    if (write.rc != 0) {
        if (write.layersChanged) document.SetLayersChanged(true);
        // A save-as failed (the document keeps the file it had): the Save that waited for it is
        // not made either.
        ShowSaveFailure(host_.Services().Ui(), write.path, write.error,
                        write.saveWaits && write.path != document.GetPath());
        return SAVE_RESULT_FAILED;
    }
    document.SetPath(write.path);
    // A change committed while the file was written is not in it: the history stays whole.
    if (document.Revision() == write.snapshot.revision) document.ClearHistory();
    // What the file holds is the content saved: a change since (a commit or a layer change) keeps
    // the document changed.
    if (document.ChangeCount() == write.snapshot.changes) document.MarkSaved();
    RememberProjectFolder(write.path);
    OnDocumentSaved(&host_);
    return SAVE_RESULT_SAVED;
}

int CProjectSaver::Save(const std::string& importedFrom, bool soon) {
    // The file the last of the saves under way leaves the document with when it succeeds; this
    // Save waits for that one (a Save queued already waits for the save being written).
    std::string takenFor;
    if (next_ && !next_->path.empty()) {
        takenFor = next_->path;
        next_->saveWaits = true;
    } else if (save_) {
        takenFor = save_->path;
        save_->saveWaits = true;
    }
    if (save_ && soon && host_.Viewport().GetView()) {
        // A save asked for already (to the file a save-as named, or the document's) saves the
        // document as it is when it starts: this one goes with it.
        if (!next_) next_ = SNextSave{{}, importedFrom};
        return SAVE_RESULT_WRITING;
    }
    // Written at once, after the saves under way: when the last of them is a save-as that fails,
    // the file the user saved away from is left as it is.
    WaitForAll();
    if (!takenFor.empty() && takenFor != host_.Document().GetPath()) return SAVE_RESULT_FAILED;
    return SaveToDocumentFile(importedFrom, soon);
}

int CProjectSaver::SaveToDocumentFile(const std::string& importedFrom, bool soon) {
    const std::string path = host_.Document().GetPath();
    if (path.empty() || !vl::FileExists(path)) return SaveAs(importedFrom, soon);
    return soon ? SaveSoon(path) : SaveNow(path);
}

int CProjectSaver::SaveNow(const std::string& path) {
    WaitForAll();
    std::unique_ptr<SProjectWrite> write = TakeSnapshot(path);
    if (!write) {
        ShowSaveFailure(host_.Services().Ui(), path, 0);
        return SAVE_RESULT_FAILED;
    }
    // On the busy window's worker: the window goes on painting while the disk works.
    RunCanvasTask(host_.Services().Ui(), BUSY_TASK_SAVE_PROJECT, [w = write.get()] {
        w->Write();
        return 0;
    });
    return End(*write);
}

int CProjectSaver::SaveSoon(const std::string& path) {
    ICanvasView* view = host_.Viewport().GetView();
    if (!view) return SaveNow(path);
    if (save_) {
        next_ = SNextSave{path, {}};
        return SAVE_RESULT_WRITING;
    }
    std::unique_ptr<SProjectWrite> write = TakeSnapshot(path);
    if (!write) {
        ShowSaveFailure(host_.Services().Ui(), path, 0);
        return SAVE_RESULT_FAILED;
    }
    write->job.Start([w = write.get(), gate = gate_](const std::atomic<bool>& stop) {
        if (gate) gate(stop);
        w->Write();
    });
    save_ = std::move(write);
    view->SetTimer(kSaveTimerId, kSavePollMs);
    return SAVE_RESULT_WRITING;
}

int CProjectSaver::SaveAs(const std::string& importedFrom, bool soon) {
    const CDocument& document = host_.Document();
    std::string chosen = document.GetPath();
    if (chosen.empty()) chosen = ProposedFilePath(document.GetName(), importedFrom, ".vlp");
    if (!host_.Services().Ui().SaveProjectAs(chosen) || chosen.empty()) return SAVE_RESULT_CANCELLED;
    // The suffix ends the name: a folder called "x.vlp" does not make "x.vlp/plate" a project.
    if (!vl::EndsWithNoCase(chosen, ".vlp")) chosen += ".vlp";
    return soon ? SaveSoon(chosen) : SaveNow(chosen);
}

int CProjectSaver::Finish() {
    if (!save_) return SAVE_RESULT_CANCELLED;
    if (ICanvasView* view = host_.Viewport().GetView()) view->KillTimer(kSaveTimerId);
    std::unique_ptr<SProjectWrite> write = std::move(save_);
    if (!write->job.Finished()) {
        // The busy window's worker only waits for the end; the thread is joined here.
        RunCanvasTask(host_.Services().Ui(), BUSY_TASK_SAVE_PROJECT, [w = write.get()] {
            w->job.AwaitFinished();
            return 0;
        });
    }
    write->job.Wait();
    const int result = End(*write);
    if (result == SAVE_RESULT_SAVED && hooks_.savedSoon) hooks_.savedSoon();
    if (next_) {
        const SNextSave next = std::exchange(next_, std::nullopt).value();
        if (!next.path.empty()) {
            SaveSoon(next.path);
            if (save_ && next.saveWaits) save_->saveWaits = true;
        } else if (write->path == host_.Document().GetPath()) {
            SaveToDocumentFile(next.importedFrom, true);
        }
        // Otherwise the save-as the Save waited for failed: the file the user saved away from is
        // left as it is, and the document stays changed.
    }
    return result;
}

void CProjectSaver::OnTimer() {
    if (!save_) {
        if (ICanvasView* view = host_.Viewport().GetView()) view->KillTimer(kSaveTimerId);
    } else if (save_->job.Finished()) {
        Finish();
    }
}

void CProjectSaver::WaitForAll() {
    while (save_) Finish();
}

}  // namespace canvas
