/*
 * Keeps a single IniFile for the print layout in a function-local static, and turns its texts into
 * numbers. Lookups go through Ini(), which opens the file when none is held, so a reader needs no
 * open call first. The header offsets combine both halves: they are read as text, parsed strictly
 * and stored in the shared print state.
 */
#include "print/printini.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printstate.h"

namespace {

std::unique_ptr<kdtq::IniFile>& PrintIni() {
  static std::unique_ptr<kdtq::IniFile> ini;
  return ini;
}

kdtq::IniFile& Ini() {
  if (!PrintIni()) OpenPrintIni();
  // With no Print.ini on disk an empty file is kept instead, so reads give defaults and the disk
  // is not searched again until OpenPrintIni or ClosePrintIni is called.
  if (!PrintIni()) PrintIni() = std::make_unique<kdtq::IniFile>(std::string());  // reads as empty
  return *PrintIni();
}

}  // namespace

std::string PrintIniPath() {
  const std::string path = IniDirPath() + "Print.ini";
  const std::string found = kdtq::path::FindCaseInsensitive(path);
  return found.empty() ? path : found;
}

bool PrintIniExists() { return kdtq::path::FileExists(PrintIniPath()); }

bool OpenPrintIni() {
  PrintIni().reset();
  if (!PrintIniExists()) return false;
  PrintIni() = std::make_unique<kdtq::IniFile>(PrintIniPath());
  return true;
}

void ClosePrintIni() { PrintIni().reset(); }

std::string ReadPrintIni(const std::string& section, const std::string& key) {
  return Ini().ReadString(section, key, "");
}

std::vector<std::pair<std::string, std::string>> ReadPrintIniSection(const std::string& section) {
  return Ini().ReadSectionValues(section);
}

int ReadPrintIniInt(const std::string& section, const std::string& key) { return Ini().ReadInteger(section, key, 0); }

namespace {

// The whole trimmed text as one number (an optional '+' allowed).
template <class T>
bool ParseWhole(const std::string& text, T& value) {
  const std::string t = kdtq::Trim(text);
  if (t.empty()) return false;
  const char* b = t.data();
  const char* e = b + t.size();
  // std::from_chars takes a leading '-' but not a '+'.
  if (*b == '+') ++b;
  T v{};
  auto [p, ec] = std::from_chars(b, e, v);
  // Leftover characters fail the parse, so "8mm" is refused; value is written only on success.
  if (ec != std::errc() || p != e) return false;
  value = v;
  return true;
}

}  // namespace

bool ParsePrintReal(const std::string& text, double& value) {
  double v = 0;
  // std::from_chars also accepts "inf" and "nan", which no layout position can use.
  if (!ParseWhole(text, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ParsePrintInt(const std::string& text, int& value) { return ParseWhole(text, value); }

void ReadHeaderOffsets() {
  // These defaults survive a failed parse because ParsePrintReal then leaves its output alone.
  double x = 1.5;
  double y = 0;
  ParsePrintReal(ReadPrintIni("ZuwakuFile", "Headder_X"), x);
  ParsePrintReal(ReadPrintIni("ZuwakuFile", "Headder_Y"), y);
  PrintJob().headerX = x;
  PrintJob().headerY = y;
}
