// The shape stream of project files and the clipboard.
#include <QGuiApplication>

#include "FuzzSupport.h"
#include "outside/shape/Shape.h"
#include "platform/ByteIO.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Text shapes measure their fonts: a GUI application on the offscreen platform.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ShapeListPtr list = NewShapeList();
    vl::ByteReader in(data, size);
    if (list->Read(in)) {
        vl::ByteWriter out;
        list->Save(out);
    }
    return 0;
}
