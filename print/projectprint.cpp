/*
 * Turns definition files and project data into rows on paper. The constructor checks its input
 * files, loads the tree lines and the record table, then walks the checked items and sets
 * titleKey_, depth_ and row_ for each before printing. PrintDefinitionPage picks the data source
 * by store kind and hands it to the text or word printer. These share row_ as the cursor: Room
 * breaks the page before a row is written, PrintLine writes without moving, and the caller steps
 * on. depth_ sets the indentation, so it must be right before KeyX or ValueX is used.
 */
#include "print/projectprint.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/filematch.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "common/workfolder.h"
#include "ctrllink/sysdef.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace def = kdtq::definition;

namespace {

constexpr size_t kMaxConfigBytes = 4u << 20;
constexpr int kRecordWords = static_cast<int>(sizeof(IODefRecord) / 2);  // 118

// Row 0 lies at y 14 and row 39 at 92; a button block may also use row 40, at 94.
double RowY(int row) { return 2.0 * row + 14; }

// An empty name stays empty; joined to the folder it would name the folder itself.
std::string IniPath(const std::string& dir, const std::string& name) {
  if (name.empty()) return std::string();
  return kdtq::path::FindCaseInsensitive(dir + kdtq::path::ToSlash(name));
}

// The words of a record as the page reads them (little-endian, as stored).
std::vector<uint16_t> RecordWords(const IODefRecord& r) {
  std::vector<uint16_t> words(kRecordWords);
  // The vector's 118 words must cover the whole record, since the copy runs over sizeof r bytes.
  std::memcpy(words.data(), &r, sizeof r);
  return words;
}

}  // namespace

pProject::pProject(PrintDocument& doc, const std::vector<std::string>& items, bool ioParameters,
                   bool bothOperations)
    : doc_(doc) {
  iniDir_ = kdtq::path::WithTrailingSep(IniDirPath());
  workDir_ = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, "")));
  // The main INI, the IO definition INI and the configuration tree must exist.
  const std::unique_ptr<kdtq::IniFile> mainIni(OpenMainIni());
  // Each early return from here on leaves the object with nothing printed.
  if (!mainIni) return;
  const std::string ioDefPath = IniPath(iniDir_, mainIni->ReadString("IniFile", "IODef", ""));
  if (ioDefPath.empty() || !kdtq::path::FileExists(ioDefPath)) return;
  const std::string treeName = mainIni->ReadString("ProjectFileList", "IOTreeFile", "");
  if (treeName.empty()) return;
  const std::string treePath = workDir_ + kdtq::path::ToSlash(treeName);
  if (!kdtq::path::FileExists(treePath) || !ReadTextLines(treePath, configLines_, kMaxConfigBytes))
    return;
  // Created only after the checks above have passed, so UnitDefinition uses the pointer without
  // testing it.
  ioDefIni_ = std::make_unique<kdtq::IniFile>(ioDefPath);

  // The IO definition table: read from the project's file; a project without
  // one has an empty table (a printout writes nothing into the project).
  records_.assign(kIODefRecords, IODefRecord{});
  const std::string ioDefName = mainIni->ReadString("ProjectFileList", "IODef", "");
  if (!ioDefName.empty() && kdtq::path::FileExists(workDir_ + kdtq::path::ToSlash(ioDefName)))
    IODefSetGet(records_.data(), kIODefRead, workDir_.c_str());

  // Items arrive as the dialog's texts, so they are compared with the texts Print.ini gives for
  // these keys. The same text is the key in [SysdefPrintList].
  const std::string sysConf = ReadPrintIni("CheckListBox1", "SysConf");
  const std::string sysOper = ReadPrintIni("CheckListBox1", "SysOper");
  const std::string cpuOper = ReadPrintIni("CheckListBox1", "CPUOper");
  const std::string redundant = ReadPrintIni("CheckListBox1", "Redundant");
  SetPrintFontStep(kFontStepColumns);
  for (const std::string& item : items) {
    if (PrintJob().stop) break;
    const std::string file = mainIni->ReadString("SysdefPrintList", item, "");
    if (item == sysConf) {
      ShowStatus(item);
      PrintSystemConfiguration(ioParameters);
      continue;
    }
    if (item == sysOper) {
      // The title must be set before the page starts, because StartPage puts it in the header.
      // Depth -1 places keys at x 5 and values at 30 in landscape or 55 in portrait.
      titleKey_ = bothOperations ? "SysCPUOper" : "SysOper";
      depth_ = -1;
      row_ = 0;
      PrintDefinitionPage(file, -1, true);
    } else if (item == cpuOper) {
      depth_ = -1;
      // The shared title is set here only by an operation item, so a CPU item that comes before
      // the system item starts a page of its own.
      if (bothOperations && pageOpen_ && titleKey_ == "SysCPUOper") {
        // The list goes on on the operation page, from row 8.
        row_ = 8;
        PrintDefinitionPage(file, -1, false);
      } else {
        titleKey_ = bothOperations ? "SysCPUOper" : "CPUOper";
        row_ = 0;
        PrintDefinitionPage(file, -1, true);
      }
    } else if (item == redundant) {
      depth_ = -1;
      row_ = 0;
      titleKey_ = "Redundant";
      PrintDefinitionPage(file, -1, true);
    } else {
      // Items of other lists are passed over without touching the status panels.
      continue;
    }
    ShowStatus(item);
  }
}

