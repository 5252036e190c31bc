// Recording doubles of the plug-ins the job code calls, set straight into the module's table.
#pragma once

#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "interfaces/AccountDeskApi.h"
#include "interfaces/AlgorithmApi.h"
#include "interfaces/DriverApi.h"
#include "interfaces/LogApi.h"
#include "interfaces/PassBookApi.h"
#include "interfaces/PlantConfigApi.h"
#include "interfaces/StrokeChainApi.h"
#include "outside/shape/Shape.h"
#include "support/FakeLayers.h"
#include "support/NullDriver.h"
#include "support/RecordingLog.h"

namespace jobtest {

// The sorting calls with the point they start from; the list order is kept.
struct SortCall {
    std::string what;
    float x, y;
    int count;
};

class RecordingAlgorithm : public CAlgorithmApi {
public:
    std::vector<SortCall> calls;
    int Init(HWND, UINT) override { return 0; }
    int Reserved2(UINT, UINT) override { return 0; }
    int OffsetList(CShapeList*, EOFFSET_TYPE, double) override { return 0; }
    int OffsetShape(const CShape*, EOFFSET_SIDE, double, EOFFSET_CAP, CShapeList*) override { return 0; }
    int OffsetInPlace(CShape*, double) override { return 0; }
    int JoinPaths(const CShapeList*, double, CShapeList*) override { return 0; }
    int Reserved7(UINT, UINT, UINT, UINT) override { return 0; }
    int CloseShapes(const CShapeList*, double, CShapeList*) override { return 0; }
    int Union(const CShape*, const CShape*, CShapeList*) override { return 0; }
    int Intersect(const CShape*, const CShape*, CShapeList*) override { return 0; }
    int Subtract(const CShape*, const CShape*, CShapeList*) override { return 0; }
    int Trim(const CShape*, const CShape*, CShapeList*) override { return 0; }
    int IsIntersect(const CShape*, const CShape*) override { return 0; }
    int ImageToDots(CShapeImage*, double) override { return 0; }
    int SortInnerFirst(CShapeList* s, float x, float y) override {
        calls.push_back({"inner", x, y, s->GetCount()});
        return 0;
    }
    int SortNearest(CShapeList* s, float x, float y) override {
        calls.push_back({"nearest", x, y, s->GetCount()});
        return 0;
    }
    int SetStartPoints(CShapeList* s, ESTART_POINT_TYPE mode) override {
        calls.push_back({"start", static_cast<float>(mode), 0, s->GetCount()});
        return 0;
    }
    int SetStartPoint(CShape*, float, float) override { return 0; }
    int JoinPathsInPlace(CShapeList*, double) override { return 0; }
};

using vltest::FakeLayers;
using vltest::RecordingLog;

class StubDesk : public CAccountDeskApi {
public:
    SUserParam user;
    int SetDevice(CDriverApi*, CFaultBookApi*, CLogApi*) override { return 0; }
    int ShowUserDialog(SLanguage*, MakeSweepJobProc) override { return 0; }
    int GetUserParam(SUserParam* out) override {
        *out = user;
        return 0;
    }
};

// Builds one empty group, so a road that forgets to give the chains back leaks it; records the
// start-point call and what it was handed.
class RecordingChains : public CStrokeChainApi {
public:
    int builds = 0, frees = 0, starts = 0;
    float startX = -1, startY = -1;
    int shapesHanded = -1;
    int Init(HWND, UINT) override { return 0; }
    int BuildChains(const CShapeList* shapes, float, float, float, float, std::vector<SLayerParam*>,
                    SUserParam*, SFactoryParam*, BOOL, SPathSet* out) override {
        ++builds;
        shapesHanded = shapes->GetCount();
        out->groups = new SPathGroup{};
        out->groups->prev = out->groups->next = out->groups;
        out->width = 40.0;
        out->height = 30.0;
        return 0;
    }
    int FreeChains(SPathGroup* head) override {
        ++frees;
        FreePathGroupRing(&head);
        return 0;
    }
    int OptimizeStartPoints(SPathSet*, ESTART_POINT_TYPE, std::vector<SLayerParam*>, float x,
                            float y) override {
        ++starts;
        startX = x;
        startY = y;
        return 0;
    }
};

class StubPlant : public CPlantConfigApi {
public:
    SFactoryParam factory;
    int SetDevice(CDriverApi*, CFaultBookApi*, CLogApi*) override { return 0; }
    int ShowFactoryDialog(SLanguage*, MakeCutJobProc) override { return 0; }
    int GetLaserCount() override { return 1; }
    int GetFactoryParam(SFactoryParam* out) override {
        *out = factory;
        return 0;
    }
    int ReadFromDevice() override { return 0; }
};

// Every call is recorded as its name (with its index where it has one); results are scripted
// by name. EnablePolling must pair up around every call.
class RecordingDriver : public vltest::NullDriver {
public:
    std::vector<std::string> calls;
    std::string failing;   // the call that returns failCode
    std::string throwing;  // the call that runs out of memory (throws std::bad_alloc)
    int failCode = 1005;
    int count = 3, current = 1;            // before the download
    int afterCount = 4, afterCurrent = 3;  // after it
    bool downloaded = false;
    int time = 3723500;
    std::string jobBytes;  // what WriteJobFileOffline writes
    int failErrno = 0;     // the errno a failing WriteJobFileOffline leaves
    int workTime = 0;
    int pollingDepth = 0, pollingViolations = 0;

