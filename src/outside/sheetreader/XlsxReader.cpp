// The package (.xlsx) side of the reader: the zip container through minizip, the XML parts
// through expat. Every part is inflated under a size cap, documents with a DTD are refused, and
// a part that does not parse fails the whole load.
#include <expat.h>
#include <unzip.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "SheetReader.h"

namespace vl::sheet {

namespace {

// Separator expat puts between a namespace URI and a local name when namespace processing is on;
// names without a namespace carry none, which HasNamespace and Attr rely on.
constexpr char kNsSep = '\x01';

// Takes the text after the last separator, so a namespaced name made of a URI, the separator and
// "sheet" compares as "sheet"; an unqualified name is returned whole.
std::string_view LocalName(const char* name) {
    std::string_view n(name);
    size_t p = n.rfind(kNsSep);
    return p == std::string_view::npos ? n : n.substr(p + 1);
}
bool HasNamespace(const char* name) {
    return std::strchr(name, kNsSep) != nullptr;
}

// Walks expat's null-terminated list of name/value pairs and returns the value of the first
// attribute with this local name and the asked namespacing, so a plain Id and a namespaced id
// never stand in for each other; null when absent.
const char* Attr(const char** atts, std::string_view local, bool namespaced = false) {
    for (int i = 0; atts[i]; i += 2)
        if (LocalName(atts[i]) == local && HasNamespace(atts[i]) == namespaced) return atts[i + 1];
    return nullptr;
}

// Owns the open archive, closed by the destructor on every return from LoadXlsx; total is the
// uncompressed size of the parts read so far.
struct Zip {
    unzFile zf = nullptr;
    uint64_t total = 0;
    ~Zip() {
        if (zf) unzClose(zf);
    }
};

// Missing lets the caller treat optional parts as absent; Failed means book.Fail has already
// recorded the reason, so the caller only returns false.
enum class PartResult { Ok, Missing, Failed };

PartResult ReadPart(Zip& zip, SheetBook& book, const std::string& name, std::string& out) {
    out.clear();
    // A mode of 2 asks minizip for a name match that ignores case.
    if (unzLocateFile(zip.zf, name.c_str(), 2) != UNZ_OK) return PartResult::Missing;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip.zf, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        book.Fail("The spreadsheet is damaged.");
        return PartResult::Failed;
    }
    // Bit 0 of the zip general-purpose flags marks an encrypted entry, which cannot be inflated
    // without its password.
    if (info.flag & 1u) {
        book.Fail("The spreadsheet is encrypted.");
        return PartResult::Failed;
    }
    // Both caps are tested on the declared size before anything is inflated: one for this part,
    // one for the sum with the parts already read.
    if (info.uncompressed_size > kMaxPartBytes || zip.total + info.uncompressed_size > kMaxTotalBytes) {
        book.Fail("The spreadsheet inflates to more than this program accepts.");
        return PartResult::Failed;
    }
    if (unzOpenCurrentFile(zip.zf) != UNZ_OK) {
        book.Fail("The spreadsheet is damaged.");
        return PartResult::Failed;
    }
    // The declared size is only a claim: never take more than it, whatever the stream holds.
    const uint64_t limit = info.uncompressed_size;
    out.reserve(size_t(limit));
    char buf[65536];
    bool ok = true;
    for (;;) {
        int n = unzReadCurrentFile(zip.zf, buf, sizeof buf);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // Stops as soon as the stream would run past the declared size, so memory never grows
        // beyond the size checked above.
        if (out.size() + size_t(n) > limit) {
            ok = false;
            break;
        }
        out.append(buf, size_t(n));
    }
    // Closed on every path, before the next part is located; its result counts too, and a stream
    // that ended short of the declared size fails like one that ran over.
    int closeRc = unzCloseCurrentFile(zip.zf);
    if (!ok || closeRc != UNZ_OK || out.size() != limit) {
        out.clear();
        book.Fail("The spreadsheet is damaged.");
        return PartResult::Failed;
    }
    zip.total += limit;
    return PartResult::Ok;
}

// Runs expat over a part with a handler object; refuses DTDs.
struct XmlRun {
    XML_Parser p = nullptr;
    bool refused = false;
    XmlRun() { p = XML_ParserCreateNS("UTF-8", kNsSep); }
    ~XmlRun() {
        if (p) XML_ParserFree(p);
    }
};

// Stops the parser without leave to resume, so XML_Parse returns an error and ParseXml reports the
// refusal rather than damage.
void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* run = static_cast<XmlRun*>(data);
    run->refused = true;
    XML_StopParser(run->p, XML_FALSE);
}

