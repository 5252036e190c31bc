// The NoticeBox stand-in: the suite's text box over vl::MessageBox, captioned in the current
// language ("Lang/<folder>/NoticeBox.ini", [NOTICE_BOX] TITLE).
#include <mutex>

#include "common/LangText.h"
#include "interfaces/Language.h"
#include "interfaces/NoticeBoxApi.h"
#include "platform/MessageBox.h"

namespace {
std::mutex g_lock;
SLanguage g_lang;  // a copy: the caller's record may go away
bool g_langSet = false;

void EnsureLang() {
    if (!g_langSet) {
        SetLangFile(nullptr, "NoticeBox.ini");
        g_langSet = true;
    }
}
}  // namespace

int NoticeBoxRun(const char* text, int style) {
    std::string caption;
    {
        std::lock_guard g(g_lock);
        EnsureLang();
        caption = LangText("NOTICE_BOX", "TITLE", "Vorlenta");
    }
    unsigned flags = vl::MB_OK | vl::MB_ICONINFORMATION;
    if (style == 1) flags = vl::MB_OKCANCEL | vl::MB_ICONQUESTION;
    if (style == 2) flags = vl::MB_YESNO | vl::MB_ICONQUESTION;
    if (style == 3) flags = vl::MB_OK | vl::MB_ICONERROR;
    if (style == 4) flags = vl::MB_OK | vl::MB_ICONWARNING;
    return vl::MessageBox(text ? text : "", caption, flags);
}

void NoticeBoxSetLang(const SLanguage* lang) {
    std::lock_guard g(g_lock);
    if (lang) {
        g_lang = *lang;
        SetLangFile(&g_lang, "NoticeBox.ini");
    } else {
        SetLangFile(nullptr, "NoticeBox.ini");
    }
    g_langSet = true;
}
