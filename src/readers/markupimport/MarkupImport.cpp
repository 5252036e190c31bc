// The MarkupImport plug-in: every outline of an SVG drawing becomes one vector shape.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "SvgImage.h"
#include "common/PluginLoader.h"
#include "interfaces/Language.h"
#include "interfaces/MarkupImportApi.h"
#include "outside/shape/Shape.h"

namespace {

class CMarkupImportIns : public CMarkupImportApi {
public:
    int Import(const char* path, CShapeList* out) override {
        if (!path || !out) return MARKUP_IMPORT_ERR_OPEN;
        try {
            return Read(path, out);
        } catch (...) {  // out of memory: nothing of the file is kept
            return MARKUP_IMPORT_ERR_FAILED;
        }
    }

    void SetLanguage(const SLanguage* lang) override {
        language_ = lang && std::strcmp(lang->szFolder, "En") == 0 ? "en" : "zh";
    }

private:
    std::string language_ = "zh";

    // Builds the shapes in a list of its own, handed to out once the file was read as far as it
    // could be.
    int Read(const char* path, CShapeList* target) const {
        markup::SvgOptions options;
        options.language = language_;
        markup::SvgResult r = markup::ParseSvgFile(path, options);
        if (r.status != markup::SvgStatus::Ok) return MARKUP_IMPORT_ERR_OPEN;
        ShapeListPtr fresh = NewShapeList();
        CShapeList* out = fresh.get();
        std::vector<PointF> pts;
        const bool whole = markup::ForEachOutline(*r.image, [&](const markup::SvgOutline& o) {
            ShapePtr shape(CShape::NewShape(SHAPE_TYPE_VECTOR));
            if (!shape) throw std::bad_alloc();
            if (o.hasColour) shape->SetColor(o.colour);
            pts.clear();
            for (const markup::SvgPoint& p : o.points)
                pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
            GraphicsPath gp;
            gp.AddLines(pts.data(), static_cast<int>(pts.size()));
            if (o.closed) gp.CloseFigure();
            shape->SetPath(&gp);
            out->Add(std::move(shape));
        });
        target->Splice(*out);
        return whole && !r.image->cutShort ? MARKUP_IMPORT_OK : MARKUP_IMPORT_CUT_SHORT;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CMarkupImportIns, CMarkupImportApi)
