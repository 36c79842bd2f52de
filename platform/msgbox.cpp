/*
 * Hands a message box to the handler in the process-wide hub, or prints it to stderr and picks the
 * answer itself.
 */
#include "platform/msgbox.h"

#include <cstdio>

#include "platform/processhub.h"
#include "platform/text.h"

namespace kdtq {

void SetMessageBoxHandler(MessageBoxHandler h) { SharedProcessHub().messageBox = h; }
MessageBoxHandler GetMessageBoxHandler() { return SharedProcessHub().messageBox; }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (MessageBoxHandler h = SharedProcessHub().messageBox) return h(text, caption, flags);
  std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
  // The mask drops the icon and default-button bits: kMbYesNo | kMbIconQuestion is 0x24, leaves 4
  // and answers Yes.
  switch (flags & 0x0F) {
    case kMbYesNo:
    case kMbYesNoCancel:
      return kIdYes;
    case kMbRetryCancel:
      return kIdCancel;
    case kMbAbortRetryIgnore:
      return kIdAbort;
    default:
      return kIdOk;
  }
}

}  // namespace kdtq
