// The NoticeBox library (libNoticeBox.so): the suite's message box for user-visible texts.
// It shows the text through vl::MessageBox (platform/MessageBox.h), so a test answers it by
// installing a message-box handler. Call it on the user-interface thread.
#pragma once

#include "Export.h"

struct SLanguage;

// Shows text (UTF-8) with the caption of the current language; style 0 is a box with one OK
// button, 1 OK and Cancel, 2 Yes and No, 3 one OK button with the error sign (a failure), 4 one
// OK button with the warning sign. Returns the answer (IDOK 1, IDCANCEL 2, IDYES 6, IDNO 7).
VL_EXTERN_C int NoticeBoxRun(const char* text, int style);
// The styles of a box that reports a failure and of one that warns.
constexpr int kNoticeError = 3;
constexpr int kNoticeWarning = 4;
// Sets the language of the caption and buttons ("Lang/<folder>/NoticeBox.ini"; "Chs" for null).
// The record is copied.
VL_EXTERN_C void NoticeBoxSetLang(const SLanguage* lang);
