/*
 * Finds message texts by key and shows them in boxes. The two lists are loaded on the first lookup
 * and kept until FreeMsgFiles. Every lookup goes through LookupMsgText, which leaves its result in
 * one shared buffer; the other getters copy from there into buffers that live longer. None of the
 * shared buffers is locked.
 */
#include "common/messages.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

// key (upper-cased) -> text; the first line of a key wins.
using MsgList = std::unordered_map<std::string, std::string>;

std::unique_ptr<MsgList> g_msg, g_err;
char g_lookupBuf[500];
char g_rotating[16][200];
unsigned g_rotCounter = 0;
char g_swap[2][100];
int g_swapToggle = 0;
std::string g_msgText;

// Message files are texts of some hundred kilobytes at most.
constexpr size_t kMaxMsgFile = 16u << 20;

std::unique_ptr<MsgList> LoadList(const char* defKey) {
  // An unnamed or unreadable file gives an empty list, not null, so it is not tried again at each
  // lookup.
  auto list = std::make_unique<MsgList>();
  std::string name = MainIniReadString("DefFile", defKey, "");
  if (name.empty()) return list;
  std::string path = kdtq::path::FindCaseInsensitive(IniDirPath() + kdtq::path::ToSlash(name));
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, kMaxMsgFile)) return list;
  for (const std::string& line : lines) {
    size_t eq = kdtq::cp932::Find(line, '=');
    // Lines without '=' or without a key are skipped; "A=b=c" gives key A and text "b=c".
    if (eq == kdtq::cp932::npos || eq == 0) continue;
    list->emplace(kdtq::UpperAscii(line.substr(0, eq)), line.substr(eq + 1));
  }
  return list;
}

// A text longer than the buffer is cut before the character that would not fit whole.
void Copy(char* buf, size_t size, const char* text) {
  // Clearing first supplies the terminator, since at most size - 1 bytes are copied.
  std::memset(buf, 0, size);
  const std::string_view t(text);
  std::memcpy(buf, text, kdtq::cp932::CutPoint(t, size - 1));
}

}  // namespace

const char* LookupMsgText(const char* key) {
  // The buffer is cleared before key is read, so key must not point into it.
  std::memset(g_lookupBuf, 0, sizeof g_lookupBuf);
  if (!key) return g_lookupBuf;
  if (!g_msg) g_msg = LoadList("MsgFile");
  if (!g_err) g_err = LoadList("ErrMsgFile");
  std::string k = kdtq::UpperAscii(key);
  auto it = g_msg->find(k);
  if (it != g_msg->end() && !it->second.empty()) Copy(g_lookupBuf, sizeof g_lookupBuf, it->second.c_str());
  // Searched second so that its text replaces the message file's; an empty text counts as not
  // found.
  it = g_err->find(k);
  if (it != g_err->end() && !it->second.empty()) Copy(g_lookupBuf, sizeof g_lookupBuf, it->second.c_str());
  if (!g_lookupBuf[0]) Copy(g_lookupBuf, sizeof g_lookupBuf, key);
  return g_lookupBuf;
}

void GetMsgText(std::string& out, const char* key) {
  g_msgText = LookupMsgText(key);
  out = g_msgText;
}

const char* GetMsgPtr(const char* key) {
  // A returned text stays intact for 15 further calls; the 16th overwrites it.
  char* buf = g_rotating[g_rotCounter & 15];
  Copy(buf, sizeof g_rotating[0], LookupMsgText(key));
  ++g_rotCounter;
  return buf;
}

const char* GetMsgSwap(const char* key) {
  g_swapToggle ^= 1;
  char* buf = g_swap[g_swapToggle];
  Copy(buf, sizeof g_swap[0], LookupMsgText(key));
  return buf;
}

int ShowMsgBox(const char* textKey, const char* captionKey, unsigned flags) {
  // The swap buffers stay for callers that use them; the box shows the whole texts.
  std::string caption = LookupMsgText(captionKey);
  std::string text = LookupMsgText(textKey);
  return kdtq::MessageBox(text, caption, flags);
}

int ShowErrorBox(const char* key) { return ShowMsgBox(key, "AboutMsg1", kdtq::kMbIconError); }

int ShowDllErrorBox(const char* format, ...) {
  char text[84];
  std::memset(text, 0, sizeof text);
  va_list ap;
  va_start(ap, format);
  int n = std::vsnprintf(text, sizeof text, format ? format : "", ap);
  va_end(ap);
  if (n < 0) n = 0;
  // vsnprintf returns the uncut length, so the result is limited to the 83 characters that fit.
  if (n > 83) n = 83;
  kdtq::MessageBox(text, "NOLTFILE.DLL", kdtq::kMbIconWarning);
  return n;
}

void FreeMsgFiles() {
  // The next lookup loads both files again.
  g_msg.reset();
  g_err.reset();
  kdtq::detail::FreeMainAndUserIni();
}
