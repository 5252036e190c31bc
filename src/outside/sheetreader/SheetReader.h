// SheetReader: the spreadsheet reader the canvas uses to bring sheet cells in as text.
// Opens a workbook (.xls through libfreexl, .xlsx through minizip and expat), takes its first
// sheet and answers the cell texts of that sheet. Only text cells give a string: numbers,
// booleans, dates and error cells give none. Everything is read and checked on Load, so a
// workbook that loaded answers every later call without touching the file again.
//
// Hostile input: encrypted, damaged or truncated files, zip entries that inflate beyond
// kMaxPartBytes (or kMaxTotalBytes together), documents with a DTD and sheets with more cells
// than kMaxCells fail to load with a message and give no cells at all.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/Export.h"

namespace vl::sheet {

// Limits on what a workbook may inflate to.
inline constexpr uint64_t kMaxPartBytes = 64ull << 20;    // one part of an .xlsx package
inline constexpr uint64_t kMaxTotalBytes = 192ull << 20;  // all parts read together
inline constexpr size_t kMaxCells = 4u << 20;             // cells with a value, all kinds
inline constexpr size_t kMaxSharedStrings = 4u << 20;

// .xls workbooks are read by a short-lived program of its own (libfreexl is not safe on hostile
// files), started with its memory and time limited from its start; its answer is limited too and
// checked like any outside input.
inline constexpr uint64_t kXlsChildMemory = 1ull << 30;
inline constexpr size_t kMaxXlsAnswerBytes = 256u << 20;

class VL_EXPORT SheetBook {
public:
    // xml: true for the .xlsx package format, false for the BIFF .xls format.
    explicit SheetBook(bool xml);
    ~SheetBook();
    SheetBook(const SheetBook&) = delete;
    SheetBook& operator=(const SheetBook&) = delete;

    // Reads the file's first sheet. False with ErrorMessage() set when the file cannot be used;
    // nothing of it is kept then.
    bool Load(const std::string& path);
    const std::string& ErrorMessage() const { return error_; }
    bool IsLoaded() const { return loaded_; }

    // Used bounds of the first sheet, rows and columns counted from 0; the last bounds are one
    // past the last used row or column (an empty sheet gives first == last == 0).
    int FirstRow() const { return firstRow_; }
    int LastRow() const { return lastRow_; }
    int FirstCol() const { return firstCol_; }
    int LastCol() const { return lastCol_; }

    // The text of a cell, or nullptr when the cell is empty or holds no text (number, boolean,
    // date, error). The pointer stays valid while the book lives.
    const char* ReadString(int row, int col) const;

    // The bytes of content the load read: the parts of an .xlsx package as they inflated (those
    // read: the workbook, its relationships, the shared strings and the first sheet), the whole
    // .xls workbook (whose records are stored as they are). 0 when nothing is loaded.
    uint64_t ContentBytes() const { return contentBytes_; }

    // Used by the two format readers.
    struct CellText {
        int32_t shared = -1;  // index into the shared strings, or -1 for own text
        std::string own;
    };
    void Reset();
    void AddUsedCell(int row, int col);
    void SetCellText(int row, int col, CellText text);
    std::vector<std::string>& SharedStrings() { return shared_; }
    void Fail(std::string message);
    size_t UsedCells() const { return usedCells_; }
    void SetContentBytes(uint64_t bytes) { contentBytes_ = bytes; }

private:
    bool xml_;
    bool loaded_ = false;
    std::string error_;
    int firstRow_ = 0, lastRow_ = 0, firstCol_ = 0, lastCol_ = 0;
    size_t usedCells_ = 0;
    uint64_t contentBytes_ = 0;
    std::vector<std::string> shared_;
    std::map<uint64_t, CellText> texts_;
};

// The message of a workbook that cannot be read: damaged, or its child crashed or overran.
VL_EXPORT extern const char* const kXlsDamagedText;
// Takes the .xls child's answer into the book: false, with the book's message, unless it is one
// whole, well-formed answer (used by the reader, the tests and the fuzz target).
VL_EXPORT bool ReadXlsAnswer(const uint8_t* data, size_t size, SheetBook& book);
// The program that reads an .xls workbook: "XlsRead" beside this library, in the program folder.
VL_EXPORT std::string XlsReadProgram();
// For the tests: command runs in place of the program (the workbook's path is added as its last
// argument; empty: the program itself), under the same limits; timeoutMs bounds the child's life
// (0: the default of 30 seconds).
VL_EXPORT void SetXlsChildForTest(std::vector<std::string> command, int timeoutMs);

}  // namespace vl::sheet
