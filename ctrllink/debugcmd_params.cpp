// The debugger's writes of parameter values: into the controller and into the
// program's parameter file.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/messages.h"
#include "common/numbertext.h"
#include "common/textcopy.h"
#include "ctrllink/debugcmd.h"
#include "common/lebytes.h"
#include "ctrllink/linkask.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/qvdll.h"
#include "ctrllink/regareas.h"

#include "common/paramfile.h"
#include "platform/cp932scan.h"

namespace ctrllink {
namespace {

bool IsParameterRow(int row) { return row >= kAreaTimerSet && row <= kAreaPrLast; }

template <typename T>
bool Store(std::vector<T>& values, int index, T v) {
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return false;
  values[static_cast<size_t>(index)] = v;
  return true;
}

// A set value typed on a timer or counter contact: seconds of a timer text, or
// a 16-bit count (hexadecimal with 'H'). The value goes into the item.
bool ParseSetValue(MonitorItemRecord& item, const char* text) {
  if (item.areaRow == kAreaTimerSet || item.areaRow == kAreaRetentiveSet) {
    float seconds = 0;
    ParseTimerText(text, &seconds);
    uint32_t bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    PutLe32(item.value, bits);
    return true;
  }
  if (item.areaRow == kAreaCounterSet) {
    char buf[kMonitorItemTextBytes + 4];
    CopyText(buf, text, sizeof buf);
    char* h = const_cast<char*>(kdtq::cp932::FindChar(buf, 'H'));
    long v;
    if (h) {
      *h = 0;
      uint32_t x = 0;
      if (ParseHexLong(buf, &x) <= 0) return false;
      v = static_cast<long>(x);
    } else {
      char* end = nullptr;
      v = std::strtol(buf, &end, 10);
      if (!end || end == buf) return false;
    }
    if (v < 0 || v > 0xFFFF) return false;
    PutLe16(item.value, static_cast<uint16_t>(v));
  }
  return true;
}

// Points the item at the set-value register of its row; false when that
// register has no binary address (the value then reaches the controller with
// the parameter image only).
bool AddressSetValue(MonitorItemRecord& item, const char* program, const char* instance) {
  char name[8];
  if (!FormatRegName(item.areaRow, static_cast<unsigned>(item.address), name, sizeof name)) return false;
  IECBinAddress a;
  if (!NoltLabToIECBin(name, &a, program, instance)) return false;
  SetItemAddress(item, a);
  return true;
}

// Stores the item's value into the parameter image; false when the address is
// beyond the image's values.
bool StoreParameter(PrmProc& image, const MonitorItemRecord& item) {
  const uint8_t* v = item.value;
  const int at = item.address;
  float f;
  const uint32_t bits = GetLe32(v);
  std::memcpy(&f, &bits, sizeof f);
  const int row = item.areaRow;
  switch (row) {
    case kAreaKi: return Store(image.ki, at, static_cast<int16_t>(GetLe16(v)));
    case kAreaKr: return Store(image.kr, at, f);
    case kAreaTimerSet: return Store(image.ts, at, f);
    case kAreaRetentiveSet: return Store(image.tr, at, f);
    case kAreaCounterSet: return Store(image.np, at, GetLe16(v));
    default: break;
  }
  if (row >= kAreaPiFirst && row <= kAreaPiLast) {
    auto& g = image.piGroup[row - kAreaPiFirst];
    if (at < 0 || 2 * static_cast<size_t>(at) + 2 > g.size()) return false;
    std::memcpy(&g[2 * static_cast<size_t>(at)], v, 2);
    return true;
  }
  if (row >= kAreaPrFirst && row <= kAreaPrLast) {
    auto& g = image.prGroup[row - kAreaPrFirst];
    if (at < 0 || 4 * static_cast<size_t>(at) + 4 > g.size()) return false;
    std::memcpy(&g[4 * static_cast<size_t>(at)], v, 4);
    return true;
  }
  return false;
}

// Stores the items into a fresh image of the program's parameter file, sends
// the difference to the controller and saves the file.
void SaveParameters(const char* program, const std::vector<const MonitorItemRecord*>& items) {
  bool any = false;
  for (const MonitorItemRecord* i : items) any = any || IsParameterRow(i->areaRow);
  if (!any || !program) return;
  auto now = std::make_unique<PrmProc>(program);
  auto before = std::make_unique<PrmProc>(program);
  for (const MonitorItemRecord* i : items)
    if (IsParameterRow(i->areaRow)) StoreParameter(*now, *i);
  if (CodeProc* engine = Engine()) engine->TransferParameters(now.get(), before.get());
  now->Save();
}

// The item's register name and value text into its area row, address,
// binary address and value; false when either is refused.
bool ConvertItem(MonitorItemRecord& item, const char* program, const char* instance) {
  // The record is packed: its fields are worked on through aligned copies.
  int row = item.areaRow, address = item.address;
  if (name_check(item.regName, &row, &address, &item, program, instance) != 0) return false;
  item.areaRow = row;
  item.address = address;
  const int result = ParseValue(item.comment, &row, address, &item);
  item.areaRow = row;
  return result == 0;
}

}  // namespace
}  // namespace ctrllink

