// HPGL plotter files: the pen's moves in plotter units, y up.
#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "PlotterFiles.h"

namespace reader {
namespace {

constexpr char kEsc = 0x1B;
constexpr char kEtx = 0x03;  // the label terminator until DT names another
constexpr double kMaxUnits = kMaxCoordinateMm / kPlotterUnitMm;

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr std::string_view kOriginComment = "Vorlenta origin ";

class PltReader {
public:
    PltReader(std::string_view d, SImportResult* out, long long budget) : d_(d), sink_(out, budget) {}
    SPlotOrigin origin;

    int Run() {
        bool any = false;
        while (i_ < d_.size() && !sink_.CutShort()) {
            const char c = d_[i_];
            if (c == kEsc) {
                SkipEscape();
            } else if (IsLetter(c) && i_ + 1 < d_.size() && IsLetter(d_[i_ + 1])) {
                const char name[2] = {Upper(c), Upper(d_[i_ + 1])};
                i_ += 2;
                any = Instruction(name[0], name[1]) || any;
            } else {
                ++i_;  // separators, terminators, line ends and anything unknown
            }
        }
        sink_.Finish();
        if (sink_.CutShort()) return IMPORT_CUT_SHORT;
        return any ? IMPORT_OK : IMPORT_ERR_OPEN;
    }

private:
    std::string_view d_;
    size_t i_ = 0;
    PolylineSink sink_;
    std::vector<double> params_;
    char terminator_ = kEtx;
    bool absolute_ = true;
    bool down_ = false;
    int pen_ = 1;
    double x_ = 0, y_ = 0;  // plotter units

    // A device escape: ESC "." with its letter and parameters (digits and ";", closed by ":"),
    // or ESC "%" with digits and a letter.
    void SkipEscape() {
        ++i_;
        if (i_ >= d_.size()) return;
        const char kind = d_[i_++];
        if (kind != '.' && kind != '%') return;
        if (kind == '.' && i_ < d_.size()) ++i_;
        while (i_ < d_.size() && (IsDigit(d_[i_]) || d_[i_] == ';' || d_[i_] == '-' || d_[i_] == ' ')) ++i_;
        if (i_ < d_.size() && (d_[i_] == ':' || (kind == '%' && IsLetter(d_[i_])))) ++i_;
    }

    // Numbers up to the instruction's end (";", the next letter or escape, the end of the file);
    // a character that cannot be part of the list, or a number out of range, ends the list there.
    void ReadParameters() {
        params_.clear();
        while (i_ < d_.size()) {
            const char c = d_[i_];
            if (c == ';' || c == kEsc || IsLetter(c)) break;
            if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i_;
                continue;
            }
            const char* p = d_.data() + i_;
            const char* e = d_.data() + d_.size();
            const char* start = p;
            if (*p == '+') ++start;
            double v = 0;
            auto [end, ec] = std::from_chars(start, e, v, std::chars_format::fixed);
            if (end == start || (*p == '+' && start < e && *start == '-')) return;
            i_ = static_cast<size_t>(end - d_.data());
            if (ec != std::errc() || !std::isfinite(v)) return;
            params_.push_back(v);
        }
    }

    // CO "text": the text runs to the closing quote; the suite's origin comment is read.
    void Comment() {
        while (i_ < d_.size() && (d_[i_] == ' ' || d_[i_] == ',')) ++i_;
        if (i_ >= d_.size() || d_[i_] != '"') return;
        const size_t start = ++i_;
        while (i_ < d_.size() && d_[i_] != '"') ++i_;
        const std::string_view text = d_.substr(start, i_ - start);
        if (i_ >= d_.size()) return;  // not closed: not a whole comment
        ++i_;
        if (text.substr(0, kOriginComment.size()) != kOriginComment) return;
        const char* p = text.data() + kOriginComment.size();
        const char* e = text.data() + text.size();
        double v[2] = {0, 0};
        for (double& value : v) {
            while (p < e && *p == ' ') ++p;
            auto [end, ec] = std::from_chars(p, e, value, std::chars_format::fixed);
            if (end == p || ec != std::errc() || !std::isfinite(value) || std::fabs(value) > kMaxCoordinateMm)
                return;
            p = end;
        }
        origin = {true, v[0], v[1]};
    }

