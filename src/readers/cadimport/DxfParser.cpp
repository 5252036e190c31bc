#include "DxfParser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

#include "TextDecode.h"
#include "platform/Files.h"
#include "readers/common/DxfEnd.h"
#include "readers/common/DxfNumber.h"

namespace cadimport {

// ---- groups and numbers -----------------------------------------------------------------------

namespace {

std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e &&
           (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n' || s[b] == '\v' || s[b] == '\f'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n' ||
                     s[e - 1] == '\v' || s[e - 1] == '\f'))
        --e;
    return s.substr(b, e - b);
}

// A text's value with the blanks before it, which indent the text, and without those after it.
std::string_view IndentedText(const Group& g) {
    if (g.value.empty()) return g.value;
    return g.line.substr(0, static_cast<size_t>(g.value.data() - g.line.data()) + g.value.size());
}

// Leading signed integer of a code line (blanks first allowed); 0 without one.
int ParseCode(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    bool neg = false;
    if (i < line.size() && (line[i] == '-' || line[i] == '+')) neg = line[i++] == '-';
    long long v = 0;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
        v = v * 10 + (line[i++] - '0');
        if (v > 100000000) v = 100000000;
    }
    return static_cast<int>(neg ? -v : v);
}

}  // namespace

void GroupReader::Refill() {
    constexpr size_t kPiece = size_t{1} << 20;
    const size_t keepFrom = std::min(last_, base_ + pos_);
    const size_t tail = base_ + data_.size() - keepFrom;
    const size_t size = std::max(kPiece, tail * 2);
    Piece piece;
    piece.capacity = size;
    if (spare_.bytes && spare_.size >= size) {  // a piece let go before, taken again
        piece.bytes = std::move(spare_.bytes);
        piece.capacity = spare_.size;
        spare_.size = 0;
    } else {
        piece.bytes = std::make_unique_for_overwrite<char[]>(size);  // read into at once
    }
    if (tail) std::memcpy(piece.bytes.get(), data_.data() + (keepFrom - base_), tail);
    size_t got = tail;
    while (got < size) {
        const ssize_t n = ::read(fd_, piece.bytes.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            eof_ = true;
            break;
        }
        got += static_cast<size_t>(n);
    }
    pos_ = base_ + pos_ - keepFrom;
    base_ = keepFrom;
    piece.base = keepFrom;
    piece.size = got;
    data_ = std::string_view(piece.bytes.get(), got);
    pieces_.push_back(std::move(piece));
    // Earlier pieces go once the record being read no longer began in them.
    while (pieces_.size() > 1 && pieces_.front().base + pieces_.front().size <= record_) {
        if (!spare_.bytes || pieces_.front().capacity > spare_.size) {
            spare_.bytes = std::move(pieces_.front().bytes);
            spare_.size = pieces_.front().capacity;
        }
        pieces_.pop_front();
    }
}

bool GroupReader::Next(Group& g) {
    // From a file: two whole lines at hand, or the rest of the file.
    while (!eof_) {
        const size_t lf = data_.find('\n', pos_);
        if (lf != std::string_view::npos && data_.find('\n', lf + 1) != std::string_view::npos) break;
        Refill();
    }
    const size_t start = base_ + pos_;
    if (!ReadGroup(g)) return false;
    last_ = start;
    if (g.code == 0) record_ = start;
    return true;
}

bool GroupReader::ReadGroup(Group& g) {
    g.code = -10;
    g.value = {};
    g.line = {};
    if (pos_ >= data_.size()) return false;
    size_t lf = data_.find('\n', pos_);
    if (lf == std::string_view::npos) {
        pos_ = data_.size();
        return false;
    }
    int code = ParseCode(data_.substr(pos_, lf - pos_));
    pos_ = lf + 1;
    if (pos_ >= data_.size()) {
        g.code = code;
        return true;
    }
    lf = data_.find('\n', pos_);
    if (lf == std::string_view::npos) {
        pos_ = data_.size();
        return false;
    }
    g.code = code;
    g.line = data_.substr(pos_, lf - pos_);
    if (!g.line.empty() && g.line.back() == '\r') g.line.remove_suffix(1);
    g.value = Trim(g.line);
    pos_ = lf + 1;
    return true;
}

double ToDouble(std::string_view v) {
    return readers::ReadDxfReal(v).value;
}

