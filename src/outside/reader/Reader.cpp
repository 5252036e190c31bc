// The Reader plug-in: picks the reader for a file type and turns what it gives into shapes.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "PlotterFiles.h"
#include "ResultShapes.h"
#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "interfaces/CadImportApi.h"
#include "interfaces/CadImportPlusApi.h"
#include "interfaces/Language.h"
#include "interfaces/MarkupImportApi.h"
#include "interfaces/PostscriptImportApi.h"
#include "interfaces/ReaderApi.h"
#include "interfaces/SharedEnums.h"
#include "outside/shape/Shape.h"
#include "platform/DynLib.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/image/Image.h"

namespace {

// Loads a reader plug-in when its library is there; null (and nothing shown) when it is not.
template <class T>
class Plugin {
public:
    explicit Plugin(const char* name) : name_(name) {
        if (vl::FileExists(vl::LibraryPath(name))) api_ = LoadInterfaceAs<T>(name, false);
    }
    ~Plugin() { UnloadInterface(api_); }
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;
    T* operator->() const { return api_; }
    explicit operator bool() const { return api_ != nullptr; }

private:
    const char* name_;
    T* api_ = nullptr;
};

enum class Outcome {
    Ok,
    CutShort,
    CutOff,
    CannotRead,
    Damaged,
    BinaryDxf,
    PdfBasedAi,
    NoReader,
    Unsupported,
    Failed
};

class CReaderIns : public CReaderApi {
public:
    CReaderIns() { SetLangFile(nullptr, "Reader.ini"); }

    int Import(const char* path, int type, int unit, int report, CShapeList* out) override {
        if (!path || !out) return 1;
        Outcome r = Outcome::Failed;
        try {
            r = Dispatch(path, type, unit, out, lang_);
        } catch (...) {  // out of memory: what the reader gave is dropped with it
            r = Outcome::Failed;
        }
        if (r == Outcome::Ok) return 0;
        if (report) Report(r, path);
        // A drawing cut short or cut off still brings what it has.
        return r == Outcome::CutShort || r == Outcome::CutOff ? 0 : 1;
    }

    int ExportDxf(const char* path, const CShapeList* list) override {
        if (!path || !list) return 1;
        Plugin<CCadImportPlusApi> plus("CadImportPlus.dll");
        if (!plus) {
            vl::MessageBox(
                Message("ERR_NO_EXPORT", "DXF files cannot be written: CadImportPlus is missing."));
            return 1;
        }
        return plus->Export(path, list);
    }

    int SetLanguage(const SLanguage* lang) override {
        if (lang) {
            lang_ = *lang;
            SetLangFile(&lang_, "Reader.ini");
        } else {
            lang_ = SLanguage();
            SetLangFile(nullptr, "Reader.ini");
        }
        return 0;
    }

private:
    SLanguage lang_;

    static std::string Message(const char* key, const char* def) { return LangText("READER", key, def); }

    static void Report(Outcome r, const std::string& path) {
        std::string text;
        switch (r) {
            case Outcome::CannotRead:
                text = Message("ERR_READ", "The file cannot be read:");
                break;
            case Outcome::Damaged:
                text =
                    Message("ERR_DAMAGED", "The file is cut off or damaged; nothing could be read from it:");
                break;
            case Outcome::CutOff:
                text = Message("ERR_CUT_OFF",
                               "The file is cut off or damaged; only what was read before the damage was "
                               "imported:");
                break;
            case Outcome::BinaryDxf:
                text = Message("ERR_BINARY_DXF",
                               "Binary DXF files cannot be imported; save the drawing as an ASCII DXF file:");
                break;
            case Outcome::PdfBasedAi:
                text = Message("ERR_PDF_AI",
                               "This Illustrator file is PDF-based and cannot be imported; save it as an "
                               "Illustrator 8 (or older) file or as SVG:");
                break;
            case Outcome::CutShort:
                text = Message("ERR_CUT_SHORT",
                               "The drawing makes more than one import may; it was cut short and only its "
                               "first part was imported:");
                break;
            case Outcome::Failed:
                text = Message("ERR_FAILED", "The file could not be imported: there is not enough memory:");
                break;
            case Outcome::NoReader:
                text = Message("ERR_NO_READER", "The reader for this kind of file is missing:");
                break;
            default:
                text = Message("ERR_TYPE", "This kind of file cannot be imported:");
                break;
        }
        vl::MessageBox(text + "\n" + path, std::string(), vl::MB_OK | vl::MB_ICONWARNING);
    }

    // Shapes of a reader that fills an SImportResult (its paths given to sink, when there is
    // one); the result is freed here.
    static Outcome FromResult(int rc, SImportResult& res, CShapeList* out,
                              reader::ShapeSink* sink = nullptr) {
        if (rc == IMPORT_OK || rc == IMPORT_CUT_SHORT || rc == IMPORT_CUT_OFF) {
            if (sink)
                sink->MoveShapes(res, out);
            else
                reader::MoveResultShapes(res, out);
        }
        FreePathGroupRing(&res.groups);
        FreeTextItems(res.texts);
        if (rc == IMPORT_CUT_SHORT) return Outcome::CutShort;
        if (rc == IMPORT_CUT_OFF) return Outcome::CutOff;
        if (rc == IMPORT_ERR_FAILED) return Outcome::Failed;
        if (rc == IMPORT_ERR_BINARY_DXF) return Outcome::BinaryDxf;
        if (rc == IMPORT_ERR_DAMAGED) return Outcome::Damaged;
        if (rc == IMPORT_ERR_PDF_BASED) return Outcome::PdfBasedAi;
        return rc == IMPORT_OK ? Outcome::Ok : Outcome::CannotRead;
    }

