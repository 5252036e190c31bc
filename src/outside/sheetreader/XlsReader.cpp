// The BIFF (.xls) side of the reader, on libfreexl.
#include <freexl.h>

#include <cstdio>

#include "SheetReader.h"

namespace vl::sheet {

namespace {
struct FreexlHandle {
    const void* h = nullptr;
    ~FreexlHandle() {
        if (h) freexl_close(h);
    }
};
}  // namespace

bool LoadXls(SheetBook& book, const std::string& path) {
    FreexlHandle xls;
    int rc = freexl_open(path.c_str(), &xls.h);
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND)
            book.Fail("The spreadsheet cannot be opened.");
        else if (rc == FREEXL_INSUFFICIENT_MEMORY)
            book.Fail("The spreadsheet is too large to be read.");
        else
            book.Fail("The spreadsheet is damaged or not an .xls workbook.");
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        book.Fail("The spreadsheet is encrypted.");
        return false;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        book.Fail("The spreadsheet holds no sheet.");
        return false;
    }
    if (freexl_select_active_worksheet(xls.h, 0) != FREEXL_OK) {
        book.Fail("The first sheet of the spreadsheet cannot be read.");
        return false;
    }
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK) {
        book.Fail("The first sheet of the spreadsheet cannot be read.");
        return false;
    }
    if (rows > 65536u || cols > 256u) {
        book.Fail("The spreadsheet is damaged or not an .xls workbook.");
        return false;
    }
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < cols; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls.h, r, static_cast<unsigned short>(c), &value) != FREEXL_OK) {
                book.Fail("The spreadsheet is damaged or not an .xls workbook.");
                return false;
            }
            if (value.type == FREEXL_CELL_NULL) continue;
            if (book.UsedCells() >= kMaxCells) {
                book.Fail("The spreadsheet has too many cells.");
                return false;
            }
            book.AddUsedCell(int(r), int(c));
            if ((value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) &&
                value.value.text_value) {
                SheetBook::CellText text;
                text.own = value.value.text_value;
                book.SetCellText(int(r), int(c), std::move(text));
            }
        }
    }
    return true;
}

}  // namespace vl::sheet
