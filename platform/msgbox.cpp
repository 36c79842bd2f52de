#include "platform/msgbox.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/export.h"
#include "platform/text.h"

namespace {

struct Hub {
  kdtq::MessageBoxHandler handler = nullptr;
};

Hub* LocalHub() {
  static Hub hub;
  return &hub;
}

}  // namespace

// Every library (and the program) carries this function; all of them use the
// first one the dynamic linker finds, so the handler state exists once.
extern "C" KDTQ_EXPORT void* kdtq_platform_hub() { return LocalHub(); }

namespace kdtq {
namespace {
Hub* SharedHub() {
  static Hub* hub = [] {
    void* sym = ::dlsym(RTLD_DEFAULT, "kdtq_platform_hub");
    if (sym) return static_cast<Hub*>(reinterpret_cast<void* (*)()>(sym)());
    return LocalHub();
  }();
  return hub;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler h) { SharedHub()->handler = h; }
MessageBoxHandler GetMessageBoxHandler() { return SharedHub()->handler; }

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (MessageBoxHandler h = SharedHub()->handler) return h(text, caption, flags);
  std::fprintf(stderr, "[%s] %s\n", Cp932ToUtf8(caption).c_str(), Cp932ToUtf8(text).c_str());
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
