#pragma once
// The library's questions and notices to the user, through the callback the
// program installs (qvdll.h: SetLinkAskCallback).
#include <string>

#include "ctrllink/qvdll.h"

namespace ctrllink {

// A question (kLinkAsk...): true for yes / OK. Without a callback, the answer
// that transfers nothing further (qvdll.h).
bool Ask(int question, const char* textKey, const char* captionKey);
// A notice (kLinkNotice...) of a text and a caption (CP932), or of the texts of
// message keys; an error notice of a key has the caption of "AboutMsg1".
void Notice(int kind, const std::string& text, const std::string& caption);
void NoticeKey(int kind, const char* textKey, const char* captionKey);
void NoticeError(const char* textKey);
// A question of its own texts (CP932).
bool AskText(int question, const std::string& text, const std::string& caption);

}  // namespace ctrllink
