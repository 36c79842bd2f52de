// Cell codes of the glyphs the circuit window tests place and look for.
#pragma once

#include <cstdint>

namespace circuit_test_glyphs {

constexpr uint16_t kContactNO = 0xEB9F;  // check-table position 14
constexpr uint16_t kLoad = 0xEBA6;       // position 52
constexpr uint16_t kStore = 0xEBA7;
constexpr uint16_t kDif = 0xEBCB;        // a fixed block of two arguments

}  // namespace circuit_test_glyphs
