#include "ctrllink/linkask.h"

#include <cstdio>

#include "common/messages.h"
#include "ctrllink/qvdll.h"

namespace {
LinkAskCallback g_ask = nullptr;
}  // namespace

void SetLinkAskCallback(LinkAskCallback ask) { g_ask = ask; }

namespace ctrllink {

bool AskText(int question, const std::string& text, const std::string& caption) {
  // Unasked, nothing more is transferred: no second sending, the upload stops.
  if (!g_ask) return question == kLinkAskStopUpload;
  return g_ask(question, text.c_str(), caption.c_str()) == 1;
}

// The texts are copied at once: a lookup's buffer serves the next lookup.
bool Ask(int question, const char* textKey, const char* captionKey) {
  const std::string text = LookupMsgText(textKey);
  return AskText(question, text, LookupMsgText(captionKey));
}

void Notice(int kind, const std::string& text, const std::string& caption) {
  if (g_ask)
    g_ask(kind, text.c_str(), caption.c_str());
  else
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void NoticeKey(int kind, const char* textKey, const char* captionKey) {
  const std::string text = LookupMsgText(textKey);
  Notice(kind, text, LookupMsgText(captionKey));
}

void NoticeError(const char* textKey) { NoticeKey(kLinkNoticeError, textKey, "AboutMsg1"); }

}  // namespace ctrllink
