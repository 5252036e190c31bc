// A scripted stand-in for the controller library: records every call as text and answers
// with scripted results (0 unless a result was queued for that call's name) and values.
#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "driver/ctrlbridge/MotionKitApi.h"

// Every call goes through Next, which logs its text and pops the next queued result for that name.
// Output arguments are filled only when that result is 0, from the public fields below, except
// where noted.
class FakeMotionKit final : public IMotionKit {
public:
    // The texts of the calls in order, each the call's name followed by its arguments as Fmt
    // prints them, e.g. "KeyDown(3)".
    std::vector<std::string> calls;
    // Fail queues into it; Next takes the front, and an empty or absent queue answers 0.
    std::map<std::string, std::deque<short>> results;  // by call name, used in order
    // Called after the call's text is logged, with the bare name, so a test can change state
    // between calls.
    std::function<void(const std::string&)> onCall;

    MK_STATUS status{};
    // Consumed only when GetMachineStatus succeeds, so a queued failure leaves the sequence in
    // place.
    std::deque<MK_STATUS> statusSeq;  // one per successful status read, then `status`
    // Values read back by the position and speed queries; nothing in this class changes them, not
    // even SetPositionPoint or SetEngVel.
    double headX = 0, headY = 0, originX = 0, originY = 0, panelSpeed = 100;
    // Any value of 0 or more overrides the size of docNames in GetTotalDocNum.
    int docCount = -1;  // -1: the size of docNames
    int currentDoc = 0;
    // Names for documents 1 to size(), read by GetDocumentName.
    std::vector<std::string> docNames;
    // One string per page, each copied as raw bytes by GetDocumentPageData.
    std::vector<std::string> pageData;
    // Keyed by parameter id; a Set stores here, and a successful Get of an id never stored answers
    // MK_ERR_ARGUMENT.
    std::map<int, double> machine;
    std::map<int, int> custom;
    std::string versionText = "FAKE 1.0";

