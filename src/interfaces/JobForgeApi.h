// The JobForge component (JobForge.so): project files (".vlp"). A project holds the shapes of a
// document and its layer set. Slot order is binding.
#pragma once

class CShapeList;
class CPassBookApi;

class CJobForgeApi {
public:
    virtual ~CJobForgeApi() = default;  // 0
    // Reads path into a fresh list and layer set and, only when the whole file was read, puts
    // the shapes into shapes (whose old shapes are deleted) and the layers into layers (which
    // may be null: the layer chunk is then skipped). On failure shapes and layers are left as
    // they were. 0 on success, else a nonzero code (1 missing file or argument, 2 not a
    // project file, 3 damaged content).
    virtual int LoadProject(const char* path, CShapeList* shapes, CPassBookApi* layers) = 0;  // 1
    // Writes shapes and layers (layers may be null) to path through a temporary file renamed
    // over it; an old file survives a failure. 0 on success, else nonzero.
    virtual int SaveProject(const char* path, const CShapeList* shapes, CPassBookApi* layers) = 0;  // 2
};
