/*
 * Keeps the IO definition table on disk and turns a textual system definition into module records,
 * a block of entries and IO word lists. Module facts come from the shared catalogue of INI tables,
 * built at the first Catalogue call. Sysdef01Create cuts the text into lines and lets SysDef01
 * place each by its tab depth, carrying base, master and station state from line to line.
 * IORegCalculation writes register names into a text of the same modules; both get word positions
 * from IOWordsStart, so names and word lists agree only while the two walk the counter alike.
 */
#include "ctrllink/sysdef.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/commatext.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/linkask.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/progresstext.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/cp932scan.h"

namespace ctrllink {
namespace {

std::unique_ptr<IOTables> g_catalogue;

// An empty result means the main INI names no file; IODefSetGet tests for it before touching the
// disk. workDir is joined as it stands, so it must already end with a separator, while a given
// folder gets one here.
std::string IODefPath(const char* folder) {
  std::string dir = folder && folder[0] ? kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)) : Lib().workDir;
  std::string name = MainIniString("ProjectFileList", "IODef", "");
  if (name.empty()) return std::string();
  return dir + kdtq::path::ToSlash(name);
}

}  // namespace

// Records lie end to end with no count in front: one with 3 parameter words takes 36 + 6 = 42
// bytes and the next follows at once. Records read before a damaged one are kept; the rest stay
// zero, and their missing marker ends the table.
void ReadIODefFile(IODefRecord* records, const std::string& path) {
  std::memset(records, 0, sizeof(IODefRecord) * kIODefRecords);
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return;  // the stored file stays as it is
  size_t at = 0;
  for (int n = 0; n < kIODefRecords && at < data.size(); ++n) {
    IODefRecord& r = records[n];
    if (data.size() - at < kIODefHeadBytes) {
      NoticeError("Sym_Msg22");
      return;
    }
    IODefRecord head{};
    std::memcpy(&head, data.data() + at, kIODefHeadBytes);
    if (head.marker != kIODefMarker) return;
    at += kIODefHeadBytes;
    // A count beyond the record's parameter words is a damaged file.
    const size_t bytes = 2u * head.paramWords;
    // The count is tested as well as the bytes left because the product above is 32 bits wide:
    // 0x80000000 words would give bytes = 0 and pass the size test alone.
    if (head.paramWords > kIODefMaxParams || data.size() - at < bytes) {
      NoticeError("Sym_Msg23");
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
    NoticeError("Sym_Msg20");
    return false;
  }
  // The table ends at the first record without the marker, so the zeroed table IODefSetGet writes
  // for a missing file has no records.
  for (int n = 0; n < kIODefRecords && records[n].marker == kIODefMarker; ++n) {
    const IODefRecord& r = records[n];
    if (!out.Write(&r, kIODefHeadBytes)) {
      NoticeError("Sym_Msg24");
      return false;
    }
    if (r.paramWords > kIODefMaxParams || !out.Write(r.params, 2u * r.paramWords)) {
      NoticeError("Sym_Msg25");
      return false;
    }
  }
  if (!out.Commit()) {
    NoticeError("Sym_Msg20");
    return false;
  }
  return true;
}

}  // namespace