int ToInt(std::string_view v) {
    v = Trim(v);
    if (!v.empty() && v[0] == '+') v.remove_prefix(1);
    long long i = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), i);
    if (r.ec == std::errc::result_out_of_range) {
        return (!v.empty() && v[0] == '-') ? std::numeric_limits<int>::min()
                                           : std::numeric_limits<int>::max();
    }
    if (r.ec != std::errc()) return 0;
    return static_cast<int>(
        std::clamp<long long>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// ---- drawing lookups ----------------------------------------------------------------------------

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

int Drawing::LineTypeIndex(std::string_view name) {
    if (name.empty()) return -1;
    auto it = lineTypeIndex.find(std::string(name));
    if (it != lineTypeIndex.end()) return it->second;
    lineTypeNames.emplace_back(name);
    const int i = static_cast<int>(lineTypeNames.size() - 1);
    lineTypeIndex.emplace(std::string(name), i);
    return i;
}

const std::string& Drawing::LineTypeName(int index) const {
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < lineTypeNames.size() ? lineTypeNames[index] : none;
}

int Drawing::FindOrAddLayer(const std::string& name) {
    auto it = layerByName.find(name);
    if (it != layerByName.end()) return static_cast<int>(it->second);
    Layer l;
    l.name = name;
    layers.push_back(l);
    layerByName.emplace(name, layers.size() - 1);
    return static_cast<int>(layers.size() - 1);
}

const Block* Drawing::FindBlock(const std::string& name) const {
    auto it = blockByName.find(UpperAscii(name));
    return it == blockByName.end() ? nullptr : &blocks[it->second];
}

const TextStyle* Drawing::FindStyle(const std::string& name) const {
    auto it = styleByName.find(UpperAscii(name));
    return it == styleByName.end() ? nullptr : &styles[it->second];
}

// ---- the parser ---------------------------------------------------------------------------------

namespace {

class Parser {
public:
    Parser(std::string_view data, Drawing& d) : r_(data), d_(d) {}
    Parser(int fd, Drawing& d) : r_(fd), d_(d) {}
    void Run();

private:
    // Reads the groups of the current record up to (not including) the next code-0 group. A
    // record that runs into the end of the data instead was cut off (cut_).
    template <class F>
    void Fields(F&& f) {
        Group g;
        size_t before = r_.Pos();
        while (r_.Next(g)) {
            if (g.code == 0) {
                r_.Seek(before);
                return;
            }
            f(g);
            before = r_.Pos();
        }
        cut_ = true;
    }
    // Reads the next group when it has code 0 and the given value; otherwise leaves it.
    bool Take0(std::string_view value) {
        size_t before = r_.Pos();
        Group g;
        if (r_.Next(g) && g.code == 0 && g.value == value) return true;
        r_.Seek(before);
        return false;
    }
    // What a record's code-0 group tells the walk of a section: read on, or stop there with the
    // group taken or left for the caller.
    enum class Walk { On, Take, Leave };
    // Walks records: each code-0 group's value goes to at, which reads the record that starts
    // there (through Fields) or ends the walk. The groups of a record at does not read are passed
    // over.
    template <class F>
    void Records(F&& at) {
        Group g;
        size_t before = r_.Pos();
        while (r_.Next(g)) {
            if (g.code == 0) {
                const Walk w = at(g.value);
                if (w == Walk::Leave) r_.Seek(before);
                if (w != Walk::On) return;
            }
            before = r_.Pos();
        }
    }
    // ENDSEC and EOF end a section (taken); SECTION starts the next one (left).
    static Walk SectionEnd(std::string_view kind) {
        if (kind == "ENDSEC" || kind == "EOF") return Walk::Take;
        return kind == "SECTION" ? Walk::Leave : Walk::On;
    }
    // The row of a reader table that reads the given kind; null for a kind passed over.
    template <class Row, size_t N>
    static const Row* Find(const Row (&rows)[N], std::string_view kind) {
        for (const Row& row : rows)
            if (row.name == kind) return &row;
        return nullptr;
    }

    // One reader per section or record kind (for entities see EntityKind).
    struct RecordKind {
        std::string_view name;
        void (Parser::*read)();
    };
    static const RecordKind kSectionKinds[];
    static const RecordKind kTableKinds[];
    static const RecordKind kBlockKinds[];
    // A section whose records are the given kinds, up to its end.
    template <size_t N>
    void Section(const RecordKind (&kinds)[N]);
    void SkipToEndSec();
    void Header();
    void Tables();
    void Blocks();
    void TopEntities();
    void ReadLayer();
    void ReadLineType();
    void ReadStyle();
    void ReadBlock();
    // Reads entities up to the given end marker (consumed) or a section boundary (left).
    // inBlock: the entities go to the block, otherwise to their layers.
    void Entities(Container* block, std::string_view endMarker);
    bool Common(const Group& g, EntityHeader& h);
    void Store(Container* block, bool paper, int layer, auto&& add);
    // Stores the entity just read (on layer "0" where it names none) in the given list.
    template <class E>
    void Keep(Container* block, E&& e, RecordList<E> Container::*list) {
        DefaultLayer(e.h);
        Store(block, paper_, e.h.layer, [&](Container& c) { (c.*list).push_back(std::move(e)); });
    }
    // Group 230 of the kinds whose extrusion direction only tells whether they are mirrored.
    bool Mirror(const Group& f, EntityHeader& h) {
        if (f.code != 230) return false;
        h.mirrored = Real(f.value) < 0;
        return true;
    }
    // Layer "0" for an entity that names none.
    void DefaultLayer(EntityHeader& h);
    // Room for the count a group announces (a count group comes before its items), up to a
    // few items: a false count costs little.
    // extra: room for as many more (a closed polyline's output repeats its first vertex).
    template <class V>
    static void ReserveGiven(V& v, const Group& f, int extra = 0) {
        constexpr int kMaxReserved = 16;
        const int n = ToInt(f.value);
        if (n > 0) v.reserve(std::min(n, kMaxReserved) + extra);
    }
    // A real value of the entity being read: ToDouble's, and a value that is a number but not a
    // finite one refuses the entity.
    double Real(std::string_view v) {
        const readers::DxfReal r = readers::ReadDxfReal(v);
        if (r.kind == readers::DxfReal::NotFinite) notFinite_ = true;
        return r.value;
    }
    // Groups xCode, xCode + 10 and xCode + 20 of a point; true when f is one of them.
    bool PointField(const Group& f, int xCode, DxfPoint& p);
    // The groups TEXT and MTEXT share: text (1, 3), style (7), insertion point (10),
    // second point (11: TEXT's alignment point, MTEXT's direction), height (40), rotation (50).
    template <class E>
    bool TextField(const Group& f, E& e, DxfPoint& second, bool& hasSecond);

    // One reader per entity kind: reads the entity's groups and stores what it gives.
    using EntityReader = void (Parser::*)(Container* block, std::string_view kind);
    struct EntityKind {
        std::string_view name;
        EntityReader read;
    };
    static const EntityKind kEntityKinds[];
    void ReadLine(Container* block, std::string_view kind);
    void ReadPoint(Container* block, std::string_view kind);
    void ReadArc(Container* block, std::string_view kind);
    void ReadEllipse(Container* block, std::string_view kind);
    void ReadLwPolyline(Container* block, std::string_view kind);
    void ReadPolyline(Container* block, std::string_view kind);
    void ReadSpline(Container* block, std::string_view kind);
    void ReadText(Container* block, std::string_view kind);
    void ReadMText(Container* block, std::string_view kind);
    void ReadMLine(Container* block, std::string_view kind);
    void ReadInsert(Container* block, std::string_view kind);
    void ReadHatch(Container* block, std::string_view kind);
    void ReadDimension(Container* block, std::string_view kind);
    // Group 8 (and 67) of the kinds whose records keep their layer alone.
    bool LayerOnly(const Group& g, EntityHeader& h) { return (g.code == 8 || g.code == 67) && Common(g, h); }

    std::string Text(std::string_view raw) { return dec_.Decode(raw); }
    void SetupDecoder() {
        if (!decoderReady_) {
            dec_.Setup(d_.version, d_.codePage);
            decoderReady_ = true;
        }
    }

    GroupReader r_;
    Drawing& d_;
    TextDecoder dec_;
    bool decoderReady_ = false;
    bool paper_ = false;  // group 67 of the entity being read
    bool hasLayer_ = false;
    bool cut_ = false;        // the data ended inside a record: that entity is not stored
    bool notFinite_ = false;  // a value of the entity being read is not a finite number
};

// The sections read. Texts outside HEADER are decoded by the version and code page it gives.
const Parser::RecordKind Parser::kSectionKinds[] = {
    {"HEADER", &Parser::Header},
    {"TABLES", &Parser::Tables},
    {"BLOCKS", &Parser::Blocks},
    {"ENTITIES", &Parser::TopEntities},
};

const Parser::RecordKind Parser::kTableKinds[] = {
    {"LAYER", &Parser::ReadLayer},
    {"LTYPE", &Parser::ReadLineType},
    {"STYLE", &Parser::ReadStyle},
};

const Parser::RecordKind Parser::kBlockKinds[] = {
    {"BLOCK", &Parser::ReadBlock},
};

void Parser::Run() {
    Records([&](std::string_view kind) {
        if (kind != "SECTION") return Walk::On;
        const size_t before = r_.Pos();
        Group name;
        if (!r_.Next(name)) return Walk::Take;
        if (name.code != 2) {
            r_.Seek(before);
            return Walk::On;
        }
        const RecordKind* section = Find(kSectionKinds, name.value);
        if (!section) {
            SkipToEndSec();
            return Walk::On;
        }
        if (section->read != &Parser::Header) SetupDecoder();
        (this->*section->read)();
        return Walk::On;
    });
}

template <size_t N>
void Parser::Section(const RecordKind (&kinds)[N]) {
    Records([&](std::string_view kind) {
        if (const Walk w = SectionEnd(kind); w != Walk::On) return w;
        if (const RecordKind* record = Find(kinds, kind)) (this->*record->read)();
        return Walk::On;
    });
}

void Parser::SkipToEndSec() {
    Records(SectionEnd);
}

void Parser::Tables() {
    Section(kTableKinds);
}

void Parser::Blocks() {
    Section(kBlockKinds);
}

void Parser::TopEntities() {
    Entities(nullptr, "ENDSEC");
}

void Parser::Header() {
    Group g;
    std::string_view var;
    size_t before = r_.Pos();
    while (r_.Next(g)) {
        if (g.code == 0) {
            // Variables that some writers put after an early ENDSEC, before the next section,
            // still belong to the header.
            if (g.value == "ENDSEC") {
                before = r_.Pos();
                var = {};
                continue;
            }
            r_.Seek(before);
            return;
        }
        before = r_.Pos();
        if (g.code == 9) {
            var = g.value;
            continue;
        }
        if (var == "$ACADVER" && g.code == 1)
            d_.version = std::string(g.value);
        else if (var == "$DWGCODEPAGE" && g.code == 3)
            d_.codePage = std::string(g.value);
        else if (var == "$ANGBASE" && g.code == 50)
            d_.angleBase = ToDouble(g.value);
        else if (var == "$ANGDIR" && g.code == 70)
            d_.angleDir = ToInt(g.value);
        else if (var == "$AUNITS" && g.code == 70)
            d_.angleUnit = ToInt(g.value);
        else if (var == "$INSUNITS" && g.code == 70)
            d_.insUnits = ToInt(g.value);
    }
}

void Parser::ReadLayer() {
    Layer l;
    bool named = false;
    Fields([&](const Group& f) {
        if (f.code == 2 && !named) {
            l.name = std::string(f.value);
            named = true;
        } else if (f.code == 62) {
            int c = ToInt(f.value);
            l.on = c >= 0;
            l.color = c == std::numeric_limits<int>::min() ? 0 : std::abs(c);
        } else if (f.code == 6) {
            l.lineType = std::string(f.value);
        } else if (f.code == 420) {
            l.trueColor = ToInt(f.value) & 0xFFFFFF;
        }
    });
    if (named && !l.name.empty()) {
        auto it = d_.layerByName.find(l.name);
        if (it == d_.layerByName.end()) {
            d_.layers.push_back(l);
            d_.layerByName.emplace(l.name, d_.layers.size() - 1);
        }
    }
}

void Parser::ReadLineType() {
    LineType t;
    Fields([&](const Group& f) {
        switch (f.code) {
            case 2:
                t.name = std::string(f.value);
                break;
            case 73:
                t.elementCount = ToInt(f.value);
                break;
            case 40:
                t.totalLength = ToDouble(f.value);
                break;
            case 49:
                t.dashes.push_back(ToDouble(f.value));
                break;
            case 74:
                if (ToInt(f.value) > 0) t.complex = true;
                break;
            default:
                break;
        }
    });
    d_.lineTypeByName.emplace(UpperAscii(t.name), d_.lineTypes.size());
    d_.lineTypes.push_back(std::move(t));
}

void Parser::ReadStyle() {
    TextStyle s;
    Fields([&](const Group& f) {
        switch (f.code) {
            case 2:
                s.name = Text(f.value);
                break;
            case 3:
                s.font = Text(f.value);
                break;
            case 4:
                s.bigFont = Text(f.value);
                break;
            case 41:
                s.widthFactor = ToDouble(f.value);
                break;
            default:
                break;
        }
    });
    d_.styleByName.emplace(UpperAscii(s.name), d_.styles.size());
    d_.styles.push_back(std::move(s));
}

void Parser::ReadBlock() {
    Block b;
    bool named = false;
    Fields([&](const Group& f) {
        switch (f.code) {
            case 2:
                if (!named) b.name = std::string(f.value);
                named = true;
                break;
            case 10:
                b.base.x = ToDouble(f.value);
                break;
            case 20:
                b.base.y = ToDouble(f.value);
                break;
            case 30:
                b.base.z = ToDouble(f.value);
                break;
            default:
                break;
        }
    });
    Entities(&b.content, "ENDBLK");
    d_.blockByName.emplace(UpperAscii(b.name), d_.blocks.size());
    d_.blocks.push_back(std::move(b));
}

bool Parser::Common(const Group& g, EntityHeader& h) {
    switch (g.code) {
        case 8:
            h.layer = d_.FindOrAddLayer(std::string(g.value));
            hasLayer_ = true;
            return true;
        case 62: {
            int c = ToInt(g.value);
            h.color = c == std::numeric_limits<int>::min() ? 0 : std::abs(c);
            return true;
        }
        case 420:
            h.trueColor = ToInt(g.value) & 0xFFFFFF;
            return true;
        case 6:
            h.lineType = d_.LineTypeIndex(g.value);
            return true;
        case 48:
            h.lineTypeScale = Real(g.value);
            return true;
        case 67:
            paper_ = ToInt(g.value) != 0;
            return true;
        default:
            return false;
    }
}

void Parser::Store(Container* block, bool paper, int layer, auto&& add) {
    if (cut_) return;        // an entity the file's end cut off may miss any of its groups
    if (notFinite_) return;  // nan, inf or 1e999 where a number belongs: no place to draw it
    if (block) {
        add(*block);
        return;
    }
    if (paper) return;  // paper-space entities are not part of the drawing
    if (d_.layerContent.size() < d_.layers.size()) d_.layerContent.resize(d_.layers.size());
    add(d_.layerContent[layer]);
}

void Parser::DefaultLayer(EntityHeader& h) {
    if (!hasLayer_) h.layer = d_.FindOrAddLayer("0");
}

bool Parser::PointField(const Group& f, int xCode, DxfPoint& p) {
    if (f.code == xCode) {
        p.x = Real(f.value);
    } else if (f.code == xCode + 10) {
        p.y = Real(f.value);
    } else if (f.code == xCode + 20) {
        p.z = Real(f.value);
    } else {
        return false;
    }
    return true;
}

template <class E>
bool Parser::TextField(const Group& f, E& e, DxfPoint& second, bool& hasSecond) {
    switch (f.code) {
        case 1:
        case 3:
            e.text += Text(IndentedText(f));
            return true;
        case 7:
            e.style = Text(f.value);
            return true;
        case 11:
        case 21:
            hasSecond = true;
            return PointField(f, 11, second);
        case 31:
            return PointField(f, 11, second);
        case 40:
            e.height = Real(f.value);
            return true;
        case 50:
            e.rotation = Real(f.value);
            return true;
        default:
            return PointField(f, 10, e.p);
    }
}

// The readers of the kinds kept; every other kind is passed over.
const Parser::EntityKind Parser::kEntityKinds[] = {
    {"LINE", &Parser::ReadLine},
    {"XLINE", &Parser::ReadLine},
    {"POINT", &Parser::ReadPoint},
    {"CIRCLE", &Parser::ReadArc},
    {"ARC", &Parser::ReadArc},
    {"ELLIPSE", &Parser::ReadEllipse},
    {"LWPOLYLINE", &Parser::ReadLwPolyline},
    {"POLYLINE", &Parser::ReadPolyline},
    {"SPLINE", &Parser::ReadSpline},
    {"TEXT", &Parser::ReadText},
    {"MTEXT", &Parser::ReadMText},
    {"MLINE", &Parser::ReadMLine},
    {"INSERT", &Parser::ReadInsert},
    {"HATCH", &Parser::ReadHatch},
    {"DIMENSION", &Parser::ReadDimension},
};

void Parser::Entities(Container* block, std::string_view endMarker) {
    Records([&](std::string_view kind) {
        if (kind == endMarker) {
            Fields([](const Group&) {});
            return Walk::Take;
        }
        if (kind == "ENDSEC" || kind == "EOF" || kind == "SECTION" || (block && kind == "BLOCK")) {
            // A block without ENDBLK ends where the next block or the section does.
            return kind != "ENDSEC" || block ? Walk::Leave : Walk::Take;
        }
        paper_ = false;
        hasLayer_ = false;
        notFinite_ = false;
        const EntityKind* reader = Find(kEntityKinds, kind);
        if (reader && !(block && kind == "DIMENSION")) {  // a block draws no dimensions
            (this->*reader->read)(block, kind);
        } else {
            Fields([](const Group&) {});
        }
        return Walk::On;
    });
}

void Parser::ReadLine(Container* block, std::string_view kind) {
    LineEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h)) return;
        if (!PointField(f, 10, e.p0)) PointField(f, 11, e.p1);
    });
    Keep(block, std::move(e), kind == "XLINE" ? &Container::xlines : &Container::lines);
}

