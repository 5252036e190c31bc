// The saves of a document's project file. A save writes a snapshot of the document (its list
// cloned, which shares the shapes, and the layer set's records) on a worker and, once the file
// is written, clears the history down to the list the snapshot was taken of (a change committed
// meanwhile keeps the history whole: the file does not have it). A failed write leaves the
// document, its history, its layer mark and its path as they were. Every member is called on the
// user-interface thread; only the write itself runs on the worker.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "interfaces/WinTypes.h"

namespace canvas {

class IDocumentHost;
struct SProjectWrite;

// How often the save timer (ViewTimers.h) looks in on a project file being written on a worker.
inline constexpr UINT kSavePollMs = 20;

class CProjectSaver {
public:
    // What a save tells the document it belongs to besides what the host gives.
    struct SHooks {
        // A snapshot was taken: the document moved on from it.
        std::function<void()> snapshotTaken;
        // A save finished on the view's timer (or by Finish) wrote its file.
        std::function<void()> savedSoon;
    };
    CProjectSaver(IDocumentHost& host, SHooks hooks);
    ~CProjectSaver();
    CProjectSaver(const CProjectSaver&) = delete;
    CProjectSaver& operator=(const CProjectSaver&) = delete;

    // The document's Save: to its file, or through SaveAs when it has none (or the file is
    // gone); SaveSoon when soon, else SaveNow. A save asked for while saves are being written
    // goes to the file the last of them names once they ended. When that one is a save-as that
    // fails, nothing more is written: the file the document keeps is left as it is, the document
    // stays changed, and the save-as's failure message says that the changes were not saved.
    // ESAVE_RESULT.
    int Save(const std::string& importedFrom, bool soon);
    // Saves and returns once the file is written (the window shows the progress window
    // meanwhile); a save still being written is finished first. The failure message (the file
    // and why) when nothing could be written. ESAVE_RESULT.
    int SaveNow(const std::string& path);
    // Starts the save on a worker and returns SAVE_RESULT_WRITING at once; the view's save timer
    // takes the outcome (Finish). A save asked for while one is being written is made after it,
    // from the document as it is then (the latest asked for when there are several). Without a
    // view it is SaveNow.
    int SaveSoon(const std::string& path);
    // The save-as dialog (through the document's windows), preset with the document's path or,
    // untitled, a name beside importedFrom; ".vlp" is appended when the chosen name does not end
    // with it. The path changes only when the save succeeded. Saved with SaveSoon when soon,
    // else SaveNow. ESAVE_RESULT.
    int SaveAs(const std::string& importedFrom, bool soon);
    // The save being written (if any) ended, waiting for it behind the progress window when it
    // has not: written, the file becomes the document's path and savedSoon is called; failed,
    // the message says which file and why. Then a save asked for meanwhile is started.
    // ESAVE_RESULT of the save ended; SAVE_RESULT_CANCELLED without one.
    int Finish();
    // The save timer: Finish once the file is written.
    void OnTimer();
    // Finishes every save written or asked for (closing and opening wait for them).
    void WaitForAll();
    bool IsSaving() const { return save_ != nullptr; }
    // Tests: called on the worker of a save started by SaveSoon before it writes, with the flag
    // that stops the job.
    void SetWriteGate(std::function<void(const std::atomic<bool>& stop)> gate) { gate_ = std::move(gate); }

private:
    // A save asked for while one is being written: to path, or, with none, the document's Save
    // once the save being written ended, made only when the document then has that save's file.
    struct SNextSave {
        std::string path;
        std::string importedFrom;
        bool saveWaits = false;  // the document's Save goes with this save to path
    };
    // Save once no save is under way.
    int SaveToDocumentFile(const std::string& importedFrom, bool soon);
    // The snapshot of the document for path (nothing when it cannot be taken).
    std::unique_ptr<SProjectWrite> TakeSnapshot(const std::string& path);
    // A save's outcome on the document: ESAVE_RESULT.
    int End(SProjectWrite& write);

    IDocumentHost& host_;
    SHooks hooks_;
    // The project file being written on a worker, and a save asked for meanwhile.
    std::unique_ptr<SProjectWrite> save_;
    std::optional<SNextSave> next_;
    std::function<void(const std::atomic<bool>& stop)> gate_;
};

}  // namespace canvas
