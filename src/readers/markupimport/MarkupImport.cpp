// The MarkupImport plug-in: every outline of an SVG drawing becomes one vector shape.
#include <vector>

#include "SvgImage.h"
#include "common/PluginLoader.h"
#include "interfaces/MarkupImportApi.h"
#include "outside/shape/Shape.h"

namespace {

class CMarkupImportIns : public CMarkupImportApi {
public:
    int Import(const char* path, CShapeList* out) override {
        if (!path || !out) return 1;
        try {
            return Read(path, out);
        } catch (...) {  // out of memory: nothing of the file is kept
            return 1;
        }
    }

private:
    // Builds the shapes in a list of its own, handed to out only when the whole file was read.
    static int Read(const char* path, CShapeList* target) {
        markup::SvgResult r = markup::ParseSvgFile(path);
        if (r.status != markup::SvgStatus::Ok) return 1;
        ShapeListPtr fresh = NewShapeList();
        CShapeList* out = fresh.get();
        std::vector<PointF> pts;
        markup::ForEachOutline(*r.image, [&](const markup::SvgOutline& o) {
            CShape* shape = CShape::NewShape(SHAPE_TYPE_VECTOR);
            if (!shape) return;
            if (o.hasColour) shape->SetColor(o.colour);
            pts.clear();
            for (const markup::SvgPoint& p : o.points)
                pts.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
            GraphicsPath gp;
            gp.AddLines(pts.data(), static_cast<int>(pts.size()));
            if (o.closed) gp.CloseFigure();
            shape->SetPath(&gp);
            out->AddTail(shape);
        });
        target->AddTail(out);
        out->RemoveAll();
        return 0;
    }
};

}  // namespace

VL_PLUGIN_EXPORTS(CMarkupImportIns, CMarkupImportApi)
