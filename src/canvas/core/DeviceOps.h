// What the device panel asks of a document (download, selection download, job file, frame,
// work-time estimate, maintenance check) and the long tasks behind it. Every call into the
// controller driver goes through the module's driver lock and is bracketed by EnablePolling 0
// and 1, so the link poller stays out.
#pragma once

#include <string>

#include "interfaces/BusyRunnerApi.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PathModel.h"

class CPassBookApi;
class CShapeImage;

namespace canvas {

class CCanvas;

// Task data of the two download tasks.
struct SDownloadParam {
    char szName[64];  // the document name, zero-terminated
    int nRepeat;
};

// Task data of the image-dot task.
struct SImageDotParam {
    CShapeImage* pImage;
    double dMmPerDot;
};

// The long-task interface of a document: runs the device tasks on BusyRunner's worker.
class CCanvasTaskOwner final : public CBusyRunnerOwner {
public:
    explicit CCanvasTaskOwner(CCanvas* doc) : doc_(doc) {}
    int Run(int task, void* data) override;
    int Stop(void* data) override;
    int GetTexts(int task, char* text, char* button) override;

private:
    CCanvas* doc_;
};

// Runs a task of the document behind BusyRunner's progress window (through the window interface's
// RunTask) and returns its result.
int RunDocumentTask(CCanvas* doc, int task, void* data);

// The result of a download task whose job would hold nothing: no file is written or sent, and
// the download is not reported as done.
constexpr int kNothingToOutput = -1;

// The task bodies (also called directly by the job makers and the tests).
int DownloadTask(CCanvas* doc, SDownloadParam* param);
int DownloadSelectionTask(CCanvas* doc, SDownloadParam* param);
int EstimateWorkTimeTask(CCanvas* doc, int* ms);
int SaveJobFileTask(CCanvas* doc, const char* path, BOOL forcePerLayer);

// Driver steps: 1005 without the driver, else the driver's result.
int ReadFactoryParamsChecked(SFactoryParam* param);
// The document's job file; after a successful write an imported spreadsheet moves into its
// backup folder when the document asks for that.
int WriteJobFileChecked(CCanvas* doc, SPathSet* set, int repeat, SUserParam* user, const char* path);

// A typed document name is usable when it is a plain file name of at most 16 bytes in the
// controller's code page.
bool IsUsableDocumentName(const std::string& name);

// The maintenance counters of Data/tmpParam.ini [DEVICE_INFO]. now: seconds since 1970.
struct SMaintenanceDue {
    bool lens = false, dust = false, oil = false, water = false;
    bool Any() const { return lens || dust || oil || water; }
};
SMaintenanceDue CheckMaintenanceAt(long long now);

}  // namespace canvas
