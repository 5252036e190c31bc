// Timings of the remembered layers' file ("old.lpl", 26 keys a record) at 100,000 records:
//   1. LoadRememberedFile, against the key-by-key reading through the ini engine by path (the
//      peer: a GetString per key, the parse cached, as the reading was);
//   2. SaveRememberedFile into a new file and over its own file, against the key-by-key writing
//      through the ini editor (the peer, over its own file with its parse cached as it leaves it);
//   3. the layer list's close of a layer's library dialog (the layers remembered, the list
//      filled again) over that file, in drawings of 5 and of 100,000 colours.
// Every answer is checked first: the records read equal the peer's, the bytes written equal the
// peer's. Both roads read the file from the system's cache and start from an empty ini cache, as
// at the program's start; over its own file the peer has its parse in the ini cache, as the
// reading leaves it. Prints the peer's time beside ours, and RATIO <row> <measured> <goal>: the
// time over one second for 1 and 2, over two seconds for 3 (goal <= 1).
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchTiming.h"
#include "params/passbook/DlgPassBook.h"
#include "params/passbook/RememberedReference.h"
#include "params/passbook/core/PassBookApp.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

using namespace passbook;

namespace {

constexpr size_t kRecords = 100000;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::exit(1);
    }
}

bool SameRecords(const std::vector<SLayerParam>& a, const std::vector<SLayerParam>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        SLayerParam x = a[i], y = b[i];
        for (const pbtest::SRememberedKey& k : pbtest::kRememberedKeys) {
            if (k.real ? *k.realOf(x) != *k.realOf(y) : *k.intOf(x) != *k.intOf(y)) return false;
        }
    }
    return true;
}

// Records of many colours with values of every kind.
std::vector<SLayerParam> Records(size_t n, double shift) {
    std::vector<SLayerParam> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        SLayerParam p(static_cast<COLORREF>(i * 2654435761u % 0xFFFFFF));
        p.WORK_TYPE = static_cast<int>(i % 4);
        p.cut.CUT_SPEED = 10.0 + static_cast<double>(i % 997) * 0.37 + shift;
        p.cut.laser[0].POWER_MAX = static_cast<double>(i % 100) / 3.0;
        p.sweep.SWEEP_DPI = 250 + static_cast<int>(i % 7);
        p.sweep.laser[1].FREQ = static_cast<int>(i);
        out.push_back(p);
    }
    return out;
}

void PrintRow(const char* row, double ms, double peerMs, double goalMs) {
    std::printf("%-34s %9.1f ms  (key by key %9.1f ms, x%.1f)\n", row, ms, peerMs, peerMs / ms);
    std::printf("RATIO remembered-%s %.2f <=1\n", row, ms / goalMs);
}

void BenchFile(const vltest::TempDir& dir) {
    const std::vector<SLayerParam> records = Records(kRecords, 0.0), changed = Records(kRecords, 0.5);
    const std::string ours = dir / "ours.lpl", peer = dir / "peer.lpl";

    // Into a new file: the same bytes.
    vl::DeleteFile(ours);
    vl::DeleteFile(peer);
    Check(SaveRememberedFile(ours, records) && pbtest::ReferenceSaveRemembered(peer, records), "written");
    Check(vl::ReadFileText(ours) == vl::ReadFileText(peer),
          "a new file: the bytes of the key-by-key writing");
    const double newOurs = vlbench::BestOf(3, [&] {
        vl::DeleteFile(ours);
        SaveRememberedFile(ours, records);
    });
    const double newPeer = vlbench::BestOf(3, [&] {
        vl::DeleteFile(peer);
        pbtest::ReferenceSaveRemembered(peer, records);
    });
    PrintRow("write-new-100k", newOurs, newPeer, 1000.0);

    // Over its own file, alternating two lists so that every write changes every record.
    Check(SaveRememberedFile(ours, changed) && pbtest::ReferenceSaveRemembered(peer, changed), "rewritten");
    Check(vl::ReadFileText(ours) == vl::ReadFileText(peer),
          "over its own file: the bytes of the key-by-key writing");
    int turn = 0;
    const double overOurs =
        vlbench::BestOf(4, [&] { SaveRememberedFile(ours, ++turn % 2 ? records : changed); });
    const double overPeer =
        vlbench::BestOf(4, [&] { pbtest::ReferenceSaveRemembered(peer, ++turn % 2 ? records : changed); });
    PrintRow("write-own-100k", overOurs, overPeer, 1000.0);

    // Reading: the same records. The peer reads with the file's parse in the ini cache, as the
    // reading left it, but parses it once per run like ours.
    Check(SameRecords(LoadRememberedFile(ours), pbtest::ReferenceLoadRemembered(ours)), "the records read");
    std::vector<SLayerParam> got;
    const double readOurs = vlbench::BestOf(3, [&] { got = LoadRememberedFile(ours); });
    Check(got.size() == kRecords, "every record read");
    const double readPeer = vlbench::BestOf(2, [&] {
        vl::ini::ClearCache();
        got = pbtest::ReferenceLoadRemembered(ours);
    });
    vl::ini::ClearCache();
    PrintRow("read-100k", readOurs, readPeer, 1000.0);
}

struct NoOwner : CPassBookOwner {
    int changed = 0;
    void LayersChanged() override { ++changed; }
    void SelectByColor(COLORREF) override {}
    void FocusView() override {}
};

class BenchSet : public CLayerSet {
public:
    using CLayerSet::CLayerSet;
    void SyncWithShapes(const CShapeList*) override {}
};

// The library dialog closed over a file of kRecords records in a drawing of `colours` colours.
void BenchClose(size_t colours) {
    vltest::ProgramFolder folder;
    vl::WriteFileAtomic(folder / "old.lpl", "");
    Check(SaveRememberedFile(folder / "old.lpl", Records(kRecords, 0.0)), "the file to close over");
    CPassBookApp app(folder.path());
    app.SetLanguage(nullptr);
    NoOwner owner;
    BenchSet set(app.Shared(), &owner);  // reads the file
    const std::vector<SLayerParam> layers = Records(colours, 1.0);
    for (const SLayerParam& l : layers) set.AddLayer(new SLayerParam(l));
    CDlgPassBook panel(app, nullptr);
    panel.resize(300, 600);
    panel.show();
    set.Activate();
    QApplication::processEvents();
    double speed = 5.0;
    panel.runLibraryDialog = [&](SLayerParam& l) { l.cut.CUT_SPEED = ++speed; };
    const double ms = vlbench::BestOf(3, [&] {
        panel.OnCommand(CDlgPassBook::kCmdProperties);
        QApplication::processEvents();
    });
    Check(set.Remembered().Records().size() == kRecords, "the layers remembered");
    std::printf("%-34s %9.1f ms (%zu colours, %zu records)\n", "close-library-dialog", ms, colours,
                set.Remembered().Records().size());
    std::printf("RATIO remembered-close-%zu-colours %.2f <=1\n", colours, ms / 2000.0);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    // "file" or "close" runs one part alone.
    const std::string part = argc > 1 ? argv[1] : "";
    if (part != "close") {
        vltest::TempDir dir;
        BenchFile(dir);
    }
    if (part != "file") {
        BenchClose(5);
        BenchClose(kRecords);
    }
    return 0;
}
