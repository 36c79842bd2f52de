#pragma once
// Live values of named operands beside the circuit monitor: the arguments of
// a function block's parameter window and the relays of the comment monitor.
// The address tables turn each name into a drive address (a relay: the
// relay table's [relay] entry, its bit and byte; a register: the register
// table's section of its kind, else [register], where the fixed registers of
// every kind stand), and the direct serial monitor read that a monitoring
// circuit window holds open reads them. Each address is read on its own, so a
// name without an address, or an address the drive does not answer for, shows
// as not available while the others keep their values.
//
// GUI thread only, as the monitor read itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/monitoritem.h"

class CSTBL;

// The text of a value read for the circuit monitor: by the operand's kind
// letter ('i' signed 16-bit, 'u' 16-bit hexadecimal, 'w' 32-bit, 'v' 32-bit
// hexadecimal, 'r' real; none for 'b' and others), in hexadecimal with base 16.
std::string MonitorValueText(char kind, const MonitorItemRecord& item, int base);

class LiveOperands {
 public:
  // What a value box shows for an operand that could not be read (the circuit
  // monitor's mark for a value not read).
  static constexpr const char* kNotAvailable = "??????";

  LiveOperands();
  ~LiveOperands();
  LiveOperands(const LiveOperands&) = delete;
  LiveOperands& operator=(const LiveOperands&) = delete;

  // The operands (CP932 names; an empty one is no operand); the table tells a
  // relay from a register and gives a register's kind. Nothing is read yet.
  void Bind(const std::vector<std::string>& names, const CSTBL& table);
  int Count() const { return static_cast<int>(operands_.size()); }
  const std::string& Name(int j) const;
  // One read of every address the operands name.
  void Read();
  // Read in the last Read (false for an operand without an address).
  bool Available(int j) const;
  // A relay that is on (false when not available or no relay).
  bool RelayOn(int j) const;
  // What the value box shows: "ON" / "OFF" for a relay, the register's value
  // in the base (blanks removed), kNotAvailable when it was not read.
  std::string Text(int j, int base) const;

 private:
  struct Operand {
    std::string name;
    char kind = 0;   // 'b' relay, else the register's kind letter ('i', 'u', 'w', 'v', 'r')
    int item = -1;   // -1: no address
    int bit = 0;     // a relay's bit in its byte
  };
  const MonitorItemRecord* ItemOf(int j) const;

  std::vector<Operand> operands_;
  std::unique_ptr<MonitorItemRecord[]> items_;
  int itemCount_ = 0;
};