void Parser::ReadPoint(Container* block, std::string_view) {
    PointEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h)) return;
        PointField(f, 10, e.p);
    });
    Keep(block, std::move(e), &Container::points);
}

void Parser::ReadArc(Container* block, std::string_view kind) {
    ArcEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || Mirror(f, e.h) || PointField(f, 10, e.c)) return;
        switch (f.code) {
            case 40:
                e.r = Real(f.value);
                break;
            case 50:
                e.start = Real(f.value);
                break;
            case 51:
                e.end = Real(f.value);
                break;
            default:
                break;
        }
    });
    if (kind == "ARC")
        Keep(block, std::move(e), &Container::arcs);
    else
        Keep(block, CircleEntity{e.h, e.c, e.r}, &Container::circles);
}

void Parser::ReadEllipse(Container* block, std::string_view) {
    EllipseEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || PointField(f, 10, e.c) || PointField(f, 11, e.major)) return;
        switch (f.code) {
            case 40:
                e.ratio = Real(f.value);
                break;
            case 41:
                e.start = Real(f.value);
                break;
            case 42:
                e.end = Real(f.value);
                break;
            case 230:
                e.extrusionZ = Real(f.value);
                break;
            default:
                break;
        }
    });
    Keep(block, std::move(e), &Container::ellipses);
}

