// The link settings the program keeps in its registry key, as the tests read
// them back.
#pragma once

#include <cstdint>

#include "platform/registry.h"

namespace kdtq::test {

// The integer value name holds, or -12345 when there is none.
inline int RegInt(const char* name) {
  int32_t v = -12345;
  reg::ReadInt(reg::kProgramKey, name, v);
  return v;
}

}  // namespace kdtq::test
