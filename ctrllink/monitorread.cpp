#include "ctrllink/monitorread.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/monitoraddr.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmsg.h"
#include "ctrllink/qvdll.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/serialport.h"
#include "platform/text.h"

namespace ctrllink {
namespace {

constexpr uint8_t kEnq = 0x05, kStx = 0x02, kNak = 0x15, kBlank = 0x20, kCr = 0x0D, kLf = 0x0A;
constexpr int kMinTimeOut = 100;

kdtq::SerialPort g_port;
int g_intervalMs = kMinTimeOut;
intptr_t g_keys[kMonitorKeySlots] = {};

const char kHex[] = "0123456789ABCDEF";

int HexValue(uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

int Checksum(const uint8_t* p, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i <= to; ++i) sum += p[i];
  return static_cast<int>(sum & 0xFF);
}

}  // namespace

void BuildReadRequest(uint32_t address, int count, uint8_t out[17]) {
  char text[16];
  std::snprintf(text, sizeof text, "rFFFF%04X%02X", address & 0xFFFF, count & 0xFF);
  out[0] = kEnq;
  out[1] = kBlank;
  std::memcpy(out + 2, text, 11);
  int sum = Checksum(out, 2, 12);
  out[13] = static_cast<uint8_t>(kHex[sum >> 4]);
  out[14] = static_cast<uint8_t>(kHex[sum & 15]);
  out[15] = kCr;
  out[16] = kLf;
}

int OpenMonitorPort() {
  CloseMonitorPort();
  std::string com = ReadRegString("COM", nullptr, "");
  int baud = ReadRegInt("Band", 19200);
  int timeOut = ReadRegInt("TimeOut", kMinTimeOut);
  if (timeOut < kMinTimeOut) {
    timeOut = kMinTimeOut;
    WriteRegInt("TimeOut", timeOut);
  }
  g_intervalMs = timeOut;
  return g_port.Open(kdtq::SerialDeviceName(com), baud);
}

void CloseMonitorPort() { g_port.Close(); }

bool MonitorPortOpen() { return g_port.IsOpen(); }

int CheckReadReply(const uint8_t request[17], const uint8_t* reply, size_t got, int count, uint32_t* out) {
  if (count < 1 || count > 4) return kFrameWriteFailed;
  const size_t expect = 2 * static_cast<size_t>(count) + 17;
  if (got != expect) {
    if (got > 0 && reply[0] == kNak) return got > 1 && reply[1] == kBlank ? kFrameNak : kFrameNakBadForm;
    return kFrameTryAgain;
  }
  if (reply[0] != kStx) return kFrameBadStart;
  if (reply[1] != kBlank) return kFrameBadSecond;
  if (reply[expect - 1] != kLf) return kFrameNoLf;
  if (reply[expect - 2] != kCr) return kFrameNoCr;
  if (std::memcmp(reply + 2, request + 2, 11) != 0) return kFrameBadEcho;
  int hi = HexValue(reply[expect - 4]), lo = HexValue(reply[expect - 3]);
  if (hi < 0 || lo < 0 || hi * 16 + lo != Checksum(reply, 2, expect - 5)) return kFrameBadSum;
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    int a = HexValue(reply[13 + 2 * i]), b = HexValue(reply[14 + 2 * i]);
    if (a < 0 || b < 0) return kFrameBadSum;
    v = v * 256 + static_cast<uint32_t>(a * 16 + b);
  }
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
    uint32_t v = 0;
    if (ReadMonitorFrame(item.driveAddress, 2, &v) != kFrameOk) {
      item.valid = 0;
      return 0;
    }
    SetMonitorItemValue(item, static_cast<int16_t>(static_cast<uint16_t>(v)));
    item.valid = 1;
  }
  return 1;
}

namespace {

std::string AddressFile(const char* name) {
  return kdtq::path::FindCaseInsensitive(kdtq::DataHome() + "cbEditor/" + name);
}

void NotDefined(const char* name) {
  std::string text = name;
  text += kdtq::Utf8ToCp932("がアドレス定義されていないためモニタできません。");
  ShowPlainMessage(text.c_str());
}

int LookupAddress(const char* file, const char* section, const char* name, int* field0) {
  kdtq::IniFile ini(AddressFile(file));
  // A missing key reads as "0", which is no definition either.
  int first = 0, address = 0;
  if (!ParseAddressDefinition(ini.ReadString(section, name, "0"), &first, &address)) {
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
  const char* section = nullptr;
  switch (registerName[0]) {
    case 'g': section = "AutoReg"; break;
    case 'i':
    case 'o':
    case 't': section = "register"; break;
    case 'p': section = "Parea"; break;
    case 'r': section = "ri_reg"; break;
    default:
      ShowPlainMessage(kdtq::Utf8ToCp932("モニタ機能において定義されていないレジスタを参照").c_str());
      return -1;
  }
  return LookupAddress("RegAdd.INI", section, registerName, nullptr);
}
