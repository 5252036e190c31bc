// .xlsx workbooks (zip packages of XML parts) read from a file.
#include "FuzzSupport.h"
#include "outside/sheetreader/SheetReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Every input overwrites the same scratch file, because InputFile is always given this one
    // name.
    const std::string path = vlfuzz::InputFile(data, size, "in.xlsx");
    vl::sheet::SheetBook book(true);
    if (book.Load(path)) {
        // At most 64 rows by 64 columns from the first used cell are read, so the work stays
        // bounded whatever sheet size the file claims.
        for (int r = book.FirstRow(); r < book.LastRow() && r < book.FirstRow() + 64; ++r)
            for (int c = book.FirstCol(); c < book.LastCol() && c < book.FirstCol() + 64; ++c)
                book.ReadString(r, c);
    }
    return 0;
}
