#include "app/monitor/channeldefs.h"

#include <cstdio>

#include "app/monitor/settingslist.h"
#include "platform/cp932scan.h"

namespace kdmon {

int SplitCommaText(std::string_view text, std::vector<std::string>& fields, int maxFields) {
  fields.clear();
  for (std::string_view f : kdtq::cp932::Split(text, ',')) {
    if (static_cast<int>(fields.size()) >= maxFields) break;
    fields.emplace_back(f);
  }
  if (fields.empty()) fields.emplace_back();
  return static_cast<int>(fields.size()) - 1;
}

std::string DefinitionKey(int index) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "TRD%02X", index & 0xFFFF);
  return buf;
}

DefinitionResult ParseDefinition(std::string_view value, ChannelDef& def, std::string& name, int* badGroup) {
  std::vector<std::string> f;
  int last = SplitCommaText(value, f, kDefinitionFields);
  if (last < 2) return DefinitionResult::kBad;
  size_t slash = kdtq::cp932::Find(f[0], '/');
  if (slash == std::string::npos) return DefinitionResult::kBad;
  uint32_t address = 0;
  if (!ParseHex32(std::string_view(f[0]).substr(slash + 1), address)) return DefinitionResult::kBad;
  int group = 0;
  if (!ParseDecimal(f[2], group)) return DefinitionResult::kBad;
  DefinitionResult r = DefinitionResult::kOk;
  if (group < 0 || group >= kScaleGroups) {
    if (badGroup) *badGroup = group;
    group = kBitScaleGroup;
    r = DefinitionResult::kBadScaleGroup;
  }
  name = f[0].substr(0, slash);
  def.Address = address & ~1u;
  def.ScaleGroup = static_cast<int8_t>(group);
  const bool flags = f[1] == "Bit" || f[1] == "Filter";
  def.UnitText = f[1] == "Bit" ? std::string() : f[1];
  for (int j = 0; j < 16; ++j) {
    if (flags && 3 + j <= last)
      def.BitNames[j] = f[3 + j];
    else
      def.BitNames[j] = "B" + std::to_string(j);
  }
  return r;
}

bool ParseUserSignal(std::string_view text, std::string& name, uint32_t& address) {
  size_t slash = kdtq::cp932::Find(text, '/');
  if (slash == std::string::npos) return false;
  std::string_view n = text.substr(0, slash);
  if (kdtq::cp932::FindAny(n, ",=\r\n") != std::string::npos) return false;
  uint32_t a = 0;
  if (!ParseHex32(text.substr(slash + 1), a)) return false;
  name = std::string(n);
  address = a;
  return true;
}

std::string UserSignalText(std::string_view name, uint32_t address) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "/%08X", address);
  return std::string(name) + buf;
}

}  // namespace kdmon
