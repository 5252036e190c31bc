// MarkupImport: the SVG reader.
#pragma once

class CShapeList;
struct SLanguage;

// What Import returns.
enum EMARKUP_IMPORT_RESULT : int {
    MARKUP_IMPORT_OK = 0,
    MARKUP_IMPORT_ERR_OPEN = 1,  // the file cannot be opened or holds no svg element: nothing added
    // The drawing asks for more work than one import may do (its budget grows with its size), or
    // nests deeper than the reader follows: the shapes of what came before were added.
    MARKUP_IMPORT_CUT_SHORT = 2,
    MARKUP_IMPORT_ERR_FAILED = 3,  // the import failed inside (out of memory): nothing added
};

class CMarkupImportApi {
public:
    virtual ~CMarkupImportApi() = default;
    // Appends one vector shape per subpath of the drawing to out, in millimetres at the drawing's
    // true size, y down; a file that breaks after its first shapes keeps them. Returns an
    // EMARKUP_IMPORT_RESULT.
    virtual int Import(const char* path, CShapeList* out) = 0;
    // The suite's language, which decides the child a switch element draws by its
    // systemLanguage ("Chs" Chinese, "En" English; null: Chinese). The record is not kept.
    virtual void SetLanguage(const SLanguage* lang) = 0;
};
