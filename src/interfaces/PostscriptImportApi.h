// PostscriptImport: the reader of PostScript-based Illustrator files.
#pragma once

#include "CadImportApi.h"

class CPostscriptImportApi {
public:
    virtual ~CPostscriptImportApi() = default;
    // Fills out (see the conventions of SImportResult). Returns IMPORT_OK, IMPORT_ERR_OPEN when
    // the file cannot be opened or IMPORT_ERR_PDF_BASED for a PDF-based file; on failure the
    // result is left empty. IMPORT_CUT_SHORT when its texts make more than one import may: out
    // holds what came before.
    virtual int Import(const char* path, SImportResult* out) = 0;
};