    int Rec(const std::string& name, int index = -1) {
        if (pollingDepth >= 0) ++pollingViolations;  // a call outside EnablePolling(0)
        calls.push_back(index < 0 ? name : name + "(" + std::to_string(index) + ")");
        if (name == throwing) throw std::bad_alloc();
        return name == failing ? failCode : 0;
    }
    void EnablePolling(int enable) override { pollingDepth += enable ? 1 : -1; }
    int IsPollingEnabled() override { return pollingDepth >= 0; }
    int RunBox(double, double) override { return Rec("RunBox"); }
    int ReadFactoryParams(SFactoryParam*) override { return Rec("ReadFactoryParams"); }
    int WriteJobFile(CPassBookApi*, SPathSet*, int, const SUserParam*, const char* path) override {
        int rc = Rec("WriteJobFile");
        if (rc == 0) std::fclose(std::fopen(path, "wb"));
        return rc;
    }
    // A job file written offline: jobBytes at the path (nothing when empty), all of them or, when
    // the call fails, the first half and errno set to failErrno (a disk that fills up).
    int WriteJobFileOffline(CPassBookApi*, SPathSet*, int, const SUserParam*, const char* path) override {
        int rc = Rec("WriteJobFileOffline");
        if (!jobBytes.empty()) {
            if (FILE* f = std::fopen(path, "wb")) {
                std::fwrite(jobBytes.data(), 1, rc == 0 ? jobBytes.size() : jobBytes.size() / 2, f);
                std::fclose(f);
            }
        }
        if (rc != 0 && failErrno != 0) errno = failErrno;
        return rc;
    }
    int DownloadJobFile(const char*) override {
        int rc = Rec("DownloadJobFile");
        if (rc == 0) downloaded = true;
        return rc;
    }
    int GetDocumentCount(int* c, int* cur) override {
        int rc = Rec("GetDocumentCount");
        *c = downloaded ? afterCount : count;
        *cur = downloaded ? afterCurrent : current;
        return rc;
    }
    int GetDocumentTime(int index, int* t) override {
        int rc = Rec("GetDocumentTime", index);
        *t = time;
        return rc;
    }
    int DeleteDocument(int index) override { return Rec("DeleteDocument", index); }
    int EstimateDocumentTime(int index) override { return Rec("EstimateDocumentTime", index); }
    int SetCurrentDocument(int index) override { return Rec("SetCurrentDocument", index); }
    int ReadMachineInfo(SMachineInfo* info) override {
        int rc = Rec("ReadMachineInfo");
        info->nWorkTime = workTime;
        return rc;
    }
};

// Hands every new document the one layer set it holds; the set stays the test's.
class OneLayerSetModule : public CPassBookModuleApi {
public:
    explicit OneLayerSetModule(CPassBookApi* set) : set_(set) {}
    HWND CreateLayerDialog(HWND, CPlantConfigApi*) override { return nullptr; }
    void SetLanguage(SLanguage*) override {}
    void SetUnit(int) override {}
    CPassBookApi* NewPassBook(CPassBookOwner*) override { return set_; }
    int DeletePassBook(CPassBookApi* book) override { return book ? 1 : 0; }
    void MergeSetupLibrary() override {}

private:
    CPassBookApi* set_;
};

// A rectangle shape of the colour.
inline CShape* Box(float x, float y, float w, float h, COLORREF c) {
    auto* s = static_cast<CShapeVector*>(CShape::NewShape(SHAPE_TYPE_VECTOR));
    s->SetShapeRect(RectF(x, y, w, h));
    s->SetColor(c);
    return s;
}

}  // namespace jobtest
