/*
 * Turns a parameter set into the text of an INI set file and the console's two grids into CSV
 * text, and writes either to disk. WriteSetFileContent and SetFileContentText refuse content
 * without its blocks or P-area records, then both go through SetFileWrite, so the file and the
 * bare text come from one builder. ParameterCsvText builds its text in memory, asking the source's
 * callback for the cells, and WriteParameterCsv puts it in place of the target file.
 */
#include "app/console/setfile.h"

#include "common/parametersetfile.h"
#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

// The value without its line breaks, which a set file cannot keep; true when
// it had any.
bool Cleaned(std::string& value) {
  if (kdtq::cp932::FindAny(value, "\r\n") == kdtq::cp932::npos) return false;
  value = kdtq::cp932::RemoveAny(value, "\r\n");
  return true;
}

// The more callback in the returned write holds c by reference and the cleaned pointer, so both
// must live until the write has been used up; the callers pass it on within one expression. The
// [info] keys are gathered at once, the P-area names only when more runs.
ParameterSetWrite SetFileWrite(InfoIni& info, const SetFileContent& c, SetFileCleaned* cleaned) {
  ParameterSetWrite write;
  for (const std::string& key : info.ReadKeyList("info")) {
    std::string value = info.ReadString("info", key, "0");
    if (Cleaned(value) && cleaned) cleaned->infoKeys.push_back(key);
    write.info.emplace_back(key, value);
  }
  write.block1 = c.block1->data();
  write.block2 = c.block2->data();
  write.count = kBlockParameterCount;
  write.more = [&c, cleaned](kdtq::IniFile& file) {
    using Entries = std::vector<std::pair<std::string, std::string>>;
    Entries dot, drive, unit, keta, names;
    for (int k = 0; k < kPAreaCount; ++k) {
      const std::string key = std::to_string(k);
      const PAreaRecord& r = (*c.pArea)[k];
      dot.emplace_back(key, std::to_string(r.Dot));
      drive.emplace_back(key, std::to_string(r.Drive));
      unit.emplace_back(key, std::to_string(r.Unit));
      keta.emplace_back(key, std::to_string(r.Keta));
      std::string name = c.pAreaName ? c.pAreaName(k) : std::string();
      if (Cleaned(name) && cleaned) cleaned->pAreaNames.push_back(k);
      names.emplace_back(key, name);
    }
    bool ok = true;
    const std::pair<const char*, const Entries*> sections[] = {
        {"PAreaDot", &dot}, {"PAreaDrive", &drive}, {"PAreaUnit", &unit}, {"PAreaKeta", &keta}, {"P_INFO", &names}};
    // The write stands left of && so that a failed section does not keep the later ones from being
    // written; ok still ends false.
    for (const auto& [section, entries] : sections) ok = file.WriteStrings(section, *entries) && ok;
    return ok;
  };
  return write;
}

}  // namespace

int WriteSetFileContent(InfoIni& info, const std::string& path, const SetFileContent& c) {
  if (!c.block1 || !c.block2 || !c.pArea) return -1;
  return WriteParameterSetFile(path, SetFileWrite(info, c, nullptr));
}

int SetFileContentText(InfoIni& info, const std::string& path, const SetFileContent& c, std::string& text,
                       SetFileCleaned* cleaned) {
  if (!c.block1 || !c.block2 || !c.pArea) return -1;
  // SetFileWrite only appends to the lists, so entries of an earlier call have to go first.
  if (cleaned) *cleaned = SetFileCleaned{};
  return ParameterSetFileText(path, SetFileWrite(info, c, cleaned), text);
}

std::string SetFileName(const std::string& chosen, const char* ext) { return kdtq::path::ChangeExt(chosen, ext); }

namespace {

// Example: the text a,"b" comes out as "a,""b""", while a-b is returned unchanged.
std::string CsvField(const std::string& text) {
  if (kdtq::cp932::FindAny(text, std::string_view(",\"\r\n", 4)) == kdtq::cp932::npos) return text;
  std::string out = "\"";
  for (size_t i = 0; i < text.size(); i = kdtq::cp932::Next(text, i)) {
    const size_t n = kdtq::cp932::CharSize(text, i);
    if (text[i] == '"') out += '"';
    out.append(text, i, n);
  }
  return out + "\"";
}

}  // namespace

std::string ParameterCsvText(const CsvSource& s) {
  std::string out;
  auto line = [&out](const std::vector<std::string>& fields) {
    for (size_t i = 0; i < fields.size(); ++i) {
      if (i) out += ',';
      out += CsvField(fields[i]);
    }
    out += "\r\n";
  };
  // Rows whose setting range is marked: b-21, G-16, J-11 and o-11.
  std::vector<int> marked;
  if (s.areaFirst) marked = {s.areaFirst[2] + 22, s.areaFirst[7] + 17, s.areaFirst[10] + 12, s.areaFirst[13] + 12};
  for (int b = 0; b < 2; ++b) {
    line({s.tabCaption[b]});
    const auto& h = s.header[b];
    if (s.compareView)
      line({"File1:" + h[0], "File2:" + h[1], "File3:" + h[2], "File4:" + h[3]});
    else
      line({h[0], h[1], h[2], h[3], h[4]});
    // Row 500 lies past the last grid row, 499, so cell is not asked for it and its eight fields
    // start empty.
    for (int row = 0; row <= 500; ++row) {
      std::vector<std::string> fields(8);
      if (row < 500 && s.cell)
        for (int col = 0; col < 8; ++col) fields[col] = s.cell(b, row, col);
      // The mark goes in before CsvField sees the text, so a quoted field carries it inside its
      // quotes.
      for (int m : marked)
        if (m == row) fields[2] = "`" + fields[2];
      line(fields);
    }
  }
  return out;
}

bool WriteParameterCsv(const std::string& path, const CsvSource& source) {
  const std::string target = SetFileName(path, ".csv");
  if (IsReadOnlyFile(target)) return false;
  return kdtq::AtomicWriteFile(target, ParameterCsvText(source));
}
