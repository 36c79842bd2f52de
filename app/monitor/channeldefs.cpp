/*
 * Turns definition lines into signal definitions and can replace their names with those of another
 * list. ReadSignalDefinitions walks the numbered keys and passes each value to ParseDefinition,
 * which cuts it with SplitCommaText and checks it before filling its results.
 * NameDefinitionsInLanguage works on the raw lines instead, so it has to run before the
 * definitions are read if the new names are to appear in them. User signals have their own parser
 * and formatter, which agree on "name/address".
 */
#include "app/monitor/channeldefs.h"

#include <cstdio>

#include "app/monitor/settingslist.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

namespace kdmon {

// "a,b,c" with maxFields 2 gives "a" and "b" and returns 1. Empty text gives one empty field and
// returns 0, so callers may use the first field unchecked.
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

DefinitionsEnd ReadSignalDefinitions(const SettingsList& definitions, std::vector<SignalDefinition>& out) {
  out.clear();
  for (int index = 0;; ++index) {
    const std::string value = definitions.Value(DefinitionKey(index));
    // Tested before the limit, so a list of exactly kMaxFileDefinitions lines ends as kMissing. In
    // each case the size of out is the index of the line that ended the list.
    if (value.empty()) return DefinitionsEnd::kMissing;
    if (index >= kMaxFileDefinitions) return DefinitionsEnd::kTooMany;
    SignalDefinition d;
    int badGroup = 0;
    const DefinitionResult r = ParseDefinition(value, d.Def, d.Name, &badGroup);
    if (r == DefinitionResult::kBad) return DefinitionsEnd::kBad;
    if (r == DefinitionResult::kBadScaleGroup) d.BadGroup = badGroup;
    out.push_back(std::move(d));
  }
}

// name and def are written only after the checks that return kBad, so a bad line leaves them as
// they were. "Speed/00001235,rpm,5" gives the name "Speed", address 00001234, unit "rpm" and scale
// group 5.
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
  // Only "Bit" and "Filter" lines carry bit names, from the fourth field on. With two names given,
  // last is 4, bits 0 and 1 take them and the rest become "B2" to "B15".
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

namespace {

// A named line's value with its names blanked: what must agree for the
// language's line to stand for it. Empty for a line that carries no names.
std::string NamelessForm(std::string_view key, std::string_view value) {
  // The key must be longer than the prefix, so key[2] exists when the "CH" test reads it.
  auto startsWith = [key](std::string_view p) {
    return key.size() > p.size() && kdtq::EqualsNoCase(key.substr(0, p.size()), p);
  };
  const bool signal = startsWith("TRD");
  const bool channel = startsWith("CH") && key[2] >= '0' && key[2] <= '9';
  const bool modes = kdtq::EqualsNoCase(key, "INVSEL");
  if (!signal && !channel && !modes) return std::string();
  std::vector<std::string> f;
  SplitCommaText(value, f, modes ? kListFields : kDefinitionFields);
  // Only the number of modes has to agree, so the form is one comma for each field.
  if (modes) return std::string(f.size(), ',');
  if (signal) {
    // The address stays in the form: "Speed/00001234,rpm,5" becomes "/00001234,rpm,5,". Since
    // every field adds a comma, a named line's form is never empty.
    const size_t slash = kdtq::cp932::Find(f[0], '/');
    f[0] = slash == std::string::npos ? std::string() : f[0].substr(slash);
  } else {
    f[0].clear();
  }
  const bool flags = f.size() > 1 && (f[1] == "Bit" || f[1] == "Filter");
  for (size_t j = 3; flags && j < f.size(); ++j) f[j].clear();
  std::string out;
  for (const std::string& field : f) out += field + ",";
  return out;
}

}  // namespace

int NameDefinitionsInLanguage(SettingsList& definitions, const SettingsList& language) {
  int taken = 0;
  // Walks a copy of the lines, because SetValue changes the list during the loop.
  for (const std::string& line : std::vector<std::string>(definitions.Lines())) {
    const size_t eq = kdtq::cp932::Find(line, '=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    const std::string form = NamelessForm(key, value);
    if (form.empty() || !language.Has(key)) continue;
    const std::string named = language.Value(key);
    if (named == value || NamelessForm(key, named) != form) continue;
    definitions.SetValue(key, named);
    ++taken;
  }
  return taken;
}

std::string UserSignalText(std::string_view name, uint32_t address) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "/%08X", address);
  return std::string(name) + buf;
}

}  // namespace kdmon
