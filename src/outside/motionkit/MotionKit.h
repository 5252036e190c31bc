// MotionKit: the controller library. C-callable; every function returns a 16-bit result, 0 for
// success. One link is open at a time (MK_Open closes a link that is still open).
//
// Links: kind 1 is the network (TCP, or UDP when the setting says so, to the given IPv4 address
// on the port of the setting), kind 0 a serial line (port n is the device of the setting, port 0
// tries /dev/ttyUSB* and /dev/ttyACM* with a hello). Settings are read from "MotionKit.ini" in the
// program folder at every MK_Open:
//   [Network] Port=47811  Protocol=tcp|udp
//   [Serial]  Port<n>=<device> (default /dev/ttyUSB<n-1>)  Baud=115200
//             AutoDevices=<device>;<device>... (replaces the /dev/ttyUSB* /dev/ttyACM* search)
//   [Link]    TimeoutMs=1000  Retries=3
// The wire protocol is described in Protocol.h, the job-file format in JobFile.h.
//
// Documents on the controller are numbered from 1. Parameters are worked on in a local copy:
// MK_Upload*Para fill it from the controller, MK_Get*/MK_Set* read and change it, and
// MK_Download*Para send back the entries changed by MK_Set* since the copy was last filled, so
// a download never overwrites the controller's other settings with values it never read.
#pragma once

#include "interfaces/Export.h"
#include "outside/motionkit/MotionKitTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- link ----
VL_EXPORT short MK_Open(int kind, int port, const char* address);
VL_EXPORT short MK_Close(void);

// ---- status and motion ----
VL_EXPORT short MK_GetMachineStauts(MK_STATUS* status);
VL_EXPORT short MK_GetAxisPos(int axis, double* pos);  // axis 1 X, 2 Y
VL_EXPORT short MK_GetPositionPoint(double* x, double* y);
VL_EXPORT short MK_SetPositionPoint(double x, double y);
VL_EXPORT short MK_GetPanelVel(double* speed);
VL_EXPORT short MK_SetEngVel(double speed);
// mode 1: axis X by a; 2: axis Y by a; 5: X by a and Y by b together. flag 3 runs with the laser
// at the power last set, any other value with the laser off. A move that would leave the work
// area is refused with MK_ERR_OUT_OF_RANGE before the head moves.
VL_EXPORT short MK_AxisMove(int mode, double a, double b, int flag);
VL_EXPORT short MK_HomeXY(void);
VL_EXPORT short MK_FocusZ(void);
VL_EXPORT short MK_KeyDown(int key);
VL_EXPORT short MK_KeyUp(int key);
VL_EXPORT short MK_ExSetMinPower(double power1, double power2, int apply);
VL_EXPORT short MK_ExSetMaxPower(double power1, double power2, int apply);
VL_EXPORT short MK_StrtSelDocument(int index);
VL_EXPORT short MK_PauseProcess(void);
VL_EXPORT short MK_RestoreProcess(void);
VL_EXPORT short MK_StopProcess(void);

// ---- job file (one record per call; see JobFile.h) ----
// Starts a job file at path; a null path ends any job file being written (before a download).
VL_EXPORT short MK_StrtWFile(const char* path);
VL_EXPORT short MK_wSetRefPointMode(int mode);
VL_EXPORT short MK_wSetAbsProcess(void);
VL_EXPORT short MK_wStrtProcess(void);
VL_EXPORT short MK_wSetFeedRepeat(int repeat, double feed);
VL_EXPORT short MK_wSetProcessTopLeft(double x, double y);
VL_EXPORT short MK_wSetProcessBottomRight(double x, double y);
VL_EXPORT short MK_wPListVel(int pen, double speed);
VL_EXPORT short MK_wPListFreq(int pen, int laser, double frequency);
VL_EXPORT short MK_wPListMinP(int pen, int laser, double power);
VL_EXPORT short MK_wPListMaxP(int pen, int laser, double power);
VL_EXPORT short MK_wPListColor(int pen, unsigned int color);
VL_EXPORT short MK_wPListMaxLayer(int lastPen);
VL_EXPORT short MK_wArrayStrt(int mode);
VL_EXPORT short MK_wArrayMinPoint(double x, double y);
VL_EXPORT short MK_wArrayMaxPoint(double x, double y);
VL_EXPORT short MK_wArrayAdd(double x, double y);
VL_EXPORT short MK_wArrayMirror(int a, int b, int c, int d);
VL_EXPORT short MK_wArrayRepeat(int columns, int rows, double dx, double dy);
VL_EXPORT short MK_wArrayEnd(void);
VL_EXPORT short MK_wSetWorkMode(int mode);
VL_EXPORT short MK_wSetLayerNum(int pen);
VL_EXPORT short MK_wSetLayerDevice(int device);
VL_EXPORT short MK_wSetLayerBlower(int blower);
VL_EXPORT short MK_wEnLaserTube(int laser1, int laser2);
VL_EXPORT short MK_wLaserOn2(double delay);
VL_EXPORT short MK_wLaserOff2(double delay);
VL_EXPORT short MK_wMoveTo(double x, double y);
VL_EXPORT short MK_wLineTo(double x, double y);
VL_EXPORT short MK_wSetFileEnd(void);  // writes the end record and closes the file