void Parser::ReadLwPolyline(Container* block, std::string_view) {
    PolylineEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || Mirror(f, e.h)) return;
        switch (f.code) {
            case 10:
                e.v.push_back({Real(f.value), 0, 0, 0});
                break;
            case 20:
                if (!e.v.empty()) e.v.back().y = Real(f.value);
                break;
            case 42:
                if (!e.v.empty()) e.v.back().bulge = Real(f.value);
                break;
            case 70:
                e.closed = (ToInt(f.value) & 1) != 0;
                break;
            case 90:
                ReserveGiven(e.v, f, 1);
                break;
            default:
                break;
        }
    });
    Keep(block, std::move(e), &Container::lwpolylines);
}

void Parser::ReadPolyline(Container* block, std::string_view) {
    PolylineEntity e;
    int flags = 0;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || Mirror(f, e.h)) return;
        if (f.code == 70) flags = ToInt(f.value);
    });
    DefaultLayer(e.h);
    const bool paper = paper_;
    e.closed = (flags & 1) != 0;
    if (flags & 8) e.h.mirrored = false;  // a 3D polyline has world coordinates
    while (Take0("VERTEX")) {
        PolyVertex v;
        DxfPoint at;
        int vflags = 0;
        Fields([&](const Group& f) {
            if (PointField(f, 10, at)) return;
            if (f.code == 42)
                v.bulge = Real(f.value);
            else if (f.code == 70)
                vflags = ToInt(f.value);
        });
        // Face records of a polyface mesh and the frame of a spline-fit polyline are not points
        // of the line.
        if ((vflags & 128) && !(vflags & 64)) continue;
        if (vflags & 16) continue;
        v.x = at.x;
        v.y = at.y;
        v.z = at.z;
        e.v.push_back(v);
    }
    if (Take0("SEQEND")) Fields([](const Group&) {});
    // Polyface and polygon meshes are surfaces, not lines.
    if (!(flags & (16 | 64)))
        Store(block, paper, e.h.layer, [&](Container& c) { c.polylines.push_back(std::move(e)); });
}

