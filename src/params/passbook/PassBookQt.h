// Small helpers of PassBook's windows: texts from the plug-in's language file and colours.
#pragma once

#include <QColor>
#include <QString>
#include <string_view>

#include "common/LangText.h"
#include "interfaces/WinTypes.h"

namespace passbook {

inline QString PbText(std::string_view section, std::string_view key, std::string_view defaultText = {}) {
    return QString::fromStdString(LangText(section, key, defaultText));
}

// A COLORREF (0x00BBGGRR) as a colour.
inline QColor FromColorRef(COLORREF c) {
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                  static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace passbook
