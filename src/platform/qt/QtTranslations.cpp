/*
 * Maps a language folder to a Qt locale through a fixed table and swaps Qt's translator for that
 * locale. At most one translator is installed at a time, held in a function-local static. Each
 * UseQtTranslations call first removes the previous one, so an unknown language or a missing
 * translation file leaves Qt's texts untranslated.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace vl {

namespace {
struct SLocaleOf {
    const char* folder;
    const char* locale;
};
constexpr SLocaleOf kLocales[] = {{"Chs", "zh_CN"}, {"Cht", "zh_TW"}, {"En", "en"}};

std::unique_ptr<QTranslator>& Installed() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
}  // namespace

std::string QtLocaleOf(const std::string& langFolder) {
    for (const SLocaleOf& l : kLocales)
        if (langFolder == l.folder) return l.locale;
    return {};
}

bool UseQtTranslations(const std::string& langFolder) {
    std::unique_ptr<QTranslator>& installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    const std::string locale = QtLocaleOf(langFolder);
    if (locale.empty()) return false;
    // Dates and names of the file dialogs in the language as well.
    QLocale::setDefault(QLocale(QString::fromStdString(locale)));
    // English sets the default locale but installs no translator.
    if (locale == "en") return true;  // Qt's own language
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QString::fromStdString("qt_" + locale),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    // The translator is kept alive here because Qt holds only its address.
    installed = std::move(translator);
    return true;
}

}  // namespace vl
