#pragma once
// Element records as the cross reference tests lay them into store files.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/paramfile.h"
#include "tests/support/testenv.h"

namespace xreftest {

// Rows of the installed code table the cross-reference tests name operands
// by: MR 0, XR 2, LS 6, SM 25, -- 26, g0 27, gr 28, ki 70.
constexpr int kMR = 0, kXR = 2, kLS = 6, kSM = 25, kNone = 26, kG0 = 27, kGR = 28, kKi = 70;

// Element records as the store keeps them: 'L', row, column, code, operands.
using Record = std::vector<uint8_t>;

inline Record Operand(int row, int col, int code, int area, int qualifier, int address) {
  return {'L', static_cast<uint8_t>(row), static_cast<uint8_t>(col), static_cast<uint8_t>(code),
          static_cast<uint8_t>(area), static_cast<uint8_t>(qualifier), static_cast<uint8_t>(address & 0xFF),
          static_cast<uint8_t>(address >> 8)};
}

inline Record Plain(int row, int col, int code) {
  return {'L', static_cast<uint8_t>(row), static_cast<uint8_t>(col), static_cast<uint8_t>(code)};
}

inline Record Jump(int row, int col, int circuit) {
  return {'L', static_cast<uint8_t>(row), static_cast<uint8_t>(col), 98, static_cast<uint8_t>(circuit & 0xFF),
          static_cast<uint8_t>(circuit >> 8)};
}

struct Arg {
  int area;
  int address;
};

// A block or call: byte 4 = outputs << 4 | arguments, name at bytes 5..10.
inline Record Block(int row, int col, int code, const char* name, int outputs, std::initializer_list<Arg> args) {
  Record r = {'L', static_cast<uint8_t>(row), static_cast<uint8_t>(col), static_cast<uint8_t>(code),
              static_cast<uint8_t>((outputs << 4) | static_cast<int>(args.size()))};
  std::string n = std::string(name) + "      ";
  for (int i = 0; i < 6; ++i) r.push_back(static_cast<uint8_t>(n[static_cast<size_t>(i)]));
  for (const Arg& a : args) {
    r.push_back(static_cast<uint8_t>(a.area));
    r.push_back(0);
    r.push_back(static_cast<uint8_t>(a.address & 0xFF));
    r.push_back(static_cast<uint8_t>(a.address >> 8));
  }
  return r;
}

inline std::vector<uint8_t> Circuit(std::initializer_list<Record> records) {
  std::vector<uint8_t> c;
  for (const Record& r : records) c.insert(c.end(), r.begin(), r.end());
  c.push_back(0);
  return c;
}

}  // namespace xreftest