    void SkipTo(char terminator) {
        while (i_ < d_.size() && d_[i_] != terminator) ++i_;
        if (i_ < d_.size()) ++i_;
    }

    // Moves through the parameter pairs with the pen as it is, absolute or relative; a position
    // out of range ends the instruction. A lone last number is dropped.
    void Moves() {
        for (size_t k = 0; k + 1 < params_.size(); k += 2) {
            const double x = absolute_ ? params_[k] : x_ + params_[k];
            const double y = absolute_ ? params_[k + 1] : y_ + params_[k + 1];
            if (!(std::fabs(x) <= kMaxUnits && std::fabs(y) <= kMaxUnits)) return;
            x_ = x;
            y_ = y;
            if (down_) {
                if (!sink_.LineTo(x_ * kPlotterUnitMm, y_ * kPlotterUnitMm)) return;
            } else {
                sink_.MoveTo(x_ * kPlotterUnitMm, y_ * kPlotterUnitMm);
            }
        }
    }

    void PenDown() {
        if (!down_) sink_.LineTo(x_ * kPlotterUnitMm, y_ * kPlotterUnitMm);
        down_ = true;
    }
    void PenUp() {
        down_ = false;
        sink_.MoveTo(x_ * kPlotterUnitMm, y_ * kPlotterUnitMm);
    }

    // True for the instructions followed (a file without any is not a plotter file).
    bool Instruction(char a, char b) {
        if (a == 'L' && b == 'B') {  // a label: its text runs to the terminator
            SkipTo(terminator_);
            return false;
        }
        if (a == 'D' && b == 'T') {  // the label terminator; none given: the default
            terminator_ = i_ < d_.size() && d_[i_] != ';' ? d_[i_++] : kEtx;
            return false;
        }
        if (a == 'P' && b == 'E') {  // an encoded polyline: its bytes are not instructions
            SkipTo(';');
            return false;
        }
        if (a == 'C' && b == 'O') {  // a comment: its quoted text is no instruction
            Comment();
            return false;
        }
        ReadParameters();
        if (a == 'I' && b == 'N') {
            absolute_ = true;
            x_ = y_ = 0;
            PenUp();
            SetPen(1);
        } else if (a == 'D' && b == 'F') {
            absolute_ = true;
        } else if (a == 'P' && (b == 'U' || b == 'D' || b == 'A' || b == 'R')) {
            if (b == 'U') PenUp();
            if (b == 'D') PenDown();
            if (b == 'A') absolute_ = true;
            if (b == 'R') absolute_ = false;
            Moves();  // the pairs before a parameter that is not a number still count
        } else if (a == 'S' && b == 'P') {
            const double n = params_.empty() ? 0 : params_[0];
            SetPen(n >= 0 && n <= 1e6 ? static_cast<int>(n) : 0);
        } else {
            return false;  // read and not followed
        }
        return true;
    }

    void SetPen(int n) {
        if (n == pen_) return;
        pen_ = n;
        sink_.SetColour(PenColour(n));
        sink_.MoveTo(x_ * kPlotterUnitMm, y_ * kPlotterUnitMm);  // a lowered pen draws on from here
    }
};

}  // namespace

int ReadPlt(std::string_view data, SImportResult* out, long long budget, SPlotOrigin* origin) {
    if (!out) return IMPORT_ERR_OPEN;
    if (data.empty()) return IMPORT_ERR_OPEN;
    PltReader r(data, out, budget >= 0 ? budget : PlotBudgetFor(data.size()));
    const int rc = r.Run();
    if (origin) *origin = r.origin;
    return rc;
}

int ReadPlt(std::string_view data, SImportResult* out, long long budget) {
    return ReadPlt(data, out, budget, nullptr);
}

}  // namespace reader
