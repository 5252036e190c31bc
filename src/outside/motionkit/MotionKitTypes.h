// The values the controller library and its wire protocol share: result codes, the sizes of
// pages and names, and the controller's status record (see MotionKit.h for the calls).
#pragma once

// Results.
enum : short {
    MK_OK = 0,
    MK_ERR_FAILED = 1,    // the controller refused or failed the request
    MK_ERR_NOT_OPEN = 2,  // no link is open
    MK_ERR_TIMEOUT = 3,   // no valid reply after every retry
    MK_LAST_PAGE = 4,     // MK_GetDocumentPageData: this is the last page (its data is valid)
    MK_ERR_ARGUMENT = 5,  // a null pointer, an index out of range or an unknown parameter
    MK_ERR_OPEN = 6,      // the link could not be opened
    MK_ERR_FILE = 7,      // a local file could not be read or written
    MK_ERR_PROTOCOL = 8,  // a malformed reply
    MK_ERR_RUNNING = 9,   // the controller is running a job
    // the move or the job would take the head outside the machine's work area (nothing moved)
    MK_ERR_OUT_OF_RANGE = 10,
};

// Size of one page of MK_GetDocumentPageData.
#define MK_PAGE_SIZE 2112
// Size of the name buffer of MK_GetDocumentName and of the version text of MK_GetManiboardVer.
#define MK_NAME_SIZE 65
#define MK_VERSION_SIZE 64

// Controller status (MK_GetMachineStauts).
struct MK_STATUS {
    int nRunning;   // non-zero while a job (or a time calculation) runs
    int nPaused;    // non-zero while the running job is paused
    int nDocument;  // 1-based document being run, 0 when idle
    int nProgress;  // per mille of the running job done, 0 when idle
    double dX, dY;  // head position, mm
    int nLimits;    // MK_LIMIT_* of the ends of travel that stopped the last jog, 0 none
};

// Ends of travel in MK_STATUS nLimits: the jog keys stop the head at the edges of the work area
// (the travel of the X and Y axes in the machine's parameters) and the controller says which.
enum : int {
    MK_LIMIT_X_MIN = 1,
    MK_LIMIT_X_MAX = 2,
    MK_LIMIT_Y_MIN = 4,
    MK_LIMIT_Y_MAX = 8,
};
