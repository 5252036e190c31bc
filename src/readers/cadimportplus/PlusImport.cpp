#include "PlusImport.h"

#include <dxflib/dl_dxf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CreationClass.h"
#include "DxfPrescan.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/Files.h"
#include "platform/geometry/DrawingUnits.h"
#include "readers/common/DxfEnd.h"

namespace cadplus {

namespace {

// The drawing's shapes in a list of their own: the caller's list is touched only on success.
// Layers that are off are left out.
void BuildShapeList(CCadImportPlus_CreationClass& adapter, CShapeList* out, double f, SConvertContext& ctx) {
    ResolveBlocks(adapter.layers, adapter.blocks);
    ctx.layers = &adapter.layers;
    for (const auto& layer : adapter.layers)
        if (layer->off) ctx.offLayers.insert(layer->name);
    for (const auto& layer : adapter.layers)
        if (!layer->off) layer->entities.Convert(out, -adapter.ucsX, -adapter.ucsY, ctx, false);
    if (out->GetCount() == 0) return;
    if (std::fabs(f - 1.0) <= 1e-6) return;
    for (int i = 0; i < out->GetCount(); ++i) {  // each shape about the origin
        CShape* s = out->EditShape(i);
        const RectF r = s->GetRect(0);
        s->Resize(RectF(static_cast<float>(r.X * f), static_cast<float>(r.Y * f),
                        static_cast<float>(r.Width * f), static_cast<float>(r.Height * f)));
    }
}

// The prepared bytes read by the library through its own file entry, which sets up its reading
// state before the first group (its group reader alone leaves members unset) and hands the
// adapter every group (its stream entry does not). The bytes reach it as a file in memory.
// The pieces of text are read as one file, one after the other.
bool ReadWithLibrary(std::initializer_list<std::string_view> pieces, CCadImportPlus_CreationClass& adapter) {
    const int fd = ::memfd_create("vl-dxf", MFD_CLOEXEC);
    if (fd < 0) return false;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    for (const std::string_view bytes : pieces) {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
    }
    DL_Dxf dxf;
    return dxf.in("/proc/self/fd/" + std::to_string(fd), &adapter);
}

// ---- the entities in pieces ----------------------------------------------------------------------

// The groups of prepared text (a code line, then a value line) one after the other.
class GroupWalk {
public:
    struct Group {
        size_t at = 0;  // offset of the code line
        int code = 0;
        std::string_view value;  // blanks around it removed, as the library compares it
    };
    GroupWalk(std::string_view text, size_t from) : text_(text), pos_(from) {}
    bool Next(Group& g) {
        const size_t codeEnd = text_.find('\n', pos_);
        if (codeEnd == std::string_view::npos) return false;
        const size_t valueEnd = text_.find('\n', codeEnd + 1);
        if (valueEnd == std::string_view::npos) return false;
        g.at = pos_;
        const char* c = text_.data() + pos_;
        if (std::from_chars(c, text_.data() + codeEnd, g.code).ec != std::errc()) g.code = -1;
        std::string_view v = text_.substr(codeEnd + 1, valueEnd - codeEnd - 1);
        while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
        g.value = v;
        pos_ = valueEnd + 1;
        return true;
    }
    size_t Pos() const { return pos_; }

private:
    std::string_view text_;
    size_t pos_;
};

bool OneOf(std::string_view v, std::initializer_list<std::string_view> list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

// Records a piece may start with: each stands on its own (no VERTEX, SEQEND or ATTRIB follows
// from an earlier one).
bool StartsPiece(std::string_view kind) {
    return OneOf(kind, {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "LWPOLYLINE", "POLYLINE", "SPLINE",
                        "INSERT", "TEXT", "MTEXT"});
}

// The prepared drawing around its ENTITIES section: the text before the section's first record,
// the records cut into pieces between records, the text from the section's end marker on, and the
// HEADER section when one comes before the entities (each piece is read with it, as the entities
// read in one go follow it: the library reads some of its variables). Nothing when the drawing is
// not one whose pieces read apart give what it gives read in one go: anything but comments before
// the first section, records inside the HEADER or a second HEADER (each piece would read them
// again), no ENTITIES section, or one cut off, records that continue a record they do not follow,
// header variables, blocks, layers or another section of entities where they do not belong, or
// too little to cut.
struct SEntityPieces {
    std::string_view header, before, after;
    std::vector<std::string_view> pieces;
};

std::optional<SEntityPieces> CutEntities(std::string_view text, size_t pieceBytes, int most) {
    SEntityPieces cut;
    GroupWalk walk(text, 0);
    GroupWalk::Group g;
    auto sectionName = [&](std::string_view& name) {
        GroupWalk::Group n;
        if (!walk.Next(n) || n.code != 2) return false;
        name = n.value;
        return true;
    };
    // Comments (naming the writer) before the first section, the HEADER, then the start of the
    // ENTITIES section.
    size_t start = std::string_view::npos;
    bool first = true;
    while (start == std::string_view::npos && walk.Next(g)) {
        std::string_view name;
        const size_t at = g.at;
        if (g.code != 0 || g.value != "SECTION" || !sectionName(name)) {
            if (first && g.code != 999) return std::nullopt;
            continue;
        }
        if (name == "ENTITIES") start = walk.Pos();
        if (name == "HEADER") {
            if (!cut.header.empty()) return std::nullopt;
            bool ended = false;
            while (!ended && walk.Next(g)) {
                if (g.code != 0) continue;
                if (g.value != "ENDSEC") return std::nullopt;  // a record where variables belong
                ended = true;
            }
            if (!ended) return std::nullopt;
            cut.header = text.substr(at, walk.Pos() - at);
        }
        first = false;
    }
    if (start == std::string_view::npos) return std::nullopt;
    cut.before = text.substr(0, start);
    // The records, cut before a record that starts a piece once the piece is long enough.
    const size_t length = text.size() - start;
    const size_t target = std::max(pieceBytes, length / static_cast<size_t>(std::max(1, most)) + 1);
    size_t pieceStart = start, end = std::string_view::npos;
    std::string_view previous;
    bool records = false;
    while (walk.Next(g)) {
        if (g.code != 0) {
            if (!records) return std::nullopt;     // groups before the first record
            if (g.code == 9) return std::nullopt;  // a header variable, which the drawing would take
            continue;
        }
        const std::string_view kind = g.value;
        if (kind == "ENDSEC") {
            end = g.at;
            break;
        }
        if (OneOf(kind, {"SECTION", "EOF", "BLOCK", "ENDBLK", "TABLE", "ENDTAB", "LAYER"}))
            return std::nullopt;
        // A record that belongs to the one before it follows it directly.
        if ((kind == "VERTEX" && !OneOf(previous, {"POLYLINE", "VERTEX"})) ||
            (kind == "SEQEND" && !OneOf(previous, {"POLYLINE", "VERTEX", "ATTRIB"})) ||
            (kind == "ATTRIB" && !OneOf(previous, {"INSERT", "ATTRIB"})))
            return std::nullopt;
        if (!records && !StartsPiece(kind)) return std::nullopt;
        records = true;
        if (StartsPiece(kind) && g.at - pieceStart >= target &&
            static_cast<int>(cut.pieces.size()) + 1 < most) {
            cut.pieces.push_back(text.substr(pieceStart, g.at - pieceStart));
            pieceStart = g.at;
        }
        previous = kind;
    }
    if (end == std::string_view::npos || cut.pieces.empty()) return std::nullopt;
    cut.pieces.push_back(text.substr(pieceStart, end - pieceStart));
    cut.after = text.substr(end);
    // What follows holds no drawing records and no section of them.
    while (walk.Next(g)) {
        if (g.code != 0) continue;
        std::string_view name;
        if (g.value == "SECTION" && sectionName(name) &&
            OneOf(name, {"HEADER", "TABLES", "BLOCKS", "ENTITIES"}))
            return std::nullopt;
        if (StartsPiece(g.value) ||
            OneOf(g.value, {"VERTEX", "SEQEND", "ATTRIB", "BLOCK", "ENDBLK", "LAYER"}))
            return std::nullopt;
    }
    return cut;
}

// The drawing read with its entities in pieces, each piece by a reader of its own on a thread of
// its own, the pieces' layers and entities then taken in order: as ReadWithLibrary reads it. False
// (adapter untouched) when the drawing is not read this way.
bool ReadInPieces(std::string_view text, CCadImportPlus_CreationClass& adapter, size_t pieceBytes,
                  int* piecesRead) {
    const int most = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 2u, 4u));
    std::optional<SEntityPieces> cut = CutEntities(text, pieceBytes, most);
    if (!cut) return false;
    constexpr std::string_view kOpen = "0\nSECTION\n2\nENTITIES\n", kClose = "0\nENDSEC\n0\nEOF\n";
    const size_t n = cut->pieces.size();
    std::vector<std::unique_ptr<CCadImportPlus_CreationClass>> parts(n);
    std::vector<std::exception_ptr> failed(n);
    std::vector<char> read(n, 0);
    std::vector<std::thread> threads;
    auto readPiece = [&](size_t i) {
        try {
            parts[i] = std::make_unique<CCadImportPlus_CreationClass>();
            read[i] = ReadWithLibrary({cut->header, kOpen, cut->pieces[i], kClose}, *parts[i]);
        } catch (...) {
            failed[i] = std::current_exception();
        }
    };
    try {
        for (size_t i = 1; i < n; ++i) threads.emplace_back(readPiece, i);
    } catch (...) {
        for (std::thread& t : threads) t.join();
        throw;
    }
    // Here: the drawing without its entities, then the first piece.
    CCadImportPlus_CreationClass own;
    bool ownRead = false;
    std::exception_ptr ownFailed;
    try {
        ownRead = ReadWithLibrary({cut->before, cut->after}, own);
        readPiece(0);
    } catch (...) {
        ownFailed = std::current_exception();
    }
    for (std::thread& t : threads) t.join();
    if (ownFailed) std::rethrow_exception(ownFailed);
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
    if (!ownRead || !own.InLayerContext() || std::find(read.begin(), read.end(), 0) != read.end())
        return false;
    for (auto& part : parts) own.Append(*part);
    adapter.Append(own);
    adapter.ucsX = own.ucsX;
    adapter.ucsY = own.ucsY;
    adapter.insUnits = own.insUnits;
    if (piecesRead) *piecesRead = static_cast<int>(n);
    return true;
}

}  // namespace