IOTables::IOTables() {
  static const char* const kNames[] = {"IOInf.ini", "Module.ini", "IODef.ini"};
  const std::string dir = IniDirPath();
  // The order of the names is the order of precedence in every lookup. A table whose file is
  // missing stays null, so each lookup tests the pointer first.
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

bool IOTables::Has(const std::string& section, const std::string& key) const {
  for (const auto& f : files_)
    if (f && f->ValueExists(section, key)) return true;
  return false;
}

// Group names come from each table's SystemDef section in turn, but the module may be listed under
// that group in any table, so the two can stand in different files. The first match wins.
std::string IOTables::GroupOf(const std::string& module) const {
  const std::string name = module.substr(0, kdtq::cp932::Find(module, ','));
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

// A module without a group number starts at an even counter; one with a group follows on directly.
// A master rounds up first, then skips one word if its MASTER_IOOFF is not 0: with a group number
// it goes from 5 to 6, then 7. That shift stays in counter even when the master has no words and
// the result is false.
bool IOWordsStart(const IOTables& tables, const std::string& group, const std::string& module,
                  const IODefRecord& record, int& counter) {
  if (group == "BASE_LIST") return false;
  if (group == "RM-MASTER_LIST") {
    counter += counter & 1;
    if (tables.Int("MASTER_IOOFF", module.substr(0, kdtq::cp932::Find(module, ',')), 0) != 0) ++counter;
    if (record.inputWords == 0 && record.outputWords == 0) return false;
  }
  if (record.group == 0) counter += counter & 1;
  return true;
}

namespace {

// Longest line of a system definition text.
constexpr size_t kSysDefLineMax = 499;
// Kinds of module groups with a meaning of their own.
constexpr int kKindBase = 1;
constexpr int kKindIO = 2;
constexpr int kKindMaster = 3;
constexpr int kKindCommunication = 4;
constexpr int kKindStation = 7;

// Lines of a system definition text: from the second character on, each ended
// by CR LF (a last line without it is not a line), at most 499 characters kept.
std::vector<std::string> SysDefLines(const char* text, size_t size) {
  std::vector<std::string> lines;
  const std::string_view all(text, size);
  size_t at = 1;
  while (at < size) {
    const size_t end = kdtq::cp932::FindText(all, "\r\n", at);
    if (end == kdtq::cp932::npos) break;
    const std::string_view line = all.substr(at, end - at);
    lines.emplace_back(line.substr(0, kdtq::cp932::CutPoint(line, kSysDefLineMax)));
    at = end + 2;
  }
  return lines;
}

// Builds the IO configuration into its own copies; the caller's are replaced
// only when the whole definition fits.
class SysDef01 {
 public:
  // The copies start from the caller's data, so marked, fillNumber and any stored parameter count
  // of the record at the same index steer the build, and list words no module takes keep their old
  // value.
  SysDef01(const IOTables& tables, const IODefRecord* records, const int16_t* inputs, const int16_t* outputs)
      : t_(tables),
        records_(records, records + kIODefRecords),
        inputs_(inputs, inputs + kSysDefIOWords),
        outputs_(outputs, outputs + kSysDefIOWords) {
    cpuTop_ = t_.Int("SystemDefParam", "CPUTop", -1);
    commTop_ = t_.Int("SystemDefParam", "COMMTop", -1);
  }

  bool Build(const std::vector<std::string>& lines) {
    block_.version = 1;
    block_.size = 1;
    // Clearing the markers makes old records past the last line end the table. One line more than
    // the records is allowed below because the title takes none: 257 lines fill all 256.
    for (IODefRecord& r : records_) r.marker = 0;
    if (lines.size() > static_cast<size_t>(kIODefRecords) + 1) return false;
    for (size_t i = 1; i < lines.size() && ok_; ++i) Line(lines[i], static_cast<int>(i));
    block_.format = 1;
    block_.length = static_cast<uint16_t>(block_.size + 2);
    return ok_;
  }

  void CopyOut(IODefRecord* records, SysDefBlock* block, int* counter, int16_t* inputs, int16_t* outputs) const {
    std::copy(records_.begin(), records_.end(), records);
    *block = block_;
    *counter = counter_;
    std::copy(inputs_.begin(), inputs_.end(), inputs);
    std::copy(outputs_.begin(), outputs_.end(), outputs);
  }

 private:
  // Each line sets its record's marker before it is judged, so a line with a bad depth or an
  // unknown module leaves no gap at which WriteIODef would stop. Such a line gets level 0, no
  // entry and no words, and leaves the base, master and station state as it was.
  void Line(const std::string& line, int index) {
    IODefRecord& r = records_[static_cast<size_t>(index - 1)];
    r.marker = kIODefMarker;
    r.entry = r.counter = r.count = 0;
    r.group = 0;
    r.level = 0;
    const size_t tabs = line.find_first_not_of('\t');
    if (tabs == std::string::npos || tabs < 1 || tabs > 4) return;
    const size_t nameEnd = kdtq::cp932::FindAny(line, " \t", tabs);
    const std::string name = line.substr(tabs, nameEnd == kdtq::cp932::npos ? std::string::npos : nameEnd - tabs);
    const std::string group = name.empty() ? std::string() : t_.GroupOf(name);
    if (group.empty()) {
      const std::string text = name + " " + LookupMsgText("IOConfMsg2");
      Notice(kLinkNoticeWarning, text, LookupMsgText("AboutMsg1"));
      return;
    }
    const int kind = t_.Int("SystemDef", group, 0);
    const std::string module = name.substr(0, kdtq::cp932::Find(name, ','));
    r.level = static_cast<uint16_t>(tabs);
    r.typeCode = static_cast<uint8_t>(t_.Int(module, "ModuleTypeCode", 0));
    r.representCode = static_cast<uint8_t>(t_.Int(module, "RepresentCode", 0));
    if (t_.Has(module, "I_possession")) r.inputWords = static_cast<uint8_t>(std::clamp(t_.Int(module, "I_possession", 0), 0, 255));
    if (t_.Has(module, "O_possession")) r.outputWords = static_cast<uint8_t>(std::clamp(t_.Int(module, "O_possession", 0), 0, 255));
    // A parameter count already stored is kept; only 0 is looked up, from the module's IOOper
    // operation to the first field of that operation in IOOperPrm.
    if (r.paramWords == 0) {
      const std::string operation = t_.Value("IOOper", module, "");
      if (!operation.empty()) {
        CommaText prm(t_.Value("IOOperPrm", operation, "").c_str());
        r.paramWords = static_cast<uint32_t>(std::clamp(prm.GetInt(0, 0), 0, kIODefMaxParams));
      }
    }
    // A module's words hold its number when asked, 0 when it is marked, else all bits.
    const int16_t fill = r.fillNumber ? static_cast<int16_t>(index) : r.marked ? 0 : -1;

    uint8_t entry = 0;
    int number = 0, extra = 0;
    switch (tabs) {
      case 1:
        group_ = 0;
        station_ = false;
        if (kind == kKindBase) {
          slot_ = 0;  // a base: its slots count from 0, a remote group before it ends
        } else if (kind != 0) {
          entry = kind == cpuTop_ ? kEntryController : IsCommunication(kind) ? kEntryCommunication : kEntryIO;
        }
        break;
      // Any line at this depth ends the master before it; a new master takes the next group number
      // and restarts the station numbers. Modules of a kind other than 0 share one slot count, so
      // the first three after a base get 0, 1 and 2.
      case 2:
        group_ = 0;
        station_ = false;
        if (kind == 0) break;
        if (kind == cpuTop_) {
          entry = kEntryController;
        } else if (IsCommunication(kind)) {
          entry = kEntryCommunication;
        } else if (kind == kKindMaster) {
          entry = kEntryMaster;
          // groups is one byte and 0 stands for no group, so 255 masters are the limit; one more
          // would wrap to 0.
          if (block_.groups == 0xFF) {
            ok_ = false;
            return;
          }
          group_ = ++block_.groups;
          stationNo_ = 0;
          extra = t_.Int("MASTER_STAOFFPRM", module, 0);
        } else {
          entry = kEntryIO;
        }
        number = slot_++;
        break;
      case 3:
        station_ = false;
        // Without a master, or with another kind, the line gets no entry, and station_ stays false
        // so that deeper lines get none either; its IO words are still counted further down.
        if (group_ == 0 || (kind != kKindIO && kind != kKindStation)) break;
        entry = kind == kKindStation ? kEntryStation : kEntryIO;
        number = ++stationNo_;
        if (kind == kKindStation) ++block_.stations;
        station_ = true;
        subSlot_ = 0;
        break;
      default:  // 4
        if (!station_ || kind == 0) break;
        entry = kEntrySubModule;
        number = ++subSlot_;
        break;
    }
    // The group must be set before IOWordsStart, which reads it to choose the rounding.
    r.group = static_cast<uint16_t>(tabs >= 3 || entry == kEntryMaster ? group_ : 0);

    r.counter = static_cast<uint32_t>(counter_);
    if (IOWordsStart(t_, group, module, r, counter_)) {
      r.counter = static_cast<uint32_t>(counter_);
      Words(inputs_, r.inputWords, fill);
      Words(outputs_, r.outputWords, fill);
    }
    if (entry) Entry(r, entry, number, extra, module);
  }

  bool IsCommunication(int kind) const { return kind == commTop_ || kind == kKindCommunication; }

  // Both lists are indexed by the one counter, so inputs and outputs never share an index: from 4,
  // 2 inputs and 1 output fill inputs_[4], inputs_[5] and outputs_[6], leaving 7. A word at index
  // 4096 fails the build.
  void Words(std::vector<int16_t>& list, int count, int16_t fill) {
    for (int k = 0; k < count; ++k, ++counter_) {
      if (counter_ >= kSysDefIOWords) {
        ok_ = false;
        return;
      }
      list[static_cast<size_t>(counter_)] = fill;
    }
  }

  // extra is the module's MASTER_STAOFFPRM: 1 adds an entry with MASTER_IOOFF as its number, 2
  // adds a copy of the first under another kind. Room for both is tested before either is written;
  // r.entry is the index of the first and r.count how many there are.
  void Entry(IODefRecord& r, uint8_t kind, int number, int extra, const std::string& module) {
    const int needed = extra == 1 || extra == 2 ? 2 : 1;
    if (entries_ + needed > kSysDefMaxEntries) {
      ok_ = false;
      return;
    }
    SysDefEntry e{static_cast<uint8_t>((r.marked ? kEntryMarked : 0) | kind), static_cast<uint8_t>(number),
                  r.typeCode, r.representCode, r.inputWords, r.outputWords};
    r.entry = static_cast<uint32_t>(entries_);
    r.count = static_cast<uint32_t>(needed);
    block_.entries[entries_++] = e;
    if (extra == 1) {
      // The master's status words before its stations.
      const int offset = t_.Int("MASTER_IOOFF", module, 0);
      block_.entries[entries_++] = {static_cast<uint8_t>((e.flags & kEntryMarked) | kEntryMasterOffset),
                                    static_cast<uint8_t>(offset), e.typeCode, e.representCode, 0, 0};
    } else if (extra == 2) {
      SysDefEntry second = e;
      second.flags = static_cast<uint8_t>((e.flags & kEntryMarked) | kEntryMasterDouble);
      block_.entries[entries_++] = second;
    }
    block_.size = static_cast<uint16_t>(block_.size + 3 * needed);
  }

  const IOTables& t_;
  std::vector<IODefRecord> records_;
  std::vector<int16_t> inputs_, outputs_;
  SysDefBlock block_{};
  int cpuTop_ = -1, commTop_ = -1;
  int counter_ = 0;
  int entries_ = 0;
  int slot_ = 0;       // next slot of the current base
  int group_ = 0;      // the current master's group; 0 outside one
  int stationNo_ = 0;  // last number given under the current master
  int subSlot_ = 0;    // last slot given in the current station
  bool station_ = false;
  bool ok_ = true;
};

}  // namespace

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

// Checks the first n entries of section ZipFile and stops at the first miss. A value starting with
// '*' passes without a look at the disk; too few keys or an empty value is a miss.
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

// The result lives in one static string that the next call replaces, so a caller that needs it
// longer must copy it. A field without a translation stays as it is.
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

// Rewrites names in place, so the text keeps its length. Only lines with text are counted, and the
// third is the first to get names, from records[1]. The records must already hold their word
// counts and group numbers, as Sysdef01Create leaves them.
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
    if (!IOWordsStart(tables, tables.GroupOf(module), module, r, counter)) continue;
    char input[8], output[8];
    // With counter at 10 and 2 input words the names are i0000A and o0000C. The mask keeps four
    // digits, so each name is exactly the 6 characters copied below.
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

int Sysdef01Create(const char* text, int length, IODefRecord* records, SysDefBlock* block, int* counter,
                   int16_t* inputs, int16_t* outputs) {
  if (!text || length <= 0 || !records || !block || !counter || !inputs || !outputs) return -1;
  SysDef01 builder(Catalogue(), records, inputs, outputs);
  if (!builder.Build(SysDefLines(text, strnlen(text, static_cast<size_t>(length))))) return -1;
  builder.CopyOut(records, block, counter, inputs, outputs);
  return 0;
}
