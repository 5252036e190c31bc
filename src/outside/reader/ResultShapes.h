// Turning a reader's SImportResult into shapes of the Shape library, by the conventions stated
// in interfaces/CadImportApi.h: path coordinates have y up and become page coordinates (y down);
// arc angles are already page angles; Bezier paths are cubic triples; text items carry page y.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "interfaces/CadImportApi.h"
#include "outside/shape/Shape.h"
#include "readers/common/TextOutline.h"

class CShapeList;
class CShape;

namespace reader {

// Appends one vector shape per path (coloured by its group's palette entry) and one text shape
// per text item with text; returns the number of shapes appended.
int AppendResultShapes(const SImportResult& result, CShapeList* out);
// The same, freeing each path of the result once it is a shape (its groups and texts too): the
// result is empty afterwards, and a drawing is never held twice over.
int MoveResultShapes(SImportResult& result, CShapeList* out);

// Makes each path a reader gives into its shape at once (the path freed then), keeping the
// shapes by group; MoveShapes then appends them as MoveResultShapes appends a result's paths.
class ShapeSink : public CImportPathSink {
public:
    ShapeSink() = default;
    ShapeSink(const ShapeSink&) = delete;
    ShapeSink& operator=(const ShapeSink&) = delete;
    ~ShapeSink() override;
    void TakePath(SPathGroup* group, SPath* path) override;
    // The shapes of result's groups in ring order, coloured by their group, then result's texts
    // (freed, as MoveResultShapes frees them); the sink is empty afterwards. Returns the number
    // of shapes appended.
    int MoveShapes(SImportResult& result, CShapeList* out);

private:
    struct Taken {
        const SPathGroup* group;
        std::vector<CShape*> shapes;
    };
    // The group's slot, made when it has none and make says so; null without one.
    Taken* Find(const SPathGroup* group, bool make);
    std::vector<Taken> groups_;  // one per colour, in the order first given
    // A drawing may have thousands of colours: each group's slot is found at once.
    std::unordered_map<const SPathGroup*, size_t> slots_;
    size_t last_ = 0;  // the slot of the group given last
};

// The vector shape of one path (null for a path without segments).
ShapePtr PathToShape(const SPath& path, COLORREF colour);

// The font face for a text item's style: TrueType names are kept (without ".ttf"), shape fonts
// (".shx") and empty styles get the default face (the readers' rule, readers/common/TextOutline.h,
// by which they count what a text's outline costs).
std::string FaceNameOfStyle(const char* style);

// The default face of imported texts.
constexpr const char* kDefaultFace = readers::kDefaultTextFace;

}  // namespace reader
