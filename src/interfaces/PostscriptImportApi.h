// PostscriptImport: the reader of PostScript-based Illustrator files.
#pragma once

#include "CadImportApi.h"

class CPostscriptImportApi {
public:
    virtual ~CPostscriptImportApi() = default;
    // Fills out (see the conventions of SImportResult). Returns 0; a file that cannot be opened
    // leaves the result empty.
    virtual int Import(const char* path, SImportResult* out) = 0;
};
