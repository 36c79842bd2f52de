/*
 * Backs the in-memory grid and gives the page builders tolerant access to the context: a cell
 * position or message number out of range, or an absent reporter or information file, ends in a
 * fallback instead of a failure.
 */
#include "app/parampages/pagecontext.h"

#include "platform/inifile.h"

std::string MemoryGrid::Cell(int col, int row) const {
  return Inside(col, row) ? cells_[static_cast<size_t>(row * kGridColumns + col)] : std::string();
}

void MemoryGrid::SetCell(int col, int row, const std::string& text) {
  if (Inside(col, row)) cells_[static_cast<size_t>(row * kGridColumns + col)] = text;
}

void MemoryGrid::Clear() {
  for (std::string& c : cells_) c.clear();
}

std::string ConsoleMessage(const PageContext& ctx, int n) {
  // The negative test comes before the cast, because -1 as a size_t would be a huge index.
  if (!ctx.ConsoleMessageList || n < 0 || static_cast<size_t>(n) >= ctx.ConsoleMessageList->size())
    return kMissingConsoleMessage;
  return (*ctx.ConsoleMessageList)[static_cast<size_t>(n)];
}

void ShowReport(const PageContext& ctx, const std::string& text) {
  if (ctx.Reporter) ctx.Reporter->Show(text);
}

void LogReport(const PageContext& ctx, const std::string& text) {
  if (ctx.Reporter) ctx.Reporter->Log(text);
}

int InfoInteger(const PageContext& ctx, const std::string& key, int def) {
  return ctx.Info ? ctx.Info->ReadInteger("info", key, def) : def;
}
