/*
 * Builds spreadsheet files for reader tests. WriteXlsx lays cells out as sheet and shared-string
 * XML, XlsxParts wraps them in workbook and relationship parts, and WriteZip packs the parts.
 * XlsBytes builds a BIFF8 stream (globals with a string table, then one sheet) in a little-endian
 * buffer and wraps it in a compound file of header, FAT, one directory sector and the stream,
 * which WriteXls saves. In both formats equal texts share one table entry only with shareTexts.
 */
#include "SheetFixtures.h"

#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace sheetfix {

// Parts go in the map's name order; a failed part does not stop the rest, but any failure or a
// failed close gives false. Level 0 stores, any other level deflates at that level.
bool WriteZip(const std::string& path, const std::map<std::string, std::string>& parts, int level) {
    zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!zf) return false;
    bool ok = true;
    for (auto& [name, content] : parts) {
        zip_fileinfo info{};
        if (zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  level ? Z_DEFLATED : 0, level, content.size() > 0xffffffffull) != ZIP_OK ||
            zipWriteInFileInZip(zf, content.data(), unsigned(content.size())) != ZIP_OK ||
            zipCloseFileInZip(zf) != ZIP_OK)
            ok = false;
    }
    return zipClose(zf, nullptr) == ZIP_OK && ok;
}

static std::string Escape(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '<')
            o += "&lt;";
        else if (c == '&')
            o += "&amp;";
        else if (c == '>')
            o += "&gt;";
        else
            o += c;
    }
    return o;
}

// Gives an A1 reference from 0-based row and column with bijective base-26 letters: col 26 runs c
// = 27, adding 'A' for (27-1)%26 = 0, then c = 1 adds another 'A', so Ref(0, 26) is "AA1".
static std::string Ref(int row, int col) {
    std::string letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26) letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

