/*
 * Performs single drive reads and writes by handing the link's shared exchange functions one fixed
 * rule set, then turns a read reply into either a number or plain bytes. The overloads without a
 * token take the port's current owner and forward to those with one, so both forms follow the same
 * path. Nothing is kept here between calls: rules and reply buffer are built anew on the stack.
 */
#include "app/monitor/monitorlink.h"

#include <cstdlib>
#include <cstring>

#include "app/drivelink/drivelink.h"

using namespace driveframe;

namespace kdmon {

namespace {

ExchangeRules MonitorRules() {
  ExchangeRules r;
  r.readAddress = AddressForm::kPlain;
  r.writeAddress = AddressForm::kPlain;
  r.minCount = 0;
  r.maxCount = kMonitorMaxReadCount;
  r.retryBadStart = true;
  r.refusedWriteIsFour = true;
  return r;
}

}  // namespace

MonitorExchangeResult MonitorReadDrive(uint32_t address, int count, void* destination) {
  return MonitorReadDrive(DriveLinkPort::Instance().Owner(), address, count, destination);
}

MonitorExchangeResult MonitorReadDrive(DriveLinkToken link, uint32_t address, int count, void* destination) {
  if (!destination) return kFrameWriteFailed;
  const int n = std::abs(count);
  if (n > kMonitorMaxReadCount) return kFrameWriteFailed;
  uint8_t reply[kMaxFrameReplySize];
  const int r = ReadExchange(MonitorRules(), link, address, n, reply);
  if (r != kFrameOk) return r;
  // The signed count picks the form, so a caller wanting 2 raw bytes passes -2. Numbers fill four
  // bytes at destination even for count 1, and are not sign-extended: reply bytes FF FE give
  // 65534, which the caller must narrow to int16_t to get -2.
  if (count >= 0 && count <= 4) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | ReplyByte(reply, i);
    const auto value = static_cast<int32_t>(v);
    std::memcpy(destination, &value, sizeof value);
  } else {
    auto* bytes = static_cast<uint8_t*>(destination);
    for (int i = 0; i < n; ++i) bytes[i] = ReplyByte(reply, i);
  }
  return kFrameOk;
}

MonitorExchangeResult MonitorWriteDrive(uint32_t address, uint16_t value) {
  return MonitorWriteDrive(DriveLinkPort::Instance().Owner(), address, value);
}

MonitorExchangeResult MonitorWriteDrive(DriveLinkToken link, uint32_t address, uint16_t value) {
  return WriteExchange(MonitorRules(), link, address, value);
}

void FormatHexDigits(int value, char* destination, int digits) { ToHexDigits(value, destination, digits); }

uint8_t ParseHexByte(const char* twoCharacters) { return HexPairToByte(twoCharacters); }

int ReadRomName(char (&name)[kRomNameBufferSize]) {
  std::memset(name, 0, sizeof name);
  return ReadDriveText(static_cast<int>(kRomNameAddress), kRomNameReadLength, name);
}

}  // namespace kdmon