void Parser::ReadSpline(Container* block, std::string_view) {
    SplineEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h)) return;
        switch (f.code) {
            case 10:
                e.control.push_back({Real(f.value), 0, 0});
                break;
            case 20:
                if (!e.control.empty()) e.control.back().y = Real(f.value);
                break;
            case 30:
                if (!e.control.empty()) e.control.back().z = Real(f.value);
                break;
            case 11:
                e.fit.push_back({Real(f.value), 0, 0});
                break;
            case 21:
                if (!e.fit.empty()) e.fit.back().y = Real(f.value);
                break;
            case 31:
                if (!e.fit.empty()) e.fit.back().z = Real(f.value);
                break;
            case 40:
                e.knots.push_back(Real(f.value));
                break;
            case 71:
                e.degree = ToInt(f.value);
                break;
            case 72:
                ReserveGiven(e.knots, f);
                break;
            case 73:
                ReserveGiven(e.control, f);
                break;
            case 74:
                ReserveGiven(e.fit, f);
                break;
            default:
                break;
        }
    });
    if (e.control.size() == 2)  // two control points: the straight line between them
        Keep(block, LineEntity{e.h, e.control[0], e.control[1]}, &Container::lines);
    else
        Keep(block, std::move(e), &Container::splines);
}

void Parser::ReadText(Container* block, std::string_view) {
    TextEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || TextField(f, e, e.p2, e.hasP2)) return;
        if (f.code == 41)
            e.widthFactor = Real(f.value);
        else if (f.code == 72)
            e.hJust = ToInt(f.value);
        else if (f.code == 73)
            e.vJust = ToInt(f.value);
    });
    e.h.lineType = -1;
    Keep(block, std::move(e), &Container::texts);
}

