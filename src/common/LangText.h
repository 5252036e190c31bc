// User-visible texts from the language ini files: "<program folder>Lang/<language>/<file>".
// Each deliverable keeps its own text file (the canvas component's is "Canvas.ini").
#pragma once

#include <string>
#include <string_view>

struct SLanguage;

// Reads [section] key through a 1024-byte buffer; every backslash followed by 'n' becomes a
// line break. A missing file, section or key yields the default.
std::string ReadIniString(std::string_view section, std::string_view key, std::string_view defaultText,
                          const std::string& iniPath);

// Remembers lang and sets this deliverable's text file to
// "<module folder>Lang/<lang folder>/<fileName>", or the "Chs" folder when lang is null.
void SetLangFile(const SLanguage* lang, std::string_view fileName);
// The current text file ("" until SetLangFile) and the record it came from.
const std::string& GetLangFile();
const SLanguage* GetLanguage();
// ReadIniString on this deliverable's text file.
std::string LangText(std::string_view section, std::string_view key, std::string_view defaultText = {});

// [COMMON] SOFTNAME, default "Vorlenta".
std::string GetSoftwareName(const std::string& iniPath);
