#include "platform/processhub.h"

#include <dlfcn.h>

#include "platform/export.h"

namespace {
kdtq::ProcessHub* LocalHub() {
  static kdtq::ProcessHub hub;
  return &hub;
}
}  // namespace

// The program exports this function; a library that finds none uses its own hub.
extern "C" KDTQ_VISIBLE void* kdtq_platform_hub() { return LocalHub(); }

namespace kdtq {
namespace detail {
IniRunState& ThreadIniRunHere() {
  thread_local IniRunState run;
  return run;
}
}  // namespace detail

ProcessHub& SharedProcessHub() {
  static ProcessHub* hub = [] {
    void* sym = ::dlsym(RTLD_DEFAULT, "kdtq_platform_hub");
    if (sym) return static_cast<ProcessHub*>(reinterpret_cast<void* (*)()>(sym)());
    return LocalHub();
  }();
  return *hub;
}
}  // namespace kdtq