void Parser::ReadMText(Container* block, std::string_view) {
    MTextEntity e;
    Fields([&](const Group& f) {
        if (f.code == 1 || f.code == 3) {
            // A long text comes in pieces; a blank at a piece's end belongs to the text.
            e.text += Text(f.line);
            return;
        }
        if (Common(f, e.h) || TextField(f, e, e.dir, e.hasDir)) return;
        if (f.code == 41) e.refWidth = Real(f.value);
        if (f.code == 44) e.lineSpacing = Real(f.value);
        if (f.code == 71) {
            int a = ToInt(f.value);
            e.column = ((a % 3) + 3) % 3 - 1;
            e.row = (a >= 1 && a <= 9) ? (a - 1) / 3 : 0;
        }
    });
    e.h.lineType = -1;
    Keep(block, std::move(e), &Container::mtexts);
}

void Parser::ReadMLine(Container* block, std::string_view) {
    MLineEntity e;
    std::vector<double>* params = nullptr;
    Fields([&](const Group& f) {
        if (f.code == 2) return;  // the MLINE style
        if (Common(f, e.h)) return;
        if (f.code == 71) {
            e.flags = ToInt(f.value);
            return;
        }
        if (f.code == 11) {
            e.v.emplace_back();
            e.v.back().p.x = Real(f.value);
            params = nullptr;
            return;
        }
        if (e.v.empty()) return;
        auto& cur = e.v.back();
        if (f.code == 21 || f.code == 31) {
            PointField(f, 11, cur.p);
        } else if (f.code == 74) {
            cur.params.emplace_back();
            params = &cur.params.back();
        } else if (f.code == 41) {
            if (params) params->push_back(Real(f.value));
        } else if (!PointField(f, 12, cur.dir)) {
            PointField(f, 13, cur.miter);
        }
    });
    Keep(block, std::move(e), &Container::mlines);
}