    static Outcome Dispatch(const char* path, int type, int unit, CShapeList* out, const SLanguage& lang) {
        switch (type) {
            case FILE_TYPE_DXF:
                return ImportDxf(path, unit, out);
            case FILE_TYPE_AI: {
                Plugin<CPostscriptImportApi> ps("PostscriptImport.dll");
                if (!ps) return Outcome::NoReader;
                SImportResult res{};
                const int rc = ps->Import(path, &res);
                return FromResult(rc, res, out);
            }
            case FILE_TYPE_SVG: {
                Plugin<CMarkupImportApi> svg("MarkupImport.dll");
                if (!svg) return Outcome::NoReader;
                svg->SetLanguage(&lang);
                switch (svg->Import(path, out)) {
                    case MARKUP_IMPORT_OK:
                        return Outcome::Ok;
                    case MARKUP_IMPORT_CUT_SHORT:
                        return Outcome::CutShort;
                    case MARKUP_IMPORT_ERR_FAILED:
                        return Outcome::Failed;
                    default:
                        return Outcome::CannotRead;
                }
            }
            case FILE_TYPE_PLT:
            case FILE_TYPE_DST:
                return ImportMachineFile(path, type, out);
            case FILE_TYPE_BMP:
            case FILE_TYPE_JPG:
            case FILE_TYPE_TIF:
            case FILE_TYPE_PNG:
                return ImportImage(path, out);
            default:
                return Outcome::Unsupported;
        }
    }

    // CadImport reads drawings; CadImportPlus reads a text drawing when CadImport is missing or
    // could not read it, and then its answer counts. A drawing CadImport found damaged stays
    // reported as such when CadImportPlus gets nothing from it either.
    static Outcome ImportDxf(const char* path, int unit, CShapeList* out) {
        Outcome first = Outcome::NoReader;
        {
            Plugin<CCadImportApi> cad("CadImport.dll");
            if (cad) {
                // Each path becomes its shape as it is made: the drawing is not held as paths
                // beside its shapes.
                SImportResult res{};
                reader::ShapeSink sink;
                const int rc = cad->ImportTo(path, unit, &res, &sink);
                first = FromResult(rc, res, out, &sink);
                // A drawing cut short or cut off brought its first part: it is not read a second
                // time.
                if (first == Outcome::Ok || first == Outcome::BinaryDxf || first == Outcome::CutShort ||
                    first == Outcome::CutOff)
                    return first;
            }
        }
        Plugin<CCadImportPlusApi> plus("CadImportPlus.dll");
        if (!plus) return first;
        const int before = out->GetCount();
        const int rc = plus->Import(path, unit, out);
        const bool gave = out->GetCount() > before;
        if (rc == CADPLUS_IMPORT_CUT_SHORT) return Outcome::CutShort;
        if (rc == CADPLUS_IMPORT_CUT_OFF) return gave ? Outcome::CutOff : Outcome::Damaged;
        if (rc == CADPLUS_IMPORT_DAMAGED) return first == Outcome::NoReader ? Outcome::Damaged : first;
        if (rc == 0 && (first == Outcome::NoReader || gave)) return Outcome::Ok;
        if (first != Outcome::NoReader) return first;
        return rc == CADPLUS_IMPORT_BINARY ? Outcome::BinaryDxf : Outcome::CannotRead;
    }

    // A plotter (HPGL) or stitch (Tajima) file, read by the readers of this plug-in.
    static Outcome ImportMachineFile(const char* path, int type, CShapeList* out) {
        const std::optional<std::vector<uint8_t>> bytes = vl::ReadFileBytes(path);
        if (!bytes) return Outcome::CannotRead;
        const std::string_view data(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        SImportResult res{};
        reader::SPlotOrigin origin;
        const int rc =
            type == FILE_TYPE_PLT ? reader::ReadPlt(data, &res, -1, &origin) : reader::ReadDst(data, &res);
        const int before = out->GetCount();
        const Outcome outcome = FromResult(rc, res, out);
        // The suite's own plotter file names where its origin lay: the drawing goes back there
        // (the file's y up from the origin becomes the page's y down).
        if (origin.known)
            for (int i = before; i < out->GetCount(); ++i) out->EditShape(i)->Offset(origin.x, origin.y);
        return outcome;
    }

    // A picture at its printed size (pixels and resolution), top-left at the origin.
    static Outcome ImportImage(const char* path, CShapeList* out) {
        auto image = std::make_unique<vl::Image>();
        if (!image->Load(path) || image->GetWidth() <= 0 || image->GetHeight() <= 0)
            return Outcome::CannotRead;
        const double w = image->GetWidth() * 25.4 / std::max(1, image->GetXDpi());
        const double h = image->GetHeight() * 25.4 / std::max(1, image->GetYDpi());
        ShapePtr shape(CShape::NewShape(SHAPE_TYPE_IMAGE));
        if (!shape) return Outcome::CannotRead;
        static_cast<CShapeImage*>(shape.get())
            ->SetImage(image.release(), RectF(0, 0, static_cast<float>(w), static_cast<float>(h)), path);
        out->Add(std::move(shape));
        return Outcome::Ok;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CReaderIns, CReaderApi)
