#include "app/circuit/liveoperands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/addresstables.h"
#include "common/codetable.h"
#include "common/monitoraddr.h"
#include "common/numbertext.h"
#include "ctrllink/monitorread.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

// Every live operand table reads under one caller key of the monitor read, so
// opening windows never fills the read's table of callers.
intptr_t CallerKey() {
  static const char anchor = 0;
  return reinterpret_cast<intptr_t>(&anchor);
}

// Marks an item as asked for and not answered yet.
constexpr uint8_t kPending = 2;

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The register table's sections that may hold the register, in the order they
// are asked: the section of its kind, then the fixed registers'. A P register
// that a block takes as its own copy stands in [P_reg] before [Parea].
std::vector<const char*> RegisterSections(const std::string& name) {
  std::vector<const char*> sections;
  const char first = Lower(name[0]);
  if (first == 'p') sections.push_back("P_reg");
  if (const char* kind = RegisterKindSection(first)) sections.push_back(kind);
  sections.push_back("register");
  return sections;
}

}  // namespace

std::string MonitorValueText(char kind, const MonitorItemRecord& item, int base) {
  const int decimal = base == 16 ? 0 : 1;
  char text[24] = {};
  switch (kind) {
    case 'i':
      FormatWordText(MonitorItemValue(item), decimal, text);
      break;
    case 'u':
      std::snprintf(text, sizeof text, "  %4X", static_cast<unsigned>(static_cast<uint16_t>(MonitorItemValue(item))));
      break;
    case 'w':
      FormatLongText(MonitorItemLong(item), decimal, text);
      break;
    case 'v':
      std::snprintf(text, sizeof text, "%lX", static_cast<unsigned long>(static_cast<uint32_t>(MonitorItemLong(item))));
      break;
    case 'r': {
      float f;
      const int32_t bits = MonitorItemLong(item);
      std::memcpy(&f, &bits, sizeof f);
      FormatRealText8(text, f);
      break;
    }
    default:
      break;
  }
  return text;
}

LiveOperands::LiveOperands() : items_(std::make_unique<MonitorItemRecord[]>(kMonitorItemCount)) {}

LiveOperands::~LiveOperands() = default;

const std::string& LiveOperands::Name(int j) const {
  static const std::string none;
  return j >= 0 && j < Count() ? operands_[static_cast<size_t>(j)].name : none;
}

void LiveOperands::Bind(const std::vector<std::string>& names, const CSTBL& table) {
  operands_.clear();
  std::memset(items_.get(), 0, sizeof(MonitorItemRecord) * kMonitorItemCount);
  itemCount_ = 0;
  const kdtq::IniFile relays(AddressFilePath("RlyAdd.INI"));
  const kdtq::IniFile registers(AddressFilePath("RegAdd.INI"));
  // One item per address and read length: relays of one byte share it.
  auto itemFor = [&](uint32_t address, int bytes) {
    for (int i = 0; i < itemCount_; ++i)
      if (items_[i].driveAddress == address && MonitorItemReadBytes(items_[i]) == bytes) return i;
    if (itemCount_ == kMonitorItemCount) return -1;
    MonitorItemRecord& item = items_[itemCount_];
    item.inUse = 1;
    item.driveAddress = address;
    item.byteCount = bytes;
    return itemCount_++;
  };
  for (const std::string& given : names) {
    Operand op;
    op.name = kdtq::Trim(given);
    if (!op.name.empty() && op.name.size() <= 6) {
      const char type = Lower(table.RegTypeLetter(op.name.c_str())[0]);
      int first = 0, address = 0;
      bool defined = false;
      if (type == 'b') {
        defined = ParseAddressDefinition(relays.ReadString("relay", op.name, ""), &first, &address) && first >= 0 &&
                  first < 8;
      } else if (type != 0 && std::strchr("iuwvr", type)) {
        for (const char* section : RegisterSections(op.name)) {
          defined = ParseAddressDefinition(registers.ReadString(section, op.name, ""), &first, &address);
          if (defined) break;
        }
      }
      if (defined && address >= 0) {
        op.kind = type;
        op.bit = type == 'b' ? first : 0;
        op.item = itemFor(static_cast<uint32_t>(address), std::strchr("wvr", type) ? 4 : 2);
      }
    }
    operands_.push_back(op);
  }
}

void LiveOperands::Read() {
  for (int i = 0; i < itemCount_; ++i) {
    items_[i].read = 1;
    items_[i].valid = kPending;
  }
  // The read stops at the first address that fails: that one is marked and
  // the rest are asked again, so each address gets its own answer. A call that
  // touches nothing only (re)registered the caller.
  bool registered = false;
  for (int pass = 0; pass <= itemCount_ + 1; ++pass) {
    bool left = false;
    for (int i = 0; i < itemCount_; ++i) left = left || items_[i].read;
    if (!left) break;
    if (r_data_get(CallerKey(), items_.get()) == 1) break;
    bool answered = false;
    for (int i = 0; i < itemCount_; ++i) {
      if (items_[i].read && items_[i].valid != kPending) {
        items_[i].read = 0;
        answered = true;
      }
    }
    if (!answered) {
      if (registered) break;
      registered = true;
    }
  }
  for (int i = 0; i < itemCount_; ++i) {
    if (items_[i].valid == kPending) items_[i].valid = 0;
    items_[i].read = 0;
  }
}

const MonitorItemRecord* LiveOperands::ItemOf(int j) const {
  if (j < 0 || j >= Count()) return nullptr;
  const int i = operands_[static_cast<size_t>(j)].item;
  return i >= 0 && i < itemCount_ ? &items_[i] : nullptr;
}

bool LiveOperands::Available(int j) const {
  const MonitorItemRecord* item = ItemOf(j);
  return item && item->valid == 1;
}

bool LiveOperands::RelayOn(int j) const {
  if (!Available(j) || operands_[static_cast<size_t>(j)].kind != 'b') return false;
  const int byte = static_cast<uint16_t>(MonitorItemValue(*ItemOf(j))) >> 8;
  return (byte >> operands_[static_cast<size_t>(j)].bit) & 1;
}

std::string LiveOperands::Text(int j, int base) const {
  if (!Available(j)) return kNotAvailable;
  const Operand& op = operands_[static_cast<size_t>(j)];
  if (op.kind == 'b') return RelayOn(j) ? "ON" : "OFF";
  return kdtq::Trim(MonitorValueText(op.kind, *ItemOf(j), base));
}
