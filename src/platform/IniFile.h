// Ini files with the semantics of the Windows profile functions, which every settings, language
// and state file of the suite relies on:
// - sections and keys are found without regard to ASCII case; the first match wins;
// - keys and values are trimmed of blanks; a value in matching quotes loses them;
// - a missing key yields the default, a present but empty key yields "";
// - integers are read like atoi (blanks, sign, digits; anything else stops; no digits gives 0);
// - results are cut to the caller's buffer size (bufSize - 1 bytes, on a UTF-8 boundary);
// - CRLF and LF files are read alike, a UTF-8 byte-order mark is skipped;
// - every write reaches the file at once, through a temporary file renamed over the old one.
// Writes are serialised process-wide, and so are reads; a read does not wait for a write's disk
// work (it sees the file as it was until the write is renamed into place). Parsed files are cached
// by size and time stamp.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interfaces/Export.h"

namespace vl::ini {

// Windows' usual buffer in this code base; callers pass their own size where it matters.
constexpr int kDefaultBufSize = 1024;

VL_EXPORT std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                                const std::string& path, int bufSize = kDefaultBufSize);
VL_EXPORT int GetInt(std::string_view section, std::string_view key, int def, const std::string& path);
// True when the key exists in the section (even with an empty value).
VL_EXPORT bool HasKey(std::string_view section, std::string_view key, const std::string& path);
VL_EXPORT bool HasSection(std::string_view section, const std::string& path);
// Section names in file order; key names of a section in file order (first of duplicates).
VL_EXPORT std::vector<std::string> GetSectionNames(const std::string& path);
VL_EXPORT std::vector<std::string> GetKeyNames(std::string_view section, const std::string& path);

// Sets key=value in the section, creating file and section when needed. Returns false when the
// file could not be written (the old file is then left as it was).
VL_EXPORT bool WriteString(std::string_view section, std::string_view key, std::string_view value,
                           const std::string& path);
VL_EXPORT bool WriteInt(std::string_view section, std::string_view key, int value, const std::string& path);
VL_EXPORT bool DeleteKey(std::string_view section, std::string_view key, const std::string& path);
VL_EXPORT bool DeleteSection(std::string_view section, const std::string& path);
// Writes the file whole with text, for a writer that makes its bytes itself: among the writes
// one at a time, as they are, and read back parsed anew.
VL_EXPORT bool WriteWhole(const std::string& path, const std::string& text);

// The value of an entry line "key=text" as every read gives it: the text trimmed of blanks and,
// when it stands in matching quotes, without them.
VL_EXPORT std::string_view EntryValue(std::string_view text);

namespace detail {
struct Doc;
struct Section;
}  // namespace detail

// A parsed file as it stood when taken, for a reader that goes over many of its sections and
// keys: the file is found once, under the lock and through the cache, and each lookup then
// follows the rules above as GetString and HasSection do, without the lock, the file's time stamp
// or the cache. A missing or unreadable file gives an empty one.
class VL_EXPORT Snapshot {
public:
    // One section of the file: the first of its name, as every read takes. Valid while the
    // snapshot lives.
    class VL_EXPORT SectionView {
    public:
        bool Exists() const { return section_ != nullptr; }
        // As GetString in this section: the value of the key's first entry, def (trimmed) when
        // there is none, cut to bufSize - 1 bytes.
        std::string GetString(std::string_view key, std::string_view def,
                              int bufSize = kDefaultBufSize) const;

    private:
        friend class Snapshot;
        explicit SectionView(const detail::Section* section) : section_(section) {}
        const detail::Section* section_;
    };

    explicit Snapshot(const std::string& path);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    // The first section of that name (any case); one that does not exist when there is none.
    SectionView Section(std::string_view name) const;

private:
    std::shared_ptr<const detail::Doc> doc_;
};

// Many writes to one file, written once at the end (all or nothing).
class Editor {
public:
    virtual ~Editor() = default;
    virtual void Set(std::string_view section, std::string_view key, std::string_view value) = 0;
    virtual void SetInt(std::string_view section, std::string_view key, int value) = 0;
    virtual void RemoveKey(std::string_view section, std::string_view key) = 0;
    virtual void RemoveSection(std::string_view section) = 0;
};
VL_EXPORT bool Edit(const std::string& path, const std::function<void(Editor&)>& edits);

// Drops the parse cache (tests that rewrite files behind the engine's back within one tick).
VL_EXPORT void ClearCache();

}  // namespace vl::ini