// Defined here because the header only forward-declares IniFile and IODefRecord, and destroying
// the members needs the complete types.
pProject::~pProject() = default;

void pProject::ShowStatus(const std::string& item) const {
  SetPrintStatus(ReadPrintIni("FormCaption", "GroupBox2"), item, "");
}

double pProject::ValueX() const { return KeyX() + (PrintJob().landscape ? 25 : 50); }

// Leaves row_ alone: the caller sets it, either before or after this call.
void pProject::StartPage() {
  doc_.StartPage();
  PrintPageHeader(kHeaderSystemDefinition, titleKey_, "");
  SetPrintFontStep(kFontStepColumns);
  pageOpen_ = true;
}

// A stop is noticed here only when the page is full; while rows remain the answer is true even
// after a stop.
bool pProject::Room(int lastRow) {
  if (row_ <= lastRow) return true;
  if (PrintJob().stop) return false;
  StartPage();
  row_ = 0;
  return true;
}

// Does not advance row_, so a key and its value can be written on the same row by two calls.
void pProject::PrintLine(double x, const std::string& text) { PrintText(x, RowY(row_), FitPrintLine(text)); }

std::string pProject::UnitDefinition(const std::string& line) const {
  // The unit word: the line up to its first blank, looked up exactly.
  const std::string unit = line.substr(0, kdtq::cp932::Find(line, ' '));
  int kind = 0;
  // The first matching key wins. A unit listed with 3 reads Parametor3, and one that is not listed
  // reads Parametor0.
  for (const auto& [key, value] : ioDefIni_->ReadSectionValues("IOOper"))
    if (key == unit) {
      kind = def::TextToInt(value);
      break;
    }
  return ioDefIni_->ReadString("IniFile", "Parametor" + std::to_string(kind), "");
}

void pProject::PrintSystemConfiguration(bool ioParameters) {
  titleKey_ = "SysConf";
  for (size_t i = 0; i < configLines_.size(); ++i) {
    if (PrintJob().stop) return;
    line_ = configLines_[i];
    // The tabs are counted and removed before the line is fitted, so they take up none of its
    // length. The depth then also indents the unit's parameter page: at depth 2 the line starts at
    // x 15 and its keys at 20.
    depth_ = StripLeadingTabs(line_);
    line_ = FitPrintLine(line_);
    // The first line opens the page itself; later lines go through Room, which fails only on a
    // stop.
    if (i == 0) {
      StartPage();
      row_ = 0;
    } else if (!Room()) {
      return;
    }
    PrintLine(5.0 * depth_ + 5, line_);
    ++row_;
    if (!ioParameters || i == 0) continue;
    // Line i of the tree is the unit of record i - 1 (the first line is the
    // system's title); a unit past the table has no parameter page.
    const size_t record = i - 1;
    if (record < static_cast<size_t>(kIODefRecords))
      PrintDefinitionPage(UnitDefinition(line_), static_cast<int>(record), false);
    doc_.LetEventsThrough();
  }
}

void pProject::PrintDefinitionPage(const std::string& file, int unit, bool newPage) {
  def::DefinitionFile page;
  // Opened before the page is started, so a file that does not open leaves no blank page behind.
  if (!page.Open(IniPath(iniDir_, file))) return;
  if (newPage) StartPage();
  switch (page.StoreKind()) {
    case def::Store::kTextData:
      PrintTextItems(page, def::ReadTextLists(page, workDir_));
      return;
    case def::Store::kWordFile: {
      std::vector<uint16_t> words;
      const int count = page.WordCount();
      const std::string name = page.DataFile();
      const std::string path = workDir_ + name;
      // When the data file has no plain name, is absent or cannot be read, the page still prints,
      // with every word taken as 0.
      if (!IsPlainFileName(name) || !kdtq::path::FileExists(path) || !def::ReadWordFile(path, count, words))
        words.assign(count, 0);
      PrintWordItems(page, words);
      return;
    }
    case def::Store::kOwnerWords:
      // A page that reads a record but was called with unit -1 prints no items.
      if (unit >= 0 && unit < static_cast<int>(records_.size()))
        PrintWordItems(page, RecordWords(records_[static_cast<size_t>(unit)]));
      return;
  }
}

