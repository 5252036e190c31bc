// The BIFF (.xls) side of the reader. libfreexl is not safe on hostile workbooks (damaged files
// overrun its buffers), so a small program of its own (XlsRead, beside this library in the
// program folder) opens the workbook with it, under memory and time limits set before it starts,
// and sends the first sheet's cells back through a pipe (XlsAnswer.h). A child that crashes, runs
// out of its limits or answers nonsense gives a damaged file; the program goes on.
//
// The child is started with fork and exec, never left a copy of this process: a copy of a
// program already larger than the memory limit could not allocate anything under it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SheetReader.h"
#include "XlsAnswer.h"
#include "platform/ByteIO.h"
#include "platform/DynLib.h"

namespace vl::sheet {

namespace {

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

struct ChildSettings {
    std::vector<std::string> command;  // empty: the XlsRead program
    int timeoutMs = 30000;
};
ChildSettings& Settings() {
    static ChildSettings s;
    return s;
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
    if (!r.ReadBytes(magic, 4) || std::memcmp(magic, kXlsAnswerMagic, 4) != 0) {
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
        if ((kind != 'C' && kind != 'T') || !r.ReadU32(row) || !r.ReadU32(col) || row >= kXlsMaxRows ||
            col >= kXlsMaxCols)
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

void SetXlsChildForTest(std::vector<std::string> command, int timeoutMs) {
    Settings().command = std::move(command);
    Settings().timeoutMs = timeoutMs > 0 ? timeoutMs : 30000;
}

std::string XlsReadProgram() {
    return vl::ModuleFolderOf(reinterpret_cast<const void*>(&XlsReadProgram)) + "XlsRead";
}

bool LoadXls(SheetBook& book, const std::string& path) {
    // Everything the child needs is made before the fork: between fork and exec it only sets
    // its limits and its output.
    std::vector<std::string> args = Settings().command;
    if (args.empty()) args.push_back(XlsReadProgram());
    args.push_back(path);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const rlim_t seconds = static_cast<rlim_t>(Settings().timeoutMs / 1000 + 1);
    const rlimit none{0, 0}, cpu{seconds, seconds + 1}, memory{kXlsChildMemory, kXlsChildMemory};

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        book.Fail("The spreadsheet cannot be opened.");
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        book.Fail("The spreadsheet cannot be opened.");
        return false;
    }
    if (pid == 0) {
        // The limits hold for the program from its start: no core file, processor time, memory.
        if (::dup2(fds[1], STDOUT_FILENO) < 0) _exit(127);
        ::setrlimit(RLIMIT_CORE, &none);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::setrlimit(RLIMIT_AS, &memory);
        ::execv(argv[0], argv.data());
        _exit(127);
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
        // Crashed, killed at a limit, stopped or not started: the workbook cannot be read.
        book.Fail(kXlsDamagedText);
        return false;
    }
    if (!ReadXlsAnswer(answer.data(), answer.size(), book)) return false;
    std::error_code sizeError;
    const std::uintmax_t bytes = std::filesystem::file_size(path, sizeError);
    book.SetContentBytes(sizeError ? 0 : bytes);
    return true;
}

}  // namespace vl::sheet
