// IMotionKit on the MotionKit library: every call goes straight to its MK_ function.
#include "MotionKitApi.h"

namespace {

// Adapter with no fields: each override hands its arguments unchanged to the MK_ function of the
// same name and returns that function's short status code as is. Success and error codes, and any
// rule on the order of calls, are therefore the library's own. Any state the calls depend on lives
// outside this object.
class CMotionKitLibrary final : public IMotionKit {
public:
    // kind, port and address reach MK_Open untouched. Close takes no argument, so whatever it ends
    // is tracked by the library rather than passed back in by the caller.
    short Open(int kind, int port, const char* address) override { return MK_Open(kind, port, address); }
    short Close() override { return MK_Close(); }
    // status is a caller-owned out-parameter handed on as is; what the library leaves in it when
    // the returned code is an error is up to the library.
    short GetMachineStatus(MK_STATUS* status) override { return MK_GetMachineStauts(status); }
    // axis is not range-checked here, and pos receives whatever MK_GetAxisPos writes.
    short GetAxisPos(int axis, double* pos) override { return MK_GetAxisPos(axis, pos); }
    // Both out-pointers are passed on without checks; the pair is filled by one library call, not
    // two separate reads.
    short GetPositionPoint(double* x, double* y) override { return MK_GetPositionPoint(x, y); }
    short SetPositionPoint(double x, double y) override { return MK_SetPositionPoint(x, y); }
    short GetPanelVel(double* speed) override { return MK_GetPanelVel(speed); }
    short SetEngVel(double speed) override { return MK_SetEngVel(speed); }
    // mode, a, b and flag are forwarded with no validation; how they combine into a move is
    // defined only by MK_AxisMove.
    short AxisMove(int mode, double a, double b, int flag) override { return MK_AxisMove(mode, a, b, flag); }
    short HomeXY() override { return MK_HomeXY(); }
    short FocusZ() override { return MK_FocusZ(); }
    short KeyDown(int key) override { return MK_KeyDown(key); }
    short KeyUp(int key) override { return MK_KeyUp(key); }
    // p1, p2 and apply travel unchanged; this adapter never stores a power value, so reading one
    // back must go through the library.
    short ExSetMinPower(double p1, double p2, int apply) override { return MK_ExSetMinPower(p1, p2, apply); }
    short ExSetMaxPower(double p1, double p2, int apply) override { return MK_ExSetMaxPower(p1, p2, apply); }
    short StrtSelDocument(int index) override { return MK_StrtSelDocument(index); }
    short PauseProcess() override { return MK_PauseProcess(); }
    short RestoreProcess() override { return MK_RestoreProcess(); }
    short StopProcess() override { return MK_StopProcess(); }
    short StrtWFile(const char* path) override { return MK_StrtWFile(path); }
    short wSetRefPointMode(int mode) override { return MK_wSetRefPointMode(mode); }
    short wSetAbsProcess() override { return MK_wSetAbsProcess(); }
    short wStrtProcess() override { return MK_wStrtProcess(); }
    short wSetFeedRepeat(int repeat, double feed) override { return MK_wSetFeedRepeat(repeat, feed); }
    short wSetProcessTopLeft(double x, double y) override { return MK_wSetProcessTopLeft(x, y); }
    short wSetProcessBottomRight(double x, double y) override { return MK_wSetProcessBottomRight(x, y); }
    short wPListVel(int pen, double speed) override { return MK_wPListVel(pen, speed); }
    short wPListFreq(int pen, int laser, double frequency) override {
        return MK_wPListFreq(pen, laser, frequency);
    }
    short wPListMinP(int pen, int laser, double power) override { return MK_wPListMinP(pen, laser, power); }
    short wPListMaxP(int pen, int laser, double power) override { return MK_wPListMaxP(pen, laser, power); }
    // The color keeps its full unsigned int value; no packing or channel reordering happens here.
    short wPListColor(int pen, unsigned int color) override { return MK_wPListColor(pen, color); }
    short wPListMaxLayer(int lastPen) override { return MK_wPListMaxLayer(lastPen); }
    short wArrayStrt(int mode) override { return MK_wArrayStrt(mode); }
    short wArrayMinPoint(double x, double y) override { return MK_wArrayMinPoint(x, y); }
    short wArrayMaxPoint(double x, double y) override { return MK_wArrayMaxPoint(x, y); }
    short wArrayAdd(double x, double y) override { return MK_wArrayAdd(x, y); }
    short wArrayMirror(int a, int b, int c, int d) override { return MK_wArrayMirror(a, b, c, d); }
    short wArrayRepeat(int columns, int rows, double dx, double dy) override {
        return MK_wArrayRepeat(columns, rows, dx, dy);
    }
    short wArrayEnd() override { return MK_wArrayEnd(); }
    short wSetWorkMode(int mode) override { return MK_wSetWorkMode(mode); }
    short wSetLayerNum(int pen) override { return MK_wSetLayerNum(pen); }
    short wSetLayerDevice(int device) override { return MK_wSetLayerDevice(device); }
    short wSetLayerBlower(int blower) override { return MK_wSetLayerBlower(blower); }
    short wEnLaserTube(int laser1, int laser2) override { return MK_wEnLaserTube(laser1, laser2); }
    short wLaserOn2(double delay) override { return MK_wLaserOn2(delay); }
    short wLaserOff2(double delay) override { return MK_wLaserOff2(delay); }
    short wMoveTo(double x, double y) override { return MK_wMoveTo(x, y); }
    short wLineTo(double x, double y) override { return MK_wLineTo(x, y); }
    short wSetFileEnd() override { return MK_wSetFileEnd(); }
    short StrtDownFile(const char* name) override { return MK_StrtDownFile(name); }
    // bytes and count go straight through; count is an int, so the buffer length the library sees
    // is whatever fits that type.
    short WritePort(const void* bytes, int count) override { return MK_WritePort(bytes, count); }
    short FlushPort() override { return MK_FlushPort(); }
    short GetTotalDocNum(int* count) override { return MK_GetTotalDocNum(count); }
    short GetCurFileIdx(int* index) override { return MK_GetCurFileIdx(index); }
    short SetCurFileIdx(int index) override { return MK_SetCurFileIdx(index); }
    // name must point to a buffer the library may write into; no capacity travels with it, so its
    // size has to meet the library's own limit.
    short GetDocumentName(int index, char* name) override { return MK_GetDocumentName(index, name); }
    short GetDocumentTime(int index, int* time) override { return MK_GetDocumentTime(index, time); }
    short DeleteDocument(int index) override { return MK_DeleteDocument(index); }
    short CalDocumentTime(int index) override { return MK_CalDocumentTime(index); }
    short GetDocumentPageNum(int index, int* pages) override { return MK_GetDocumentPageNum(index, pages); }
    // length is passed by pointer, so the library can both read it and write back through it;
    // buffer must stay valid for the call.
    short GetDocumentPageData(int index, int page, void* buffer, int* length) override {
        return MK_GetDocumentPageData(index, page, buffer, length);
    }
    short CreatePreviewBMP(const char* jobFile, const char* bmpFile, int width, int height,
                           int flags) override {
        return MK_CreatePreviewBMP(jobFile, bmpFile, width, height, flags);
    }
    short GetMachinePara(int id, double* value) override { return MK_GetMachinePara(id, value); }
    short SetMachinePara(int id, double value) override { return MK_SetMachinePara(id, value); }
    short GetCustomPara(int id, int* value) override { return MK_GetCustomPara(id, value); }
    short SetCustomPara(int id, int value) override { return MK_SetCustomPara(id, value); }
    short UploadVendorPara() override { return MK_UploadVendorPara(); }
    short UploadUserPara() override { return MK_UploadUserPara(); }
    short DownloadVendorPara() override { return MK_DownloadVendorPara(); }
    short DownloadUserPara() override { return MK_DownloadUserPara(); }
    // Like GetDocumentName, version is a bare buffer whose required size is set by the library,
    // not checked here.
    short GetManiboardVer(char* version) override { return MK_GetManiboardVer(version); }
    short GetTotalWorkTime(int* seconds) override { return MK_GetTotalWorkTime(seconds); }
    short GetTotalLaserWorkTime(int* seconds) override { return MK_GetTotalLaserWorkTime(seconds); }
    short GetTotalWorkLength(int axis, int* value) override { return MK_GetTotalWorkLength(axis, value); }
    short SetTotalWorkTime(int seconds) override { return MK_SetTotalWorkTime(seconds); }
    short SetTotalOpenTime(int seconds) override { return MK_SetTotalOpenTime(seconds); }
    short SetTotalLaserWorkTime(int seconds) override { return MK_SetTotalLaserWorkTime(seconds); }
    short SetTotalWorkLength(int axis, int value) override { return MK_SetTotalWorkLength(axis, value); }
    short GetFlashSpace(int* space) override { return MK_GetFlashSpace(space); }
    // The path is handed over as is; whether the file exists is left to MK_Upgrade.
    short Upgrade(const char* file) override { return MK_Upgrade(file); }
};

}  // namespace

// Each call builds a fresh adapter and gives the caller sole ownership. Because the adapter has no
// fields, separate instances reach the same library functions and whatever state the library
// keeps.
std::unique_ptr<IMotionKit> NewMotionKitLibrary() {
    return std::make_unique<CMotionKitLibrary>();
}
