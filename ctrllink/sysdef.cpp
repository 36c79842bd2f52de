#include "ctrllink/sysdef.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/commatext.h"
#include "common/msgtext.h"
#include "common/noltreg.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/progresstext.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace ctrllink {
namespace {

std::unique_ptr<IOTables> g_catalogue;

std::string IODefPath(const char* folder) {
  std::string dir = folder && folder[0] ? kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)) : Lib().workDir;
  std::string name = MainIniString("ProjectFileList", "IODef", "");
  if (name.empty()) return std::string();
  return dir + kdtq::path::ToSlash(name);
}

}  // namespace

void ReadIODefFile(IODefRecord* records, const std::string& path) {
  std::memset(records, 0, sizeof(IODefRecord) * kIODefRecords);
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return;  // the stored file stays as it is
  size_t at = 0;
  for (int n = 0; n < kIODefRecords && at < data.size(); ++n) {
    IODefRecord& r = records[n];
    if (data.size() - at < kIODefHeadBytes) {
      ShowErrorBox("Sym_Msg22");
      return;
    }
    IODefRecord head{};
    std::memcpy(&head, data.data() + at, kIODefHeadBytes);
    if (head.marker != kIODefMarker) return;
    at += kIODefHeadBytes;
    // A count beyond the record's parameter words is a damaged file.
    const size_t bytes = 2u * head.paramWords;
    if (head.paramWords > kIODefMaxParams || data.size() - at < bytes) {
      ShowErrorBox("Sym_Msg23");
      return;
    }
    r = head;
    std::memcpy(r.params, data.data() + at, bytes);
    at += bytes;
  }
}

namespace {

// The table as the file holds it; false (after the message) when a record
// cannot be written whole.
bool WriteIODef(const IODefRecord* records, const std::string& path) {
  kdtq::AtomicFileWriter out(path);
  if (!out.ok()) {
    ShowErrorBox("Sym_Msg20");
    return false;
  }
  for (int n = 0; n < kIODefRecords && records[n].marker == kIODefMarker; ++n) {
    const IODefRecord& r = records[n];
    if (!out.Write(&r, kIODefHeadBytes)) {
      ShowErrorBox("Sym_Msg24");
      return false;
    }
    if (r.paramWords > kIODefMaxParams || !out.Write(r.params, 2u * r.paramWords)) {
      ShowErrorBox("Sym_Msg25");
      return false;
    }
  }
  if (!out.Commit()) {
    ShowErrorBox("Sym_Msg20");
    return false;
  }
  return true;
}

}  // namespace

IOTables::IOTables() {
  static const char* const kNames[] = {"IOInf.ini", "Module.ini", "IODef.ini"};
  const std::string dir = IniDirPath();
  for (int i = 0; i < 3; ++i) {
    const std::string path = kdtq::path::FindCaseInsensitive(dir + kNames[i]);
    if (kdtq::path::FileExists(path)) files_[i] = std::make_unique<kdtq::IniFile>(path);
  }
}

IOTables::~IOTables() = default;

std::string IOTables::Value(const std::string& section, const std::string& key, const std::string& def) const {
  for (const auto& f : files_)
    if (f && f->ValueExists(section, key)) return f->ReadString(section, key, def);
  return def;
}

int IOTables::Int(const std::string& section, const std::string& key, int def) const {
  for (const auto& f : files_)
    if (f && f->ValueExists(section, key)) return f->ReadInteger(section, key, def);
  return def;
}

std::string IOTables::GroupOf(const std::string& module) const {
  const std::string name = module.substr(0, module.find(','));
  for (const auto& f : files_) {
    if (!f) continue;
    for (const std::string& group : f->ReadSection("SystemDef"))
      for (const auto& g : files_)
        if (g && g->ValueExists(group, name)) return group;
  }
  return std::string();
}

IOTables& Catalogue() {
  if (!g_catalogue) g_catalogue = std::make_unique<IOTables>();
  return *g_catalogue;
}

