// XlsRead: the child program of the .xls reader. It opens the workbook its one argument names
// with libfreexl and writes the first sheet's cells to its standard output as an answer
// (XlsAnswer.h). The reader starts it with its limits (memory, processor time, no core file)
// already in force, so they hold from its first instruction whatever the size of the program
// that started it; a crash or an overrun here only makes the workbook a damaged one.
#include <freexl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "SheetReader.h"
#include "XlsAnswer.h"
#include "platform/ByteIO.h"

namespace {

using namespace vl::sheet;

struct FreexlHandle {
    const void* h = nullptr;
    ~FreexlHandle() {
        if (h) freexl_close(h);
    }
};

// The answer for the workbook, built in memory (it is sent only when whole).
std::vector<uint8_t> Answer(const char* path) {
    vl::ByteWriter w;
    w.WriteBytes(kXlsAnswerMagic, 4);
    auto fail = [&](uint8_t code) {
        w.Write<uint8_t>('E');
        w.Write<uint8_t>(code);
        return w.Bytes();
    };
    FreexlHandle xls;
    int rc = freexl_open(path, &xls.h);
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
    if (rows > kXlsMaxRows || cols > kXlsMaxCols) return fail(kXlsDamaged);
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
    return w.Bytes();
}

bool WriteAll(int fd, const std::vector<uint8_t>& b) {
    size_t done = 0;
    while (done < b.size()) {
        const ssize_t n = ::write(fd, b.data() + done, b.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    signal(SIGPIPE, SIG_DFL);
    return WriteAll(STDOUT_FILENO, Answer(argv[1])) ? 0 : 1;
}