// Parses the whole part in one final XML_Parse call, handing element names to the handler as local
// names; H needs Start, End and Text plus the failed and message fields of HandlerBase.
template <class H>
bool ParseXml(SheetBook& book, const std::string& text, H& handler) {
    XmlRun run;
    if (!run.p) {
        book.Fail("Out of memory while reading the spreadsheet.");
        return false;
    }
    // Expat carries one user-data pointer, so it points at both the run, for the doctype refusal,
    // and the handler; the lambdas capture nothing and so convert to the plain function pointers
    // expat takes.
    struct Ctx {
        XmlRun* run;
        H* h;
    } ctx{&run, &handler};
    XML_SetUserData(run.p, &ctx);
    XML_SetStartDoctypeDeclHandler(run.p, [](void* d, const XML_Char* a, const XML_Char* b, const XML_Char* c,
                                             int e) { OnDoctype(static_cast<Ctx*>(d)->run, a, b, c, e); });
    XML_SetElementHandler(
        run.p,
        [](void* d, const XML_Char* name, const XML_Char** atts) {
            static_cast<Ctx*>(d)->h->Start(LocalName(name), atts);
        },
        [](void* d, const XML_Char* name) { static_cast<Ctx*>(d)->h->End(LocalName(name)); });
    XML_SetCharacterDataHandler(run.p, [](void* d, const XML_Char* s, int len) {
        static_cast<Ctx*>(d)->h->Text(std::string_view(s, size_t(len)));
    });
    if (text.size() > size_t(INT32_MAX)) {
        book.Fail("The spreadsheet inflates to more than this program accepts.");
        return false;
    }
    XML_Status st = XML_Parse(run.p, text.data(), int(text.size()), XML_TRUE);
    // Checked before the status, since the stop it caused also makes the status an error.
    if (run.refused) {
        book.Fail("The spreadsheet holds a document type declaration, which is not accepted.");
        return false;
    }
    // Handlers do not stop the parser when they fail, so their failure is read here: it fails the
    // load even when the XML itself parsed, and its own message wins over the generic one.
    if (st != XML_STATUS_OK || handler.failed) {
        book.Fail(handler.failed && !handler.message.empty() ? handler.message
                                                             : std::string("The spreadsheet is damaged."));
        return false;
    }
    return true;
}

struct HandlerBase {
    bool failed = false;
    std::string message;
};