void Parser::ReadInsert(Container* block, std::string_view) {
    InsertEntity e;
    Fields([&](const Group& f) {
        if (Common(f, e.h) || Mirror(f, e.h) || PointField(f, 10, e.p)) return;
        switch (f.code) {
            case 2:
                e.block = std::string(f.value);
                break;
            case 41:
                e.sx = Real(f.value);
                break;
            case 42:
                e.sy = Real(f.value);
                break;
            case 43:
                e.sz = Real(f.value);
                break;
            case 50:
                e.rotation = Real(f.value);
                break;
            case 70:
                e.columns = ToInt(f.value);
                break;
            case 71:
                e.rows = ToInt(f.value);
                break;
            case 44:
                e.columnSpacing = Real(f.value);
                break;
            case 45:
                e.rowSpacing = Real(f.value);
                break;
            default:
                break;
        }
    });
    Keep(block, std::move(e), &Container::inserts);
}

// A HATCH's boundary: each group 92 starts a loop, read as a polyline loop (bit 2 of the 92, or
// any loop of this hatch read so) or as an edge loop. A polyline loop ends when its count (93) of
// vertices has come (with their bulges, when it has any); an edge loop when its count (93) of
// edges (72, each up to the next 72 or 97) has. Counts only bound what is kept: nothing is
// allocated by them, and the groups that come decide the rest. A group 92 where a loop goes on
// starts the next loop.
void Parser::ReadHatch(Container* block, std::string_view) {
    HatchEntity e;
    enum class At { Top, Poly, EdgeCount, EdgeWait, Edge };
    At at = At::Top;
    bool polyLoops = false;
    long long count = 0, index = 0, bulges = 0;  // of a polyline loop
    long long edges = 0, edgesSeen = 0;          // of an edge loop
    int edgeType = 0;
    long long splinePoints = 0, splineKnots = 0;  // counts of a spline edge (96, 95)
    long long takeXY = 0, takeKnots = 0;          // groups still to be taken as they come
    auto count64 = [](const Group& f) { return std::max<long long>(0, ToInt(f.value)); };
    auto startEdge = [&](int type) {
        edgeType = type;
        ++edgesSeen;
        splinePoints = splineKnots = takeXY = takeKnots = 0;
        if (type == 1) e.lines.emplace_back();
        if (type == 2) e.arcs.emplace_back();
        if (type == 3) e.ellipses.emplace_back();
        if (type == 4) e.splines.emplace_back();
        at = At::Edge;
    };
    auto edgeGroup = [&](const Group& f) {
        switch (edgeType) {
            case 1: {
                LineEntity& l = e.lines.back();
                if (!PointField(f, 10, l.p0)) PointField(f, 11, l.p1);
                break;
            }
            case 2: {
                ArcEntity& a = e.arcs.back();
                if (f.code == 10 || f.code == 20)
                    PointField(f, 10, a.c);
                else if (f.code == 40)
                    a.r = Real(f.value);
                else if (f.code == 50)
                    a.start = Real(f.value);
                else if (f.code == 51)
                    a.end = Real(f.value);
                else if (f.code == 73)
                    a.direction = ToInt(f.value) != 0 ? 1 : 0;
                break;
            }
            case 3: {
                EllipseEntity& el = e.ellipses.back();
                if (f.code == 10 || f.code == 20)
                    PointField(f, 10, el.c);
                else if (f.code == 11 || f.code == 21)
                    PointField(f, 11, el.major);
                else if (f.code == 40)
                    el.ratio = Real(f.value);
                else if (f.code == 50)
                    el.start = Real(f.value);
                else if (f.code == 51)
                    el.end = Real(f.value);
                else if (f.code == 73)
                    el.extrusionZ = ToInt(f.value);
                break;
            }
            case 4: {
                SplineEntity& sp = e.splines.back();
                if (takeXY > 0) {  // control points: pairs of groups, whatever their codes
                    const bool x = takeXY % 2 == 0;
                    --takeXY;
                    if (x && static_cast<long long>(sp.control.size()) < splinePoints)
                        sp.control.push_back({Real(f.value), 0, 0});
                    else if (!x && !sp.control.empty())
                        sp.control.back().y = Real(f.value);
                } else if (takeKnots > 0) {  // knots: groups, whatever their codes
                    --takeKnots;
                    sp.knots.push_back(Real(f.value));
                } else if (f.code == 96) {
                    splinePoints = count64(f);
                    ReserveGiven(sp.control, f);
                } else if (f.code == 95) {
                    splineKnots = count64(f);
                    ReserveGiven(sp.knots, f);
                } else if (f.code == 10) {
                    if (splinePoints > 0) {
                        sp.control.push_back({Real(f.value), 0, 0});
                        takeXY = 2 * splinePoints - 1;
                    }
                } else if (f.code == 40) {
                    if (splineKnots > 0 && sp.knots.empty()) {
                        sp.knots.push_back(Real(f.value));
                        takeKnots = splineKnots - 1;
                    }
                }
                break;
            }
            default:  // an edge type there is none of: its groups are passed over
                break;
        }
    };
    Fields([&](const Group& f) {
        if (f.code == 92 && !(at == At::Edge && (takeXY > 0 || takeKnots > 0))) {
            at = (ToInt(f.value) & 2) || polyLoops ? At::Poly : At::EdgeCount;
            if (at == At::Poly) {
                polyLoops = true;
                e.loops.emplace_back();
                count = index = bulges = 0;
            }
            return;
        }
        switch (at) {
            case At::Top:
                LayerOnly(f, e.h);
                return;
            case At::Poly: {
                PolylineEntity& loop = e.loops.back();
                if (f.code == 93) {
                    count = count64(f);
                    index = bulges = 0;
                    loop.v.clear();
                    ReserveGiven(loop.v, f);
                } else if (f.code == 73) {
                    loop.closed = ToInt(f.value) == 1;
                } else if (f.code == 10) {
                    if (index < count) {
                        if (static_cast<long long>(loop.v.size()) <= index) loop.v.emplace_back();
                        loop.v[index].x = Real(f.value);
                    }
                } else if (f.code == 20) {
                    if (index < count) {
                        if (static_cast<long long>(loop.v.size()) <= index) loop.v.emplace_back();
                        loop.v[index].y = Real(f.value);
                        loop.v[index].z = 0;
                        ++index;
                    }
                    if (index >= count && bulges == 0) at = At::Top;
                } else if (f.code == 42) {
                    if (index > 0) loop.v[index - 1].bulge = Real(f.value);
                    ++bulges;
                    if (index >= count) at = At::Top;
                } else if (f.code == 97) {  // what follows a loop: its vertices are all there
                    at = At::Top;
                }
                return;
            }
            case At::EdgeCount:
                if (f.code == 93) {
                    edges = count64(f);
                    edgesSeen = 0;
                    at = edges > 0 ? At::EdgeWait : At::Top;
                }
                return;
            case At::EdgeWait:
                if (f.code == 72) startEdge(ToInt(f.value));
                return;
            case At::Edge:
                if ((f.code == 72 || f.code == 97) && takeXY == 0 && takeKnots == 0) {
                    if (edgesSeen >= edges)
                        at = At::Top;
                    else if (f.code == 72)
                        startEdge(ToInt(f.value));
                    else
                        at = At::EdgeWait;
                    return;
                }
                edgeGroup(f);
                return;
        }
    });
    Keep(block, std::move(e), &Container::hatches);
}

