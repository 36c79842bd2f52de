/*
 * Reads the port, rate and timeout from the registry, storing defaults there for unusable numbers.
 */
#include "common/linksettings.h"

#include <cstdint>

#include "platform/registry.h"

LinkSettings ReadLinkSettings() {
  using namespace kdtq;
  LinkSettings s;
  std::string port;
  if (reg::ReadString(reg::kProgramKey, "COM", port)) s.port = port;
  int32_t v = 0;
  if (reg::ReadInt(reg::kProgramKey, "Band", v)) {
    s.baud = v;
  } else {
    reg::WriteInt(reg::kProgramKey, "Band", kDefaultLinkBaud);
  }
  // v may still hold the rate, so the read's result is tested before the value.
  if (!reg::ReadInt(reg::kProgramKey, "TimeOut", v) || v < kMinLinkTimeOutMs) {
    v = kMinLinkTimeOutMs;
    reg::WriteInt(reg::kProgramKey, "TimeOut", v);
  }
  s.timeOutMs = v;
  return s;
}
