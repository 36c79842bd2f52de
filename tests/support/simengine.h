#pragma once
// The simulated controller with what the debugger commands use besides the
// loader basics: single points (0x0200) and write lists (0x0600).
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/simcarrier.h"

namespace kdtq::test {

using BinAddress = std::array<uint8_t, 6>;

class SimEngine : public SimCarrier {
 public:
  // Point values by binary address (4 value bytes).
  std::map<BinAddress, std::array<uint8_t, 4>> points;
  void SetPoint(const BinAddress& a, uint32_t value);
  uint32_t Point(const BinAddress& a) const;
  // Instance table of a program: (key, base) records.
  void SetInstances(uint16_t program, const std::vector<std::pair<uint32_t, uint32_t>>& records);
  // A page the controller holds.
  void SetPage(uint16_t program, uint16_t page, uint32_t stamp, const std::vector<uint8_t>& bytes);
  // Every write list received: (address, value) entries.
  std::vector<std::vector<std::pair<BinAddress, uint32_t>>> writeLists;

  int Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
               uint8_t* seq, int32_t* len, int32_t* token) override;
};

}  // namespace kdtq::test
