#include "platform/fontconfiguration.h"

#include <dlfcn.h>

#include <future>
#include <system_error>

namespace kdtq {
namespace {

// Set by the entry's thread before any thread that waits is started.
std::shared_future<void> g_read;

}  // namespace

FontConfigurationRead::FontConfigurationRead() {
  // The window system's own font library, already loaded with it: its
  // initialisation reads the configuration once and keeps it for the process
  // (a later call returns at once).
  using Init = int (*)();
  auto init = reinterpret_cast<Init>(::dlsym(RTLD_DEFAULT, "FcInit"));
  if (!init) return;
  try {
    g_read = std::async(std::launch::async, [init] { init(); }).share();
  } catch (const std::system_error&) {
    // No thread to be had: the window system reads it when it needs it.
  }
}

FontConfigurationRead::~FontConfigurationRead() {
  Wait();
  g_read = {};
}

void FontConfigurationRead::Wait() {
  if (g_read.valid()) g_read.wait();
}

}  // namespace kdtq
