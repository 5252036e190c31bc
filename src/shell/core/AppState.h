// What the application object keeps for the other parts of the shell, without windows: the
// edition settings, the tool option values, the host, the language list and the text file, the
// recent files; and the start-up steps that need no window (first-run setup, add-in key).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LangMgr.h"
#include "ProfileSettings.h"

class CSheetHostApi;

namespace shell {

// Settings kept in the application's profile, each with its key and unit in one place.
// The gap of the distribution commands (mm; 5 until one was remembered).
double ReadDistributeGap(bool horizontal);
void RememberDistributeGap(bool horizontal, double mm);
// The file type last chosen in the import dialog (1-based; 0 when none was remembered).
int ReadImportFilterIndex();
void RememberImportFilterIndex(int index);

// Key paths the add-ins look up to find the program.
constexpr const char* kAddinKey = "SOFTWARE\\Vorlenta\\Plugin";
constexpr const char* kAddinKeyWow = "SOFTWARE\\Wow6432Node\\Vorlenta\\Plugin";

// The recent-file list of the profile (section "Recent File List", File1..File10). The profile is
// written on a thread of the list's own (a write waits for the disk, which can take longer than a
// window may freeze); the newest list is the one written, and all is written before the list is
// read again or destroyed.
class RecentFiles {
public:
    static constexpr int kMax = 10;
    RecentFiles();
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    void Load();
    // Puts the path first (an equal entry moves up), keeps ten, hands the list to the writer.
    void Add(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }
    // Waits until the last list handed over is in the profile.
    void Flush();

private:
    class Writer;
    std::vector<std::string> paths_;
    std::unique_ptr<Writer> writer_;
};

struct AppState {
    std::string programFolder;  // ends with '/'
    int variant = 0;            // VER of vercfg.ini
    int autoCheckVer = 0;       // AUTO_CHECK_VER of vercfg.ini
    int firstRun = 0;           // INIT of Setup/setup.ini at this start
    bool secondInstance = false;
    int eraserChoice = 0;   // written by the eraser panel
    double gapWidth = 1.0;  // mm, written by the eraser panel
    int lineChoice = 0;     // written by the line panel
    // The layer colour last chosen by the colour commands: the canvas draws the new shapes of
    // every document in it, so the colour bar shows it whichever document is in front.
    int colorIndex = 0;
    CSheetHostApi* host = nullptr;
    std::string textFile;  // the current language's Main.ini
    CLangMgr langs;
    RecentFiles recent;

    // [section] key of the current text file.
    std::string Text(std::string_view section, std::string_view key, std::string_view def = {}) const;
    // Reads "vercfg.ini" (section VER_CFG).
    void ReadVersionConfig();
    // Loads "Lang/Lang.ini" and makes its current language current (so an out-of-range DEFAULT
    // is written back as 0), setting the text file.
    void LoadLanguages();
    // Makes language i current; the text file follows (an index outside the list changes nothing).
    void SelectLanguage(int i);
    // The eraser choice, gap width and line choice the panels saved in the profile (a value out
    // of the panels' ranges gives the default); with a host, the gap width is sent at once so the
    // gap tool and the eraser panel agree from the start.
    void LoadToolChoices();
};

// Writes the program's path as the default value of the add-in key ("<key>\Default", value "@"),
// removing a value named "Default" first. 1 on success, 0 when neither key could be written.
int RegisterForAddins(const std::string& programPath);

// Copies every entry of source into target: files only when overwrite is set or the target file
// is missing; each sub-folder (into target + its name without extension, created when missing)
// with overwrite. Failures are not reported; returns 1.
int CopyFolder(const std::string& source, const std::string& target, bool overwrite);

// The start-up work after the host is loaded: the add-in key at every start; on the first run
// after installation (Setup/setup.ini INIT != 0) the setup library merge, the copy of Setup into
// Data, the removal of setup.ini and the maintenance time stamp. nowSeconds: seconds since 1970.
void RunFirstStartSetup(AppState& app, const std::string& programPath, int64_t nowSeconds);

}  // namespace shell
