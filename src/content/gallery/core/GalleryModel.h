// The gallery's files without its windows: the gallery list file, the designs of a gallery folder
// with their thumbnails, renaming and deleting a design, and fitting a thumbnail into its cell.
//
// A design "star.vlp" keeps its thumbnail beside it as "star.vlp~.bmp"; such files are never
// designs themselves.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SLanguage;

namespace gallery {

// The folder of the custom gallery, which the canvas saves designs into.
constexpr const char* kCustomFolder = "Custom";
// Thumbnail cell and background.
constexpr int kThumbSize = 76;
constexpr unsigned kThumbBackground = 0xF0F0F0;

struct SGalleryEntry {
    std::string name;    // display name in the current language (at most 62 bytes)
    std::string folder;  // the folder name under "Gallery" (at most 62 bytes)
    std::string path;    // "<program folder>Gallery/<folder>"
};

// The language part of the name keys: the record's folder in upper case, "CHS" without a record.
std::string LangKey(const SLanguage* lang);
// The galleries listed in the file (section GALLERY_CONFIG: COUNT, GALLERY<i>_FOLDER,
// GALLERY<i>_NAME_<LANG>); missing values read as empty, a missing file gives none.
std::vector<SGalleryEntry> ReadGalleries(const std::string& listFile, const std::string& programFolder,
                                         const std::string& langKey);

bool IsThumbnailName(std::string_view fileName);  // ends in "~.bmp", any letter case
std::string ThumbnailOf(const std::string& designPath);
// Full paths of the designs in the folder, by name; none when it cannot be read.
std::vector<std::string> ListDesigns(const std::string& folder);
// True when the thumbnail is missing or older than its design (it must be made again).
bool ThumbnailIsStale(const std::string& designPath);

// The list's title: the file name without its last extension ("a.b.vlp" gives "a.b").
std::string ItemTitle(const std::string& designPath);
// The name a rename or delete shows and replaces: the file name up to its first '.' ("a").
std::string DesignTitle(const std::string& designPath);

enum class ERename { Done, BadName, Exists, Failed };
struct SRenameResult {
    ERename result;
    std::string newPath;
};
// Renames the design in place to newName plus everything from the first '.' of its file name,
// never replacing an existing file; its thumbnail moves with it, replacing a stale one under
// the new name. BadName for names IsSafeFileName refuses; nothing changes unless Done.
SRenameResult RenameDesign(const std::string& designPath, const std::string& newName);
// Deletes the design and its thumbnail.
void DeleteDesign(const std::string& designPath);

// Where an image of w x h goes in a cell of cx x cy: scaled down to fit (never enlarged),
// centred. A cell size below 1 takes the image's size.
struct SFit {
    int x, y, width, height;
};
SFit FitInside(int w, int h, int cx, int cy);

}  // namespace gallery
