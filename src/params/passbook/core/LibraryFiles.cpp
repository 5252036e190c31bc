/*
 * Reads and writes the parameter library and the last-choice list as little-endian byte streams
 * wrapped in text-mode newline encoding. Each record layout is described once by a template such
 * as KeyFields or CutFields, which takes either SFieldReader or SFieldWriter, so parsing and
 * serializing share one field order. Parsing gathers tubes, materials and records into local lists
 * and copies them into the library only after the stream has been read; a failing read returns
 * Failed before that point. Each count is checked against the bytes left, using the least stored
 * size of one item, so a damaged count fails instead of allocating.
 */
#include "LibraryFiles.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "TextModeCodec.h"
#include "platform/ByteIO.h"
#include "platform/Files.h"
#include "platform/Strings.h"
#include "platform/Utf8.h"

namespace passbook {

namespace {

// Each magic is exactly four chars with no terminating zero; ReadMagic and the serializers use
// only these four bytes.
constexpr char kLibraryMagic[4] = {'H', 'V', 'P', 'L'};
constexpr char kLastChoiceMagic[4] = {'T', 'M', 'P', 'F'};
// The serializer always writes this version, and a parsed version below it triggers the
// power-position conversion.
constexpr int32_t kLibraryVersionWritten = 4;

bool ReadMagic(vl::ByteReader& r, const char (&magic)[4]) {
    char stored[4];
    return r.ReadBytes(stored, 4) && std::memcmp(stored, magic, 4) == 0;
}

// Least stored sizes, used to cap counts by the bytes left.
constexpr size_t kStringMin = 4;
// Each minimum counts a text as its 4-byte length alone; a key is an f64 thickness, three i32 and
// three names, 8+4+4+4+12 = 32 bytes.
constexpr size_t kKeyMin = 8 + 4 + 4 + 4 + 3 * kStringMin;
// A cut record is the key, 40 bytes of fixed fields and a three-text remark, 32+40+12 = 84 bytes;
// the sweep record below also comes to 32+40+12 = 84.
constexpr size_t kCutMin = kKeyMin + 8 + 8 + 8 + 4 + 4 + 8 + 3 * kStringMin;
constexpr size_t kSweepMin = kKeyMin + 8 + 4 + 8 + 4 + 4 + 8 + 4 + 3 * kStringMin;
// A material is three names and its craft count, 12+4 = 16 bytes.
constexpr size_t kMaterialMin = 3 * kStringMin + 4;
// A stored text longer than this is damage, whatever its encoding.
constexpr int32_t kMaxStoredTextBytes = 4 * static_cast<int32_t>(kMaxLibTextUnits);

// Texts of older installations are at most 256 bytes; ours are UTF-8 within 256 code-page units.
bool ReadText(vl::ByteReader& r, std::string& out) {
    int32_t len = 0;
    if (!r.ReadI32(len)) return false;
    // A negative or oversized length fails the reader before any bytes are taken, so a damaged
    // length cannot request a huge buffer.
    if (len < 0 || len > kMaxStoredTextBytes) {
        r.Fail();
        return false;
    }
    std::string s;
    if (!r.ReadString(s, static_cast<size_t>(len))) return false;
    // A field stored as "ab\0\0" reads back as "ab", which matches WriteText, since it writes only
    // up to the first zero.
    s.resize(std::strlen(s.c_str()));  // the stored field ended at its first terminator
    // A text of at most kMaxLibTextUnits bytes is accepted in any encoding; a longer one must be
    // valid UTF-8 whose code-page length stays within kMaxLibTextUnits.
    if (s.size() > kMaxLibTextUnits && !(vl::IsValidUtf8(s) && vl::CodePageLength(s) <= kMaxLibTextUnits)) {
        r.Fail();
        return false;
    }
    // The caller's string is assigned only on success, so a rejected text leaves it as it was.
    out = std::move(s);
    return true;
}

// Thicknesses, powers, speeds and lengths: a value that is not a finite number is damage (it
// would not compare, sort or save back to the same library).
bool ReadFinite(vl::ByteReader& r, double& v) {
    double t = 0;
    if (!r.ReadF64(t)) return false;
    // On rejection v keeps its previous value.
    if (!std::isfinite(t)) {
        r.Fail();
        return false;
    }
    v = t;
    return true;
}

bool ReadNames(vl::ByteReader& r, SLibNames& names) {
    for (std::string& n : names) {
        if (!ReadText(r, n)) return false;
    }
    return true;
}

// A count that the bytes left can hold items of at least itemMin bytes each; else damage.
bool ReadCount(vl::ByteReader& r, size_t itemMin, uint32_t& count) {
    int32_t n = 0;
    if (!r.ReadI32(n)) return false;
    // The sign is checked before the cast, so CanHold only ever sees a non-negative count; with
    // 500 bytes left and kCutMin of 84, a count of 5 passes and 6 fails.
    if (n < 0 || !r.CanHold(static_cast<uint64_t>(n), itemMin)) {
        r.Fail();
        return false;
    }
    count = static_cast<uint32_t>(n);
    return true;
}

void WriteText(vl::ByteWriter& w, const std::string& s) {
    // The length stops at the first zero byte, so an embedded zero and everything after it are not
    // stored.
    const size_t len = std::strlen(s.c_str());
    w.WriteI32(static_cast<int32_t>(len));
    w.WriteBytes(s.data(), len);
}

void WriteNames(vl::ByteWriter& w, const SLibNames& names) {
    for (const std::string& n : names) WriteText(w, n);
}

// Each stored record described once, its fields in file order: reals are f64 (one that is not a
// finite number is damage), whole numbers and colours i32, names three texts. The reader and the
// writer walk the same description, so they cannot disagree about a field, its place or its size.
template <class Io, class Key>
bool KeyFields(Io& io, Key& k) {
    // The && chain stops at the first field that fails to read; the writer's members all return
    // true, so writing walks every field.
    return io.Real(k.thickness) && io.Int(k.tubeType) && io.Int(k.tubePower) && io.Int(k.craft) &&
           io.Names(k.names);
}

template <class Io, class Power>
bool TubePowerFields(Io& io, Power& p) {
    return io.Int(p.watts) && io.Int(p.removable);
}

// Files before version 4 keep no tube with a thickness.
template <class Io, class Thickness>
bool ThicknessFields(Io& io, Thickness& t, bool withTube) {
    // With withTube false only the f64 is read, and tubeType and tubePower keep their defaults;
    // the serializer always passes true.
    return io.Real(t.thickness) && (!withTube || (io.Int(t.tubeType) && io.Int(t.tubePower)));
}

template <class Io, class Cut>
bool CutFields(Io& io, Cut& c) {
    return KeyFields(io, c.key) && io.Real(c.powerMax) && io.Real(c.powerMin) && io.Real(c.speed) &&
           io.Int(c.frequency) && io.Int(c.blow) && io.Real(c.jointLen) && io.Names(c.remark);
}

template <class Io, class Sweep>
bool SweepFields(Io& io, Sweep& s) {
    return KeyFields(io, s.key) && io.Real(s.power) && io.Int(s.frequency) && io.Real(s.speed) &&
           io.Int(s.dpiIndex) && io.Int(s.blow) && io.Real(s.inclineLen) && io.Int(s.sweepType) &&
           io.Names(s.remark);
}

template <class Io, class Choice>
bool LastChoiceFields(Io& io, Choice& c) {
    // The colour comes before the key, so one stored choice takes at least 4 + kKeyMin = 36 bytes.
    return io.Colour(c.color) && KeyFields(io, c.key);
}

struct SFieldReader {
    vl::ByteReader& r;
    bool Real(double& v) { return ReadFinite(r, v); }
    bool Int(int& v) { return r.ReadInt(v); }
    // The colour travels as an i32 and is cast back, so writing it through SFieldWriter::Colour
    // stores the same bits.
    bool Colour(COLORREF& c) {
        int32_t v = 0;
        if (!r.ReadI32(v)) return false;
        c = static_cast<COLORREF>(v);
        return true;
    }
    bool Names(SLibNames& names) { return ReadNames(r, names); }
};

struct SFieldWriter {
    vl::ByteWriter& w;
    bool Real(double v) {
        w.WriteF64(v);
        return true;
    }
    bool Int(int v) {
        w.WriteI32(v);
        return true;
    }
    bool Colour(COLORREF c) {
        w.WriteI32(static_cast<int32_t>(c));
        return true;
    }
    bool Names(const SLibNames& names) {
        WriteNames(w, names);
        return true;
    }
};

// One tube entry from the file is held here so that its powers are merged into the table only
// after the whole file was read.
struct STubeUpdate {
    int type = 0;
    std::vector<STubePower> powers;
};

// Records written by older versions hold the position of the power in their tube type.
template <typename Record>
void PowerIndexToWatts(SParamLibrary& lib, OwnedList<Record>& records) {
    for (auto& rec : records) {
        const STubeType* tube = lib.FindTube(rec->key.tubeType);
        if (!tube) continue;
        // A negative position becomes a large unsigned value and fails the bound check, as does
        // one past the end; such records, and those whose tube type is unknown, keep their value.
        // With powers 60, 80 and 100, a stored 1 becomes 80.
        const auto index = static_cast<unsigned>(rec->key.tubePower);
        if (index < tube->powers.size()) rec->key.tubePower = tube->powers[index]->watts;
    }
}

}  // namespace

ELibRead ParseLibraryFile(const std::vector<uint8_t>& stored, SParamLibrary& library) {
    const std::vector<uint8_t> data = DecodeTextMode(stored);
    vl::ByteReader r(data);
    if (!ReadMagic(r, kLibraryMagic)) return ELibRead::Failed;
    SFieldReader io{r};
    int32_t version = 0;
    // Versions 0 and 1 count as old: their tube entries have no power lists, and an extra list of
    // pairs follows the tube section.
    if (!r.ReadI32(version) || version < 0 || version > 4) return ELibRead::Failed;
    const bool old = version <= 1;

    // Tube section: only types the table holds; an unknown one ends the reading there.
    std::vector<STubeUpdate> tubeUpdates;
    bool unknownTube = false;
    uint32_t n = 0;
    // An old tube entry is just its type (4 bytes); a later one adds a power count (8 bytes).
    if (!ReadCount(r, old ? 4 : 8, n)) return ELibRead::Failed;
    for (uint32_t i = 0; i < n && !unknownTube; ++i) {
        STubeUpdate u;
        if (!r.ReadInt(u.type)) return ELibRead::Failed;
        // An unknown type ends the tube loop, and the remaining tube entries and all later
        // sections are left unread.
        if (!library.FindTube(u.type)) {
            unknownTube = true;
            break;
        }
        if (!old) {
            uint32_t m = 0;
            if (!ReadCount(r, 8, m)) return ELibRead::Failed;
            for (uint32_t j = 0; j < m; ++j) {
                STubePower p;
                if (!TubePowerFields(io, p)) return ELibRead::Failed;
                u.powers.push_back(p);
            }
        }
        tubeUpdates.push_back(std::move(u));
    }

    OwnedList<SLibMaterial> materials;
    OwnedList<SLibCutRecord> cuts;
    OwnedList<SLibSweepRecord> sweeps;
    if (!unknownTube) {
        if (old) {  // a list of pairs no later version has: read and dropped
            // The n pairs are skipped as n × 8 bytes.
            if (!ReadCount(r, 8, n) || !r.Skip(static_cast<size_t>(n) * 8)) return ELibRead::Failed;
        }
        // Version 4 stores a thickness as an f64 plus its tube type and power (16 bytes); earlier
        // versions store only the f64.
        const size_t thicknessSize = version >= 4 ? 16 : 8;
        if (!ReadCount(r, kMaterialMin, n)) return ELibRead::Failed;
        for (uint32_t i = 0; i < n; ++i) {
            auto mat = std::make_unique<SLibMaterial>();
            uint32_t c = 0;
            if (!ReadNames(r, mat->names) || !ReadCount(r, 8, c)) return ELibRead::Failed;
            for (uint32_t j = 0; j < c; ++j) {
                auto craft = std::make_unique<SLibCraft>();
                uint32_t t = 0;
                if (!r.ReadInt(craft->craft) || !ReadCount(r, thicknessSize, t)) return ELibRead::Failed;
                for (uint32_t k = 0; k < t; ++k) {
                    auto th = std::make_unique<SLibThickness>();
                    if (!ThicknessFields(io, *th, version >= 4)) return ELibRead::Failed;
                    craft->thicknesses.push_back(std::move(th));
                }
                // Each craft's thicknesses are sorted as they are read, whatever their order in
                // the file.
                SortThicknesses(*craft);
                mat->crafts.push_back(std::move(craft));
            }
            materials.push_back(std::move(mat));
        }
        if (!ReadCount(r, kCutMin, n)) return ELibRead::Failed;
        for (uint32_t i = 0; i < n; ++i) {
            auto c = std::make_unique<SLibCutRecord>();
            if (!CutFields(io, *c)) return ELibRead::Failed;
            cuts.push_back(std::move(c));
        }
        if (!ReadCount(r, kSweepMin, n)) return ELibRead::Failed;
        for (uint32_t i = 0; i < n; ++i) {
            auto s = std::make_unique<SLibSweepRecord>();
            if (!SweepFields(io, *s)) return ELibRead::Failed;
            sweeps.push_back(std::move(s));
        }
    }

    // Everything read: take it.
    library.version = version;
    // Every type in tubeUpdates passed FindTube above, and the table has not changed since, so
    // tube is not null. A file power with known watts updates only removable; with a table of 60
    // and 80 and a file of 80 and 120, the 80 is updated and 120 appended.
    for (const STubeUpdate& u : tubeUpdates) {
        STubeType* tube = library.FindTube(u.type);
        for (const STubePower& p : u.powers) {
            STubePower* same = nullptr;
            for (auto& q : tube->powers) {
                if (q->watts == p.watts) {
                    same = q.get();
                    break;
                }
            }
            if (same) {
                same->removable = p.removable;
            } else {
                tube->powers.push_back(std::make_unique<STubePower>(p));
            }
        }
    }
    // On a Partial read the library keeps its own materials and records.
    if (!unknownTube) {
        library.materials = std::move(materials);
        library.cutRecords = std::move(cuts);
        library.sweepRecords = std::move(sweeps);
    }
    // Only the versions before 4 store the power's position; version 4 stores its watts.
    if (version < kLibraryVersionWritten) {
        PowerIndexToWatts(library, library.cutRecords);
        PowerIndexToWatts(library, library.sweepRecords);
    }
    // Tubes are sorted after any powers have been appended.
    library.SortTubes();
    return unknownTube ? ELibRead::Partial : ELibRead::Ok;
}

std::vector<uint8_t> SerializeLibraryFile(const SParamLibrary& lib) {
    vl::ByteWriter w;
    SFieldWriter io{w};
    w.WriteBytes(kLibraryMagic, 4);
    w.WriteI32(kLibraryVersionWritten);
    // The tube section is written in the version 4 layout: type, power count, then watts and
    // removable for each power.
    w.WriteI32(static_cast<int32_t>(lib.tubes.size()));
    for (const auto& t : lib.tubes) {
        w.WriteI32(t->type);
        w.WriteI32(static_cast<int32_t>(t->powers.size()));
        for (const auto& p : t->powers) TubePowerFields(io, *p);
    }
    w.WriteI32(static_cast<int32_t>(lib.materials.size()));
    for (const auto& m : lib.materials) {
        WriteNames(w, m->names);
        w.WriteI32(static_cast<int32_t>(m->crafts.size()));
        for (const auto& c : m->crafts) {
            w.WriteI32(c->craft);
            w.WriteI32(static_cast<int32_t>(c->thicknesses.size()));
            // Thicknesses always carry their tube, as the version 4 written above requires.
            for (const auto& t : c->thicknesses) ThicknessFields(io, *t, true);
        }
    }
    w.WriteI32(static_cast<int32_t>(lib.cutRecords.size()));
    for (const auto& c : lib.cutRecords) CutFields(io, *c);
    w.WriteI32(static_cast<int32_t>(lib.sweepRecords.size()));
    for (const auto& s : lib.sweepRecords) SweepFields(io, *s);
    // Newline encoding is applied to the complete stream after all fields are written.
    return EncodeTextMode(w.Bytes());
}

ELibRead ParseLastChoices(const std::vector<uint8_t>& stored, SParamLibrary& library) {
    const std::vector<uint8_t> data = DecodeTextMode(stored);
    vl::ByteReader r(data);
    if (!ReadMagic(r, kLastChoiceMagic)) return ELibRead::Failed;
    int32_t version = 0;
    uint32_t n = 0;
    // The version is read but neither checked nor kept; the serializer writes 0.
    if (!r.ReadI32(version) || !ReadCount(r, 4 + kKeyMin, n)) return ELibRead::Failed;
    SFieldReader io{r};
    OwnedList<SLibLastChoice> list;
    for (uint32_t i = 0; i < n; ++i) {
        auto c = std::make_unique<SLibLastChoice>();
        if (!LastChoiceFields(io, *c)) return ELibRead::Failed;
        list.push_back(std::move(c));
    }
    // The whole list is replaced only after every choice was read, so a damaged file leaves the
    // old choices.
    library.lastChoices = std::move(list);
    return ELibRead::Ok;
}

std::vector<uint8_t> SerializeLastChoices(const SParamLibrary& lib) {
    vl::ByteWriter w;
    w.WriteBytes(kLastChoiceMagic, 4);
    w.WriteI32(0);
    SFieldWriter io{w};
    w.WriteI32(static_cast<int32_t>(lib.lastChoices.size()));
    for (const auto& c : lib.lastChoices) LastChoiceFields(io, *c);
    return EncodeTextMode(w.Bytes());
}

ELibRead ReadLibraryFile(SParamLibrary& library, const std::string& path) {
    const auto bytes = vl::ReadFileBytes(path);
    // When the file's bytes could not be read, the library is not touched.
    return bytes ? ParseLibraryFile(*bytes, library) : ELibRead::Failed;
}

bool WriteLibraryFile(const std::string& path, const SParamLibrary& library) {
    return vl::WriteFileAtomic(path, SerializeLibraryFile(library));
}

ELibRead ReadLastChoices(SParamLibrary& library, const std::string& path) {
    const auto bytes = vl::ReadFileBytes(path);
    return bytes ? ParseLastChoices(*bytes, library) : ELibRead::Failed;
}

bool WriteLastChoices(const std::string& path, const SParamLibrary& library) {
    return vl::WriteFileAtomic(path, SerializeLastChoices(library));
}

std::string ExportLibraryPath(const std::string& chosen) {
    // The name stays as the operator typed it; only a missing extension (any case) is added.
    constexpr std::string_view ext = ".vrpl";
    // "parts" becomes "parts.vrpl", while "parts.VRPL" is returned unchanged.
    return vl::EqualsIgnoreCase(vl::FileExtOf(chosen), ext) ? chosen : chosen + std::string(ext);
}

}  // namespace passbook