// xl/workbook.xml: the relationship id of the first sheet.
struct WorkbookHandler : HandlerBase {
    std::string firstSheetRel;
    bool seen = false;
    // Later sheet elements are ignored once seen is set; a first sheet without the namespaced id
    // still sets seen and leaves firstSheetRel empty.
    void Start(std::string_view name, const char** atts) {
        if (name == "sheet" && !seen) {
            seen = true;
            if (const char* id = Attr(atts, "id", true)) firstSheetRel = id;
        }
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/_rels/workbook.xml.rels: targets by id, and the shared strings part.
struct RelsHandler : HandlerBase {
    std::vector<std::pair<std::string, std::string>> targets;
    std::string sharedStrings;
    void Start(std::string_view name, const char** atts) {
        // Id, Target and Type are read without a namespace; a relationship missing Id or Target is
        // skipped.
        if (name != "Relationship") return;
        const char* id = Attr(atts, "Id");
        const char* target = Attr(atts, "Target");
        const char* type = Attr(atts, "Type");
        if (!id || !target) return;
        if (targets.size() < 100000) targets.emplace_back(id, target);
        std::string_view t = type ? type : "";
        // Matches on the Type suffix, 14 characters long; when several relationships match, the
        // last one read is kept.
        if (t.size() >= 14 && t.substr(t.size() - 14) == "/sharedStrings") sharedStrings = target;
    }
    void End(std::string_view) {}
    void Text(std::string_view) {}
};

// xl/sharedStrings.xml: the text of every <si>, rich-text runs joined, phonetic runs left out.
struct SharedHandler : HandlerBase {
    // The book's shared-string list, set by LoadXlsx; a string's position in it is the index that
    // type-s cells refer to.
    std::vector<std::string>* out = nullptr;
    int inSi = 0, inT = 0, inPhonetic = 0;
    std::string cur;
    void Start(std::string_view name, const char**) {
        if (name == "si") {
            ++inSi;
            cur.clear();
        } else if (name == "t" && inSi) {
            ++inT;
        } else if (name == "rPh" && inSi) {
            ++inPhonetic;
        }
    }
    void End(std::string_view name) {
        if (name == "si" && inSi) {
            --inSi;
            // inSi is already decremented here; once the cap is reached the string is not stored
            // and the load fails, and every later si ends the same way.
            if (out->size() >= kMaxSharedStrings) {
                failed = true;
                message = "The spreadsheet has too many strings.";
                return;
            }
            out->push_back(std::move(cur));
            cur.clear();
        } else if (name == "t" && inT) {
            --inT;
        } else if (name == "rPh" && inPhonetic) {
            --inPhonetic;
        }
    }
    // Text outside a t, or inside a phonetic run, is dropped; each rich-text run has its own t, so
    // their texts join in order.
    void Text(std::string_view s) {
        if (inSi && inT && !inPhonetic) cur.append(s);
    }
};

// Column letters read as base 26 with A as 1 and rows as decimal, both made zero-based: "B3" gives
// c 2 and r 3, so row 2, column 1; "XFD" gives 16384, the largest column accepted. Lowercase
// letters, a dollar sign or any trailing character leave *p non-null and fail.
bool ParseCellRef(const char* ref, int& row, int& col) {
    long c = 0, r = 0;
    const char* p = ref;
    int letters = 0;
    while (*p >= 'A' && *p <= 'Z') {
        c = c * 26 + (*p - 'A' + 1);
        if (++letters > 3) return false;
        ++p;
    }
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (++digits > 7) return false;
        ++p;
    }
    if (*p || letters == 0 || digits == 0 || c > 16384 || r < 1 || r > 1048576) return false;
    row = int(r - 1);
    col = int(c - 1);
    return true;
}

// The first sheet: used cells and their texts.
struct SheetHandler : HandlerBase {
    // sharedCount bounds the indices of type-s cells and must be taken from the strings already
    // loaded.
    SheetBook* book = nullptr;
    size_t sharedCount = 0;
    int row = -1, col = -1;
    bool inCell = false, inV = false, inIs = false, inT = false, inPhonetic = false;
    bool hasValue = false;
    std::string type, v, is;
    // Keeps the first message only; with failed set, Start and End ignore every later event.
    void Fault(const char* m) {
        failed = true;
        if (message.empty()) message = m;
    }
    void Start(std::string_view name, const char** atts) {
        if (failed) return;
        if (name == "row") {
            const char* r = Attr(atts, "r");
            if (r) {
                char* end = nullptr;
                long n = std::strtol(r, &end, 10);
                // The whole attribute must be a number: an empty value parses as 0 and is refused
                // by the range test.
                if (*end || n < 1 || n > 1048576) return Fault("The spreadsheet has a row out of range.");
                row = int(n - 1);
            } else {
                // A row without r is the one after the previous, so the first such row is row 0.
                ++row;
            }
            // A new row restarts the column count, so a first cell without r lands in column 0.
            col = -1;
        } else if (name == "c") {
            inCell = true;
            hasValue = false;
            v.clear();
            is.clear();
            const char* t = Attr(atts, "t");
            type = t ? t : "n";
            if (const char* r = Attr(atts, "r")) {
                int rr = 0, cc = 0;
                if (!ParseCellRef(r, rr, cc))
                    return Fault("The spreadsheet has a cell reference out of range.");
                row = rr;
                col = cc;
            } else {
                if (row < 0) row = 0;
                ++col;
                if (col >= 16384) return Fault("The spreadsheet has a cell reference out of range.");
            }
        } else if (inCell && name == "v") {
            inV = true;
            hasValue = true;
        } else if (inCell && name == "is") {
            inIs = true;
            hasValue = true;
        } else if (inIs && name == "t") {
            inT = true;
        } else if (inIs && name == "rPh") {
            inPhonetic = true;
        }
    }
    void End(std::string_view name) {
        if (failed) return;
        if (name == "c" && inCell) {
            inCell = false;
            // A cell with neither v nor is, such as one that only carries a style, is not counted
            // as used.
            if (!hasValue) return;
            // The cap is checked before adding, and the cell is marked used before its type is
            // looked at, so number cells count toward it too.
            if (book->UsedCells() >= kMaxCells) return Fault("The spreadsheet has too many cells.");
            book->AddUsedCell(row, col);
            SheetBook::CellText text;
            if (type == "s") {
                char* end = nullptr;
                unsigned long long i = std::strtoull(v.c_str(), &end, 10);
                // An empty or non-numeric value, trailing text or an index not below sharedCount
                // leaves the cell used but without text; v "7" with six strings loaded is one such
                // case.
                if (v.empty() || *end || i >= sharedCount) return;  // no such string: no text
                text.shared = int32_t(i);
            } else if (type == "inlineStr") {
                text.own = std::move(is);
            } else if (type == "str") {
                text.own = std::move(v);
            } else {
                return;  // numbers, booleans, dates, errors
            }
            book->SetCellText(row, col, std::move(text));
        } else if (name == "v") {
            inV = false;
        } else if (name == "is") {
            inIs = false;
        } else if (name == "t") {
            inT = false;
        } else if (name == "rPh") {
            inPhonetic = false;
        }
    }
    // v collects all text inside v whatever the cell type; is collects only t text inside is and
    // outside phonetic runs.
    void Text(std::string_view s) {
        if (inV)
            v.append(s);
        else if (inIs && inT && !inPhonetic)
            is.append(s);
    }
};

// Maps a relationship target to a path in the archive: a leading slash means from the archive
// root, otherwise from xl/; any leading ../ steps drop the xl/ base, so "worksheets/sheet2.xml"
// gives "xl/worksheets/sheet2.xml" and "../a.xml" gives "a.xml".
std::string ResolveTarget(const std::string& target) {
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string base = "xl/";
    std::string t = target;
    while (t.compare(0, 3, "../") == 0) {
        t.erase(0, 3);
        base.clear();
    }
    return base + t;
}

// True only when eight bytes could be read and they equal the kCfb signature; a missing or shorter
// file gives false.
bool LooksLikeCompoundFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char sig[8] = {};
    size_t n = std::fread(sig, 1, 8, f);
    std::fclose(f);
    static const unsigned char kCfb[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    return n == 8 && std::memcmp(sig, kCfb, 8) == 0;
}

}  // namespace