    // Queues results in the given order behind any already queued, e.g. Fail("Open", {5, 0}) makes
    // the next Open return 5, the one after 0, and later ones 0 again once the queue runs dry.
    void Fail(const std::string& name, std::initializer_list<short> rs) {
        for (short r : rs) results[name].push_back(r);
    }
    // Counts calls whose text starts with prefix, so Count("KeyDown") counts every key while
    // Count("KeyDown(3)") counts key 3 only, and Count("wPList") counts every wPList call of any
    // kind.
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.compare(0, prefix.size(), prefix) == 0;
        }));
    }
    // The calls whose text starts with one of the prefixes, in order.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
        std::vector<std::string> out;
        for (const std::string& c : calls) {
            for (const char* p : prefixes) {
                // The break adds a call once even when several prefixes match it.
                if (c.compare(0, std::strlen(p), p) == 0) {
                    out.push_back(c);
                    break;
                }
            }
        }
        return out;
    }

    // Formats into a 256-byte buffer, so longer text is cut. %g drops trailing zeros, e.g.
    // Fmt("AxisMove(%d,%g,%g,%d)", 1, 2.50, 0.0, 0) gives "AxisMove(1,2.5,0,0)".
    static std::string Fmt(const char* fmt, ...) {
        char buf[256];
        va_list ap;
        va_start(ap, fmt);
        std::vsnprintf(buf, sizeof buf, fmt, ap);
        va_end(ap);
        return buf;
    }

    short Open(int kind, int port, const char* address) override {
        // A null address is logged as "(null)", as with every string argument here.
        return Next("Open", Fmt("Open(%d,%d,%s)", kind, port, address ? address : "(null)"));
    }
    short Close() override { return Next("Close", "Close()"); }
    short GetMachineStatus(MK_STATUS* status_) override {
        short r = Next("GetMachineStatus", "GetMachineStatus()");
        // Fills status_ from the front of statusSeq while it lasts, then from status every time.
        if (r == 0) {
            if (!statusSeq.empty()) {
                *status_ = statusSeq.front();
                statusSeq.pop_front();
            } else {
                *status_ = status;
            }
        }
        return r;
    }
    short GetAxisPos(int axis, double* pos) override {
        short r = Next("GetAxisPos", Fmt("GetAxisPos(%d)", axis));
        // Axis 1 reads headX; any other axis reads headY.
        if (r == 0) *pos = axis == 1 ? headX : headY;
        return r;
    }
    short GetPositionPoint(double* x, double* y) override {
        short r = Next("GetPositionPoint", "GetPositionPoint()");
        if (r == 0) {
            *x = originX;
            *y = originY;
        }
        return r;
    }
    // Only logs, so a later GetPositionPoint still reads originX and originY.
    short SetPositionPoint(double x, double y) override {
        return Next("SetPositionPoint", Fmt("SetPositionPoint(%g,%g)", x, y));
    }
    short GetPanelVel(double* speed) override {
        short r = Next("GetPanelVel", "GetPanelVel()");
        if (r == 0) *speed = panelSpeed;
        return r;
    }
    short SetEngVel(double speed) override { return Next("SetEngVel", Fmt("SetEngVel(%g)", speed)); }
    short AxisMove(int mode, double a, double b, int flag) override {
        return Next("AxisMove", Fmt("AxisMove(%d,%g,%g,%d)", mode, a, b, flag));
    }
    short HomeXY() override { return Next("HomeXY", "HomeXY()"); }
    short FocusZ() override { return Next("FocusZ", "FocusZ()"); }
    short KeyDown(int key) override { return Next("KeyDown", Fmt("KeyDown(%d)", key)); }
    short KeyUp(int key) override { return Next("KeyUp", Fmt("KeyUp(%d)", key)); }
    short ExSetMinPower(double p1, double p2, int apply) override {
        return Next("ExSetMinPower", Fmt("ExSetMinPower(%g,%g,%d)", p1, p2, apply));
    }
    short ExSetMaxPower(double p1, double p2, int apply) override {
        return Next("ExSetMaxPower", Fmt("ExSetMaxPower(%g,%g,%d)", p1, p2, apply));
    }
    short StrtSelDocument(int index) override {
        return Next("StrtSelDocument", Fmt("StrtSelDocument(%d)", index));
    }
    short PauseProcess() override { return Next("PauseProcess", "PauseProcess()"); }
    short RestoreProcess() override { return Next("RestoreProcess", "RestoreProcess()"); }
    short StopProcess() override { return Next("StopProcess", "StopProcess()"); }
    short StrtWFile(const char* path) override {
        return Next("StrtWFile", Fmt("StrtWFile(%s)", path ? path : "(null)"));
    }
    short wSetRefPointMode(int mode) override {
        return Next("wSetRefPointMode", Fmt("wSetRefPointMode(%d)", mode));
    }
    short wSetAbsProcess() override { return Next("wSetAbsProcess", "wSetAbsProcess()"); }
    short wStrtProcess() override { return Next("wStrtProcess", "wStrtProcess()"); }
    short wSetFeedRepeat(int repeat, double feed) override {
        return Next("wSetFeedRepeat", Fmt("wSetFeedRepeat(%d,%g)", repeat, feed));
    }
    short wSetProcessTopLeft(double x, double y) override {
        return Next("wSetProcessTopLeft", Fmt("wSetProcessTopLeft(%g,%g)", x, y));
    }
    short wSetProcessBottomRight(double x, double y) override {
        return Next("wSetProcessBottomRight", Fmt("wSetProcessBottomRight(%g,%g)", x, y));
    }
    short wPListVel(int pen, double speed) override {
        return Next("wPListVel", Fmt("wPListVel(%d,%g)", pen, speed));
    }
    short wPListFreq(int pen, int laser, double frequency) override {
        return Next("wPListFreq", Fmt("wPListFreq(%d,%d,%g)", pen, laser, frequency));
    }
    short wPListMinP(int pen, int laser, double power) override {
        return Next("wPListMinP", Fmt("wPListMinP(%d,%d,%g)", pen, laser, power));
    }
    short wPListMaxP(int pen, int laser, double power) override {
        return Next("wPListMaxP", Fmt("wPListMaxP(%d,%d,%g)", pen, laser, power));
    }
    short wPListColor(int pen, unsigned int color) override {
        // %#x logs the colour in hex with a 0x prefix, e.g. 255 as "0xff"; zero prints as "0".
        return Next("wPListColor", Fmt("wPListColor(%d,%#x)", pen, color));
    }
    short wPListMaxLayer(int lastPen) override {
        return Next("wPListMaxLayer", Fmt("wPListMaxLayer(%d)", lastPen));
    }
    short wArrayStrt(int mode) override { return Next("wArrayStrt", Fmt("wArrayStrt(%d)", mode)); }
    short wArrayMinPoint(double x, double y) override {
        return Next("wArrayMinPoint", Fmt("wArrayMinPoint(%g,%g)", x, y));
    }
    short wArrayMaxPoint(double x, double y) override {
        return Next("wArrayMaxPoint", Fmt("wArrayMaxPoint(%g,%g)", x, y));
    }
    short wArrayAdd(double x, double y) override { return Next("wArrayAdd", Fmt("wArrayAdd(%g,%g)", x, y)); }
    short wArrayMirror(int a, int b, int c, int d) override {
        return Next("wArrayMirror", Fmt("wArrayMirror(%d,%d,%d,%d)", a, b, c, d));
    }
    short wArrayRepeat(int columns, int rows, double dx, double dy) override {
        return Next("wArrayRepeat", Fmt("wArrayRepeat(%d,%d,%g,%g)", columns, rows, dx, dy));
    }
    short wArrayEnd() override { return Next("wArrayEnd", "wArrayEnd()"); }
    short wSetWorkMode(int mode) override { return Next("wSetWorkMode", Fmt("wSetWorkMode(%d)", mode)); }
    short wSetLayerNum(int pen) override { return Next("wSetLayerNum", Fmt("wSetLayerNum(%d)", pen)); }
    short wSetLayerDevice(int device) override {
        return Next("wSetLayerDevice", Fmt("wSetLayerDevice(%d)", device));
    }
    short wSetLayerBlower(int blower) override {
        return Next("wSetLayerBlower", Fmt("wSetLayerBlower(%d)", blower));
    }
    short wEnLaserTube(int laser1, int laser2) override {
        return Next("wEnLaserTube", Fmt("wEnLaserTube(%d,%d)", laser1, laser2));
    }
    short wLaserOn2(double delay) override { return Next("wLaserOn2", Fmt("wLaserOn2(%g)", delay)); }
    short wLaserOff2(double delay) override { return Next("wLaserOff2", Fmt("wLaserOff2(%g)", delay)); }
    short wMoveTo(double x, double y) override { return Next("wMoveTo", Fmt("wMoveTo(%g,%g)", x, y)); }
    short wLineTo(double x, double y) override { return Next("wLineTo", Fmt("wLineTo(%g,%g)", x, y)); }
    short wSetFileEnd() override { return Next("wSetFileEnd", "wSetFileEnd()"); }
    short StrtDownFile(const char* name) override {
        return Next("StrtDownFile", Fmt("StrtDownFile(%s)", name ? name : "(null)"));
    }
    // Only the count is logged; the bytes themselves are not read.
    short WritePort(const void* bytes, int count) override {
        return Next("WritePort", Fmt("WritePort(%d)", count));
    }
    short FlushPort() override { return Next("FlushPort", "FlushPort()"); }
    short GetTotalDocNum(int* count) override {
        short r = Next("GetTotalDocNum", "GetTotalDocNum()");
        // With docCount at -1 and three names, the count is 3.
        if (r == 0) *count = docCount >= 0 ? docCount : static_cast<int>(docNames.size());
        return r;
    }
    short GetCurFileIdx(int* index) override {
        short r = Next("GetCurFileIdx", "GetCurFileIdx()");
        if (r == 0) *index = currentDoc;
        return r;
    }
    short SetCurFileIdx(int index) override { return Next("SetCurFileIdx", Fmt("SetCurFileIdx(%d)", index)); }
    short GetDocumentName(int index, char* name) override {
        short r = Next("GetDocumentName", Fmt("GetDocumentName(%d)", index));
        // Indexes are 1-based: index 1 reads docNames[0]. An index out of range leaves name
        // untouched yet still returns the queued result, normally 0. The name is cut to
        // MK_NAME_SIZE - 1 characters.
        if (r == 0 && index >= 1 && index <= static_cast<int>(docNames.size()))
            std::snprintf(name, MK_NAME_SIZE, "%s", docNames[static_cast<size_t>(index - 1)].c_str());
        return r;
    }
    short GetDocumentTime(int index, int* time) override {
        short r = Next("GetDocumentTime", Fmt("GetDocumentTime(%d)", index));
        // The time is derived from the index, e.g. index 3 gives 3000.
        if (r == 0) *time = 1000 * index;
        return r;
    }
    short DeleteDocument(int index) override {
        return Next("DeleteDocument", Fmt("DeleteDocument(%d)", index));
    }
    short CalDocumentTime(int index) override {
        return Next("CalDocumentTime", Fmt("CalDocumentTime(%d)", index));
    }
    short GetDocumentPageNum(int index, int* pages) override {
        short r = Next("GetDocumentPageNum", Fmt("GetDocumentPageNum(%d)", index));
        // The page count is the number of pageData entries, whatever the index.
        if (r == 0) *pages = static_cast<int>(pageData.size());
        return r;
    }
    short GetDocumentPageData(int index, int page, void* buffer, int* length) override {
        short r = Next("GetDocumentPageData", Fmt("GetDocumentPageData(%d,%d)", index, page));
        // Copies whatever the result. At most MK_PAGE_SIZE bytes go to buffer, but length reports
        // the page's full size, and a page out of range leaves both untouched.
        if (page >= 0 && page < static_cast<int>(pageData.size())) {
            const std::string& d = pageData[static_cast<size_t>(page)];
            std::memcpy(buffer, d.data(), std::min<size_t>(d.size(), MK_PAGE_SIZE));
            *length = static_cast<int>(d.size());
        }
        return r;
    }
    short CreatePreviewBMP(const char* jobFile, const char* bmpFile, int width, int height,
                           int flags) override {
        return Next("CreatePreviewBMP", Fmt("CreatePreviewBMP(%s,%s,%d,%d,%d)", jobFile ? jobFile : "(null)",
                                            bmpFile ? bmpFile : "(null)", width, height, flags));
    }
    short GetMachinePara(int id, double* value) override {
        short r = Next("GetMachinePara", Fmt("GetMachinePara(%d)", id));
        auto it = machine.find(id);
        // A queued failure is returned as is; only a successful call on an id missing from machine
        // turns into MK_ERR_ARGUMENT, leaving value unset.
        if (r == 0 && it == machine.end()) return MK_ERR_ARGUMENT;
        if (r == 0) *value = it->second;
        return r;
    }
    short SetMachinePara(int id, double value) override {
        short r = Next("SetMachinePara", Fmt("SetMachinePara(%d,%g)", id, value));
        // Stored even when a failure was queued for the call.
        machine[id] = value;
        return r;
    }
    short GetCustomPara(int id, int* value) override {
        short r = Next("GetCustomPara", Fmt("GetCustomPara(%d)", id));
        auto it = custom.find(id);
        if (r == 0 && it == custom.end()) return MK_ERR_ARGUMENT;
        if (r == 0) *value = it->second;
        return r;
    }
    short SetCustomPara(int id, int value) override {
        short r = Next("SetCustomPara", Fmt("SetCustomPara(%d,%d)", id, value));
        // As with SetMachinePara, the value is stored whatever result is returned.
        custom[id] = value;
        return r;
    }
    short UploadVendorPara() override { return Next("UploadVendorPara", "UploadVendorPara()"); }
    short UploadUserPara() override { return Next("UploadUserPara", "UploadUserPara()"); }
    short DownloadVendorPara() override { return Next("DownloadVendorPara", "DownloadVendorPara()"); }
    short DownloadUserPara() override { return Next("DownloadUserPara", "DownloadUserPara()"); }
    short GetManiboardVer(char* version) override {
        short r = Next("GetManiboardVer", "GetManiboardVer()");
        // The version is cut to MK_VERSION_SIZE - 1 characters.
        if (r == 0) std::snprintf(version, MK_VERSION_SIZE, "%s", versionText.c_str());
        return r;
    }
    short GetTotalWorkTime(int* seconds) override {
        short r = Next("GetTotalWorkTime", "GetTotalWorkTime()");
        // Fixed answers, the same on every successful call.
        if (r == 0) *seconds = 3661;
        return r;
    }
    short GetTotalLaserWorkTime(int* seconds) override {
        short r = Next("GetTotalLaserWorkTime", "GetTotalLaserWorkTime()");
        if (r == 0) *seconds = 61;
        return r;
    }
    short GetTotalWorkLength(int axis, int* value) override {
        short r = Next("GetTotalWorkLength", Fmt("GetTotalWorkLength(%d)", axis));
        // Axis 1 gets 1234, any other axis 567.
        if (r == 0) *value = axis == 1 ? 1234 : 567;
        return r;
    }
    // The Set totals log their argument and leave the fixed Get answers unchanged.
    short SetTotalWorkTime(int seconds) override {
        return Next("SetTotalWorkTime", Fmt("SetTotalWorkTime(%d)", seconds));
    }
    short SetTotalOpenTime(int seconds) override {
        return Next("SetTotalOpenTime", Fmt("SetTotalOpenTime(%d)", seconds));
    }
    short SetTotalLaserWorkTime(int seconds) override {
        return Next("SetTotalLaserWorkTime", Fmt("SetTotalLaserWorkTime(%d)", seconds));
    }
    short SetTotalWorkLength(int axis, int value) override {
        return Next("SetTotalWorkLength", Fmt("SetTotalWorkLength(%d,%d)", axis, value));
    }
    short GetFlashSpace(int* space) override {
        short r = Next("GetFlashSpace", "GetFlashSpace()");
        if (r == 0) *space = 4096;
        return r;
    }
    short Upgrade(const char* file) override {
        return Next("Upgrade", Fmt("Upgrade(%s)", file ? file : "(null)"));
    }

private:
    // Logs the text before running onCall and before taking a result, so the call is recorded even
    // when it fails; results[name] inserts an empty queue for each new name.
    short Next(const std::string& name, const std::string& text) {
        calls.push_back(text);
        if (onCall) onCall(name);
        auto& q = results[name];
        if (q.empty()) return 0;
        short r = q.front();
        q.pop_front();
        return r;
    }
};
