#pragma once
// The simulated controller with what the engine uses besides the loader
// basics: single points (0x0200), write lists (0x0600), the IO file and CPU
// definition records (0x0106 / 0x0006, 0x0011), the task configuration
// (0x0107 / 0x0007) and user files read back (0x000C).
#include <array>
#include <cstdint>
#include <map>
#include <string>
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
  // Records written with 0x0106 by record number (1 the IO file, 80.. CPU
  // definition records): their data bytes.
  std::map<uint16_t, std::vector<uint8_t>> ioRecords;
  // Task configurations written with 0x0107, by level: the words after the head.
  std::map<uint16_t, std::vector<uint16_t>> tasks;
  // Byte lengths of the user files written with 0x010C.
  std::map<int, uint32_t> userFileLength;

  int Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
               uint8_t* seq, int32_t* len, int32_t* token) override;

 private:
  // A record written in packets (0x0106, 0x0107): the 8-byte head and the data.
  struct Pending {
    std::vector<uint8_t> head, data;
  };
  std::map<uint16_t, Pending> pending_;
  int Record(uint16_t command, const std::vector<uint8_t>& request, uint8_t more, uint8_t seq);
  std::vector<uint8_t> Reply(uint16_t command, const std::vector<uint8_t>& request, uint8_t seq, uint8_t* more,
                             int* result);
};

}  // namespace kdtq::test
