// Reading an ASCII DXF file into a Drawing: groups, sections, tables, blocks and entities.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "DxfModel.h"

namespace cadimport {

// One group: code and value (white space trimmed on both sides).
struct Group {
    int code = -10;
    std::string_view value;  // blanks around it removed
    std::string_view line;   // the value line as it stands (only its line ending removed)
};

// Reads groups from a buffer. A code line or value line without a following line feed ends
// the data.
class GroupReader {
public:
    explicit GroupReader(std::string_view data) : data_(data) {}
    // False at the end of the data (and for a malformed last group); always advances otherwise.
    bool Next(Group& g);
    size_t Pos() const { return pos_; }
    void Seek(size_t pos) { pos_ = pos; }
    size_t Left() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }

private:
    std::string_view data_;
    size_t pos_ = 0;
};

// atof/atoi of a value: the leading number, 0 when there is none or it is not finite.
double ToDouble(std::string_view v);
int ToInt(std::string_view v);

enum class LoadStatus { Ok, CannotRead, Binary };

// Reads the whole file (a UTF-8 byte-order mark is skipped; lines may end in CR LF or LF).
LoadStatus LoadDrawing(const std::string& path, Drawing& out);
LoadStatus ParseDrawing(std::string_view data, Drawing& out);

// The sentinel a binary DXF starts with.
constexpr std::string_view kBinaryDxfSentinel = "AutoCAD Binary DXF";

}  // namespace cadimport
