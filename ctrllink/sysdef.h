#pragma once
// The project's IO definition file (one record per module of the system
// definition), the check that a project's archive members are in the work
// folder, and the IO configuration built from a textual system definition with
// the module catalogue.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/export.h"

namespace kdtq {
class IniFile;
}

// One module of the IO definition: 236 bytes in memory; on disk the 36-byte
// head followed by its parameter words.
struct KDTQ_PACKED IODefRecord {
  uint32_t marker;        // kIODefMarker; a record without it ends the table
  uint32_t reserved4;
  uint32_t entry;         // entry number set by the builder
  uint32_t counter;       // word counter value set by the builder
  uint16_t group;         // group number set by the builder
  uint16_t level;         // nesting level of the module's line, 1..4
  uint32_t count;         // count set by the builder
  uint8_t marked;         // non-zero: bit 7 of the module's system definition entry
  uint8_t reserved25;
  uint8_t fillNumber;     // non-zero: the module's words are filled with its number
  uint8_t typeCode;
  uint8_t representCode;
  uint8_t inputWords;
  uint8_t outputWords;
  uint8_t reserved31;
  uint32_t paramWords;    // at most kIODefMaxParams
  uint16_t params[100];
};
static_assert(sizeof(IODefRecord) == 236);

inline constexpr uint32_t kIODefMarker = 0x5AA5A55A;
inline constexpr int kIODefHeadBytes = 36;
inline constexpr int kIODefMaxParams = 100;
inline constexpr int kIODefRecords = 256;
static_assert(sizeof(IODefRecord) * kIODefRecords == 0xEC00);
// Operations of IODefSetGet.
inline constexpr int kIODefRead = -9;
inline constexpr int kIODefWrite = -10;

// One module entry of the system definition block.
struct KDTQ_PACKED SysDefEntry {
  uint8_t flags;          // bit 7: the module is marked; bits 0..3: SysDefEntryKind
  uint8_t number;         // slot in its base, station or slot under its master
  uint8_t typeCode;
  uint8_t representCode;
  uint8_t inputWords;
  uint8_t outputWords;
};
static_assert(sizeof(SysDefEntry) == 6);

enum SysDefEntryKind : uint8_t {
  kEntryController = 1,
  kEntryIO = 2,
  kEntryMaster = 3,
  kEntryCommunication = 4,
  kEntryMasterOffset = 5,  // after a master with an offset: number = its status words
  kEntryMasterDouble = 6,  // the second line of a two-line master
  kEntryStation = 7,
  kEntrySubModule = 8,     // a module of a remote station
};
inline constexpr uint8_t kEntryMarked = 0x80;

// The system definition block: a 14-byte head, then the module entries. Sizes
// are in 16-bit words.
inline constexpr int kSysDefMaxEntries = 2 * kIODefRecords;
struct KDTQ_PACKED SysDefBlock {
  uint16_t format;    // 1
  uint16_t length;    // size + 2
  uint16_t reserved4; // 0
  uint16_t reserved6;
  uint16_t version;   // 1
  uint16_t size;      // from byte 12 on: 1 + 3 per entry
  uint8_t groups;     // remote IO groups (one per master)
  uint8_t stations;   // remote stations
  SysDefEntry entries[kSysDefMaxEntries];
};
static_assert(sizeof(SysDefBlock) == 14 + 6 * kSysDefMaxEntries);

// IO word lists of the system definition: one value per IO register word,
// indexed by the word counter.
inline constexpr int kSysDefIOWords = 4096;

namespace ctrllink {

// The module catalogue: the INI tables "IOInf.ini", "Module.ini" and
// "IODef.ini" of the INI folder, read when first needed and kept until the
// library shuts down. A value is taken from the first table that has it.
class IOTables {
 public:
  IOTables();
  ~IOTables();
  std::string Value(const std::string& section, const std::string& key, const std::string& def) const;
  int Int(const std::string& section, const std::string& key, int def) const;
  // The group section that lists the module (its name cut at the first comma);
  // empty when no group of section "SystemDef" holds it.
  std::string GroupOf(const std::string& module) const;
  // Whether some table has the key.
  bool Has(const std::string& section, const std::string& key) const;

 private:
  std::unique_ptr<kdtq::IniFile> files_[3];
};

// Reads an IO definition file into the 256 records (zeroed first); a damaged
// record ends the table after its message.
void ReadIODefFile(IODefRecord* records, const std::string& path);

IOTables& Catalogue();
void FreeCatalogue();

// Moves the IO word counter to where the words of the module of group (a record
// of the IO definition) begin. false: the module takes no words (a base, a
// master without words of its own). The builder and the register names share it.
bool IOWordsStart(const IOTables& tables, const std::string& group, const std::string& module,
                  const IODefRecord& record, int& counter);

}  // namespace ctrllink

KDTQ_EXTERN_C_BEGIN
QVDLL_EXPORT void IODefSetGet(IODefRecord* records, int operation, const char* folder);
QVDLL_EXPORT bool ProjectUnZipFileExists(int n);
QVDLL_EXPORT const char* Translation(const char* text);
QVDLL_EXPORT void IORegCalculation(char* text, int length, IODefRecord* records);
// Builds the IO configuration from a system definition text (the first line a
// title, then one tab-indented line per module, CR LF ended): the records of
// the modules (line i gives record i - 1), the system definition block, the
// number of IO words used (counter) and the input and output word lists of
// kSysDefIOWords entries. 0; -1 (nothing changed) for missing arguments or a
// definition that does not fit the records, the block or the word lists.
QVDLL_EXPORT int Sysdef01Create(const char* text, int length, IODefRecord* records, SysDefBlock* block,
                               int* counter, int16_t* inputs, int16_t* outputs);
KDTQ_EXTERN_C_END