std::map<std::string, std::string> XlsxParts(const std::string& sheetXml, const std::string& sharedXml) {
    std::map<std::string, std::string> parts;
    parts["[Content_Types].xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    // Sheet1 is reached through rId7, listed second with an absolute target, while rId8, listed
    // first, points relative to xl/ at a sheet holding "wrong sheet"; a reader must match by r:id
    // and resolve both kinds of target.
    parts["xl/workbook.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
        "<sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId7\"/>"
        "<sheet name=\"Other\" sheetId=\"2\" r:id=\"rId8\"/></sheets></workbook>";
    parts["xl/_rels/workbook.xml.rels"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId8\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"worksheets/other.xml\"/>"
        "<Relationship Id=\"rId7\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "worksheet\" Target=\"/xl/worksheets/first.xml\"/>"
        "<Relationship Id=\"rId9\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "sharedStrings\" Target=\"strings.xml\"/></Relationships>";
    parts["xl/worksheets/first.xml"] = sheetXml;
    parts["xl/worksheets/other.xml"] =
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong "
        "sheet</t></is></c></row></sheetData></worksheet>";
    if (!sharedXml.empty()) parts["xl/strings.xml"] = sharedXml;
    return parts;
}

bool WriteXlsx(const std::string& path, const std::vector<Cell>& cells, bool shareTexts) {
    std::string shared, sheet;
    int count = 0;
    std::map<std::string, int> indexOf;  // with shareTexts
    std::map<int, std::string> rows;
    for (auto& c : cells) {
        // rows is ordered by row, so rows come out ascending, but cells within a row keep their
        // order in cells.
        std::string& r = rows[c.row];
        if (c.number) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.17g", c.value);
            r += "<c r=\"" + Ref(c.row, c.col) + "\"><v>" + buf + "</v></c>";
        } else {
            // try_emplace keeps a text's first index; without shareTexts every text cell still
            // appends its own si and overwrites the index, so "x","y","x" gives 0,1,2, with it
            // 0,1,0.
            auto [at, added] = indexOf.try_emplace(c.text, count);
            if (!shareTexts || added) {
                shared += "<si><t>" + Escape(c.text) + "</t></si>";
                at->second = count++;
            }
            r += "<c r=\"" + Ref(c.row, c.col) + "\" t=\"s\"><v>" + std::to_string(at->second) + "</v></c>";
        }
    }
    for (auto& [row, content] : rows)
        sheet += "<row r=\"" + std::to_string(row + 1) + "\">" + content + "</row>";
    sheet =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" +
        sheet + "</sheetData></worksheet>";
    shared =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        shared + "</sst>";
    return WriteZip(path, XlsxParts(sheet, shared));
}

// ---- BIFF8 ----

namespace {
// Little-endian buffer: u16, u32 and f64 write the low byte first, and rec appends a record as a
// 16-bit id, a 16-bit body length and the body.
struct Bytes {
    std::vector<unsigned char> b;
    void u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
    void u16(unsigned v) {
        u8(v & 0xff);
        u8((v >> 8) & 0xff);
    }
    void u32(uint32_t v) {
        u16(v & 0xffff);
        u16(v >> 16);
    }
    void f64(double d) {
        uint64_t u;
        std::memcpy(&u, &d, 8);
        u32(uint32_t(u));
        u32(uint32_t(u >> 32));
    }
    void rec(unsigned id, const Bytes& body) {
        u16(id);
        u16(unsigned(body.b.size()));
        b.insert(b.end(), body.b.begin(), body.b.end());
    }
};

// Text as 16-bit characters (the fixtures use the basic plane only).
std::vector<uint16_t> Utf16(const std::string& s) {
    // Decodes UTF-8 sequences of up to three bytes: the lead byte keeps its low bits and each
    // continuation byte adds six, e.g. C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::vector<uint16_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int n = 1;
        if (c >= 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1F;
            n = 2;
        }
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(uint16_t(cp));
        i += n;
    }
    return out;
}

// The second field is dt, which callers set to 0x0005 for the globals and 0x0010 for the sheet;
// the rest is the same for both.
Bytes Bof(unsigned dt) {
    Bytes b;
    b.u16(0x0600);
    b.u16(dt);
    b.u16(0x0DBB);
    b.u16(0x07CC);
    b.u32(0);
    b.u32(0x0006);
    return b;
}
}  // namespace

std::vector<unsigned char> XlsBytes(const std::vector<Cell>& cells, bool encrypted, bool shareTexts) {
    // Workbook globals.
    Bytes globals;
    globals.rec(0x0809, Bof(0x0005));
    if (encrypted) {
        Bytes pass;
        pass.u16(1);  // RC4
        pass.u16(1);
        pass.u16(1);
        for (int i = 0; i < 48; ++i) pass.u8(unsigned(i * 7));
        globals.rec(0x002F, pass);
    }
    {
        Bytes cp;
        cp.u16(1200);
        globals.rec(0x0042, cp);
    }
    // Fifteen style formats and one cell format, all "General".
    for (int i = 0; i < 16; ++i) {
        Bytes xf;
        xf.u16(0);  // font
        xf.u16(0);  // number format: General
        // The first 15 records get one value here and the 16th another; that last one, index 15,
        // is the format every cell record refers to.
        xf.u16(i < 15 ? 0xFFF5 : 0x0001);
        for (int k = 0; k < 14; ++k) xf.u8(0);
        globals.rec(0x00E0, xf);
    }
    // Offset of the sheet-list record's header; the first four bytes of its body hold the sheet's
    // stream position, patched once the globals are complete.
    size_t boundsheetAt = globals.b.size();
    {
        Bytes bs;
        bs.u32(0);  // patched below
        bs.u8(0);
        bs.u8(0);
        bs.u8(6);
        bs.u8(0);
        for (char c : std::string("Sheet1")) bs.u8(unsigned(c));
        globals.rec(0x0085, bs);
    }
    // The string table's entry of each text cell, in the cells' order.
    std::vector<std::string> strings;
    std::vector<uint32_t> entries;
    std::map<std::string, uint32_t> indexOf;  // with shareTexts
    for (auto& c : cells) {
        if (c.number) continue;
        // entries holds one index per text cell in cells' order, strings the distinct texts
        // written; with shareTexts, "a","b","a" gives entries 0,1,0, two strings, and counts 3 and
        // 2 in the table.
        auto [at, added] = indexOf.try_emplace(c.text, uint32_t(strings.size()));
        if (!shareTexts || added) {
            at->second = uint32_t(strings.size());
            strings.push_back(c.text);
        }
        entries.push_back(at->second);
    }
    {
        Bytes sst;
        sst.u32(uint32_t(entries.size()));
        sst.u32(uint32_t(strings.size()));
        for (auto& s : strings) {
            auto w = Utf16(s);
            sst.u16(unsigned(w.size()));
            sst.u8(1);  // 16-bit characters
            for (auto ch : w) sst.u16(ch);
        }
        globals.rec(0x00FC, sst);
    }
    globals.rec(0x000A, Bytes{});

    // Sheet.
    Bytes sheet;
    sheet.rec(0x0809, Bof(0x0010));
    {
        // Minimum row and column and one past the maximum: cells at (2, 1) and (0, 3) give rows
        // 0..3 and columns 1..4; no cells leave all four 0.
        uint32_t rMin = 0, rMax = 0;
        unsigned cMin = 0, cMax = 0;
        bool first = true;
        for (auto& c : cells) {
            if (first || uint32_t(c.row) < rMin) rMin = uint32_t(c.row);
            if (first || uint32_t(c.row) + 1 > rMax) rMax = uint32_t(c.row) + 1;
            if (first || unsigned(c.col) < cMin) cMin = unsigned(c.col);
            if (first || unsigned(c.col) + 1 > cMax) cMax = unsigned(c.col) + 1;
            first = false;
        }
        Bytes dim;
        dim.u32(rMin);
        dim.u32(rMax);
        dim.u16(cMin);
        dim.u16(cMax);
        dim.u16(0);
        sheet.rec(0x0200, dim);
    }
    size_t isst = 0;
    for (auto& c : cells) {
        Bytes cell;
        cell.u16(unsigned(c.row));
        cell.u16(unsigned(c.col));
        cell.u16(15);
        if (c.number) {
            cell.f64(c.value);
            sheet.rec(0x0203, cell);
        } else {
            cell.u32(entries[isst++]);
            sheet.rec(0x00FD, cell);
        }
    }
    sheet.rec(0x000A, Bytes{});

    // Only here, after the string table and EOF, is the globals' size final; it is the sheet BOF's
    // offset, written past the 4-byte record header.
    uint32_t sheetPos = uint32_t(globals.b.size());
    for (int k = 0; k < 4; ++k)
        globals.b[boundsheetAt + 4 + k] = static_cast<unsigned char>(sheetPos >> (8 * k));
    std::vector<unsigned char> stream = globals.b;
    stream.insert(stream.end(), sheet.b.begin(), sheet.b.end());
    // Streams under 4096 bytes would live in the mini stream; pad to stay in regular sectors.
    if (stream.size() < 4096) stream.resize(4096, 0);
    size_t sectors = (stream.size() + 511) / 512;
    stream.resize(sectors * 512, 0);

    // Compound file: header, the FAT in sectors 0 .. fatSectors - 1 (each maps 128 sectors: its
    // own, the directory's and the stream's), the directory next, then the stream.
    const size_t fatSectors = (sectors + 1 + 126) / 127;
    // Each FAT sector holds 128 four-byte entries and fatSectors + 1 + sectors are needed, so
    // fatSectors is ceil((sectors + 1) / 127): 8 stream sectors need 1, 127 need 2.
    const uint32_t dirSector = uint32_t(fatSectors);
    Bytes f;
    const unsigned char sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    for (auto c : sig) f.u8(c);
    for (int i = 0; i < 16; ++i) f.u8(0);
    f.u16(0x003E);
    f.u16(0x0003);
    f.u16(0xFFFE);
    f.u16(9);
    f.u16(6);
    for (int i = 0; i < 6; ++i) f.u8(0);
    f.u32(0);  // directory sectors (version 3)
    f.u32(uint32_t(fatSectors));
    f.u32(dirSector);  // first directory sector
    f.u32(0);
    f.u32(4096);
    f.u32(0xFFFFFFFE);  // no mini FAT
    f.u32(0);
    f.u32(0xFFFFFFFE);  // no DIFAT sectors
    f.u32(0);
    // With these 109 entries the header is exactly 512 bytes, so sector 0 starts right after it.
    for (size_t i = 0; i < 109; ++i) f.u32(i < fatSectors ? uint32_t(i) : 0xFFFFFFFF);  // DIFAT
    // FAT.
    Bytes fat;
    // Entries follow sector order: the FAT's own sectors, the single directory sector ending its
    // chain at once, then each stream sector linking to the next, the last ending the chain.
    for (size_t i = 0; i < fatSectors; ++i) fat.u32(0xFFFFFFFD);
    fat.u32(0xFFFFFFFE);
    for (size_t s = 0; s < sectors; ++s) fat.u32(s + 1 < sectors ? uint32_t(dirSector + 2 + s) : 0xFFFFFFFE);
    while (fat.b.size() < 512 * fatSectors) fat.u32(0xFFFFFFFF);
    // Directory.
    auto entry = [](Bytes& d, const std::string& name, unsigned type, uint32_t child, uint32_t start,
                    uint32_t size) {
        // Each entry is padded to 128 bytes: a 64-byte UTF-16 name, its byte length with
        // terminator (18 for "Workbook"), type, colour, three links, 36 zero bytes, start sector,
        // size and a zero.
        size_t at = d.b.size();
        for (char c : name) d.u16(unsigned(c));
        d.u16(0);
        while (d.b.size() < at + 64) d.u8(0);
        d.u16(name.empty() ? 0 : unsigned(name.size() + 1) * 2);
        d.u8(type);
        d.u8(1);  // black
        d.u32(0xFFFFFFFF);
        d.u32(0xFFFFFFFF);
        d.u32(child);
        for (int i = 0; i < 16 + 4 + 16; ++i) d.u8(0);
        d.u32(start);
        d.u32(size);
        d.u32(0);
    };
    // Four 128-byte entries fill the one directory sector; the root's child 1 is Workbook, whose
    // stream starts right after the directory.
    Bytes dir;
    entry(dir, "Root Entry", 5, 1, 0xFFFFFFFE, 0);
    entry(dir, "Workbook", 2, 0xFFFFFFFF, dirSector + 1, uint32_t(stream.size()));
    entry(dir, "", 0, 0xFFFFFFFF, 0, 0);
    entry(dir, "", 0, 0xFFFFFFFF, 0, 0);

    std::vector<unsigned char> out = f.b;
    out.insert(out.end(), fat.b.begin(), fat.b.end());
    out.insert(out.end(), dir.b.begin(), dir.b.end());
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

bool WriteXls(const std::string& path, const std::vector<Cell>& cells, bool shareTexts) {
    auto bytes = XlsBytes(cells, false, shareTexts);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace sheetfix
