// Job files: the chains of a job and the document's layer set written through the job-file
// calls of the controller library.
#include <unordered_set>
#include <vector>

#include "CtrlBridgeIns.h"
#include "common/LayerColourIndex.h"
#include "interfaces/PassBookApi.h"
#include "platform/WorkMeter.h"

namespace {

struct PenEntry {
    const SLayerParam* layer;
};

// A group counts as carrying chains only when its ring of paths has a head. The pen table and the
// writing loop both use this test, so a colour whose groups are all empty gets neither a pen nor
// any output.
bool HasPaths(const SPathGroup* g) {
    return g->paths != nullptr;
}

}  // namespace

// Runs WriteJob through OnLink with the document source. The offline variant below takes opLock_
// itself and calls WriteJob directly instead.
int CCtrlBridgeIns::WriteJobFile(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                                 const char* path) {
    return OnLink(CB_SRC_DOC, [&] { return WriteJob(layers, chains, repeat, user, path); });
}

int CCtrlBridgeIns::WriteJobFileOffline(CPassBookApi* layers, SPathSet* chains, int repeat,
                                        const SUserParam* user, const char* path) {
    Lock lock(opLock_);
    return WriteJob(layers, chains, repeat, user, path);
}

int CCtrlBridgeIns::WriteJob(CPassBookApi* layers, SPathSet* chains, int repeat, const SUserParam* user,
                             const char* path) {
    // A missing argument fails before any parameter is set or any file is opened.
    if (!layers || !chains || !user || !path) return DRIVER_ERR_JOB_FILE;

    // The rotary settings travel with every job.
    kit_->SetMachinePara(5382, user->dRotaryDiameter);
    kit_->SetMachinePara(5383, user->dRotaryPulse);
    // Sends the two rotary values just set. Its result is not checked, so the job is still written
    // if this call fails.
    kit_->DownloadUserPara();

    IMotionKit& k = *kit_;
    // A failure leaves the partly written file to the caller, closed.
    auto fail = [&k] {
        // Every failure after this point comes through here, including a failure of StrtWFile
        // itself.
        k.StrtWFile(nullptr);
        return DRIVER_ERR_JOB_FILE;
    };
    if (k.StrtWFile(path) != 0) return fail();

    // Any nRefPointMode other than 0 and 2 gives mode 1 with no shift. Example with mode 2: chains
    // at x 5, y 3 and a segment from (0,0) to (10,0) are written as (5,3) to (15,3).
    int mode = 1;
    double shiftX = 0, shiftY = 0;
    if (user->nRefPointMode == 0) {
        mode = 2;
    } else if (user->nRefPointMode == 2) {
        // Points are shifted as they are written; the caller's chains stay as they are.
        mode = 2;
        shiftX = chains->x;
        shiftY = chains->y;
    }
    if (k.wSetRefPointMode(mode) != 0) return fail();
    // This call happens only in mode 2, and its result is ignored.
    if (mode == 2) k.wSetAbsProcess();
    if (k.wStrtProcess() != 0 || k.wSetFeedRepeat(repeat, 0.0) != 0 || k.wSetProcessTopLeft(0.0, 0.0) != 0 ||
        k.wSetProcessBottomRight(chains->width, chains->height) != 0) {
        return fail();
    }

    // The colours of the groups that have chains, and each colour's first layer, from one walk of
    // the groups and one of the layers: looking each layer's colour up among the groups, and each
    // group's among the layers, grew with layers x groups.
    const int count = layers->GetCount();
    // A negative count gives an empty table. Entries from GetAt may be null; such entries are
    // skipped when pens are built.
    std::vector<const SLayerParam*> layerAt(count > 0 ? static_cast<size_t>(count) : 0);
    for (size_t i = 0; i < layerAt.size(); ++i) layerAt[i] = layers->GetAt(static_cast<unsigned>(i));
    // Used below as a map from a colour to the index in layerAt of that colour's first layer.
    const auto firstLayer = vl::FirstLayerOfEachColour(layerAt.size(), [&](size_t i) { return layerAt[i]; });
    std::unordered_set<COLORREF> withPaths;
    size_t groups = 0;
    for (SPathGroup* g : RingRange(chains->groups)) {
        ++groups;
        if (HasPaths(g)) withPaths.insert(g->color);
    }
    vl::work::Charge(layerAt.size() + groups);

    // Pen table: output layers that have chains, in layer-set order.
    std::vector<int> penOfLayer(layerAt.size(), -1);
    // Pens are numbered from 0 in layer order. Example: layers red (output), blue (not output) and
    // green (output), with groups of red and green chains, give penOfLayer {0, -1, 1} and two
    // pens. Two output layers of the same colour each get a pen, but segments of that colour are
    // written only under the first of them.
    int pens = 0;
    for (int i = 0; i < count; ++i) {
        const SLayerParam* l = layerAt[static_cast<size_t>(i)];
        if (!l || l->OUTPUT == 0) continue;
        if (!withPaths.count(l->COLOR)) continue;
        const int n = pens++;
        penOfLayer[static_cast<size_t>(i)] = n;
        // Vector work types take speed, frequency and power from the cut settings; other types
        // take them from the sweep settings. Lasers 1 and 2 map to array slots 0 and 1, and none
        // of these results is checked.
        if (IsVectorWorkType(l->WORK_TYPE)) {
            k.wPListVel(n, l->cut.CUT_SPEED);
            for (int laser = 1; laser <= 2; ++laser) {
                const SLayerLaser& a = l->cut.laser[laser - 1];
                k.wPListFreq(n, laser, static_cast<double>(a.FREQ));
                k.wPListMinP(n, laser, a.POWER_MIN);
                k.wPListMaxP(n, laser, a.POWER_MAX);
            }
        } else {
            k.wPListVel(n, l->sweep.SWEEP_SPEED);
            for (int laser = 1; laser <= 2; ++laser) {
                const SLayerLaser& a = l->sweep.laser[laser - 1];
                k.wPListFreq(n, laser, static_cast<double>(a.FREQ));
                k.wPListMaxP(n, laser, a.POWER_MAX);
                k.wPListMinP(n, laser, a.POWER_MIN);
            }
        }
        k.wPListColor(n, l->COLOR);
    }
    // If no output layer matches a group with chains, the job would be empty, and it is refused.
    if (pens == 0) return fail();
    // Takes the index of the last pen, so two pens send 1.
    k.wPListMaxLayer(pens - 1);

    // Writes one placement at (0,0), with no mirroring and a 1 x 1 repeat, bounded by the chains'
    // origin and size.
    if (k.wArrayStrt(0) != 0 || k.wArrayMinPoint(chains->x, chains->y) != 0 ||
        k.wArrayMaxPoint(chains->width, chains->height) != 0 || k.wArrayAdd(0.0, 0.0) != 0 ||
        k.wArrayMirror(0, 0, 0, 0) != 0 || k.wArrayRepeat(1, 1, 0.0, 0.0) != 0) {
        return fail();
    }

    for (SPathGroup* g : RingRange(chains->groups)) {
        const auto first = firstLayer.find(g->color);
        if (first == firstLayer.end() || !HasPaths(g)) continue;
        const size_t layerIndex = first->second;
        const SLayerParam* l = layerAt[layerIndex];
        if (l->OUTPUT == 0) continue;
        // For a layer that passes the OUTPUT check, this is a pen assigned in the table loop,
        // because the group's colour is in withPaths.
        const int n = penOfLayer[layerIndex];
        if (IsVectorWorkType(l->WORK_TYPE)) {
            if (k.wSetWorkMode(0) != 0 || k.wSetLayerNum(n) != 0 || k.wSetLayerDevice(0) != 0 ||
                k.wSetLayerBlower(l->BLOW) != 0 || k.wLaserOn2(0.0) != 0 || k.wLaserOff2(0.0) != 0 ||
                k.wEnLaserTube(l->cut.laser[0].ENABLE, l->cut.laser[1].ENABLE) != 0) {
                return fail();
            }
        } else {
            // SWEEP_HORZ_SINGLE selects work mode 2 and any other sweep type selects mode 1.
            // Unlike vector layers, no laser on and off delays are written here.
            if (k.wSetWorkMode(l->sweep.SWEEP_TYPE == SWEEP_HORZ_SINGLE ? 2 : 1) != 0 ||
                k.wSetLayerNum(n) != 0 || k.wSetLayerDevice(0) != 0 || k.wSetLayerBlower(l->BLOW) != 0 ||
                k.wEnLaserTube(l->sweep.laser[0].ENABLE, l->sweep.laser[1].ENABLE) != 0) {
                return fail();
            }
        }
        for (SPath* p : RingRange(g->paths)) {
            for (SSegment* sg : RingRange(p->segments)) {
                // Each segment becomes its own move and line, shifted by the reference-point
                // offset. These results are not checked.
                k.wMoveTo(sg->x0 + shiftX, sg->y0 + shiftY);
                k.wLineTo(sg->x1 + shiftX, sg->y1 + shiftY);
            }
        }
    }

    // Charges the same amount as before the writing a second time.
    vl::work::Charge(layerAt.size() + groups);
    if (k.wArrayEnd() != 0 || k.wSetFileEnd() != 0) return fail();
    return 0;
}