void FreeCatalogue() { g_catalogue.reset(); }

}  // namespace ctrllink

using namespace ctrllink;

void IODefSetGet(IODefRecord* records, int operation, const char* folder) {
  if (!records || (operation != kIODefRead && operation != kIODefWrite)) return;
  const std::string path = IODefPath(folder);
  if (path.empty()) {
    if (operation == kIODefRead) std::memset(records, 0, sizeof(IODefRecord) * kIODefRecords);
    return;
  }
  if (operation == kIODefWrite) {
    WriteIODef(records, path);
    return;
  }
  if (kdtq::path::Exists(path)) {
    ReadIODefFile(records, path);
  } else {
    std::memset(records, 0, sizeof(IODefRecord) * kIODefRecords);
    WriteIODef(records, path);
  }
}

bool ProjectUnZipFileExists(int n) {
  if (n <= 0) return true;
  const kdtq::IniFile* ini = Lib().mainIni.get();
  if (!ini) return false;
  const std::vector<std::string> keys = ini->ReadSection("ZipFile");
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) >= keys.size()) return false;
    const std::string value = ini->ReadString("ZipFile", keys[static_cast<size_t>(i)], "");
    if (!value.empty() && value[0] == '*') continue;
    if (value.empty() || !kdtq::path::Exists(Lib().workDir + kdtq::path::ToSlash(value))) {
      ProgressF(8, "Can't Find %s", value.c_str());
      return false;
    }
  }
  return true;
}

const char* Translation(const char* text) {
  static std::string result;
  CommaText fields(text ? text : "");
  const IOTables& tables = Catalogue();
  for (int i = 0; i < fields.Count(); ++i) {
    const std::string field = fields.Get(i);
    const std::string to = tables.Value("Translation", field, field);
    fields.SetField(i, to.c_str());
  }
  result = fields.JoinFields();
  return result.c_str();
}

void IORegCalculation(char* text, int length, IODefRecord* records) {
  if (!text || !records || length <= 0) return;
  const size_t size = strnlen(text, static_cast<size_t>(length));
  const IOTables& tables = Catalogue();
  int counter = 0;
  int line = 0;
  size_t at = 0;
  while (at < size) {
    while (at < size && static_cast<unsigned char>(text[at]) < ' ') ++at;  // between lines
    if (at >= size) break;
    const size_t start = at;
    while (at < size && text[at] != '\r') ++at;
    const size_t end = at;
    ++line;
    const int index = line - 2;
    if (line < 3 || index >= kIODefRecords || end == start) continue;
    const IODefRecord& r = records[index];
    std::string content(text + start, end - start);
    CommaText fields(content.c_str());
    const std::string module = fields.Count() > 0 ? fields.Get(0) : "";
    const std::string group = tables.GroupOf(module);
    if (group == "BASE_LIST") continue;
    if (group == "RM-MASTER_LIST") {
      counter += counter & 1;
      if (tables.Int("MASTER_IOOFF", module.substr(0, module.find(',')), 0) != 0) ++counter;
      if (r.inputWords == 0 && r.outputWords == 0) continue;
    }
    if (r.group == 0) counter += counter & 1;
    char input[8], output[8];
    std::snprintf(input, sizeof input, "i0%04X", counter & 0xFFFF);
    counter += r.inputWords;
    std::snprintf(output, sizeof output, "o0%04X", counter & 0xFFFF);
    counter += r.outputWords;
    // Every 6-character field starting with "i0" or "o0" gets the new name.
    size_t f = start;
    while (f <= end) {
      size_t e = f;
      while (e < end && text[e] != ',') ++e;
      if (e - f == 6 && text[f + 1] == '0' && (text[f] == 'i' || text[f] == 'o'))
        std::memcpy(text + f, text[f] == 'i' ? input : output, 6);
      f = e + 1;
    }
  }
}
