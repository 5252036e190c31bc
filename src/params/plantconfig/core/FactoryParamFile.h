// The machine record on disk: Data/FactoryParam.ini of the plug-in's folder and the files the
// factory dialog imports and exports, in five ini sections.
#pragma once

#include <string>

#include "interfaces/ParamRecords.h"

namespace plantconfig {

inline constexpr const char* kFactoryFileFlag = "__FACTORY_PARAM__";

// "<module folder>Data/FactoryParam.ini".
std::string DefaultFactoryParamPath();

// The floating-point value of one key: the default formatted with "%f" is the text of a missing
// key; the value is cut to 31 characters and converted like atof (no number gives 0.0).
double ReadIniDouble(double def, const std::string& file, const char* section, const char* key);

// Reads the record from path (empty: the default path). Returns 1 when read; 0 with the record
// unchanged when the file is missing (silent) or its flag is wrong (the flag message is shown).
// A key missing from a flagged file stores the reader default, which is not always the record's
// constructor default. The heads' "enabled" fields are not stored and keep their values.
int ReadFactoryParamFile(SFactoryParam& record, const std::string& path);

// Writes the whole record to path (empty: the default path) through a temporary file renamed
// over the old one. Returns 1 when written; 0 after showing the create message, the old file
// left whole.
int WriteFactoryParamFile(const SFactoryParam& record, const std::string& path);

}  // namespace plantconfig
