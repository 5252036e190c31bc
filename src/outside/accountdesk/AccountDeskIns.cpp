// The AccountDesk plug-in: the user settings for the whole system. The record is read from its
// file when the plug-in is created and written back when the user dialog ends with OK.
#include <mutex>

#include "AccountDeskDialog.h"
#include "AccountDeskStore.h"
#include "common/PluginLoader.h"
#include "interfaces/AccountDeskApi.h"

namespace {

class CAccountDeskIns : public CAccountDeskApi {
public:
    CAccountDeskIns() { store_.Load(); }

    int SetDevice(CDriverApi* driver, CFaultBookApi* errors, CLogApi* log) override {
        std::lock_guard g(lock_);
        driver_ = driver;
        errors_ = errors;
        log_ = log;
        return 0;
    }

    int ShowUserDialog(SLanguage* lang, MakeSweepJobProc makeSweepJob) override {
        SUserParam edited = store_.Get();
        if (!accountdesk::RunUserDialog(lang, edited, makeSweepJob)) return 2;
        store_.Set(edited);
        store_.Save();
        return 1;
    }

    int GetUserParam(SUserParam* out) override {
        if (out) *out = store_.Get();
        return 0;
    }

private:
    accountdesk::CUserStore store_;
    std::mutex lock_;
    CDriverApi* driver_ = nullptr;
    CFaultBookApi* errors_ = nullptr;
    CLogApi* log_ = nullptr;
};

}  // namespace

VL_PLUGIN_EXPORTS(CAccountDeskIns, CAccountDeskApi)