void Parser::ReadDimension(Container* block, std::string_view) {
    DimensionEntity e;
    Fields([&](const Group& f) {
        if (LayerOnly(f, e.h) || PointField(f, 10, e.p) || PointField(f, 11, e.textPoint)) return;
        if (f.code == 2) e.block = std::string(f.value);
    });
    Keep(block, std::move(e), &Container::dimensions);
}

}  // namespace

LoadStatus ParseDrawing(std::string_view data, Drawing& out) {
    if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.remove_prefix(3);
    if (data.rfind(kBinaryDxfSentinel, 0) == 0) return LoadStatus::Binary;
    out.complete = *readers::EndsWithEofIn(data, true);
    out.sourceBytes = data.size();
    Parser(data, out).Run();
    if (out.layerContent.size() < out.layers.size()) out.layerContent.resize(out.layers.size());
    return LoadStatus::Ok;
}

namespace {

struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
};

bool ReadAt(int fd, char* to, size_t n, size_t offset) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, to + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    return true;
}

// A whole file read at once, as before streaming (files that are not regular, or whose tail
// cannot tell whether they are complete).
LoadStatus LoadWhole(const std::string& path, Drawing& out) {
    auto bytes = vl::ReadFileBytes(path);
    if (!bytes || bytes->empty()) return LoadStatus::CannotRead;
    return ParseDrawing(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), out);
}

}  // namespace

// The file is read a piece at a time: what the drawing holds is kept, not the file.
LoadStatus LoadDrawing(const std::string& path, Drawing& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return LoadStatus::CannotRead;
    FdCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return LoadWhole(path, out);
    const size_t size = static_cast<size_t>(st.st_size);
    if (size == 0) return LoadStatus::CannotRead;
    char head[32] = {};
    const size_t headSize = std::min(size, sizeof head);
    if (!ReadAt(fd, head, headSize, 0)) return LoadWhole(path, out);
    std::string_view start(head, headSize);
    size_t skip = 0;
    if (start.rfind("\xEF\xBB\xBF", 0) == 0) {
        skip = 3;
        start.remove_prefix(3);
    }
    if (start.rfind(kBinaryDxfSentinel, 0) == 0 && start.size() >= kBinaryDxfSentinel.size())
        return LoadStatus::Binary;
    // Whether it ends with its EOF marker, from its last bytes.
    const size_t tailSize = std::min(size - skip, size_t{1} << 16);
    std::string tail(tailSize, '\0');
    if (!ReadAt(fd, tail.data(), tailSize, size - tailSize)) return LoadWhole(path, out);
    const std::optional<bool> complete = readers::EndsWithEofIn(tail, tailSize == size - skip);
    if (!complete) return LoadWhole(path, out);
    if (::lseek(fd, static_cast<off_t>(skip), SEEK_SET) < 0) return LoadWhole(path, out);
    out.complete = *complete;
    out.sourceBytes = size - skip;
    Parser(fd, out).Run();
    if (out.layerContent.size() < out.layers.size()) out.layerContent.resize(out.layers.size());
    return LoadStatus::Ok;
}

}  // namespace cadimport
