/*
 * Prints two lists for a program: operands with the places that use them, and operands with their
 * comments. Both build fresh ProgramTables, go key by key, read the results by index from the
 * CrossReference and leave page breaks to ListPages. Ordinary keys are filled in by Search; for
 * jumps, labels and sub-functions CollectJumps scans the stored circuits, has OrderJumpEntries
 * sort and format the finds and hands them to the same object, so one loop prints both sorts. A
 * page is started only when there is something to print on it, so a program with nothing to list
 * gets none.
 */
#include "print/crossprint.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/storefile.h"
#include "common/workfolder.h"
#include "painter/printsurface.h"
#include "platform/inifile.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

constexpr int kLastRow = 39;

double RowY(int row) { return row * 2 + 14; }

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The name of an entry as the list compares it: its first six characters.
std::string NameKey(const CrossNameEntry& e) { return std::string(e.name, strnlen(e.name, 6)); }

// Text of an operand field: bytes up to the first zero, at most n.
std::string FieldText(const unsigned char* p, int n) {
  int len = 0;
  while (len < n && p[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(len));
}

// The entry name of element record rec (length d) for the key, or false.
bool JumpEntryName(const std::string& key, const unsigned char* rec, int d, std::string& name) {
  // The caller has made sure of four bytes, so the code can be read at once; each branch then
  // checks d for the operand bytes it needs. A record too short for its branch counts as no match.
  const int code = rec[3];
  // The number is stored low byte first: bytes 0x2C and 0x01 give 300 and the name JP0300.
  if (StartsWith(key, "JP1") && code == 'b' && d >= 6) {
    char text[16];
    std::snprintf(text, sizeof text, "JP%04d", rec[4] | (rec[5] << 8));
    name = text;
  } else if (StartsWith(key, "JP2") && code == 'n' && d >= 8) {
    name = "JP" + FieldText(rec + 4, 4);
  } else if (StartsWith(key, "LABEL") && code == 'c' && d >= 5) {
    name = FieldText(rec + 4, std::min(6, d - 4));
  } else if (((StartsWith(key, "Sb") && code == 0x7F) || (StartsWith(key, "f") && code == 0x80) ||
              (key == "SB" && code == 0x81) || (StartsWith(key, "F") && code == 0x82)) &&
             d >= 6) {
    name = FieldText(rec + 5, std::min(6, d - 5));
  } else {
    return false;
  }
  return true;
}

// Page set-up shared by both lists: a page with frame and header, the list font.
struct ListPages {
  PrintDocument& doc;
  int type;
  const char* titleKey;
  const std::string& program;
  bool started = false;
  int row = 0;

  // The row is left alone; callers set it to 0 themselves.
  void NewPage() {
    doc.StartPage();
    PrintPageHeader(type, titleKey, program);
    SetPrintFontStep(kFontStepText);
    started = true;
  }
  // The next row; past the last a new page (false: stopped).
  bool NextRow() {
    ++row;
    return CheckRow();
  }
  // Tests the present row without moving on. The stop flag is read only at a page break, so rows
  // that still fit are printed.
  bool CheckRow() {
    if (row <= kLastRow) return true;
    if (PrintJob().stop) return false;
    NewPage();
    row = 0;
    return true;
  }
};

std::vector<std::string> CrossKeys() {
  std::vector<std::string> keys;
  if (const std::unique_ptr<kdtq::IniFile> ini{OpenMainIni()}) keys = ini->ReadSection("MemMoveLabel");
  for (const auto& [key, value] : ReadPrintIniSection("ELSE")) keys.push_back(key);
  return keys;
}

std::string StorePath(const std::string& program) {
  std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(program.c_str(), ".smb")) + 16);
  FileNameCreateCopy(buf.data(), program.c_str(), ".smb");
  return buf.data();
}

// The print's own code table, comments and cross reference of a program.
struct ProgramTables {
  explicit ProgramTables(const std::string& program)
      : table(program.c_str()),
        comments(program.c_str(), &table),
        cross(std::make_unique<CrossReference>(program.c_str(), nullptr, 0, &table, &comments)) {}
  // Order matters: comments takes the address of table, and cross the addresses of both. Members
  // are built in this order and destroyed in reverse, so cross never outlives what it was given.
  CSTBL table;
  CommentProcess comments;
  std::unique_ptr<CrossReference> cross;
};

}  // namespace

