// What the .xls reading child answers (the parent trusts nothing of it).
#include "FuzzSupport.h"
#include "outside/sheetreader/SheetReader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vl::sheet::SheetBook book(false);
    vl::sheet::ReadXlsAnswer(data, size, book);
    return 0;
}
