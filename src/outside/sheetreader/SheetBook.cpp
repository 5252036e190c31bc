/*
 * Holds one sheet's cells: Load resets the book and hands it to the .xls or .xlsx reader, which
 * fills it through AddUsedCell, SetCellText, SharedStrings and Fail. A reader that returns false
 * or records a message leaves only the message behind. Cell texts are keyed by row and column
 * packed into 64 bits, and ReadString resolves shared-string indexes.
 */
#include <utility>

#include "SheetReader.h"

namespace vl::sheet {

bool LoadXls(SheetBook& book, const std::string& path);
bool LoadXlsx(SheetBook& book, const std::string& path);

SheetBook::SheetBook(bool xml) : xml_(xml) {}
SheetBook::~SheetBook() = default;

void SheetBook::Reset() {
    loaded_ = false;
    error_.clear();
    firstRow_ = lastRow_ = firstCol_ = lastCol_ = 0;
    usedCells_ = 0;
    contentBytes_ = 0;
    shared_.clear();
    texts_.clear();
}

bool SheetBook::Load(const std::string& path) {
    Reset();
    bool ok = xml_ ? LoadXlsx(*this, path) : LoadXls(*this, path);
    // A reader that returns true after calling Fail still fails the load.
    if (!ok || !error_.empty()) {
        std::string message = error_.empty() ? std::string("The spreadsheet cannot be read.") : error_;
        // Reset clears error_, so the message is saved first and put back afterwards.
        Reset();
        error_ = std::move(message);
        return false;
    }
    loaded_ = true;
    return true;
}

void SheetBook::Fail(std::string message) {
    // Only the first message is kept; later failures do not overwrite it.
    if (error_.empty()) error_ = std::move(message);
}

// The bounds are half-open: cells (2,5) and then (0,1) give rows 0 to 3 and columns 1 to 6.
void SheetBook::AddUsedCell(int row, int col) {
    if (row < 0 || col < 0) return;
    if (usedCells_ == 0) {
        firstRow_ = row;
        lastRow_ = row + 1;
        firstCol_ = col;
        lastCol_ = col + 1;
    } else {
        if (row < firstRow_) firstRow_ = row;
        if (row + 1 > lastRow_) lastRow_ = row + 1;
        if (col < firstCol_) firstCol_ = col;
        if (col + 1 > lastCol_) lastCol_ = col + 1;
    }
    ++usedCells_;
}

void SheetBook::SetCellText(int row, int col, CellText text) {
    if (row < 0 || col < 0) return;
    // The row sits in the high 32 bits, so map order runs row by row, then column by column.
    texts_[(uint64_t(uint32_t(row)) << 32) | uint32_t(col)] = std::move(text);
}

const char* SheetBook::ReadString(int row, int col) const {
    if (!loaded_ || row < 0 || col < 0) return nullptr;
    auto it = texts_.find((uint64_t(uint32_t(row)) << 32) | uint32_t(col));
    if (it == texts_.end()) return nullptr;
    if (it->second.shared >= 0) {
        // A shared index beyond the table gives no text instead of reading past it.
        if (size_t(it->second.shared) >= shared_.size()) return nullptr;
        return shared_[size_t(it->second.shared)].c_str();
    }
    return it->second.own.c_str();
}

}  // namespace vl::sheet
