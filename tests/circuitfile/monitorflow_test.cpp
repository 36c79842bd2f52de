#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/monitorflow.h"
#include "circuitfile/circuitengine.h"
#include "tests/circuitfile/blankcircuit.h"
#include "tests/support/circuitfixture.h"

using namespace circuit;

namespace {

class MonitorFlow : public BlankCircuitTest {
 protected:
  void SetUp() override {
    BlankCircuitTest::SetUp();
    for (int r = 0; r < kStateRows; ++r) statePtr[r] = state[r];
    std::memset(state, 0x5A, sizeof state);
    std::fill(std::begin(slots), std::end(slots), -1);
    std::memset(items, 0, sizeof items);
  }
  // Line k: contact at slot 0, wires to byte 84, output at 86 named `out`.
  void Rung(int line, uint16_t contact, const char* contactName, const char* out) {
    const int r = 3 * line + 1;
    image.SetCell(r, 0, kWireH);
    image.SetCell(r, 2, contact);
    for (int c = 4; c <= 84; c += 2) image.SetCell(r, c, kWireH);
    image.SetCell(r, 86, kOutput);
    image.Put(r, 88, out);
    image.SetCell(r, 94, kOutputEnd);
    image.Put(r - 1, 0, contactName);
  }
  void Relay(int slot, int item, bool on, int bit = 3) {
    slots[slot] = item;
    items[item].inUse = 1;
    items[item].relayBit = bit;
    SetMonitorItemValue(items[item], static_cast<int16_t>(on ? (1 << (bit + 8)) : 0));
  }
  int Kassen() { return kassen(engine, image.Rows(), statePtr, slots, items); }

