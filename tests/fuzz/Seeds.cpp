// Writes the seed corpus of every fuzz target (one folder per target under the given folder),
// from the encoders and generators the tests use: hand-made DXF fixtures, pictures in each
// format, workbooks, shape lists, projects, layer chunks, libraries, jobs, frames, controller
// requests and states, ini files.
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DxfHatchFixtures.h"
#include "SheetFixtures.h"
#include "ShxFontGen.h"
#include "StitchFixtures.h"
#include "SvgFixtures.h"
#include "common/PluginLoader.h"
#include "common/layerchunk/LayerChunk.h"
#include "interfaces/JobForgeApi.h"
#include "outside/motionkit/JobFile.h"
#include "outside/motionkit/Protocol.h"
#include "outside/motionkit/sim/SimController.h"
#include "outside/shape/Shape.h"
#include "params/passbook/core/LayerSet.h"
#include "params/passbook/core/LibraryFiles.h"
#include "params/passbook/core/ParamLibrary.h"
#include "platform/ByteIO.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/image/Image.h"
#include "support/PluginLayers.h"

namespace {

// Corpus root taken from the single command-line argument; each Seed call writes beneath it, one
// folder per target.
std::string g_root;
// Counts Seed calls rather than distinct files, so a name written twice for one target counts
// twice.
int g_count = 0;

// Creates the target's folder on every call, so the generators below need no setup order. Writes
// atomically, so a half-written seed never appears under its final name.
void Seed(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string folder = g_root + "/" + target + "/";
    vl::EnsureFolderTree(folder);
    vl::WriteFileAtomic(folder + name, bytes);
    ++g_count;
}
// A string literal passed here becomes a std::string that ends at its first NUL, so no text seed
// can carry a zero byte.
void Seed(const std::string& target, const std::string& name, const std::string& text) {
    Seed(target, name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Every seed made here goes into both the dxf and dxf_plus corpora, except the dashed-insert
// drawing, which only dxf receives.
void Dxf() {
    // VL_SOURCE_DIR is fixed when the program is built, so the fixtures come from that source tree
    // and not from the folder the program runs in.
    const std::string dir = std::string(VL_SOURCE_DIR) + "/tests/readers/fixtures/";
    for (const std::string& f : vl::ListFiles(dir)) {
        // The length test comes first, so substr never runs on a name shorter than the suffix. The
        // match is case-sensitive.
        if (f.size() < 4 || f.substr(f.size() - 4) != ".dxf") continue;
        if (auto b = vl::ReadFileBytes(dir + f)) {
            Seed("dxf", f, *b);
            Seed("dxf_plus", f, *b);
        }
    }
    // Hatches and dimensions, plain and hostile.
    for (const dxftest::NamedDxf& f : dxftest::HatchDimensionDrawings()) {
        Seed("dxf", f.name, f.dxf);
        Seed("dxf_plus", f.name, f.dxf);
    }
    Seed("dxf", "dashed-insert.dxf",
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLTYPE\n0\nLTYPE\n2\nD\n73\n2\n40\n2\n49\n1\n49\n-1\n0\nENDTAB\n"
         "0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nLINE\n8\n0\n6\nD\n10\n0\n20\n0\n"
         "11\n"
         "10\n21\n0\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\n0\n2\nB\n70\n3\n71\n2\n44\n"
         "1\n"
         "45\n1\n0\nCIRCLE\n8\n0\n6\nX\n10\n0\n20\n0\n40\n5\n0\nENDSEC\n0\nEOF\n");
}

// A 12 by 9 gradient picture, built anew for each format and depth.
vl::Image Picture(int bpp) {
    vl::Image im(12, 9, bpp);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
            uint8_t* row = im.GetBits(y);
            // Channel c of pixel x sits at x * (bpp / 8) + c. For 24 bpp at x = 11, y = 8, c = 2,
            // the value 220 + 56 + 2 = 278 is cut to 8 bits, giving 22. At 1 bpp neither branch
            // writes, so those pixels keep whatever the Image constructor gave them.
            if (bpp >= 24)
                for (int c = 0; c < bpp / 8; ++c)
                    row[x * (bpp / 8) + c] = static_cast<uint8_t>(x * 20 + y * 7 + c);
            else if (bpp == 8)
                row[x] = static_cast<uint8_t>(x * 21 + y);
        }
    return im;
}

// Sixteen tries: four formats by four depths. A pair whose Encode fails is left out without a
// message, and each file is named depth.extension, such as 8.png.
void Pictures() {
    const std::pair<vl::ImageFormat, const char*> formats[] = {{vl::ImageFormat::Bmp, "bmp"},
                                                               {vl::ImageFormat::Png, "png"},
                                                               {vl::ImageFormat::Jpeg, "jpg"},
                                                               {vl::ImageFormat::Tiff, "tif"}};
    for (auto [format, ext] : formats)
        for (int bpp : {1, 8, 24, 32}) {
            std::vector<uint8_t> bytes;
            if (Picture(bpp).Encode(bytes, format)) Seed("picture", std::to_string(bpp) + "." + ext, bytes);
        }
}

void Workbooks() {
    const std::vector<sheetfix::Cell> cells = {
        {0, 0, "Name", false, 0}, {0, 1, "", true, 2.5}, {1, 0, "激光", false, 0}, {3, 2, "x", false, 0}};
    // The temporary file lies in the corpus root, outside every target folder, so it never becomes
    // a seed itself. It is deleted whether or not the write or the read succeeded.
    const std::string tmp = g_root + "/tmp.xlsx";
    if (sheetfix::WriteXlsx(tmp, cells))
        if (auto b = vl::ReadFileBytes(tmp)) Seed("xlsx", "a.xlsx", *b);
    vl::DeleteFile(tmp);
    // The two xls_answer seeds are built by hand; both begin with the same four bytes and differ
    // from the fifth byte on.
    vl::ByteWriter w;
    w.WriteBytes("VLX1", 4);
    w.Write<uint8_t>('C');
    w.WriteU32(0);
    w.WriteU32(1);
    w.Write<uint8_t>('T');
    w.WriteU32(2);
    w.WriteU32(3);
    w.WriteU32(5);
    w.WriteString("hello");
    w.Write<uint8_t>('D');
    Seed("xls_answer", "cells", w.Bytes());
    vl::ByteWriter e;
    e.WriteBytes("VLX1", 4);
    e.Write<uint8_t>('E');
    e.Write<uint8_t>(4);
    Seed("xls_answer", "error", e.Bytes());
}

// Two shapes shared by the stream, layer and project seeds: a filled rectangle and an open path.
// Each raw CShapeVector is handed to a ShapePtr when added.
ShapeListPtr Shapes() {
    ShapeListPtr list = NewShapeList();
    auto* rect = new CShapeVector();
    rect->SetShapeRect(RectF(10, 20, 30, 40));
    rect->SetColor(RGB(255, 0, 0));
    list->Add(ShapePtr(rect));
    auto* open = new CShapeVector();
    open->GetPath()->AddLine(PointF(0, 0), PointF(5, 7));
    // The curve starts at the line's end point (5, 7), so the open path stays continuous.
    open->GetPath()->AddBezier(PointF(5, 7), PointF(6, 9), PointF(8, 9), PointF(9, 7));
    list->Add(ShapePtr(open));
    return list;
}

// One shape list feeds three targets: its saved stream, the layer chunk synced from it, and the
// project saved through the plug-in.
void ShapesAndProjects() {
    ShapeListPtr list = Shapes();
    vl::ByteWriter w;
    list->Save(w);
    Seed("shape_stream", "two", w.Bytes());

    auto shared = std::make_shared<passbook::SLayerShared>(g_root + "/remembered.dat");
    vltest::PluginLayers layers(shared, nullptr);
    layers.SyncWithShapes(list.get());
    std::vector<const SLayerParam*> ls;
    for (int i = 0; i < layers.GetCount(); ++i) ls.push_back(layers.GetAt(static_cast<unsigned>(i)));
    // The v6 seed is what SerializeLayerChunk writes now. The v5 seed is made by hand: the 32-bit
    // integers 5 and 1, then 160 zero bytes.
    Seed("layer_chunk", "v6", vl::SerializeLayerChunk(ls));
    vl::ByteWriter old;
    old.WriteI32(5);
    old.WriteI32(1);
    old.WriteZeros(160);
    Seed("layer_chunk", "v5", old.Bytes());

    // Points the program folder at the build's binary folder before the plug-in library is loaded.
    vl::SetProgramFolder(VL_BIN_DIR);
    // If the library does not load, only the project seed is missing; every other seed is still
    // written.
    if (auto* forge = LoadInterfaceAs<CJobForgeApi>("JobForge.dll", false)) {
        const std::string path = g_root + "/tmp.vlp";
        // SaveProject reports success as 0. The temporary project is deleted either way, and the
        // plug-in is unloaded afterwards.
        if (forge->SaveProject(path.c_str(), list.get(), &layers) == 0)
            if (auto b = vl::ReadFileBytes(path)) Seed("project", "a.vlp", *b);
        vl::DeleteFile(path);
        UnloadInterface(forge);
    }
}

// Default tubes, plus one material holding one craft with one thickness, and a cut record keyed by
// the same thickness 3. Both serialized files therefore carry nested lists and a matching key.
void Libraries() {
    passbook::SParamLibrary lib;
    lib.BuildDefaultTubes();
    auto mat = std::make_unique<passbook::SLibMaterial>();
    // The first two names are the same string, which gives the reader a duplicate.
    mat->names = {"木板", "木板", "Wood"};
    auto craft = std::make_unique<passbook::SLibCraft>();
    auto th = std::make_unique<passbook::SLibThickness>();
    th->thickness = 3;
    craft->thicknesses.push_back(std::move(th));
    mat->crafts.push_back(std::move(craft));
    lib.materials.push_back(std::move(mat));
    auto cut = std::make_unique<passbook::SLibCutRecord>();
    cut->key.thickness = 3;
    cut->speed = 20;
    lib.cutRecords.push_back(std::move(cut));
    Seed("library_files", "library", passbook::SerializeLibraryFile(lib));
    Seed("library_files", "choices", passbook::SerializeLastChoices(lib));
}

// Seven records of a short job. rec fills i and d in order from index 0, so rec(kTagLineTo, {},
// {10, 5}) sets d[0] = 10 and d[1] = 5 and leaves i as default-constructed.
std::vector<mk::job::Record> Job() {
    auto rec = [](uint16_t tag, std::initializer_list<int32_t> is, std::initializer_list<double> ds) {
        mk::job::Record r;
        r.tag = tag;
        int k = 0;
        for (int32_t v : is) r.i[k++] = v;
        k = 0;
        for (double v : ds) r.d[k++] = v;
        return r;
    };
    return {rec(mk::job::kTagRefPointMode, {2}, {}), rec(mk::job::kTagPListVel, {0}, {10}),
            rec(mk::job::kTagLayerNum, {0}, {}),     rec(mk::job::kTagMoveTo, {}, {0, 0}),
            rec(mk::job::kTagLineTo, {}, {10, 0}),   rec(mk::job::kTagLineTo, {}, {10, 5}),
            rec(mk::job::kTagFeedRepeat, {2}, {1})};
}

void Controller() {
    // This one encoded job is reused for the job_file seed, the last protocol frame, the sim run
    // and the saved state.
    const std::vector<uint8_t> job = mk::job::Encode(Job());
    Seed("job_file", "job", job);
    mk::proto::Frame f;
    f.command = mk::proto::kGetStatus;
    Seed("protocol", "request", mk::proto::EncodeFrame(f));
    // From here on, f keeps kind 1 and its seq. two holds a GetStatus frame with a six-byte
    // payload, and big holds a WriteData frame carrying the job. The seed joins them, so the
    // reader meets both frames back to back in one buffer.
    f.kind = 1;
    f.payload = {0, 0, 1, 0, 0, 0};
    std::vector<uint8_t> two = mk::proto::EncodeFrame(f);
    f.command = mk::proto::kWriteData;
    f.payload = job;
    const std::vector<uint8_t> big = mk::proto::EncodeFrame(f);
    two.insert(two.end(), big.begin(), big.end());
    Seed("protocol", "two-replies", two);

    // Requests: u16 command, u16 length, payload, u8 time step.
    vl::ByteWriter w;
    // Writes one request in the layout FuzzSim reads. The length field is 16 bits, so a payload
    // must stay below 65536 bytes for the length to match it.
    auto request = [&](uint16_t command, const std::vector<uint8_t>& payload, uint8_t step) {
        w.Write<uint16_t>(command);
        w.Write<uint16_t>(static_cast<uint16_t>(payload.size()));
        w.WriteBytes(payload.data(), payload.size());
        w.Write<uint8_t>(step);
    };
    request(mk::proto::kStartDownload, {3, 0, 'j', 'o', 'b'}, 0);
    request(mk::proto::kWriteData, job, 0);
    // FuzzSim advances the controller by the step byte times 997. Steps 3, 9 and 1 thus become
    // 2991, 8973 and 997, and a step of 0 advances by nothing.
    request(mk::proto::kCalcDocTime, {1, 0, 0, 0}, 3);
    request(mk::proto::kStartDocument, {1, 0, 0, 0}, 9);
    request(mk::proto::kGetCounter, {1, 0, 0, 0}, 1);
    Seed("sim", "run", w.Bytes());

    // The state is made in a scratch folder under the root, copied into sim_state, and then the
    // folder is removed, so only the copy remains.
    const std::string folder = g_root + "/state/";
    {
        // The block ends the controller before its file is read back.
        mksim::SimController sim(folder);
        uint16_t seq = 0;
        auto send = [&](uint16_t command, const std::vector<uint8_t>& payload) {
            mk::proto::Frame q;
            q.seq = ++seq;
            q.command = command;
            q.payload = payload;
            sim.HandleFrame(q);
        };
        send(mk::proto::kStartDownload, {3, 0, 'j', 'o', 'b'});
        send(mk::proto::kWriteData, job);
        send(mk::proto::kSetCurrentDoc, {1, 0, 0, 0});
        // If nothing is saved, the read below fails and the sim_state seed is left out.
        sim.SaveIfChanged();
    }
    if (auto b = vl::ReadFileBytes(folder + "controller.bin")) Seed("sim_state", "one-document", *b);
    vl::DeleteFolderTree(folder);
}

void Ini() {
    Seed("ini", "settings.ini",
         "\xEF\xBB\xBF[Network]\r\nPort = 47811\r\nProtocol=\"tcp\"\r\n; comment\r\n[LINK]\nTimeoutMs=400\n"
         "Retries=-2x\n[empty]\n=novalue\nkey=\n");
}

void Svg() {
    Seed("svg", "features.svg", svgfix::Features());
    Seed("svg", "use-chain.svg", svgfix::UseChain(20));
    Seed("svg", "use-fan-out.svg", svgfix::UseFanOut(3, 3));
    Seed("svg", "shared-rule-block.svg", svgfix::SharedRuleBlock(10, 10, 2));
    Seed("svg", "rules-times-elements.svg", svgfix::RulesTimesElements(5, 5));
    Seed("svg", "many-classes.svg", svgfix::ManyClasses(50, 5));
    Seed("svg", "tiny-arcs.svg", svgfix::TinyArcs(10, 1e6));
    Seed("svg", "tiny-curves.svg", svgfix::TinyCurves(10, 1e6));
}

void PlotterAndStitchFiles() {
    std::string suite = "IN;\n";
    // One line per pen from 1 to 8; pen 3, for example, adds VS32,3; and a newline.
    for (int pen = 1; pen <= 8; ++pen) suite += "VS32," + std::to_string(pen) + ";\n";
    suite +=
        "WU0;\nSP1;\nLT;\nPU0.000000 508.000000;\nPD1016.000000 508.000000;\nPD1016.000000 0.000000;\nSP0;";
    Seed("plt", "suite.plt", suite);
    Seed("plt", "cutter.plt",
         "IN;PA;SP2;PU0,0;PD400,0,400,400,0,400,0,0;PR;PU10,10;PD-5,5;LBtext\x03DT*;LBx*PU;");
    Seed("plt", "escapes.plt", "\x1B.(\x1B.I81;;17:\x1B%-1BIN PU 0 0 PD 40 40 PE<=ab;\x1B.)");
    using stitchfix::Step;
    Seed("dst", "two-colours.dst",
         stitchfix::File({{Step::Stitch, 100, 0},
                          {Step::Jump, 300, -200},
                          {Step::ColourChange, 0, 0},
                          {Step::Stitch, -121, 121},
                          {Step::Stitch, 0, 0}}));
    Seed("dst", "cut-off.dst", stitchfix::File({{Step::Stitch, 10, 10}, {Step::Stitch, 500, 0}}, false));
}

}  // namespace

// Illustrator files (the first byte picks the chunk size), SHX fonts with texts, and shapes for
// the export round trip (one op byte, a colour, 16-bit coordinates in eighths of a millimetre).
void ReadersAndExport() {
    const std::string ai =
        "%!PS-Adobe-3.0\r\n%%Creator: x\r\n1 0 0 Xa\r\n0 0 m\r\n10 0 l\r\n10 10 l\r\nf\r\n0.5 g\r\n0 0 m\r\n"
        "1 2 3 4 5 6 c\r\nS\r\nh\r\nf\r\nQ\r\n/_Helvetica 12 Tf\r\n1 0 0 1 72 144 Tm\r\n(\\101\\102 x) Tx\r\n"
        "U\r\n%%BeginSymbol\r\n1 g\r\n%%EndSymbol\r\n";
    // Both ai seeds share this body and differ only in the single byte placed before it.
    Seed("ai", "paths-and-text.ai", std::string(1, '\x20') + ai);
    Seed("ai", "small-chunks.ai", std::string(1, '\x02') + ai);

    // Builds an shx input in the order FuzzShx takes it: two 16-bit font sizes, the mode byte,
    // both fonts, then the text. The sizes are cut to 16 bits, so each font must stay below 65536
    // bytes.
    auto shx = [](const std::vector<uint8_t>& big, const std::vector<uint8_t>& shapes, uint8_t mode,
                  const std::string& text) {
        vl::ByteWriter w;
        w.Write<uint16_t>(static_cast<uint16_t>(big.size()));
        w.Write<uint16_t>(static_cast<uint16_t>(shapes.size()));
        w.Write<uint8_t>(mode);
        w.WriteBytes(big.data(), big.size());
        w.WriteBytes(shapes.data(), shapes.size());
        w.WriteString(text);
        return w.Bytes();
    };
    // Odd kinds set bit 0x80, which FuzzShx reads as the MTEXT flag. FuzzShx also reads bits 5 to
    // 7 as width, so mode 0x81 draws at width 1 + 4 / 4 = 2, while even kinds keep width 1 and
    // angle 0.
    for (int kind = 0; kind < 5; ++kind)
        Seed("shx", "kind" + std::to_string(kind) + ".bin",
             shx(shxtest::BigFont({{0xB0A1, shxtest::BigStroke(kind, 40)}}), shxtest::ShapeFontOf("AB1.i"),
                 static_cast<uint8_t>(kind | (kind % 2 ? 0x80 : 0)),
                 "AB\xB0\xA1"
                 "i1.\\P\xB0\xA1"
                 "B"));
    // Mode 0x80 alone: under FuzzShx's reading this is MTEXT, width 2 and angle 0.
    Seed("shx", "arcs.bin",
         shx(shxtest::BigFont({{0xB0A1, {0, 0, 0, 9, 20, 20, 100, 8, 5, 5, 2, 10, 4, 4, 30}}}),
             shxtest::ShapeFont({{'A', {0, 1, 0x14, 0x2C, 2, 8, 3, 3, 1, 9, 2, 2, 3, 3, 0, 0, 0}}}), 0x80,
             "A\xB0\xA1"
             "A\nA"));

    vl::ByteWriter trip;
    // Writes the op, then the colour as red, green and blue bytes, then each coordinate as a
    // 16-bit value; no count is written.
    auto shape = [&](uint8_t op, COLORREF c, std::initializer_list<int16_t> coords) {
        trip.Write<uint8_t>(op);
        trip.Write<uint8_t>(GetRValue(c));
        trip.Write<uint8_t>(GetGValue(c));
        trip.Write<uint8_t>(GetBValue(c));
        for (int16_t v : coords) trip.Write<int16_t>(v);
    };
    shape(0x80, RGB(255, 0, 0), {});
    trip.Write<uint8_t>(2);  // a polyline of four points
    // Four points as x, y pairs: a square of 80 units, which is 10 mm a side at eight units per
    // millimetre.
    for (int16_t v : {0, 0, 80, 0, 80, 80, 0, 80}) trip.Write<int16_t>(v);
    shape(1, RGB(12, 34, 56), {8, 8, 160, 80});
    shape(0x82, RGB(128, 128, 128), {0, 0, 400, 200});
    shape(3, RGB(255, 255, 255), {0, 0, 10, 40, 30, 40, 40, 0});
    shape(4, RGB(1, 2, 3), {16, 16});
    Seed("export_roundtrip", "each-kind.bin", trip.Bytes());
}

// Takes exactly the corpus folder. The generators run in a fixed order, and a rerun into the same
// folder overwrites seeds that have the same names.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds CORPUS_FOLDER\n");
        return 2;
    }
    g_root = argv[1];
    // Set before QGuiApplication is built, because Qt picks its platform plug-in at that point.
    // Offscreen lets the program run without a display, and the 1 replaces any value already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    Dxf();
    Pictures();
    Workbooks();
    ShapesAndProjects();
    Libraries();
    Controller();
    Ini();
    Svg();
    PlotterAndStitchFiles();
    ReadersAndExport();
    std::printf("%d seeds written to %s\n", g_count, g_root.c_str());
    return 0;
}
