#include "app/parampages/pareanames.h"

#include <cstdio>

#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

const char* const kNoName = "-";
constexpr size_t kLeadingCharacters = 5;

// The text after its first five characters (empty when it has no more).
std::string AfterLeadingCharacters(const std::string& text) {
  size_t p = 0;
  for (size_t i = 0; i < kLeadingCharacters && p < text.size(); ++i) p = kdtq::cp932::Next(text, p);
  return text.substr(p);
}

}  // namespace

std::string RegisterKeyOf(int i) {
  char key[16];
  std::snprintf(key, sizeof key, "p000%02X", static_cast<unsigned>(i) & 0xFFu);
  return key;
}

void LoadPAreaNames(PageContext& ctx, int kind) {
  const std::string& path = kind == 0 ? ctx.PAreaNameFile : ctx.CurrentFile;
  const int64_t size = path.empty() ? -1 : kdtq::path::FileSize(path);
  const bool readable = size >= 0 && size <= kMaxPAreaNameFileBytes && kdtq::path::FileExists(path);
  kdtq::IniFile file(readable ? path : std::string());
  for (int i = 0; i < kPAreaNameCount; ++i) {
    std::string name;
    if (kind == 0) {
      const std::string stored = AfterLeadingCharacters(file.ReadString("Register", RegisterKeyOf(i), ""));
      name = stored.empty() || stored == "0" ? std::string(kNoName) : stored;
    } else {
      name = file.ReadString("P_INFO", std::to_string(i), kNoName);
    }
    for (ParameterGrid* grid : {ctx.StringGrid1, ctx.StringGrid2})
      if (grid) grid->SetCell(kColSetBand, kPAreaFirstRow + i, name);
  }
}
