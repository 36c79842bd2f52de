#include "ctrllink/monitorread.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/linksettings.h"
#include "common/addresstables.h"
#include "common/monitoraddr.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "ctrllink/qvdll.h"
#include "platform/inifile.h"
#include "platform/serialport.h"
#include "platform/text.h"

namespace ctrllink {
namespace {

kdtq::SerialPort g_port;
int g_intervalMs = kMinLinkTimeOutMs;
intptr_t g_keys[kMonitorKeySlots] = {};

}  // namespace

int OpenMonitorPort() {
  CloseMonitorPort();
  const LinkSettings settings = ReadLinkSettings();
  g_intervalMs = settings.timeOutMs;
  return g_port.Open(kdtq::SerialDeviceName(settings.port), settings.baud);
}

void CloseMonitorPort() { g_port.Close(); }

bool MonitorPortOpen() { return g_port.IsOpen(); }

int CheckReadReply(const uint8_t request[17], const uint8_t* reply, size_t got, int count, uint32_t* out) {
  if (count < 1 || count > 4) return kFrameWriteFailed;
  int r = driveframe::CheckReadReply(request, reply, got, count);
  if (r != kFrameOk) return r;
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) v = v * 256 + driveframe::ReplyByte(reply, i);
  if (out) *out = v;
  return kFrameOk;
}

int ReadMonitorFrame(uint32_t address, int count, uint32_t* out) {
  if (count < 1 || count > 4 || !g_port.IsOpen()) return kFrameWriteFailed;
  uint8_t req[17];
  BuildReadRequest(address, count, req);
  const size_t expect = 2 * static_cast<size_t>(count) + 17;
  uint8_t reply[2 * 4 + 17];
  for (int attempt = 0; attempt < kMonitorAttempts; ++attempt) {
    // Whatever a late or broken reply left behind is discarded, so it can never
    // be taken for the answer to this request.
    g_port.Purge();
    if (!g_port.Write(req, sizeof req, 100 * static_cast<int>(sizeof req) + 100)) return kFrameWriteFailed;
    std::memset(reply, 0, sizeof reply);
    size_t got = g_port.Read(reply, expect, g_intervalMs, 10 * static_cast<int>(expect) + 100);
    int r = CheckReadReply(req, reply, got, count, out);
    if (r != kFrameTryAgain) return r;
  }
  return kFrameNoReply;
}

void StoreMonitorValue(MonitorItemRecord& item, int count, uint32_t value) {
  if (count > 2)
    SetMonitorItemLong(item, static_cast<int32_t>(value));
  else
    SetMonitorItemValue(item, static_cast<int16_t>(static_cast<uint16_t>(value)));
  item.valid = 1;
}

void ClearMonitorKeys() { std::memset(g_keys, 0, sizeof g_keys); }

}  // namespace ctrllink

using namespace ctrllink;

int COMMUNICATION(int mode) {
  if (mode == 1) return OpenMonitorPort();
  CloseMonitorPort();
  return 0;
}

int r_data_get(intptr_t callerKey, MonitorItemRecord* items) {
  int slot = 0;
  for (; slot < kMonitorKeySlots; ++slot) {
    if (g_keys[slot] == 0) {
      // First call of this caller: register only.
      g_keys[slot] = callerKey;
      return 0;
    }
    if (g_keys[slot] == callerKey) break;
  }
  if (slot == kMonitorKeySlots) {
    ClearMonitorKeys();
    return 0;
  }
  if (!items) return 0;
  for (int i = 0; i < kMonitorItemCount; ++i) {
    MonitorItemRecord& item = items[i];
    if (!item.read) continue;
    // 32-bit and real operands are read as four bytes, the rest as one word.
    const int count = MonitorItemReadBytes(item);
    uint32_t v = 0;
    if (ReadMonitorFrame(item.driveAddress, count, &v) != kFrameOk) {
      item.valid = 0;
      return 0;
    }
    StoreMonitorValue(item, count, v);
  }
  return 1;
}

namespace {

void NotDefined(const char* name) {
  std::string text = name;
  text += kdtq::Utf8ToCp932("がアドレス定義されていないためモニタできません。");
  ShowPlainMessage(text.c_str());
}

// The address files are read once and kept, by path: each use checks the
// file against the disk and reads it again when it changed. A channel set-up
// looks up one name after another in the same few thousand lines.
std::mutex g_addressFilesGuard;
std::map<std::string, kdtq::IniFile> g_addressFiles;

kdtq::IniFile& AddressFileLocked(const char* file) {
  const std::string path = AddressFilePath(file);
  auto it = g_addressFiles.find(path);
  if (it == g_addressFiles.end()) it = g_addressFiles.emplace(path, kdtq::IniFile(path)).first;
  return it->second;
}

bool AddressDefined(const char* file, const char* section, const char* name) {
  std::lock_guard<std::mutex> lock(g_addressFilesGuard);
  return AddressFileLocked(file).ValueExists(section, name);
}

// The address `name` has in `section` of the address file (its first field to
// field0), or the "not defined" message and -1.
int LookupAddress(const char* file, const char* section, const char* name, int* field0) {
  // A missing key reads as "0", which is no definition either.
  int first = 0, address = 0;
  bool defined = false;
  {
    std::lock_guard<std::mutex> lock(g_addressFilesGuard);
    const kdtq::IniFile& ini = AddressFileLocked(file);
    std::string value = ini.ReadString(section, name, "0");
    defined = ParseAddressDefinition(value, &first, &address);
    // The fixed registers of every kind stand in "register" (gr, rr, xw, ...):
    // a name its first letter's section does not define is looked up there.
    if (!defined && std::strcmp(section, "register") != 0 && ini.ValueExists("register", name))
      defined = ParseAddressDefinition(ini.ReadString("register", name, "0"), &first, &address);
  }
  if (!defined) {
    NotDefined(name);
    return -1;
  }
  if (field0) *field0 = first;
  return address;
}

}  // namespace

int TrendRlyAddressSet(const char* relayName, int* bitOut) {
  if (!relayName || !*relayName || std::strlen(relayName) > 6 || std::strcmp(relayName, "0") == 0) return -1;
  int bit = 0;
  int r = LookupAddress("RlyAdd.INI", "relay", relayName, &bit);
  if (r >= 0 && bitOut) *bitOut = bit;
  return r;
}

int TrendRegAddressSet(const char* registerName) {
  if (!registerName || !*registerName || std::strlen(registerName) > 6) return -1;
  const char* section = RegisterKindSection(registerName[0]);
  if (!section) {
    // Another kind of fixed register (xw, bw, cr, ...) is one of "register".
    if (!AddressDefined("RegAdd.INI", "register", registerName)) {
      ShowPlainMessage(kdtq::Utf8ToCp932("モニタ機能において定義されていないレジスタを参照").c_str());
      return -1;
    }
    section = "register";
  }
  return LookupAddress("RegAdd.INI", section, registerName, nullptr);
}