int ImportFile(const std::string& path, int unit, CShapeList* out, CCurveKitApi* kit, SPlusImportWork* work) {
    // As vl::ReadFileText reads it (a regular file, what it holds when read), into memory put in
    // place at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return CADPLUS_IMPORT_CANNOT_READ;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return CADPLUS_IMPORT_CANNOT_READ;
    std::vector<char, PopulatedAllocator<char>> text(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return ImportData(std::string_view(text.data(), got), unit, out, kit, work);
}

int ImportData(std::string_view data, int unit, CShapeList* out, CCurveKitApi* kit, SPlusImportWork* work) {
    if (!out) return CADPLUS_IMPORT_CANNOT_READ;
    if (data.find_first_not_of(" \t\r\n") == std::string_view::npos) return CADPLUS_IMPORT_CANNOT_READ;
    if (IsBinaryDxf(data)) return CADPLUS_IMPORT_BINARY;
    try {
        CCadImportPlus_CreationClass adapter;
        PreparedText prepared;
        PrepareForLibrary(data, prepared);
        // A large drawing's entities are read in pieces at once.
        const size_t pieceBytes = work && work->pieceBytes > 0 ? work->pieceBytes : kEntityPieceBytes;
        int pieces = 1;
        if (!ReadInPieces(prepared, adapter, pieceBytes, &pieces) &&
            !ReadWithLibrary({std::string_view(prepared)}, adapter))
            return CADPLUS_IMPORT_CANNOT_READ;
        if (work) work->pieces = pieces;
        const bool complete = *readers::EndsWithEofIn(data, true);
        // Entities there were, and none of them could be taken: that is no drawing read.
        if (complete && adapter.LostEveryEntity()) return CADPLUS_IMPORT_DAMAGED;
        const double f = vl::geom::DxfDrawingMm(adapter.insUnits, unit);
        SConvertContext ctx;
        ctx.kit = kit;
        ctx.limit = vl::geom::kMaxCoordinateMm / f;
        ctx.closeTolerance = vl::geom::kSamePointMm / f;
        ctx.budget = work && work->insertBudget > 0 ? work->insertBudget : InsertBudgetFor(data.size());
        if (work) work->insertBudget = ctx.budget;
        ctx.pointBudget =
            work && work->insertPointBudget > 0 ? work->insertPointBudget : InsertPointBudgetFor(data.size());
        if (work) work->insertPointBudget = ctx.pointBudget;
        ShapeListPtr shapes(CShapeList::New());
        BuildShapeList(adapter, shapes.get(), f, ctx);
        if (work) {
            work->shapesMade = ctx.shapesMade;
            work->insertPoints = ctx.insertPoints;
        }
        out->Splice(*shapes);
        // A file that ends before its end marker brings what was read, and says so.
        if (!complete) return CADPLUS_IMPORT_CUT_OFF;
        return ctx.cutShort ? CADPLUS_IMPORT_CUT_SHORT : CADPLUS_IMPORT_OK;
    } catch (...) {
        return CADPLUS_IMPORT_FAILED;
    }
}

}  // namespace cadplus