// ---- documents ----
VL_EXPORT short MK_StrtDownFile(const char* name);  // a new document, filled by MK_WritePort
// Blocks are gathered into frames sent without waiting for each reply; a result of MK_OK says
// the bytes were taken, not that they are stored. MK_FlushPort sends what is left, waits until
// the controller acknowledged every byte and completes the document; only its MK_OK says the
// document is stored. After a failure every later MK_WritePort and MK_FlushPort of the download
// returns it.
VL_EXPORT short MK_WritePort(const void* bytes, int count);
VL_EXPORT short MK_FlushPort(void);
VL_EXPORT short MK_GetTotalDocNum(int* count);
VL_EXPORT short MK_GetCurFileIdx(int* index);
VL_EXPORT short MK_SetCurFileIdx(int index);
VL_EXPORT short MK_GetDocumentName(int index, char* name);  // name: MK_NAME_SIZE bytes
VL_EXPORT short MK_GetDocumentTime(int index, int* ms);
VL_EXPORT short MK_DeleteDocument(int index);
VL_EXPORT short MK_CalDocumentTime(int index);  // the controller runs the calculation
VL_EXPORT short MK_GetDocumentPageNum(int index, int* pages);
// buffer: MK_PAGE_SIZE bytes; MK_LAST_PAGE on the last page.
VL_EXPORT short MK_GetDocumentPageData(int index, int page, void* buffer, int* length);
// Draws the moves of a local job file into a 24-bit bitmap file of width x height pixels.
VL_EXPORT short MK_CreatePreviewBMP(const char* jobFile, const char* bmpFile, int width, int height,
                                    int flags);

// ---- parameters (local copy) ----
VL_EXPORT short MK_GetMachinePara(int id, double* value);
VL_EXPORT short MK_SetMachinePara(int id, double value);
VL_EXPORT short MK_GetCustomPara(int id, int* value);
VL_EXPORT short MK_SetCustomPara(int id, int value);
VL_EXPORT short MK_UploadVendorPara(void);
VL_EXPORT short MK_UploadUserPara(void);
VL_EXPORT short MK_DownloadVendorPara(void);
VL_EXPORT short MK_DownloadUserPara(void);

// ---- counters and firmware ----
VL_EXPORT short MK_GetManiboardVer(char* version);  // MK_VERSION_SIZE bytes
VL_EXPORT short MK_GetTotalWorkTime(int* seconds);
VL_EXPORT short MK_GetTotalLaserWorkTime(int* seconds);
VL_EXPORT short MK_GetTotalWorkLength(int axis, int* mm);
VL_EXPORT short MK_SetTotalWorkTime(int seconds);
VL_EXPORT short MK_SetTotalOpenTime(int seconds);
VL_EXPORT short MK_SetTotalLaserWorkTime(int seconds);
VL_EXPORT short MK_SetTotalWorkLength(int axis, int mm);
VL_EXPORT short MK_GetFlashSpace(int* kib);
VL_EXPORT short MK_Upgrade(const char* firmwareFile);

#ifdef __cplusplus
}
#endif