void pProject::PrintTextItems(const def::DefinitionFile& page, const def::TextLists& lists) {
  const std::vector<std::string> items = page.Items();
  // Entry 0 of the item list is not printed.
  for (size_t k = 1; k < items.size(); ++k) {
    const std::string& key = items[k];
    def::TextItem item;
    // Items without a description or a line are skipped before Room is asked, so they take no row.
    if (!page.TextItemOf(key, item)) continue;
    const std::string* line = def::TextItemLine(lists, item);
    if (!line) continue;
    if (item.kind == "Text") {
      if (!Room()) return;
      PrintLine(KeyX(), key);
      PrintLine(ValueX() - 5, *line);
      ++row_;
    } else if (item.kind == "Values" && !item.name.empty()) {
      // item.list counts from 1, the array from 0.
      const std::vector<std::string>& list = *lists.lists[static_cast<size_t>(item.list - 1)];
      // One value can match several keys; each gets its own row with the item's name repeated. A
      // name missing from the list is looked up as an empty value.
      for (const std::string& g : page.KeysWithValue(key, def::ListValue(list, item.name).value_or(""))) {
        if (!Room()) return;
        PrintLine(KeyX(), key);
        PrintLine(ValueX() - 5, g);
        ++row_;
      }
    }
  }
}

void pProject::PrintWordItems(const def::DefinitionFile& page, const std::vector<uint16_t>& words) {
  const std::vector<std::string> items = page.Items();
  const int count = static_cast<int>(words.size());
  for (size_t k = 1; k < items.size(); ++k) {
    const std::string& key = items[k];
    const def::BitField f = def::ParseField(page.ItemEntry(key));
    // A word outside the page's words reads as absent: the item is skipped.
    if (f.word < 0 || f.word >= count) continue;
    const uint16_t w = words[static_cast<size_t>(f.word)];
    switch (page.KindOfWordItem(key)) {
      case def::WordItemKind::kText: {
        std::string text;
        // Read before Room is called, so a text that cannot be formed neither takes a row nor
        // starts a page.
        if (!def::WordsText(words.data(), count, f.word, page.TextWords(key), text)) continue;
        if (!Room()) return;
        PrintLine(KeyX(), key);
        PrintLine(ValueX(), text);
        break;
      }
      case def::WordItemKind::kButton: {
        def::ButtonItem b;
        page.Button(key, b);
        // PrintButton indexes the words without a check of its own, so a button reaching past the
        // last word is dropped here.
        if (b.NumberCount() > 0 && f.word + b.WordsReached() > count) continue;
        if (!Room()) return;
        PrintButton(key, b, f.word, words);
        break;
      }
      case def::WordItemKind::kChoice: {
        if (!Room()) return;
        const std::vector<std::string> held = page.ChoicesHeld(key, w, f);
        // Only the first choice held is printed; when none is held the key stands alone.
        if (!held.empty()) PrintLine(ValueX(), held.front());
        PrintLine(KeyX(), key);
        break;
      }
      case def::WordItemKind::kNumber: {
        if (!Room()) return;
        // The clamp keeps the shift defined for any configured number; a shift of 16 moves all
        // bits of the word out and gives 0. For word 0x0350, shift 4 and mask 0xF the value is
        // 0x35 & 0xF = 5.
        const unsigned shift = static_cast<unsigned>(std::clamp(f.shift, 0, 16));
        const unsigned value = (static_cast<unsigned>(w) >> shift) & def::FieldMask(f.width);
        PrintLine(KeyX(), key);
        PrintLine(ValueX(), std::to_string(value));
        break;
      }
    }
    ++row_;
    if (PrintJob().stop) return;
  }
}

// Starts on a row the caller has secured and ends on the last row of numbers, which the caller
// then steps past.
void pProject::PrintButton(const std::string& item, const def::ButtonItem& b, int start,
                           const std::vector<uint16_t>& words) {
  PrintLine(KeyX(), item);
  ++row_;
  const double unit = PrintJob().landscape ? 0.5 : 1;
  const int count = b.NumberCount();
  for (int m = 0; m < count; ++m) {
    if (m > 0 && m % 16 == 0) ++row_;
    // The limit is one row more than elsewhere, so a name on row 39 keeps its first numbers
    // beneath it on row 40.
    if (!Room(40)) return;
    const int number = m + b.first;
    // Sixteen numbers a row, 4 apart; at depth -1 they run from x 10 to 70.
    const double x = 5.0 * depth_ + 4 * (m % 16) + 15;
    PrintLine(x, std::to_string(number));
    // Bits follow the position m, not the printed number: with first = 1, m = 17 prints 18 and
    // tests bit 1 of word start + 1.
    if (words[static_cast<size_t>(start + m / 16)] & (1u << (m % 16))) {
      // The box is as wide as the number has digits, up to three: 12 gets width 2 in portrait and
      // 1 in landscape.
      const int k = number < 10 ? 1 : number < 100 ? 2 : 3;
      PrintRectangle(x, RowY(row_), x + k * unit, RowY(row_) + 1.5, 1);
    }
  }
}
