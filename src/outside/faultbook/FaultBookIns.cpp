// The FaultBook stand-in: shows a result code as the text of its language file
// ("Lang/<folder>/FaultBook.ini", section ERROR, key = the code in decimal) in a message box.
// A code without a text shows [ERROR] UNKNOWN with the number after it.
#include <string>

#include "common/LangText.h"
#include "common/PluginLoader.h"
#include "interfaces/FaultBookApi.h"
#include "interfaces/Language.h"
#include "platform/MessageBox.h"

namespace {

class CFaultBookIns : public CFaultBookApi {
public:
    CFaultBookIns() { SetLangFile(nullptr, "FaultBook.ini"); }

    int SetLanguage(const SLanguage* lang) override {
        if (lang) {
            lang_ = *lang;
            SetLangFile(&lang_, "FaultBook.ini");
        } else {
            SetLangFile(nullptr, "FaultBook.ini");
        }
        return 0;
    }

    int ShowError(int code) override {
        std::string text = LangText("ERROR", std::to_string(code));
        if (text.empty()) text = LangText("ERROR", "UNKNOWN", "Error") + " " + std::to_string(code);
        std::string caption = LangText("ERROR", "TITLE", "Vorlenta");
        // Callers hand every result over, success (0) included: that one is no error.
        return vl::MessageBox(text, caption,
                              vl::MB_OK | (code == 0 ? vl::MB_ICONINFORMATION : vl::MB_ICONERROR));
    }

private:
    SLanguage lang_;
};

}  // namespace

VL_PLUGIN_EXPORTS(CFaultBookIns, CFaultBookApi)
