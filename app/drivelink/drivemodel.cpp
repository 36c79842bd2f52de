/*
 * Classifies a drive by its ROM name, using ordered lists of character tests in which the first
 * match wins. One list leads to a model code, the other to the name of a ROM-version table, and
 * both work on a zero-padded copy of the name. The name alone settles most cases; where it does
 * not, IdentifyDriveModel reads the capacity code over the open link, while RomVersionTableOf
 * takes that code from its caller and never touches the line.
 */
#include "app/drivelink/drivemodel.h"

#include <cstdint>
#include <cstring>

#include "app/drivelink/drivelink.h"

namespace {

// Offset of block-1 parameter 341 (the capacity code of the KdTqA/KdTqB family).
constexpr int kCapacityWordOffset = 2 * 341;

// One identification test: the characters at positions 0..5 that must match
// (0 for a position not looked at, a string of alternatives at position 5).
struct NameTest {
  const char* lead;  // characters from position 0; '.' is not looked at
  const char* at5;   // alternatives for position 5, or nullptr
  int result;        // -1: the capacity decides
};

// The end of lead ends the comparison, so a lead is a prefix test with holes: "K..v" accepts
// "KdMv" because positions 1 and 2 are skipped. The name must have at least six readable bytes,
// which Padded provides.
bool Matches(const char* name, const NameTest& t) {
  for (size_t k = 0; t.lead[k]; ++k)
    if (t.lead[k] != '.' && name[k] != t.lead[k]) return false;
  // strchr also finds the terminating zero of its string, so without the test for 0 a name shorter
  // than six characters would match every list of alternatives.
  return !t.at5 || (name[5] != 0 && std::strchr(t.at5, name[5]) != nullptr);
}

// The identification's tests, first match wins.
constexpr NameTest kModelTests[] = {
    {"Kd.q", "034", -1}, {"Kc", nullptr, 2},   {"Kq.q", nullptr, 3}, {"CHT", nullptr, 4},  {"SV", nullptr, 5},
    {"Kd.q", "1", 6},    {"Kj", nullptr, 7},   {"Zv", nullptr, 8},   {"Kg", nullptr, 9},   {"K", "2", 10},
    {"K", "E", 11},      {"DP", nullptr, 12},  {"SD", nullptr, 13},  {"Kv", nullptr, 14},  {"K..v", nullptr, 15},
    {"Kd.9", nullptr, 16}, {"Kq.9", nullptr, 17}, {"KdPlx", nullptr, 18}, {"CHPl", "0", 19}, {"CHPl", "1", 20},
};

// The ROM-version tables, first match wins; nullptr table: by capacity.
struct TableTest {
  // Only the matching part counts here; the outcome comes from table, not from the test's result.
  NameTest test;
  const char* table;
};
constexpr TableTest kTableTests[] = {
    {{"KdTq", "034", 0}, nullptr},       {{"KcTq", nullptr, 0}, "ROM_VerC"},
    {{"CHTq", nullptr, 0}, "ROM_VerCH"}, {{"SVTq", nullptr, 0}, "ROM_VerSV"},
    {{"KdT", "1", 0}, "ROM_VerB(F)"},    {{"ZvRo", nullptr, 0}, "ROM_VerZv"},
    {{"KjTq", nullptr, 0}, "ROM_VerD"},  {{"KgTq", nullptr, 0}, "ROM_VerG"},
    {{"KdTq", "2", 0}, "ROM_VerDC"},     {{"KdTq", "E", 0}, "ROM_VerEMS"},
    {{"DPT", nullptr, 0}, "ROM_VerDCP"}, {{"SD", nullptr, 0}, "ROM_VerSD"},
    {{"Kq.q", nullptr, 0}, "ROM_VerR"},  {{"Kv", nullptr, 0}, "ROM_VerCAT"},
    {{"K..v", nullptr, 0}, "ROM_VerMvA"}, {{"Kd.9", nullptr, 0}, "ROM_VerNPlx"},
    {{"Kq.9", nullptr, 0}, "ROM_VerNPlxR"}, {{"KdPlx", nullptr, 0}, "ROM_VerKdPlx"},
    {{"CHPl", "0", 0}, "ROM_VerNPlxCHD"}, {{"CHPl", "1", 0}, "ROM_VerNPlxCHU"},
};

// Indexed by ROM-name code, so the order must follow the results in kModelTests. Entries 0 and 1
// are the two that ClassifyByCapacity returns.
constexpr const char* kModelNames[] = {"KdTqA", "KdTqB",      "KdTqC",      "KdTqR",   "KdTqCH",  "KdTqSV",
                                       "KdTqB(Tex)", "KdTqD", "Orvel",      "KdTqG",   "KdTqB(DCM)",
                                       "KdTqB(EMS)", "DCPTq", "KdTqSDS",    "KvTq",    "KdMvA",   "NPlx",
                                       "NPlxR", "KdPlx",      "NPlxCHD",    "NPlxCHU"};

// The first 12 characters of a name, zero-padded, so every test looks at bytes
// that exist.
struct Padded {
  // The extra byte stays zero when strncpy fills all 12 places, so the copy is always terminated.
  char c[kKdPlxRomNameLength + 1] = {};
  explicit Padded(const char* name) {
    // A null name leaves all zeros, which no test matches.
    if (name) std::strncpy(c, name, kKdPlxRomNameLength);
  }
};

}  // namespace

