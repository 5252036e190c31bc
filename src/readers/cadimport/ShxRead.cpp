/*
 * Reads SHX font files and looks up glyph definitions in them. ShxFontSet lists its folder once,
 * matches file names without regard to ASCII case, and keeps one ShxFontFile per path, read from
 * disk on its first Load. On the first lookup in a font, CShxRead builds that font's index of code
 * to (offset, length). It then copies each found definition into its fixed glyph buffer, where
 * Glyph and GlyphLength expose it until the next lookup. Failures come back as EShxLookup codes,
 * with a message box shown at most once per font file, and AddStroke keeps strokes only while the
 * point budget lasts.
 */
#include "ShxRead.h"

#include <cstring>

#include "platform/Files.h"
#include "platform/MessageBox.h"

namespace cadimport {

namespace {

constexpr size_t kHeaderSize = 25;
constexpr size_t kShapeRecordsStart = 77;  // header, shape count words, font-information record

// Only 'A' to 'Z' are folded, so bytes outside ASCII letters must be equal. For example, 'H' and
// 'h' match, but a byte above 0x7F matches only itself.
bool Lower(char a, char b) {
    auto low = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return low(a) == low(b);
}

// A name such as "GBCBIG.SHX" matches "gbcbig.shx", but never a name of a different length.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!Lower(a[i], b[i])) return false;
    return true;
}

// Little-endian reads that fail at the end of the bytes.
struct Cursor {
    const std::vector<uint8_t>& b;
    size_t at;
    // The bounds check comes before the read, so on failure neither at nor v changes. The bytes
    // 0x34 0x12 give 0x1234.
    bool U16(uint16_t& v) {
        if (at + 2 > b.size()) return false;
        v = static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        return true;
    }
    bool U32(uint32_t& v) {
        if (at + 4 > b.size()) return false;
        v = static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
            (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
        at += 4;
        return true;
    }
};

// A file shorter than kHeaderSize is refused even when it carries the 10-byte signature, because
// the big-font type word is read at offset kHeaderSize.
bool HasShxHeader(const std::vector<uint8_t>& b) {
    return b.size() >= kHeaderSize && std::memcmp(b.data(), "AutoCAD-86", 10) == 0;
}

}  // namespace

ShxFontSet::ShxFontSet(std::string folder) : folder_(std::move(folder)) {}

// An empty name returns "" without listing the folder. The folder is listed only on the first real
// lookup, so files added later are not seen. The first listed match wins, and the returned path
// joins folder_ with the listed spelling.
std::string ShxFontSet::Find(std::string_view name) {
    if (name.empty()) return "";
    if (!listed_) {
        names_ = vl::ListFiles(folder_);
        listed_ = true;
    }
    for (const std::string& n : names_)
        if (SameName(n, name)) return folder_ + n;
    return "";
}

// operator[] creates a slot for any path, "" included, so each path is read at most once. loaded
// is set before the read, so a failed read is not retried and readable stays false. The returned
// pointer lives as long as the set.
ShxFontFile* ShxFontSet::Load(const std::string& path) {
    auto& slot = files_[path];
    if (!slot) {
        slot = std::make_unique<ShxFontFile>();
        slot->path = path;
    }
    ShxFontFile* f = slot.get();
    if (!f->loaded) {
        f->loaded = true;
        if (!path.empty()) {
            if (auto bytes = vl::ReadFileBytes(path)) {
                f->bytes = std::move(*bytes);
                f->readable = true;
            }
        }
    }
    return f;
}

// When a stroke does not fit, the budget is zeroed, so later strokes are dropped even if they are
// smaller. With a budget of 10, a 6-point stroke is kept (4 left), and a following 5-point stroke
// is dropped and ends drawing.
void CShxRead::AddStroke(std::vector<Pt> stroke) {
    const long long n = static_cast<long long>(stroke.size());
    if (exhausted_ || n > pointsLeft_) {
        exhausted_ = true;
        pointsLeft_ = 0;
        return;
    }
    pointsLeft_ -= n;
    strokes.push_back(std::move(stroke));
}

// Only a missing file, or any failure of the big font, shows a message; a shape file that is not
// SHX fails silently. A null font shows nothing. The code is returned unchanged so callers can
// return Fail directly.
int CShxRead::Fail(ShxFontFile* font, int code, bool big) {
    // A missing or wrong font is reported once per import, not for every character.
    if (font && !font->reported && (code == SHX_NO_FILE || big)) {
        font->reported = true;
        const char* text = code == SHX_NO_FILE   ? "SHX文件没有发现！"
                           : code == SHX_NOT_SHX ? "非SHX文件或文件错误！"
                                                 : "非SHX大字体文件！";
        vl::MessageBox(text);
    }
    return code;
}

namespace {

// The big font's index: the first usable entry of each code. Entries of length 0 or above
// kShxMaxBigGlyph and definitions outside the file are passed over; a cut-off index ends it.
void BuildBigIndex(ShxFontFile& f) {
    // built is set first so a failed build is not repeated. A read cut off at the file's end
    // returns with status 0 and keeps the entries gathered so far. The layout is: type word at
    // kHeaderSize, entry count, range count, 4 bytes per range, then 8-byte entries of code,
    // length and offset.
    ShxFontFile::Index& ix = f.bigIndex;
    ix.built = true;
    const std::vector<uint8_t>& b = f.bytes;
    if (!f.readable) {
        ix.status = SHX_NO_FILE;
        return;
    }
    if (!HasShxHeader(b)) {
        ix.status = SHX_NOT_SHX;
        return;
    }
    Cursor c{b, kHeaderSize};
    uint16_t type = 0, entries = 0, ranges = 0;
    if (!c.U16(type) || type != 8) {
        ix.status = SHX_NOT_BIG;
        return;
    }
    if (!c.U16(entries) || !c.U16(ranges)) return;
    // The ranges are skipped, not read: 2 ranges skip 8 bytes. If this passes the end, the next
    // read fails and the index stays empty with status 0.
    c.at += 4u * ranges;
    for (uint32_t i = 0; i < entries; ++i) {
        uint16_t code = 0, length = 0;
        uint32_t offset = 0;
        if (!c.U16(code) || !c.U16(length) || !c.U32(offset)) return;
        if (length == 0 || length > kShxMaxBigGlyph) continue;
        // The sum is taken in size_t, so the later memcpy stays inside bytes. An accepted length
        // is at most kShxMaxBigGlyph, which fits the glyph buffer. emplace keeps the first usable
        // entry of a repeated code.
        if (static_cast<size_t>(offset) + length > b.size()) continue;
        ix.glyphs.emplace(code, std::make_pair(static_cast<size_t>(offset), static_cast<size_t>(length)));
    }
}

// The shape font's first kShxShapeRecords records; a record larger than the glyph buffer is
// passed over, a cut-off one ends the search.
void BuildShapeIndex(ShxFontFile& f) {
    // Records start at kShapeRecordsStart, each a number and a length followed by the definition
    // bytes themselves. The stored offset is therefore the cursor position after those two words.
    // An oversized record is left out of the index but still stepped over.
    ShxFontFile::Index& ix = f.shapeIndex;
    ix.built = true;
    const std::vector<uint8_t>& b = f.bytes;
    if (!f.readable) {
        ix.status = SHX_NO_FILE;
        return;
    }
    if (!HasShxHeader(b)) {
        ix.status = SHX_NOT_SHX;
        return;
    }
    Cursor c{b, kShapeRecordsStart};
    for (int i = 0; i < kShxShapeRecords; ++i) {
        uint16_t number = 0, length = 0;
        if (!c.U16(number) || !c.U16(length)) return;
        // A definition that runs past the file's end stops the search, and the records found so
        // far stay indexed.
        if (c.at + length > b.size()) return;
        if (length <= kShxGlyphBuffer)
            ix.glyphs.emplace(number, std::make_pair(c.at, static_cast<size_t>(length)));
        c.at += length;
    }
}

}  // namespace

// The key takes every byte of s big-endian: bytes 0xB0 0xA1 give 0xB0A1. The index is built on the
// first call only, and a failed build gives its status on every later call.
int CShxRead::LoadBigFontGlyph(std::string_view s) {
    uint32_t key = 0;
    for (unsigned char c : s) key = (key << 8) | c;
    if (!big_) return Fail(big_, SHX_NO_FILE, true);
    if (!big_->bigIndex.built) BuildBigIndex(*big_);
    if (big_->bigIndex.status != 0) return Fail(big_, big_->bigIndex.status, true);
    auto it = big_->bigIndex.glyphs.find(key);
    if (it == big_->bigIndex.glyphs.end()) return SHX_NOT_FOUND;
    std::memcpy(glyph_.data(), big_->bytes.data() + it->second.first, it->second.second);
    glyphLength_ = static_cast<int>(it->second.second);
    return glyphLength_;
}

int CShxRead::LoadShapeGlyph(std::string_view s) {
    // Only the first byte is the key, and an empty s looks up 0. A code that is not indexed
    // returns 0 rather than SHX_NOT_FOUND, which DrawShxRun treats as a glyph with nothing to
    // draw.
    const unsigned key = s.empty() ? 0u : static_cast<unsigned char>(s[0]);
    if (!shape_) return Fail(shape_, SHX_NO_FILE, false);
    if (!shape_->shapeIndex.built) BuildShapeIndex(*shape_);
    if (shape_->shapeIndex.status != 0) return Fail(shape_, shape_->shapeIndex.status, false);
    auto it = shape_->shapeIndex.glyphs.find(key);
    if (it == shape_->shapeIndex.glyphs.end()) return 0;
    std::memcpy(glyph_.data(), shape_->bytes.data() + it->second.first, it->second.second);
    glyphLength_ = static_cast<int>(it->second.second);
    return glyphLength_;
}

}  // namespace cadimport