  int state[kStateRows][kStateEntries];
  int* statePtr[kStateRows];
  int slots[kSlotCount];
  char kinds[kSlotCount];
  MonitorItemRecord items[kMonitorItemCount];
};

TEST_F(MonitorFlow, PowerRunsThroughClosedContactToOutput) {
  Rung(0, kContactNO, "MR0001", "YR0001");
  struct Case {
    bool contact, output;
  } cases[] = {{true, true}, {false, true}, {false, false}, {true, false}};
  for (const Case& c : cases) {
    Relay(SlotOf(0, 0), 1, c.contact);
    Relay(SlotOf(0, 11), 2, c.output, 5);
    ASSERT_EQ(0, Kassen());
    EXPECT_EQ(1, HontaiRunStop());
    EXPECT_EQ(255, state[1][2]);
    for (int e = 3; e <= 43; ++e) EXPECT_EQ(c.contact ? 255 : 0, state[1][e]) << e;
    for (int e = 44; e <= 49; ++e) EXPECT_EQ(c.output ? 255 : 0, state[1][e]) << e;
    for (int e : {0, 1, 50, 58}) EXPECT_EQ(0, state[1][e]);
    for (int r : {0, 2, 3, 56})
      for (int e = 0; e < kStateEntries; ++e) ASSERT_EQ(0, state[r][e]) << r << " " << e;
  }
}

TEST_F(MonitorFlow, QualifiedContactIsUndeterminedAndNormallyClosedInverts) {
  Rung(0, kContactNO, "MRX001", "YR0001");
  Rung(1, kContactNC, "MR0002", "YR0002");
  for (bool on : {false, true}) {
    Relay(SlotOf(0, 0), 1, on);
    Relay(SlotOf(1, 0), 2, on);
    Kassen();
    EXPECT_EQ(128, state[1][3]);
    EXPECT_EQ(on ? 255 : 0, state[1][4]);  // power follows the bit read
    EXPECT_EQ(on ? 0 : 255, state[4][3]);
    EXPECT_EQ(on ? 0 : 255, state[4][20]);
  }
  // A slot without an item reads 0; an output named JP.. is undetermined.
  std::fill(std::begin(slots), std::end(slots), -1);
  image.Put(4, 88, "JP0001");
  Kassen();
  EXPECT_EQ(255, state[4][3]);
  EXPECT_EQ(128, state[4][44]);
}

TEST_F(MonitorFlow, BranchCarriesPowerDownAndMarksSegments) {
  // Line 0: contact at slot 0, a tee down in its wire cell (byte 6), wire on to the output.
  Rung(0, kContactNO, "MR0001", "YR0001");
  image.SetCell(1, 6, kTeeLRD);
  image.SetCell(2, 6, kWireV);
  // Line 1: a second contact at slot 0 joining at byte 6 from below.
  image.SetCell(4, 0, kWireH);
  image.SetCell(4, 2, kContactNO);
  image.SetCell(4, 4, kWireH);
  image.SetCell(4, 6, kCornerUL);
  Relay(SlotOf(0, 0), 1, true);
  Relay(SlotOf(1, 0), 2, false);
  Relay(SlotOf(0, 11), 3, true);
  Kassen();
  EXPECT_EQ(255, state[2][5]);  // the vertical segment between the lines
  EXPECT_EQ(255, state[4][5]);  // the joining cell of the lower line
  EXPECT_EQ(0, state[4][3]);    // the open contact itself
  // Power from the lower contact only runs up into the upper line.
  Relay(SlotOf(0, 0), 1, false);
  Relay(SlotOf(1, 0), 2, true);
  Kassen();
  EXPECT_EQ(255, state[4][5]);
  EXPECT_EQ(255, state[2][5]);
  EXPECT_EQ(255, state[1][5]);
  EXPECT_EQ(255, state[1][43]);
  EXPECT_EQ(0, state[1][3]);
  EXPECT_EQ(-1, kassen(engine, image.Rows(), nullptr, slots, items));
}

TEST_F(MonitorFlow, ItemsListedOnceWithAddressesAndCallFormula) {
  Rung(0, kContactNO, "MR0001", "MR0008");
  Rung(1, kContactNC, "MR0001", "PLC001");  // same relay again; PLC outputs are not listed
  image.SetCell(7, 10, kBlockCall);
  image.Put(6, 8, "TSTD01");
  image.SetCell(10, 18, kBlockCall);
  image.Put(9, 16, "OTHER1");  // not a listed call
  ASSERT_EQ(0, rly_a_set(engine, image.Rows(), items, slots, kinds, 0x1000005));
  EXPECT_EQ(slots[SlotOf(0, 0)], slots[SlotOf(1, 0)]);
  const MonitorItemRecord& contact = items[slots[SlotOf(0, 0)]];
  EXPECT_EQ(1u, contact.relayBit);
  EXPECT_EQ(0x2000u, contact.driveAddress);
  EXPECT_EQ(1, contact.inUse);
  EXPECT_EQ(1, contact.read);
  EXPECT_EQ('b', kinds[SlotOf(0, 0)]);
  EXPECT_EQ(0u, items[slots[SlotOf(0, 11)]].relayBit);
  EXPECT_EQ(0x2001u, items[slots[SlotOf(0, 11)]].driveAddress);
  EXPECT_EQ(-1, slots[SlotOf(1, 11)]);
  const int call = slots[SlotOf(2, 1)];
  ASSERT_GT(call, 0);
  EXPECT_EQ(5u * 512u + 2u * 16u + 1u + 146800657u, items[call].driveAddress);
  EXPECT_EQ(5u * 512u + 2u * 16u + 1u + 146800657u, CallRelayAddress(0x1000005, 2, 1));
  EXPECT_EQ(-1, slots[SlotOf(3, 2)]);
  EXPECT_EQ(0, items[0].inUse);
}

// A register under a load is found in the section of its kind, else among
// the fixed registers of every kind ([register]: gr, xw, iw ...); only a name
// neither gives an address stops the listing with its box.
TEST_F(MonitorFlow, RegistersFoundInTheirKindsSectionOrAmongTheFixedOnes) {
  struct Case {
    const char* name;
    uint32_t address;  // 0: none
    char kind;
    int byteCount;
    const char* box;  // the box shown, or null
  } cases[] = {
      {"gr0001", 0x9004, 'r', 4, nullptr},
      {"xw0000", 0x9120, 'i', 0, nullptr},
      {"iw0000", 0x9792, 'i', 0, nullptr},
      {"p00005", 0x680A, 'i', 0, nullptr},
      {"g00030", 0, 0, 0, "g00030 has no address defined and cannot be monitored."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.Clear();
    image.SetCell(1, 2, kLoad);
    image.Put(0, 0, c.name);
    boxes.Clear();
    const int result = rly_a_set(engine, image.Rows(), items, slots, kinds, 1);
    if (!c.box) {
      ASSERT_EQ(0, result);
      EXPECT_TRUE(boxes.boxes().empty());
      const int item = slots[SlotOf(0, 0)];
      ASSERT_GT(item, 0);
      EXPECT_EQ(c.address, items[item].driveAddress);
      EXPECT_EQ(c.kind, kinds[SlotOf(0, 0)]);
      EXPECT_EQ(c.byteCount, items[item].byteCount);
    } else {
      EXPECT_EQ(-1, result);
      ASSERT_EQ(1u, boxes.boxes().size());
      EXPECT_EQ(c.box, boxes.boxes()[0].text);
    }
  }
}

}  // namespace
