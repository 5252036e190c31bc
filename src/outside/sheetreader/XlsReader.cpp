// The BIFF (.xls) side of the reader. libfreexl is not safe on hostile workbooks (damaged files
// overrun its buffers), so a short-lived child process opens the workbook with it, under memory
// and time limits, and sends the first sheet's cells back through a pipe in the answer format
// below. A child that crashes, runs out of its limits or answers nonsense gives a damaged file;
// the program goes on.
//
// Answer, little-endian: "VLX1", then records, each a u8 kind:
//   'C' u32 row, u32 col                  a used cell without text
//   'T' u32 row, u32 col, u32 n, n bytes  a text cell (UTF-8)
//   'E' u8 code                           the workbook failed (XlsFailure) and nothing follows
//   'D'                                   the whole sheet was sent; nothing follows
#include <fcntl.h>
#include <freexl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "SheetReader.h"
#include "platform/ByteIO.h"

#if defined(__SANITIZE_ADDRESS__)
#define VL_XLS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VL_XLS_ASAN 1
#endif
#endif

namespace vl::sheet {

namespace {

enum XlsFailure : uint8_t {
    kXlsCannotOpen = 1,
    kXlsTooLarge = 2,
    kXlsDamaged = 3,
    kXlsEncrypted = 4,
    kXlsNoSheet = 5,
    kXlsFirstSheet = 6,
    kXlsTooManyCells = 7,
};

const char* FailureText(uint8_t code) {
    switch (code) {
        case kXlsCannotOpen:
            return "The spreadsheet cannot be opened.";
        case kXlsTooLarge:
            return "The spreadsheet is too large to be read.";
        case kXlsEncrypted:
            return "The spreadsheet is encrypted.";
        case kXlsNoSheet:
            return "The spreadsheet holds no sheet.";
        case kXlsFirstSheet:
            return "The first sheet of the spreadsheet cannot be read.";
        case kXlsTooManyCells:
            return "The spreadsheet has too many cells.";
        default:
            return kXlsDamagedText;
    }
}

constexpr uint32_t kMaxRows = 65536, kMaxCols = 256;

struct ChildSettings {
    void (*hook)() = nullptr;
    int timeoutMs = 30000;
};
ChildSettings& Settings() {
    static ChildSettings s;
    return s;
}

struct FreexlHandle {
    const void* h = nullptr;
    ~FreexlHandle() {
        if (h) freexl_close(h);
    }
};

// Sends the buffer through the pipe whole; false when the reader is gone.
bool WriteAll(int fd, const std::vector<uint8_t>& b) {
    size_t done = 0;
    while (done < b.size()) {
        ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// The child's work: the answer for the workbook, built in memory and written at the end.
void Answer(const std::string& path, int fd) {
    vl::ByteWriter w;
    w.WriteBytes("VLX1", 4);
    auto fail = [&](uint8_t code) {
        w.Write<uint8_t>('E');
        w.Write<uint8_t>(code);
        WriteAll(fd, w.Bytes());
    };
    FreexlHandle xls;
    int rc = freexl_open(path.c_str(), &xls.h);
    if (rc != FREEXL_OK) {
        return fail(rc == FREEXL_FILE_NOT_FOUND        ? kXlsCannotOpen
                    : rc == FREEXL_INSUFFICIENT_MEMORY ? kXlsTooLarge
                                                       : kXlsDamaged);
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        return fail(kXlsEncrypted);
    unsigned int sheets = 0;
    if (freexl_get_info(xls.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return fail(kXlsNoSheet);
    if (freexl_select_active_worksheet(xls.h, 0) != FREEXL_OK) return fail(kXlsFirstSheet);
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(xls.h, &rows, &cols) != FREEXL_OK) return fail(kXlsFirstSheet);
    if (rows > kMaxRows || cols > kMaxCols) return fail(kXlsDamaged);
    size_t used = 0;
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned int c = 0; c < cols; ++c) {
            FreeXL_CellValue value{};
            if (freexl_get_cell_value(xls.h, r, static_cast<unsigned short>(c), &value) != FREEXL_OK)
                return fail(kXlsDamaged);
            if (value.type == FREEXL_CELL_NULL) continue;
            if (++used > kMaxCells) return fail(kXlsTooManyCells);
            const bool text = (value.type == FREEXL_CELL_TEXT || value.type == FREEXL_CELL_SST_TEXT) &&
                              value.value.text_value;
            w.Write<uint8_t>(text ? 'T' : 'C');
            w.WriteU32(r);
            w.WriteU32(c);
            if (text) {
                const size_t n = std::strlen(value.value.text_value);
                w.WriteU32(static_cast<uint32_t>(n));
                w.WriteBytes(value.value.text_value, n);
            }
        }
    }
    w.Write<uint8_t>('D');
    WriteAll(fd, w.Bytes());
}

[[noreturn]] void RunChild(const std::string& path, int fd) {
    // Limits: no core file, CPU time, and (outside the address sanitizer, which reserves a vast
    // address space of its own) memory.
    rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
    const rlim_t seconds = static_cast<rlim_t>(Settings().timeoutMs / 1000 + 1);
    rlimit cpu{seconds, seconds + 1};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef VL_XLS_ASAN
    rlimit mem{kXlsChildMemory, kXlsChildMemory};
    setrlimit(RLIMIT_AS, &mem);
#endif
    signal(SIGPIPE, SIG_DFL);
    if (Settings().hook) Settings().hook();
    Answer(path, fd);
    ::close(fd);
    _exit(0);
}

// Reads everything the child sends until it closes the pipe, the answer grows beyond its limit
// or the time is up. False when the child has to be stopped.
bool ReadAnswer(int fd, std::vector<uint8_t>& out, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    uint8_t buf[65536];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<size_t>(n) > kMaxXlsAnswerBytes) return false;
        out.insert(out.end(), buf, buf + n);
    }
}

}  // namespace

const char* const kXlsDamagedText = "The spreadsheet is damaged or not an .xls workbook.";

bool ReadXlsAnswer(const uint8_t* data, size_t size, SheetBook& book) {
    vl::ByteReader r(data, size);
    char magic[4];
    if (!r.ReadBytes(magic, 4) || std::memcmp(magic, "VLX1", 4) != 0) {
        book.Fail(kXlsDamagedText);
        return false;
    }
    while (true) {
        uint8_t kind = 0;
        if (!r.Read(kind)) break;
        if (kind == 'D') {
            if (!r.AtEnd()) break;
            return true;
        }
        if (kind == 'E') {
            uint8_t code = 0;
            if (!r.Read(code) || !r.AtEnd()) break;
            book.Fail(FailureText(code));
            return false;
        }
        uint32_t row = 0, col = 0;
        if ((kind != 'C' && kind != 'T') || !r.ReadU32(row) || !r.ReadU32(col) || row >= kMaxRows ||
            col >= kMaxCols)
            break;
        if (book.UsedCells() >= kMaxCells) {
            book.Fail(FailureText(kXlsTooManyCells));
            return false;
        }
        if (kind == 'T') {
            uint32_t n = 0;
            SheetBook::CellText text;
            if (!r.ReadU32(n) || !r.ReadString(text.own, n)) break;
            book.AddUsedCell(static_cast<int>(row), static_cast<int>(col));
            book.SetCellText(static_cast<int>(row), static_cast<int>(col), std::move(text));
        } else {
            book.AddUsedCell(static_cast<int>(row), static_cast<int>(col));
        }
    }
    book.Fail(kXlsDamagedText);
    return false;
}

void SetXlsChildForTest(void (*hook)(), int timeoutMs) {
    Settings().hook = hook;
    Settings().timeoutMs = timeoutMs > 0 ? timeoutMs : 30000;
}

bool LoadXls(SheetBook& book, const std::string& path) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        book.Fail("The spreadsheet cannot be opened.");
        return false;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        book.Fail("The spreadsheet cannot be opened.");
        return false;
    }
    if (pid == 0) {
        ::close(fds[0]);
        RunChild(path, fds[1]);
    }
    ::close(fds[1]);
    std::vector<uint8_t> answer;
    const bool whole = ReadAnswer(fds[0], answer, Settings().timeoutMs);
    ::close(fds[0]);
    if (!whole) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const bool clean = whole && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!clean) {
        // Crashed, killed at a limit or stopped: the workbook is what made it fail.
        book.Fail(kXlsDamagedText);
        return false;
    }
    return ReadXlsAnswer(answer.data(), answer.size(), book);
}

}  // namespace vl::sheet
