// The Log component (Log.so): the suite's log files. Thread-safe; every call may come from any
// thread. Texts are UTF-8. Slot order is binding.
#pragma once

#include "SharedEnums.h"

class CLogApi {
public:
    virtual ~CLogApi() = default;  // 0
    // Starts a session and writes its header line with level (the caller's detail level, kept
    // for the reader of the file; lines of every level are written, so the driver's progress
    // lines stay). enable 0 writes nothing until the next Init. Returns 0.
    virtual int Init(int level, int enable) = 0;  // 1
    // One line: level ELOG_LEVEL (values outside 1-3 are taken as 3), the text, the source
    // file name and line of the caller. Returns 0, or 1 when the line was not written.
    virtual int Write(int level, const char* text, const char* source, int line) = 0;  // 2
    // Write with LOG_ERROR.
    virtual int WriteError(const char* text, const char* source, int line) = 0;  // 3
    // Ends the session; later lines open the file again. Returns 0.
    virtual int Close() = 0;  // 4
};