// Reads the parts in a fixed order: the workbook for the first sheet's id, the relationships for
// the paths of that sheet and of the shared strings, the shared strings, then the sheet.
bool LoadXlsx(SheetBook& book, const std::string& path) {
    Zip zip;
    zip.zf = unzOpen64(path.c_str());
    if (!zip.zf) {
        // Password-protected workbooks are stored as an encrypted package inside a compound file.
        if (LooksLikeCompoundFile(path))
            book.Fail("The spreadsheet is encrypted or not an .xlsx workbook.");
        else
            book.Fail("The spreadsheet is damaged or not an .xlsx workbook.");
        return false;
    }
    std::string text;
    PartResult pr = ReadPart(zip, book, "xl/workbook.xml", text);
    if (pr == PartResult::Missing) {
        book.Fail("The spreadsheet is damaged or not an .xlsx workbook.");
        return false;
    }
    if (pr == PartResult::Failed) return false;
    WorkbookHandler wb;
    if (!ParseXml(book, text, wb)) return false;
    if (!wb.seen) {
        book.Fail("The spreadsheet holds no sheet.");
        return false;
    }

    // Default paths, used when the relationships part is missing or names neither part.
    std::string sheetPart = "xl/worksheets/sheet1.xml";
    std::string sharedPart = "xl/sharedStrings.xml";
    pr = ReadPart(zip, book, "xl/_rels/workbook.xml.rels", text);
    if (pr == PartResult::Failed) return false;
    if (pr == PartResult::Ok) {
        RelsHandler rels;
        if (!ParseXml(book, text, rels)) return false;
        for (auto& [id, target] : rels.targets)
            if (id == wb.firstSheetRel) sheetPart = ResolveTarget(target);
        if (!rels.sharedStrings.empty()) sharedPart = ResolveTarget(rels.sharedStrings);
    }

    // A missing shared-strings part is not an error: the book keeps no strings and type-s cells
    // get no text.
    pr = ReadPart(zip, book, sharedPart, text);
    if (pr == PartResult::Failed) return false;
    if (pr == PartResult::Ok) {
        SharedHandler sh;
        sh.out = &book.SharedStrings();
        if (!ParseXml(book, text, sh)) return false;
    }

    pr = ReadPart(zip, book, sheetPart, text);
    if (pr == PartResult::Missing) {
        book.Fail("The first sheet of the spreadsheet is missing.");
        return false;
    }
    if (pr == PartResult::Failed) return false;
    SheetHandler sheet;
    sheet.book = &book;
    // Taken only now, after the shared strings are loaded, which is why they are read before the
    // sheet.
    sheet.sharedCount = book.SharedStrings().size();
    // The total includes the sheet part and is recorded before the sheet is parsed.
    book.SetContentBytes(zip.total);
    return ParseXml(book, text, sheet);
}

}  // namespace vl::sheet
