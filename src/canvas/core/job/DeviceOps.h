// What the device panel asks of a document (download, selection download, job file, frame,
// work-time estimate, maintenance check) and the long tasks behind it. Every call into the
// controller driver goes through the module's driver lock and is bracketed by EnablePolling 0
// and 1, so the link poller stays out.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "canvas/core/job/JobBuild.h"
#include "canvas/core/services/CanvasTask.h"
#include "interfaces/BusyRunnerApi.h"
#include "interfaces/ParamRecords.h"
#include "interfaces/PathModel.h"

class CPassBookApi;

namespace canvas {

class CCanvas;

// Task data of the two download tasks.
struct SDownloadParam {
    char szName[64];  // the document name, zero-terminated
    int nRepeat;
};

// The result of a download task whose job would hold nothing: no file is written or sent, and
// the download is not reported as done.
constexpr int kNothingToOutput = -1;

// The task bodies: any thread, from a job source (a selection's for the selection download).
int DownloadTask(const SJobSource& source, const SDownloadParam& param);
int DownloadSelectionTask(const SJobSource& source, const SDownloadParam& param);
int EstimateWorkTimeTask(const SJobSource& source, int* ms);
// A saved job file is written to a temporary file beside path and put in its place only when
// whole: a failure, or a task that throws, leaves the file at path as it was and no other. error:
// the errno of a failed write, 0 when the system gave none.
int SaveJobFileTask(const SJobSource& source, const char* path, BOOL forcePerLayer, int* error = nullptr);
// The same from the document as it is now, on the user-interface thread (the job makers, tests).
int DownloadSelectionTask(CCanvas* doc, SDownloadParam* param);
int EstimateWorkTimeTask(CCanvas* doc, int* ms);
int SaveJobFileTask(CCanvas* doc, const char* path, BOOL forcePerLayer);

// Driver steps: 1005 without the driver, else the driver's result.
// The job file of the source's document; after a successful write an imported spreadsheet moves
// into its backup folder when the document asks for that.
int WriteJobFileChecked(const SJobSource& source, SPathSet* set, int repeat, SUserParam* user,
                        const char* path);

// A typed document name is usable when it is a plain file name of at most 16 bytes in the
// controller's code page.
bool IsUsableDocumentName(const std::string& name);

// The maintenance counters of Data/tmpParam.ini [DEVICE_INFO]. now: seconds since 1970.
struct SMaintenanceDue {
    bool lens = false, dust = false, oil = false, water = false;
    bool Any() const { return lens || dust || oil || water; }
};
// The driver is asked through services.
SMaintenanceDue CheckMaintenanceAt(ICanvasServices& services, long long now);

}  // namespace canvas
