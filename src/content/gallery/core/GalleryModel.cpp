#include "content/gallery/core/GalleryModel.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include "interfaces/Language.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

namespace gallery {

namespace {

constexpr size_t kMaxNameBytes = 62;
constexpr const char* kSection = "GALLERY_CONFIG";

std::string Key(int i, const char* what) {
    return "GALLERY" + std::to_string(i) + what;
}

// Renames without ever replacing: fails with EEXIST when the target is there.
bool RenameNoReplace(const std::string& from, const std::string& to, int& error) {
#ifdef RENAME_NOREPLACE
    // The flag makes the rename fail with EEXIST instead of replacing the target. Only EINVAL or
    // ENOSYS, meaning the file system lacks the flag, fall through to the link path.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    error = errno;
    if (error != EINVAL && error != ENOSYS) return false;
#endif
    // File systems without the flag: a new link cannot replace either.
    if (::link(from.c_str(), to.c_str()) != 0) {
        error = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

// strnlen stops at the array's size, so a folder name with no terminating zero is still read
// safely.
std::string LangKey(const SLanguage* lang) {
    std::string key =
        lang ? std::string(lang->szFolder, strnlen(lang->szFolder, sizeof lang->szFolder)) : "Chs";
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return key;
}

std::vector<SGalleryEntry> ReadGalleries(const std::string& listFile, const std::string& programFolder,
                                         const std::string& langKey) {
    std::vector<SGalleryEntry> out;
    const int count = vl::ini::GetInt(kSection, "COUNT", 0, listFile);
    // At most 1000 entries are read, whatever COUNT says; a missing or zero COUNT gives none.
    for (int i = 1; i <= count && i <= 1000; ++i) {
        SGalleryEntry e;
        e.folder =
            vl::Utf8CutBytes(vl::ini::GetString(kSection, Key(i, "_FOLDER"), "", listFile), kMaxNameBytes);
        e.name = vl::Utf8CutBytes(vl::ini::GetString(kSection, Key(i, "_NAME_") + langKey, "", listFile),
                                  kMaxNameBytes);
        e.path = programFolder + "Gallery/" + e.folder;
        out.push_back(std::move(e));
    }
    return out;
}

// Compares the last five characters in lower case, so "x.VLP~.BMP" counts; names shorter than five
// characters never do.
bool IsThumbnailName(std::string_view name) {
    if (name.size() < 5) return false;
    std::string tail(name.substr(name.size() - 5));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == "~.bmp";
}

std::string ThumbnailOf(const std::string& designPath) {
    return designPath + "~.bmp";
}

std::vector<std::string> ListDesigns(const std::string& folder) {
    std::vector<std::string> out;
    for (const std::string& name : vl::ListFiles(folder))
        if (!IsThumbnailName(name)) out.push_back(vl::JoinPath(folder, name));
    return out;
}

bool ThumbnailIsStale(const std::string& designPath) {
    std::error_code ec;
    const auto thumb = std::filesystem::last_write_time(ThumbnailOf(designPath), ec);
    // A thumbnail whose time cannot be read counts as stale. A design whose time cannot be read
    // counts as not stale.
    if (ec) return true;
    const auto design = std::filesystem::last_write_time(designPath, ec);
    return !ec && thumb < design;
}

std::string ItemTitle(const std::string& designPath) {
    const std::string name = vl::FileNameOf(designPath);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string DesignTitle(const std::string& designPath) {
    const std::string name = vl::FileNameOf(designPath);
    return name.substr(0, name.find('.'));
}

SRenameResult RenameDesign(const std::string& designPath, const std::string& newName) {
    // Renaming "star.vlp" to "moon" gives "moon.vlp", and its thumbnail "star.vlp~.bmp" becomes
    // "moon.vlp~.bmp".
    if (!vl::IsSafeFileName(newName)) return {ERename::BadName, {}};
    const std::string name = vl::FileNameOf(designPath);
    const size_t dot = name.find('.');
    const std::string rest = dot == std::string::npos ? std::string() : name.substr(dot);
    const std::string newPath = vl::FolderOf(designPath) + newName + rest;
    // Checked first so an existing file is reported without trying; the no-replace rename still
    // refuses a file that appears in between.
    if (vl::FileExists(newPath)) return {ERename::Exists, newPath};
    int error = 0;
    if (!RenameNoReplace(designPath, newPath, error))
        return {error == EEXIST ? ERename::Exists : ERename::Failed, newPath};
    const std::string oldThumb = ThumbnailOf(designPath), newThumb = ThumbnailOf(newPath);
    if (!vl::FileExists(oldThumb) || std::rename(oldThumb.c_str(), newThumb.c_str()) != 0) {
        // No thumbnail came along: a stale one under the new name must not stand for this design.
        vl::DeleteFile(newThumb);
        vl::DeleteFile(oldThumb);
    }
    return {ERename::Done, newPath};
}

void DeleteDesign(const std::string& designPath) {
    vl::DeleteFile(designPath);
    vl::DeleteFile(ThumbnailOf(designPath));
}

SFit FitInside(int w, int h, int cx, int cy) {
    if (cx < 1) cx = w;
    if (cy < 1) cy = h;
    int fw = w, fh = h;
    if (w > cx || h > cy) {
        // One factor for both sides keeps the aspect ratio. For 152 x 76 in 76 x 76 the factor is
        // 0.5, giving 76 x 38 at (0, 19).
        const double f = std::min(static_cast<double>(cx) / w, static_cast<double>(cy) / h);
        fw = static_cast<int>(w * f);
        fh = static_cast<int>(h * f);
    }
    return {(cx - fw) / 2, (cy - fh) / 2, fw, fh};
}

}  // namespace gallery