int ClassifyByCapacity(int* linkResult) {
  if (linkResult) *linkResult = 0;
  int32_t base = 0;
  int r = ReadDriveValue(kBlock1BaseAddress, 4, &base);
  int32_t capacity = 0;
  // The base is a pointer read from the drive, and the word lies 682 bytes behind it: base 0x1000
  // gives address 0x12AA. After a failed first read the base is still 0, so the second read must
  // not run.
  if (r == 0) r = ReadDriveWords(base + kCapacityWordOffset, 2, &capacity);
  if (r != 0) {
    if (linkResult) *linkResult = r;
    return kIdentifyReadFailed;
  }
  // Both limits are inclusive: 43 gives 1, 44 and 69 give 0, and 70 falls through to
  // kCapacityOutOfRange.
  if (capacity <= 43) return 1;
  if (capacity <= 69) return 0;
  return kCapacityOutOfRange;
}

int IdentifyDriveModel(const char* romName, int* linkResult) {
  if (linkResult) *linkResult = 0;
  const Padded name(romName);
  // Order matters: the test for K with '2' at position 5 is broad and would take names from more
  // specific tests if it stood earlier.
  for (const NameTest& t : kModelTests)
    if (Matches(name.c, t)) return t.result < 0 ? ClassifyByCapacity(linkResult) : t.result;
  return kRomNameUnknown;
}

const char* DriveModelName(int code) {
  // The range check also turns the special codes 255, -10 and -20 into nullptr.
  return code >= 0 && code < static_cast<int>(std::size(kModelNames)) ? kModelNames[code] : nullptr;
}

bool IsKdPlxRomName(const std::string& romName) { return romName.compare(0, 5, "KdPlx") == 0; }

std::string RomVersionOfName(const std::string& romName) {
  const size_t from = IsKdPlxRomName(romName) ? 6 : 5;
  const size_t count = IsKdPlxRomName(romName) ? 6 : 5;
  // substr throws when the start lies beyond the end, so a short name is caught first.
  // "KdTqA12345" gives "12345".
  return from < romName.size() ? romName.substr(from, count) : std::string();
}

std::string RomVersionTableOf(const std::string& romName, int capacityCode) {
  const Padded name(romName.c_str());
  for (const TableTest& t : kTableTests) {
    if (!Matches(name.c, t.test)) continue;
    if (t.table) return t.table;
    // Reached only for an entry without a table; the capacity then decides finally and no later
    // test is tried.
    if (capacityCode <= 43) return "ROM_VerB";
    if (capacityCode <= 69) return "ROM_VerA";
    return "";
  }
  return "";
}
