// The FaultBook component (FaultBook.so): shows numeric result codes (EDRIVER_CODE and the
// suite's other codes) as texts of its language file. Slot order is binding.
#pragma once

struct SLanguage;

class CFaultBookApi {
public:
    virtual ~CFaultBookApi() = default;  // 0
    // "Lang/<folder>/FaultBook.ini" of the program folder ("Chs" for null). Returns 0.
    virtual int SetLanguage(const SLanguage* lang) = 0;  // 1
    // Shows the text of the code in a message box (a code without a text shows the generic
    // text with the number). Returns the box's answer.
    virtual int ShowError(int code) = 0;  // 2
};
