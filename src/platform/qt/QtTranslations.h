// Qt's own texts (standard buttons, file and colour dialogs) in the program's language: Qt's
// shipped translations for the language of a language folder under "Lang".
#pragma once

#include <string>

#include "interfaces/Export.h"

namespace vl {

// The Qt locale name of a language folder ("zh_CN" for "Chs", "en" for "En"); "" when unknown.
VL_EXPORT std::string QtLocaleOf(const std::string& langFolder);

// Installs Qt's translations for the language of langFolder in place of those installed before,
// and makes its locale the default (dates in the file dialogs). English needs no translations.
// False when the language is unknown or its translations are not installed (Qt's texts then stay
// English).
VL_EXPORT bool UseQtTranslations(const std::string& langFolder);

}  // namespace vl