int CrossKeyKind(const std::string& key) {
  if (StartsWith(key, "JP1") || StartsWith(key, "JP2")) return 1;
  if (StartsWith(key, "JP")) return -1;
  if (StartsWith(key, "LABEL")) return 2;
  if (StartsWith(key, "Sb") || StartsWith(key, "SB")) return 3;
  if (StartsWith(key, "f") && !StartsWith(key, "fi") && !StartsWith(key, "fr")) return 3;
  if (StartsWith(key, "F") && !StartsWith(key, "FI")) return 3;
  return 0;
}

void OrderJumpEntries(std::vector<CrossNameEntry>& entries) {
  // Names in the order they first appear, lines ascending within a name; the
  // circuit takes no part (entries of one line keep their order).
  std::map<std::string, size_t> firstSeen;
  // emplace leaves a known name alone, so each name keeps the rank of its first appearance: A, B,
  // A gives A 0 and B 1.
  for (const CrossNameEntry& e : entries) firstSeen.emplace(NameKey(e), firstSeen.size());
  std::stable_sort(entries.begin(), entries.end(), [&](const CrossNameEntry& a, const CrossNameEntry& b) {
    const size_t ga = firstSeen.at(NameKey(a)), gb = firstSeen.at(NameKey(b));
    if (ga != gb) return ga < gb;
    return a.line < b.line;
  });
  for (size_t i = 0; i < entries.size(); ++i) {
    CrossNameEntry& e = entries[i];
    std::snprintf(e.location, sizeof e.location, "%04d-%02d", e.circuit, e.line);
    e.mark = i == 0 || NameKey(e) != NameKey(entries[i - 1]) ? 13 : 0;
  }
  // Blanked in a pass of its own, because the marking above compares neighbouring names: with
  // three entries of one name, blanking the second at once would make the third look like a new
  // group.
  for (CrossNameEntry& e : entries)
    if (e.mark == 0) std::memcpy(e.name, "      ", 7);
}

int CollectJumps(CrossReference& cross, const CSTBL& table, const std::string& program, const std::string& key) {
  std::vector<CrossNameEntry> entries;
  // Replaces what an earlier key left, so the early returns below don't leave old entries in
  // cross.
  cross.SetNameEntries(entries);
  const std::string store = StorePath(program);
  const int last = crctmax(store.c_str());
  std::vector<unsigned char> circuit(kSfileRecordMax);
  unsigned char rec[kSfileRecordMax];
  bool full = false;
  for (int c = 1; c <= last; ++c) {
    if (sfileread(store.c_str(), c, circuit.data()) < 0) {
      ShowDllErrorBox("File Read Error Curcuit No.%d", c);
      return 0;
    }
    int pos = 0;
    for (;;) {
      const int d = table.getcrec(circuit.data(), &pos, rec, sizeof rec);
      if (d == 0) break;
      // The code sits in the fourth byte, so a shorter record can't be judged; the entries found
      // so far are dropped with it.
      if (d < 4) {
        ShowDllErrorBox("Unjust code Curcuit No.%d", c);
        return 0;
      }
      std::string name;
      if (!JumpEntryName(key, rec, d, name)) continue;
      // The scan goes on when the table is full, so a read error or bad record in a later circuit
      // is still reported and still makes the result 0.
      if (static_cast<int>(entries.size()) >= CrossReference::kMaxEntries) {
        // Shown once for the table; the rest is left out.
        if (!full) ShowErrorBox("cross_m[9]");
        full = true;
        continue;
      }
      CrossNameEntry e{};
      e.code = rec[3];
      e.circuit = static_cast<uint16_t>(c);
      e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
      e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
      std::snprintf(e.name, sizeof e.name, "%.6s", name.c_str());
      entries.push_back(e);
    }
  }
  if (entries.empty()) return 0;
  OrderJumpEntries(entries);
  cross.SetNameEntries(entries);
  return static_cast<int>(entries.size());
}

