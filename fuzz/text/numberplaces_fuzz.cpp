// Configuration texts with places for numbers (message files from outside):
// counting the places and filling a text that passes the check never read past
// the text or the two values.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/intformat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int places = CountNumberPlaces(text.c_str());
  if (places >= 1 && places <= 2) {
    char out[64];
    const TextArg args[] = {TextArg::Number(-1, "diuxX"), TextArg::Number(123456, "diuxX")};
    FormatTextArgs(out, sizeof out, text.c_str(), args, 2);
  }
  return 0;
}
