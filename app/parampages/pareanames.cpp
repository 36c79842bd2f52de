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
  std::string cleaned;  // the reports of names taken without their line breaks
  for (int i = 0; i < kPAreaNameCount; ++i) {
    std::string name;
    if (kind == 0) {
      const std::string stored = AfterLeadingCharacters(file.ReadString("Register", RegisterKeyOf(i), ""));
      name = stored.empty() || stored == "0" ? std::string(kNoName) : stored;
    } else {
      name = file.ReadString("P_INFO", std::to_string(i), kNoName);
    }
    // A line break cannot be kept in a set file (it would start a line of its
    // own): the name is taken without it and the cell named, once.
    const int row = kPAreaFirstRow + i;
    const bool lineBreak = kdtq::cp932::FindAny(name, "\r\n") != kdtq::cp932::npos;
    if (lineBreak) name = kdtq::cp932::RemoveAny(name, "\r\n");
    // A grid that showed the name so already had it from the other block's
    // build, which named the cell then.
    bool changed = true;
    std::string shown = name;
    for (ParameterGrid* grid : {ctx.StringGrid1, ctx.StringGrid2}) {
      if (!grid) continue;
      const std::string before = grid->Cell(kColSetBand, row);
      grid->SetCell(kColSetBand, row, name);
      if (grid == ctx.StringGrid1) shown = grid->Cell(kColSetBand, row);
      changed = changed && grid->Cell(kColSetBand, row) != before;
    }
    if (lineBreak && changed) {
      std::string text = ConsoleMessage(ctx, kMessageNameLineBreak);
      kdtq::cp932::ReplaceFirst(text, "%1", std::to_string(row));
      kdtq::cp932::ReplaceFirst(text, "%2", std::to_string(kColSetBand));
      kdtq::cp932::ReplaceFirst(text, "%3", shown);
      LogReport(ctx, text);
      cleaned += (cleaned.empty() ? "" : "\r\n") + text;
    }
  }
  if (!cleaned.empty()) ShowReport(ctx, cleaned);
}