using namespace ctrllink;

int single_ap(const char* name, const char* value, const char* program, const char* instance) {
  MonitorItemRecord item{};
  CopyText(item.regName, name ? name : "", kMonitorItemTextBytes);
  CheckNumberText(item.regName, 0);
  CopyText(item.comment, value ? value : "", kMonitorItemTextBytes);
  CheckNumberText(item.comment, 0);
  if (!item.comment[0]) return 0;
  if (!ConvertItem(item, program, instance)) {
    NoticeError("err_m[12]");
    return -1;
  }
  item.valid = 1;
  bool written = true;
  const bool setValue = item.areaRow >= kAreaTimerSet && item.areaRow <= kAreaCounterSet;
  if (!setValue) written = WriteMonitorList(&item, 1);
  if (IsParameterRow(item.areaRow)) {
    if (setValue) {
      if (!ParseSetValue(item, item.comment)) {
        NoticeError("err_m[12]");
        return -1;
      }
      if (AddressSetValue(item, program, instance)) written = WriteMonitorList(&item, 1);
    }
    SaveParameters(program, {&item});
  }
  if (!written) {
    NoticeError("err_m[32]");
    return -1;
  }
  return 0;
}

int dat_tr_pl(MonitorItemRecord* items, int count, const char* program, const char* instance) {
  if (!items || count < 0) return -1;
  std::vector<const MonitorItemRecord*> chosen;
  // Items written directly: set values whose register has no binary address
  // reach the controller with the parameter image only.
  std::vector<MonitorItemRecord> direct;
  for (int i = 0; i < count; ++i) {
    MonitorItemRecord& item = items[i];
    item.regName[kMonitorItemTextBytes - 1] = 0;
    item.comment[kMonitorItemTextBytes - 1] = 0;
    CheckNumberText(item.regName, 0);
    CheckNumberText(item.comment, 0);
    item.valid = 0;
    if (!item.comment[0]) continue;
    if (!ConvertItem(item, program, instance)) {
      NoticeError("err_m[12]");
      return -1;
    }
    const bool setValue = item.areaRow >= kAreaTimerSet && item.areaRow <= kAreaCounterSet;
    if (setValue && !ParseSetValue(item, item.comment)) {
      NoticeError("err_m[12]");
      return -1;
    }
    item.valid = 1;
    chosen.push_back(&item);
    MonitorItemRecord copy = item;
    if (!setValue || AddressSetValue(copy, program, instance)) direct.push_back(copy);
  }
  const bool written = direct.empty() || WriteMonitorList(direct.data(), static_cast<int>(direct.size()));
  SaveParameters(program, chosen);
  if (!written) {
    NoticeError("err_m[32]");
    return -1;
  }
  return 0;
}

int SetPtnData(PrmProc* image, int row, int group, const char* program) {
  if (!image || (row != kAreaPiFirst && row != kAreaPrFirst)) return -1;
  const PrmHead& h = image->Head();
  const bool pi = row == kAreaPiFirst;
  const int groups = pi ? h.pi : h.pr;
  if (group < 0 || group > groups || group >= kPrmGroups) {
    NoticeError("err_m[33]");
    return -1;
  }
  const int area = row + group;
  const int entries = 2 * (pi ? h.piGroup[group] : h.prGroup[group]);
  const auto& values = pi ? image->piGroup[group] : image->prGroup[group];
  const size_t valueBytes = pi ? 2 : 4;
  std::vector<MonitorItemRecord> items(static_cast<size_t>(entries));
  for (int e = 0; e < entries; ++e) {
    MonitorItemRecord& item = items[static_cast<size_t>(e)];
    char name[8];
    IECBinAddress a;
    if (!FormatRegName(area, static_cast<unsigned>(e), name, sizeof name) ||
        !NoltLabToIECBin(name, &a, program, nullptr)) {
      NoticeError("err_m[34]");
      return -1;
    }
    SetItemAddress(item, a);
    const size_t at = static_cast<size_t>(e) * valueBytes;
    if (at + valueBytes <= values.size()) std::memcpy(item.value, &values[at], valueBytes);
    item.valid = 1;
  }
  const bool written = WriteMonitorList(items.data(), entries);
  if (!written) NoticeError("err_m[32]");
  if (program) {
    auto before = std::make_unique<PrmProc>(program);
    if (CodeProc* engine = Engine()) engine->TransferParameters(image, before.get());
  }
  return written ? 0 : -1;
}

intptr_t DebuggerParameter(PrmProc* image, const char* program, int request) {
  if (request == 6) {
    delete image;
    return 0;
  }
  if (!program) {
    delete image;
    return 0;
  }
  auto fresh = std::make_unique<PrmProc>(program);
  if (!image) return reinterpret_cast<intptr_t>(fresh.release());
  std::unique_ptr<PrmProc> edited(image);
  if (request == 7) {
    if (CodeProc* engine = Engine()) engine->ApplyParameters(edited.get(), fresh.get());
    edited->Save();
  }
  return request;
}
