// The list of installed languages ("Lang/Lang.ini", section LANG_MGR) and the current one.
// Records are made here and handed by pointer to the canvas and every plug-in with texts; they
// live as long as the list.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "interfaces/Language.h"

namespace shell {

class CLangMgr {
public:
    // Reads COUNT and DEFAULT, makes one record per LANG%d_FOLDER (cut to 63 bytes); a DEFAULT
    // outside the list becomes 0 (not written until SelectLang).
    void Load(const std::string& listFile);
    // Makes language i current and writes DEFAULT; an index outside the list changes nothing.
    void SelectLang(int i);
    // LANG<current>_NAME<i>: language i named in the current language (63 bytes at most).
    std::string GetLangName(int i) const;
    // The current record, or null when the index addresses nothing.
    const SLanguage* Current() const;
    int CurrentIndex() const { return current_; }
    int Count() const { return static_cast<int>(langs_.size()); }
    const SLanguage* At(int i) const;
    // The text file of the current language for the given program folder (ends with '/'), or ""
    // when there is no current language.
    std::string TextFile(const std::string& programFolder) const;

private:
    std::vector<std::unique_ptr<SLanguage>> langs_;
    int current_ = 0;
    std::string listFile_;
};

}  // namespace shell
