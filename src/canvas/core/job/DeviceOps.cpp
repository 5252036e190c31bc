#include "canvas/core/job/DeviceOps.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <mutex>

#include "canvas/core/Canvas.h"
#include "canvas/core/io/FileImport.h"
#include "canvas/core/job/DriverCall.h"
#include "canvas/core/job/JobBuild.h"
#include "canvas/core/services/CanvasSettings.h"
#include "canvas/core/services/CanvasTask.h"
#include "canvas/core/services/CanvasUi.h"
#include "common/LangText.h"
#include "common/Utils.h"
#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/DriverApi.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/LogApi.h"
#include "interfaces/NoticeBoxApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/Numbers.h"
#include "platform/Utf8.h"

namespace canvas {

namespace {
constexpr const char* kDeviceSource = "src\\Canvas_Device.cpp";
constexpr const char* kDeviceInfo = "DEVICE_INFO";
constexpr long long kWeek = 3600LL * 24 * 7;
constexpr int kLensBlockSeconds = 14400;

// Runs one driver call of a job source's task under the lock with polling held off; 1005
// without the driver or without the source's services.
template <typename F>
int WithDriver(const SJobSource& source, F&& call) {
    if (!source.services) return DRIVER_ERR_FAILED;
    return canvas::WithDriver(*source.services, std::forward<F>(call));
}

// The pause between two device steps, through the windows of the source's services (the
// task's worker thread).
void Pause(const SJobSource& source, int ms) {
    (source.services ? source.services->Ui() : DefaultCanvasUi()).Pause(ms);
}

void LogDeviceError(ICanvasServices& services, const char* text, int line) {
    if (services.Plugins().log) services.Plugins().log->WriteError(text, kDeviceSource, line);
}

void LogDeviceError(const SJobSource& source, const char* text, int line) {
    if (source.services) LogDeviceError(*source.services, text, line);
}

// The chains of a task, given back to the StrokeChain that builds them when the task ends.
CChainSet TaskChains(const SJobSource& source) {
    return CChainSet(source.services ? source.services->Plugins().strokeChain : nullptr);
}

std::string JobPathFor(const char* name) {
    return GetModuleFolder() + name + ".hv";
}

// The local job file of a download or an estimate, deleted however its task ends: a task that
// throws would leave it in the program folder.
struct SLocalJobFile {
    std::string path;
    ~SLocalJobFile() { vl::DeleteFile(path); }
};

// After a job write: a document imported from a spreadsheet whose backup is on moves the
// spreadsheet into its backup folder. Failures are silent; later writes find nothing to move.
void MoveSheetToBackup(const SSheetSource& sheet) {
    if (!sheet.imported || !sheet.backupFlag || sheet.backupFolder.size() <= 3) return;
    std::string from = sheet.path;
    const std::string name = vl::FileNameOf(vl::ToSlashes(from));
    if (name.empty() || !vl::FileExists(from)) return;
    std::string folder = sheet.backupFolder;
    if (!vl::EnsureFolder(folder)) return;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    std::error_code ec;
    std::filesystem::rename(from, folder + name, ec);
    // Another file system: copy, then remove the original only when the copy is whole.
    if (ec && vl::CopyFile(from, folder + name, true)) vl::DeleteFile(from);
}

// Downloads chains already built: write, download, delete the local file.
int WriteAndDownload(const SJobSource& source, CChainSet& chains, const SDownloadParam& param,
                     SUserParam* user) {
    const SLocalJobFile file{JobPathFor(param.szName)};
    const std::string& path = file.path;
    int rc = WriteJobFileChecked(source, &chains.Set(), param.nRepeat, user, path.c_str());
    if (rc == 0) rc = WithDriver(source, [&](CDriverApi& d) { return d.DownloadJobFile(path.c_str()); });
    return rc;
}

// A download or frame with no shape to send runs nothing; the operator is told why the machine
// stays idle. Returns 0, as the requests do.
int SayNothingToOutput(ICanvasServices& services) {
    services.ShowMessageText("EC_DEVICE_NOTHING_TO_OUTPUT");
    return 0;
}

// Name dialog, then the download task; the result shown. job: the extent of what is sent; a job
// larger than the work area is downloaded, and the operator is told the machine will not run it.
int DownloadWith(CCanvas* doc, int task, const RectF& job) {
    ICanvasServices& m = doc->Services();
    std::string name = ReadTmpParamString("CANVAS", "DOC_TITLE");
    if (!m.Ui().DownloadName(name)) return 0;
    if (!IsUsableDocumentName(name)) {
        std::string text =
            LangText("MSG", "EC_DEVICE_BAD_DOC_NAME", "The document name cannot be used as a file name.");
        m.Ui().ShowNotice(text);
        return 0;
    }
    WriteTmpParamString("CANVAS", "DOC_TITLE", name);
    SDownloadParam param;
    std::memset(&param, 0, sizeof param);
    std::memcpy(param.szName, name.data(), name.size());
    param.nRepeat = 1;
    const bool selection = task == BUSY_TASK_DOWNLOAD_SELECTED;
    auto source = std::make_shared<const SJobSource>(TakeJobSourceAndResetSweepMinPower(doc, selection));
    int rc = RunCanvasTask(m.Ui(), task, [source, param, selection] {
        return selection ? DownloadSelectionTask(*source, param) : DownloadTask(*source, param);
    });
    if (rc == kNothingToOutput) return SayNothingToOutput(m);
    if (rc != 0) {
        if (m.Plugins().faultBook) m.Plugins().faultBook->ShowError(rc);
        return 0;
    }
    const SSizeF area = doc->Viewport().GetCanvasSize();
    constexpr double kFitToleranceMm = 0.001;
    if (job.Width > area.width + kFitToleranceMm || job.Height > area.height + kFitToleranceMm) {
        const std::string text = LangText("MSG", "EC_DEVICE_DOWNLOAD_TOO_LARGE", "") + "\n" +
                                 LangText("MSG", "SIZE_OF_JOB", "") + " " + SizeText(job.Width, job.Height) +
                                 "\n" + LangText("MSG", "SIZE_OF_WORK_AREA", "") + " " +
                                 SizeText(area.width, area.height);
        m.Ui().ShowNotice(text, kNoticeWarning);
        return 0;
    }
    m.ShowMessageText("EC_DEVICE_DOWNLOAD_OK");
    return 0;
}

bool HasDesk(const SJobSource& source) {
    return source.services && source.services->Plugins().accountDesk &&
           source.services->Plugins().strokeChain;
}

}  // namespace

bool IsUsableDocumentName(const std::string& name) {
    return vl::IsSafeFileName(name) && vl::CodePageLength(name) <= 16;
}

int WriteJobFileChecked(const SJobSource& source, SPathSet* set, int repeat, SUserParam* user,
                        const char* path) {
    if (!source.services) return DRIVER_ERR_FAILED;
    std::lock_guard g(source.services->DriverLock());  // the spreadsheet moves under the same lock
    int rc = WithDriver(
        source, [&](CDriverApi& d) { return d.WriteJobFile(source.LayerSet(), set, repeat, user, path); });
    if (rc == 0) MoveSheetToBackup(source.sheet);
    return rc;
}

// ---- tasks ----

int DownloadTask(const SJobSource& source, const SDownloadParam& param) {
    if (!HasDesk(source)) return DRIVER_ERR_FAILED;
    SUserParam user = source.user;
    CChainSet chains = TaskChains(source);
    const int rc = BuildOutput(source, chains.Out(), 1, 0);
    if (rc != 0) return rc;
    return WriteAndDownload(source, chains, param, &user);
}

int DownloadSelectionTask(const SJobSource& source, const SDownloadParam& param) {
    if (!HasDesk(source)) return DRIVER_ERR_FAILED;
    if (JobShapes(source)->GetCount() == 0) return kNothingToOutput;
    SUserParam user = source.user;
    CChainSet chains = TaskChains(source);
    const int rc = BuildSelectionOutput(source, chains.Out());
    if (rc != 0) return rc;
    return WriteAndDownload(source, chains, param, &user);
}

int DownloadSelectionTask(CCanvas* doc, SDownloadParam* param) {
    return param ? DownloadSelectionTask(TakeJobSourceAndResetSweepMinPower(doc, true), *param) : 0;
}

int EstimateWorkTimeTask(CCanvas* doc, int* ms) {
    return EstimateWorkTimeTask(TakeJobSourceAndResetSweepMinPower(doc), ms);
}

int EstimateWorkTimeTask(const SJobSource& source, int* ms) {
    if (!HasDesk(source)) return DRIVER_ERR_FAILED;
    SUserParam user = source.user;
    CChainSet chains = TaskChains(source);
    int rc = BuildOutput(source, chains.Out(), 1, 0);
    if (rc != 0) return rc;
    const SLocalJobFile file{GetModuleFolder() + "CalcTime.hv"};
    const std::string& path = file.path;
    rc = WriteJobFileChecked(source, &chains.Set(), 0, &user, path.c_str());
    int count = 0, current = 0;
    if (rc != 0) {
        LogDeviceError(source, "保存脱机文档失败", 85);
    } else {
        Pause(source, 500);
        rc = WithDriver(source, [&](CDriverApi& d) { return d.GetDocumentCount(&count, &current); });
        if (rc != 0) LogDeviceError(source, "读取文档个数失败", 81);
    }
    if (rc == 0) {
        Pause(source, 500);
        rc = WithDriver(source, [&](CDriverApi& d) { return d.DownloadJobFile(path.c_str()); });
        if (rc != 0) LogDeviceError(source, "导入文档失败", 77);
    }
    if (rc == 0) {
        // The download makes its document current; a leftover document of the same name is
        // dropped by it, so the count alone does not tell where the new one is.
        int newCount = 0, index = -1;
        if (WithDriver(source, [&](CDriverApi& d) { return d.GetDocumentCount(&newCount, &index); }) != 0 ||
            index < 0) {
            newCount = count + 1;
            index = count;
        }
        Pause(source, 1000);
        rc = WithDriver(source, [&](CDriverApi& d) { return d.EstimateDocumentTime(index); });
        if (rc != 0) {
            Pause(source, 100);
            LogDeviceError(source, "工时预算失败", 70);
        } else {
            Pause(source, 1000);
            int t = 0;
            rc = WithDriver(source, [&](CDriverApi& d) { return d.GetDocumentTime(index, &t); });
            if (rc != 0)
                LogDeviceError(source, "读取工时失败", 65);
            else if (ms)
                *ms = t;
        }
        WithDriver(source, [&](CDriverApi& d) { return d.DeleteDocument(index); });
        Pause(source, 100);
        WithDriver(source, [&](CDriverApi& d) { return d.SetCurrentDocument(current); });
    }
    return rc;
}

int SaveJobFileTask(const SJobSource& source, const char* path, BOOL forcePerLayer, int* error) {
    if (error) *error = 0;
    if (!HasDesk(source)) return 0;
    SUserParam user = source.user;
    if (forcePerLayer) user.nOrderMode = 0;
    CChainSet chains = TaskChains(source);
    int rc = BuildOutput(source, chains.Out(), 1, 0);
    if (rc != 0) return rc;
    // No file named: refused, as the driver's writer refuses it.
    if (!path || !*path) return DRIVER_ERR_JOB_FILE;
    // The driver writes a temporary file beside the chosen one, put in its place only when whole:
    // written straight over it, a write that fails part way (a full disk) would leave a torn job
    // where the file the user chose to replace was.
    rc = DRIVER_ERR_JOB_FILE;  // when no temporary file can be made there
    const bool saved = vl::WriteFileAtomicThrough(path, [&](const std::string& temporary) {
        rc = WithDriver(source, [&](CDriverApi& d) {
            return d.WriteJobFileOffline(source.LayerSet(), &chains.Set(), 0, &user, temporary.c_str());
        });
        return rc == 0;
    });
    if (saved) return 0;
    if (error) *error = errno;
    return rc != 0 ? rc : DRIVER_ERR_JOB_FILE;
}

int SaveJobFileTask(CCanvas* doc, const char* path, BOOL forcePerLayer) {
    return SaveJobFileTask(TakeJobSourceAndResetSweepMinPower(doc), path, forcePerLayer);
}

// ---- long-task interface ----

// ---- maintenance ----

SMaintenanceDue CheckMaintenanceAt(ICanvasServices& m, long long now) {
    SMaintenanceDue due;
    long long start = static_cast<unsigned int>(ReadTmpParamInt(kDeviceInfo, "TIME_SYSTEM_TICKCOUNT", 0));
    if (start == 0) {
        if (m.Plugins().log) m.Plugins().log->WriteError("读取初始时间错误", kDeviceSource, 382);
        WriteTmpParamInt(kDeviceInfo, "TIME_SYSTEM_TICKCOUNT",
                         static_cast<int>(static_cast<unsigned int>(now)));
        for (const char* key : {"TIME_CLEAN_LENS", "TIME_CLEAN_DUST", "TIME_ADD_OIL", "TIME_CHANGE_WATER"})
            WriteTmpParamInt(kDeviceInfo, key, 0);
        start = now;
    }
    long long weeks = (now - start) / kWeek;
    SMachineInfo info;
    std::memset(&info, 0, sizeof info);
    int rc = canvas::WithDriver(m, [&](CDriverApi& d) { return d.ReadMachineInfo(&info); });
    if (rc == 0) {
        int lens = info.nWorkTime / kLensBlockSeconds;
        if (ReadTmpParamInt(kDeviceInfo, "TIME_CLEAN_LENS", -1) < lens) {
            WriteTmpParamInt(kDeviceInfo, "TIME_CLEAN_LENS", lens);
            due.lens = true;
        }
    }
    auto step = [&](const char* key, long long value, bool& flag) {
        if (ReadTmpParamInt(kDeviceInfo, key, -1) < value) {
            WriteTmpParamInt(kDeviceInfo, key, static_cast<int>(value));
            flag = true;
        }
    };
    step("TIME_CLEAN_DUST", weeks, due.dust);
    step("TIME_ADD_OIL", weeks / 4, due.oil);
    step("TIME_CHANGE_WATER", weeks / 8, due.water);
    return due;
}

void InitMaintenance() {
    if (ReadTmpParamInt(kDeviceInfo, "TIME_SYSTEM_TICKCOUNT", 0) != 0) return;
    WriteTmpParamInt(kDeviceInfo, "TIME_SYSTEM_TICKCOUNT",
                     static_cast<int>(static_cast<unsigned int>(std::time(nullptr))));
    for (const char* key : {"TIME_CLEAN_LENS", "TIME_CLEAN_DUST", "TIME_CHANGE_WATER", "TIME_ADD_OIL"})
        WriteTmpParamInt(kDeviceInfo, key, 0);
}

// ---- the device panel's requests ----

int CCanvas::DownloadDocument() {
    // Every layer's output off leaves nothing to send: said before a name is asked for.
    const SOutputExtent job = DocumentOutputExtent(this);
    if (job.count == 0) return SayNothingToOutput(services_);
    return DownloadWith(this, BUSY_TASK_DOWNLOAD, job.bounds);
}

int CCanvas::DownloadSelection() {
    ShapeListPtr selected = SelectionJobShapes(this);
    if (selected->GetCount() == 0) return SayNothingToOutput(services_);
    return DownloadWith(this, BUSY_TASK_DOWNLOAD_SELECTED, selected->GetRect(0));
}

int CCanvas::ShowSimulation() {
    if (document_->GetShapes()->GetCount() > 0) services_.Ui().ShowSimulation(this);
    return 0;
}

int CCanvas::SaveJobFile(const char* path) {
    // Every layer's output off leaves the driver nothing to write: said as a download says it,
    // not as a file the disk would not take, and the chosen file stays as it was.
    if (DocumentOutputExtent(this).count == 0) return SayNothingToOutput(services_);
    // The path whole: cut to a fixed length, a long one would name another file.
    const std::string file = path ? path : "";
    int error = 0;
    auto source = std::make_shared<const SJobSource>(TakeJobSourceAndResetSweepMinPower(this));
    const int rc = RunCanvasTask(services_.Ui(), BUSY_TASK_SAVE_UFILE, [source, &file, &error] {
        return SaveJobFileTask(*source, file.c_str(), 0, &error);
    });
    // A saved job file is not told; one that could not be saved is, as a project is.
    if (rc != 0) ShowSaveFailure(services_.Ui(), file, error);
    return 0;
}

int CCanvas::RunBox() {
    if (document_->GetShapes()->GetCount() == 0) return SayNothingToOutput(services_);
    RectF r = document_->GetShapes()->GetRect(0);
    int rc = canvas::WithDriver(services_, [&](CDriverApi& d) { return d.RunBox(r.Width, r.Height); });
    services_.ShowRunBoxResult(rc);
    return 0;
}

int CCanvas::EstimateWorkTime() {
    if (document_->GetShapes()->GetCount() == 0) return 0;
    int ms = 0;
    auto source = std::make_shared<const SJobSource>(TakeJobSourceAndResetSweepMinPower(this));
    int rc = RunCanvasTask(services_.Ui(), BUSY_TASK_CALC_WORK_TIME,
                           [source, &ms] { return EstimateWorkTimeTask(*source, &ms); });
    if (rc != 0) {
        if (services_.Plugins().faultBook) services_.Plugins().faultBook->ShowError(rc);
    } else {
        // The time with its label: a bare "00:01:27" says nothing of what it is.
        const std::string text =
            LangText("DLG_SIMULATE", "IDC_STATIC_WORKTIME", "Work time:") + " " + FormatSeconds(ms / 1000);
        services_.Ui().ShowNotice(text);
    }
    return 0;
}

int CCanvas::CheckMaintenance() {
    SMaintenanceDue due = CheckMaintenanceAt(services_, static_cast<long long>(std::time(nullptr)));
    if (due.Any()) services_.Ui().ShowMaintenanceTip(due);
    return 0;
}

}  // namespace canvas
