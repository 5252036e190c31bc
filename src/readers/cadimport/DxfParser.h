// Reading an ASCII DXF file into a Drawing: groups, sections, tables, blocks and entities.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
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

// Reads groups from a buffer, or from an open file a piece at a time. A code line or value line
// without a following line feed ends the data.
class GroupReader {
public:
    explicit GroupReader(std::string_view data) : data_(data) {}
    // Reads fd from its present offset to its end (fd stays open and owned by the caller). The
    // values a group gives stay valid while the record they belong to is read (up to the second
    // code-0 group after it); older bytes are let go.
    explicit GroupReader(int fd) : fd_(fd), eof_(false) {}
    GroupReader(const GroupReader&) = delete;
    GroupReader& operator=(const GroupReader&) = delete;
    GroupReader(GroupReader&&) = default;
    // False at the end of the data (and for a malformed last group); always advances otherwise.
    bool Next(Group& g);
    // Offsets from the start of the data. Seek goes back at most to the start of the group
    // read last.
    size_t Pos() const { return base_ + pos_; }
    void Seek(size_t pos) { pos_ = pos - base_; }

private:
    // Reads on from the file, keeping the bytes from the group read last on.
    void Refill();
    bool ReadGroup(Group& g);

    std::string_view data_;  // the bytes at hand, from offset base_ on
    size_t base_ = 0;
    size_t pos_ = 0;  // into data_
    int fd_ = -1;
    bool eof_ = true;
    size_t last_ = 0;    // offset of the group read last
    size_t record_ = 0;  // offset of the code-0 group read last
    struct Piece {
        std::unique_ptr<char[]> bytes;
        size_t base = 0, size = 0, capacity = 0;
    };
    std::deque<Piece> pieces_;
    struct {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
    } spare_;  // a piece let go, for the next read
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
