#pragma once
// The simulated controller with what the code transfer engine and the debugger
// commands use besides the loader basics: single points (0x0200), write lists
// (0x0600), program pages (0x0017) and function-block instance tables (0x000A).
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "tests/support/simcarrier.h"

namespace kdtq::test {

using BinAddress = std::array<uint8_t, 6>;

struct SimPage {
  uint32_t stamp = 0;
  std::vector<uint8_t> bytes;
};

class SimEngine : public SimCarrier {
 public:
  // Point values by binary address (4 value bytes).
  std::map<BinAddress, std::array<uint8_t, 4>> points;
  void SetPoint(const BinAddress& a, uint32_t value);
  uint32_t Point(const BinAddress& a) const;
  // Instance tables by program number: (key, base) records.
  std::map<int, std::vector<std::pair<uint32_t, uint32_t>>> instances;
  // Pages by (program, page).
  std::map<std::pair<int, int>, SimPage> pages;
  // Every write list received: (address, value) entries.
  std::vector<std::vector<std::pair<BinAddress, uint32_t>>> writeLists;

  int Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
               uint8_t* seq, int32_t* len, int32_t* token) override;

 private:
  // A paged read in progress.
  std::vector<uint8_t> pending_;
  size_t pendingAt_ = 0;
};

}  // namespace kdtq::test
