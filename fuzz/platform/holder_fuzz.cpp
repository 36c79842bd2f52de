// The text of a project's lock file, written by whichever program holds the
// project (or by anyone else): any bytes are read without overrun, and a
// holder is named only by a well-formed first line, which it gives back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/filehold.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const kdtq::FileHolder h = kdtq::ParseHolder(in);
  if (!h.Known()) {
    if (h.instance != 0 || h.pid != 0 || !h.who.empty()) std::abort();
    return 0;
  }
  if (h.instance > 99999 || h.who.size() > 128) std::abort();
  for (unsigned char c : h.who)
    if (c <= 0x20 || c == 0x7F) std::abort();
  const std::string text = kdtq::HolderText(h);
  if (in.compare(0, text.size(), text) != 0) std::abort();
  const kdtq::FileHolder again = kdtq::ParseHolder(text);
  if (again.instance != h.instance || again.pid != h.pid || again.who != h.who) std::abort();
  return 0;
}
