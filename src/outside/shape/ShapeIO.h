// Stream helpers shared by the shape classes (inside the library only).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ByteIO.h"
#include "platform/geometry/GraphicsPath.h"

namespace shapeio {

constexpr uint32_t kShapeVersion = 1;
constexpr uint32_t kListVersion = 1;
// Largest string a record may hold (a text of 16383 bytes fits easily).
constexpr uint32_t kMaxString = 1u << 24;

void WriteStr(vl::ByteWriter& w, const std::string& s);
bool ReadStr(vl::ByteReader& r, std::string& s);
void WritePath(vl::ByteWriter& w, const GraphicsPath& p);
bool ReadPath(vl::ByteReader& r, GraphicsPath& p);

}  // namespace shapeio

// Geometry helpers of the library.
namespace shapegeo {

// The outline with every closed figure reversed keeping its start, open figures reversed, and the
// figures' order reversed unless every figure is closed.
GraphicsPath ReverseKeepingStart(const GraphicsPath& path);
// Every figure closed (flag, or ends within 1e-6).
bool AllFiguresClosed(const PointF* pts, const BYTE* types, int count);

}  // namespace shapegeo
