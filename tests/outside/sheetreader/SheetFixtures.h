// Small spreadsheets written at test time: .xlsx packages through minizip and BIFF8 .xls
// workbooks in a compound file built byte by byte.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace sheetfix {

struct Cell {
    int row = 0;       // from 0
    int col = 0;       // from 0
    std::string text;  // text cell when !number
    bool number = false;
    double value = 0;
};

// Zip package with the given parts (name -> content); level 0 stores, else deflates.
bool WriteZip(const std::string& path, const std::map<std::string, std::string>& parts, int level = 6);

// The usual parts of a one-sheet workbook whose sheet xml is given.
std::map<std::string, std::string> XlsxParts(const std::string& sheetXml, const std::string& sharedXml);
// Cells as a sheet: texts as shared strings, numbers as numbers. shareTexts: equal texts refer to
// one shared string (as spreadsheet programs write them), else each text cell has its own.
bool WriteXlsx(const std::string& path, const std::vector<Cell>& cells, bool shareTexts = false);

// BIFF8 workbook with one sheet "Sheet1" holding the cells (texts through the string table, equal
// ones through one entry with shareTexts).
// encrypted: a FILEPASS record (RC4) after the first BOF, as a password-protected workbook has.
std::vector<unsigned char> XlsBytes(const std::vector<Cell>& cells, bool encrypted = false,
                                    bool shareTexts = false);
bool WriteXls(const std::string& path, const std::vector<Cell>& cells, bool shareTexts = false);

}  // namespace sheetfix
