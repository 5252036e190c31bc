// What the driver uses of the controller library, as an interface: the plug-in runs on
// MotionKit itself (CMotionKitLibrary), the unit tests on a scripted double. Each call returns
// MotionKit's 16-bit result (0 success); indices toward the library are 1-based.
#pragma once

#include <memory>

#include "outside/motionkit/MotionKit.h"

// WriteJob and the parameter transfer reach the library only through this interface, by way of the
// kit_ member.
class IMotionKit {
public:
    // Lets the owner delete the library or the test double through a pointer to this interface, as
    // the unique_ptr returned below does.
    virtual ~IMotionKit() = default;
    virtual short Open(int kind, int port, const char* address) = 0;
    virtual short Close() = 0;

    virtual short GetMachineStatus(MK_STATUS* status) = 0;
    virtual short GetAxisPos(int axis, double* pos) = 0;
    virtual short GetPositionPoint(double* x, double* y) = 0;
    virtual short SetPositionPoint(double x, double y) = 0;
    virtual short GetPanelVel(double* speed) = 0;
    virtual short SetEngVel(double speed) = 0;
    virtual short AxisMove(int mode, double a, double b, int flag) = 0;
    virtual short HomeXY() = 0;
    virtual short FocusZ() = 0;
    virtual short KeyDown(int key) = 0;
    virtual short KeyUp(int key) = 0;
    virtual short ExSetMinPower(double p1, double p2, int apply) = 0;
    virtual short ExSetMaxPower(double p1, double p2, int apply) = 0;
    virtual short StrtSelDocument(int index) = 0;
    virtual short PauseProcess() = 0;
    virtual short RestoreProcess() = 0;
    virtual short StopProcess() = 0;

    // WriteJob passes a path here to open its job file, and passes nullptr when it gives up after
    // a failure.
    virtual short StrtWFile(const char* path) = 0;
    // The w calls add to the file opened by StrtWFile. WriteJob issues them in this order:
    // reference mode, process header, pen list, array block, each group's layer settings with its
    // moves and lines, then wArrayEnd and wSetFileEnd.
    virtual short wSetRefPointMode(int mode) = 0;
    virtual short wSetAbsProcess() = 0;
    virtual short wStrtProcess() = 0;
    virtual short wSetFeedRepeat(int repeat, double feed) = 0;
    virtual short wSetProcessTopLeft(double x, double y) = 0;
    virtual short wSetProcessBottomRight(double x, double y) = 0;
    // WriteJob numbers pens from 0, and lasers as 1 and 2.
    virtual short wPListVel(int pen, double speed) = 0;
    virtual short wPListFreq(int pen, int laser, double frequency) = 0;
    virtual short wPListMinP(int pen, int laser, double power) = 0;
    virtual short wPListMaxP(int pen, int laser, double power) = 0;
    virtual short wPListColor(int pen, unsigned int color) = 0;
    // Takes the index of the last pen, not the number of pens.
    virtual short wPListMaxLayer(int lastPen) = 0;
    virtual short wArrayStrt(int mode) = 0;
    virtual short wArrayMinPoint(double x, double y) = 0;
    virtual short wArrayMaxPoint(double x, double y) = 0;
    virtual short wArrayAdd(double x, double y) = 0;
    virtual short wArrayMirror(int a, int b, int c, int d) = 0;
    virtual short wArrayRepeat(int columns, int rows, double dx, double dy) = 0;
    virtual short wArrayEnd() = 0;
    virtual short wSetWorkMode(int mode) = 0;
    virtual short wSetLayerNum(int pen) = 0;
    virtual short wSetLayerDevice(int device) = 0;
    virtual short wSetLayerBlower(int blower) = 0;
    virtual short wEnLaserTube(int laser1, int laser2) = 0;
    virtual short wLaserOn2(double delay) = 0;
    virtual short wLaserOff2(double delay) = 0;
    virtual short wMoveTo(double x, double y) = 0;
    virtual short wLineTo(double x, double y) = 0;
    virtual short wSetFileEnd() = 0;

    virtual short StrtDownFile(const char* name) = 0;
    virtual short WritePort(const void* bytes, int count) = 0;
    // Sends what WritePort gathered and waits until the controller stored every byte.
    virtual short FlushPort() = 0;
    // These calls address the controller's stored documents by index, which is 1-based per the
    // note above.
    virtual short GetTotalDocNum(int* count) = 0;
    virtual short GetCurFileIdx(int* index) = 0;
    virtual short SetCurFileIdx(int index) = 0;
    virtual short GetDocumentName(int index, char* name) = 0;
    virtual short GetDocumentTime(int index, int* time) = 0;
    virtual short DeleteDocument(int index) = 0;
    virtual short CalDocumentTime(int index) = 0;
    virtual short GetDocumentPageNum(int index, int* pages) = 0;
    virtual short GetDocumentPageData(int index, int page, void* buffer, int* length) = 0;
    virtual short CreatePreviewBMP(const char* jobFile, const char* bmpFile, int width, int height,
                                   int flags) = 0;

    // Machine parameters are doubles and custom parameters are ints, both addressed by number. The
    // driver's parameter code treats a nonzero result from Get as leaving the caller's field
    // unchanged.
    virtual short GetMachinePara(int id, double* value) = 0;
    virtual short SetMachinePara(int id, double value) = 0;
    virtual short GetCustomPara(int id, int* value) = 0;
    virtual short SetCustomPara(int id, int value) = 0;
    // ReadRecord calls both uploads before reading values with Get. WriteRecord calls both
    // downloads after setting values with Set.
    virtual short UploadVendorPara() = 0;
    virtual short UploadUserPara() = 0;
    virtual short DownloadVendorPara() = 0;
    virtual short DownloadUserPara() = 0;

    virtual short GetManiboardVer(char* version) = 0;
    virtual short GetTotalWorkTime(int* seconds) = 0;
    virtual short GetTotalLaserWorkTime(int* seconds) = 0;
    virtual short GetTotalWorkLength(int axis, int* value) = 0;
    virtual short SetTotalWorkTime(int seconds) = 0;
    virtual short SetTotalOpenTime(int seconds) = 0;
    virtual short SetTotalLaserWorkTime(int seconds) = 0;
    virtual short SetTotalWorkLength(int axis, int value) = 0;
    virtual short GetFlashSpace(int* space) = 0;
    virtual short Upgrade(const char* file) = 0;
};

// The interface on the MotionKit library itself.
std::unique_ptr<IMotionKit> NewMotionKitLibrary();