void PrintProgramCrossReference(PrintDocument& doc, const std::string& program) {
  ProgramTables t(program);
  CrossReference& cross = *t.cross;
  const bool landscape = PrintJob().landscape;
  static const std::vector<double> kPortrait = {29, 43, 57, 71}, kLandscape = {23, 31, 39, 47, 55, 63, 71, 79};
  const std::vector<double>& locations = landscape ? kLandscape : kPortrait;
  const double commentX = landscape ? 18 - 8 * 5.0 / 6 : 18 - 4 * 5.0 / 6;
  const std::string caption = ReadPrintIni("FormCaption", "GroupBox4");
  static const char* const kTitles[] = {"", "Jump", "Label", "SubFunc"};
  // One flag per kind, not per key, so that JP1 and JP2 share one Jump title.
  bool titled[4] = {};
  ListPages pages{doc, kHeaderCrossReference, "Cross", program};
  for (const std::string& key : CrossKeys()) {
    SetPrintStatus(caption, program, key);
    if (!doc.LetEventsThrough()) return;
    const int kind = CrossKeyKind(key);
    if (kind < 0) continue;
    int count = 0;
    if (kind > 0) {
      count = CollectJumps(cross, t.table, program, key);
    } else {
      // A result of -1 ends the whole program's list, not just this key.
      if (cross.Search(key.c_str(), 0) == -1) return;
      count = cross.Count();
    }
    size_t column = 0;
    for (int w = 0; w < count; ++w) {
      // The first entry printed opens the page and stays on row 0. After that a row is begun for
      // an entry with a non-zero reference count, or when the places are used up: in portrait a
      // fifth place of one operand goes to the first position of the next row.
      if (!pages.started) {
        pages.NewPage();
        pages.row = 0;
      } else if (cross.ReferenceCountAt(w) != 0 || column >= locations.size()) {
        column = 0;
        if (!pages.NextRow()) return;
      }
      if (!titled[kind] && kind > 0) {
        titled[kind] = true;
        PrintText(5, RowY(pages.row), ReadPrintIni("CrossLabel", kTitles[kind]));
        if (!pages.NextRow()) return;
      }
      titled[kind] = true;
      const std::string name = cross.OperandNameAt(w);
      const std::string comment = cross.ReferenceListAt(w);
      if (!name.empty()) PrintText(5, RowY(pages.row), name);
      if (!comment.empty()) PrintText(commentX, RowY(pages.row), comment);
      const std::string location = cross.LocationTextAt(w);
      // The length is checked first, as only a longer text has a ninth character to read.
      const bool set = location.size() > 8 && location[8] == 'S';
      PrintSurface* surface = CurrentPrintSurface();
      if (set && surface) surface->SetFont(surface->FontFamily(), surface->FontHeight(), true, true);
      PrintText(locations[column], RowY(pages.row), location);
      // Back to plain, or the text printed after this place would be italic and underlined as
      // well.
      if (set && surface) surface->SetFont(surface->FontFamily(), surface->FontHeight(), false, false);
      ++column;
    }
  }
}

void PrintProgramComments(PrintDocument& doc, const std::string& program) {
  ProgramTables t(program);
  CrossReference& cross = *t.cross;
  static const std::vector<double> kPortrait = {5, 25, 45, 65}, kLandscape = {5, 16, 27, 38, 49, 60, 71, 82};
  const std::vector<double>& columns = PrintJob().landscape ? kLandscape : kPortrait;
  const std::string heading = ReadPrintIni("CommentHead", "CommentName");
  const std::string caption = ReadPrintIni("FormCaption", "GroupBox5");
  ListPages pages{doc, kHeaderComments, "Comment", program};
  for (const auto& [key, value] : ReadPrintIniSection("ContactList")) {
    SetPrintStatus(caption, program, key);
    if (!doc.LetEventsThrough()) return;
    if (cross.Search(key.c_str(), 0) == -1) return;
    bool headed = false;
    size_t column = 0;
    for (int w = 0; w < cross.Count(); ++w) {
      const std::string comment = cross.ReferenceListAt(w);
      // Operands without a comment take no column, and as the page and the heading wait for the
      // first comment, a kind without comments leaves nothing on paper.
      if (comment.empty()) continue;
      if (!pages.started) {
        pages.NewPage();
        pages.row = 0;
      }
      if (column >= columns.size()) {
        column = 0;
        if (!pages.NextRow()) return;
      }
      if (!pages.CheckRow()) return;
      if (!headed) {
        headed = true;
        std::string text = heading + ":" + key;
        if (text.size() > 49) text.resize(49);
        PrintText(5, RowY(pages.row), text);
        if (!pages.NextRow()) return;
      }
      PrintText(columns[column], RowY(pages.row), std::string(cross.OperandNameAt(w)) + ":" + comment);
      ++column;
    }
    // Moves off the last row of comments, which the next kind's heading would otherwise overprint.
    if (headed && !pages.NextRow()) return;
  }
}

void PrintCrossReference(PrintDocument& doc) {
  ClearPrintStatus();
  // A program whose list ended early on a failed search doesn't hold up the next one; only the
  // stop flag ends the run.
  for (const std::string& program : PrintSelection().Items(kPrintCrossReference)) {
    if (PrintJob().stop) return;
    PrintProgramCrossReference(doc, program);
  }
}

void PrintComments(PrintDocument& doc) {
  ClearPrintStatus();
  for (const std::string& program : PrintSelection().Items(kPrintComments)) {
    if (PrintJob().stop) return;
    PrintProgramComments(doc, program);
  }
}
