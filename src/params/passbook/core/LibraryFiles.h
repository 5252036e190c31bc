// The parameter library's file formats: the library file ("HVPL", versions 0 to 4 read, 4
// written) and the last-choice file ("TMPF"). Both are little-endian, field by field, and pass
// through the text-mode newline translation (TextModeCodec.h) as a whole.
//
// Reading never leaves a library half-changed by a damaged file: the file is parsed completely
// first and taken only when every read succeeded. The one partial result kept is a tube section
// naming a tube type the table lacks: the entries before it are taken, the rest of the file is
// not, and the result says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ParamLibrary.h"

namespace passbook {

enum class ELibRead {
    Failed,   // not opened, wrong magic or version, short or damaged: the library is unchanged
    Partial,  // a tube type the table lacks: what came before it was taken, nothing after it
    Ok,
};

// Parses stored bytes (before newline decoding) into the library.
ELibRead ParseLibraryFile(const std::vector<uint8_t>& stored, SParamLibrary& library);
// Magic, version 4 and the four sections, newline-encoded.
std::vector<uint8_t> SerializeLibraryFile(const SParamLibrary& library);

ELibRead ParseLastChoices(const std::vector<uint8_t>& stored, SParamLibrary& library);
std::vector<uint8_t> SerializeLastChoices(const SParamLibrary& library);

// The same on files. Reads return Failed for a missing file. Writes go to a temporary file that
// is renamed over the target; false when it could not be written.
ELibRead ReadLibraryFile(SParamLibrary& library, const std::string& path);
bool WriteLibraryFile(const std::string& path, const SParamLibrary& library);
ELibRead ReadLastChoices(SParamLibrary& library, const std::string& path);
bool WriteLastChoices(const std::string& path, const SParamLibrary& library);

// The file an export to the chosen path writes: the path as chosen, with ".vrpl" appended when
// its name does not end so (in any letter case).
std::string ExportLibraryPath(const std::string& chosen);

}  // namespace passbook
