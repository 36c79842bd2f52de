/*
 * Compares one program between two projects and appends what differs to the shared result columns.
 * CompareCircuitFiles goes through the circuits by number, then the text records attached to them,
 * then the register comments, and rewrites the program's row when no pass found a difference. Two
 * circuits are walked in step, record by record; a differing pair goes through FormatElement,
 * whose formatters turn record bytes into display lines that AddLineRows sets side by side. The
 * parameters are passed by value, but their columns pointer leads to one list, so the order of
 * calls is the order of the rows.
 */
#include "dialogs/comparecircuits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/numbertext.h"
#include "common/storefile.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

constexpr int kRecordBytes = CSTBL::kRecordSize;
// Seven blanks put operand text at byte 7, the same offset at which SymbolLine places the symbol,
// so the two line up.
constexpr char kBlanks[] = "       ";  // the indent of every operand line
constexpr unsigned char kRailEnd[2] = {0xEB, 0xA3};
constexpr int kCmtNoneBytes = 9;

// The image row of a record (signed) as the ladder line number.
int LineNumber(const unsigned char* rec) { return static_cast<signed char>(rec[1]) / 3 + 1; }

// Low byte first, whatever the host's order: bytes 0x34 0x12 give 0x1234.
uint16_t Word(const unsigned char* b) { return static_cast<uint16_t>(b[0] | b[1] << 8); }

// The three symbol cells of a code (6 bytes, zeros when the code has no row).
const uint8_t* Symbol(const CSTBL& t, int code) {
  // Static because callers keep a pointer to it. Its zeros make Terminated end the line where the
  // symbol would have stood.
  static const uint8_t none[6] = {};
  const CodeSym* row = t.CodeSymAt(CSTBL::CodeMapEntry(code));
  return row ? row->sym : none;
}

std::string Printf(const char* fmt, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

// The line as stored: up to its first zero byte.
std::string Terminated(std::string line) {
  const size_t z = line.find('\0');
  if (z != std::string::npos) line.resize(z);
  return line;
}

// Overwrites n bytes from at onward. A line that is too short is first extended with blanks, which
// keeps the copy inside the string.
void Put(std::string& line, size_t at, const void* bytes, size_t n) {
  if (line.size() < at + n) line.resize(at + n, ' ');
  std::memcpy(line.data() + at, bytes, n);
}

// Up to n characters of the record from byte at, ending at a zero.
std::string Chars(const unsigned char* rec, int at, int n) {
  const char* s = reinterpret_cast<const char*>(rec + at);
  return std::string(s, strnlen(s, static_cast<size_t>(n)));
}

std::string OperandName(const CSTBL& t, int area, int qualifier, uint16_t address) {
  char name[8] = {};
  t.FormatOperandName(area, qualifier, address, name, sizeof name);
  return name;
}

// The line number and the code's symbol: "NN :   " and six symbol bytes.
std::string SymbolLine(const CSTBL& t, const unsigned char* rec) {
  std::string line = Printf("%2d :   ", LineNumber(rec));
  line.resize(7, ' ');
  Put(line, 7, Symbol(t, rec[3]), 6);
  return Terminated(line);
}

std::string Text(const CompareCheckParametor& p, const char* key) { return CompareMessageText(p, key); }

// Rows of differing lines, side by side; the shorter side gets empty lines.
void AddLineRows(CompareCheckParametor& p, const std::vector<std::string>& current,
                 const std::vector<std::string>& compared) {
  // The longer side sets the number of rows: three lines against one give three rows, two of them
  // empty on the shorter side. Label and name are left empty because a pending LabelNextRow
  // supplies them for the first row.
  const size_t n = std::max(current.size(), compared.size());
  for (size_t i = 0; i < n; ++i)
    p.columns->AddRow("", "", i < current.size() ? current[i] : "", i < compared.size() ? compared[i] : "");
}

// The highest circuit number of a store, -1 when there is none. A missing file
// is not created: the compare writes nothing.
int HighestCircuit(const std::string& path) {
  if (!kdtq::path::FileExists(path)) return -1;
  return crctmax(path.c_str());
}

// The size of the record circuitNo of a store read into buffer, 0 or less for
// none.
int ReadRecord(int (*reader)(const char*, int, void*), const std::string& path, int circuitNo,
               std::vector<unsigned char>& buffer) {
  // Clearing the buffer first keeps bytes of the previously read circuit from standing behind a
  // shorter record. The buffer must hold kCircuitSize bytes, which is also the cap on the size
  // returned.
  std::fill(buffer.begin(), buffer.end(), 0);
  if (!kdtq::path::FileExists(path)) return -1;
  const int n = reader(path.c_str(), circuitNo, buffer.data());
  return std::min(n, CSTBL::kCircuitSize);
}

}  // namespace

int FormatBareElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec) {
  std::string line = Printf("%2d :", LineNumber(rec));
  // The width of 21 fits the coil layout exactly: middle cell at bytes 7 and 8, up to ten name
  // bytes at 9 to 18, rail end at 19 and 20.
  line.resize(21, ' ');
  const int code = rec[3];
  const uint8_t* sym = Symbol(t, code);
  if (code >= 100 && code <= 102) {
    // END, RET and WDT: the middle cell, the coil's name (the named coils
    // list them in code order) and the end of the rail.
    Put(line, 7, sym + 2, 2);
    Put(line, 19, kRailEnd, 2);
    if (const char* name = t.CoilName(code - 100)) {
      const std::string n(name, strnlen(name, 10));
      Put(line, 9, n.data(), n.size());
    }
  } else {
    Put(line, 7, sym, 6);
  }
  lines.push_back(Terminated(line));
  return 1;
}

// Builds one line from the number, the middle symbol cell, the name of area 23 and the target. For
// code 'b' the target is a word printed with four digits (12 gives "0012"); otherwise it is up to
// four characters taken from the record.
int FormatJumpElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec) {
  std::string line = Printf("%2d : ", LineNumber(rec));
  line.resize(5, ' ');
  Put(line, 5, Symbol(t, rec[3]) + 2, 2);
  // The cut has to come before the target is appended: a symbol of zeros would otherwise take the
  // target away with it.
  line = Terminated(line);
  const Mm_Nm_T* area = t.MmNmAt(23);
  if (area) line += std::string(area->m_nm, strnlen(area->m_nm, sizeof area->m_nm));
  if (rec[3] == 'b')
    line += Printf("%04d", Word(rec + 4));
  else
    line += Chars(rec, 4, 4);
  lines.push_back(line);
  return 1;
}

int FormatLabelElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec) {
  lines.push_back(kBlanks + Chars(rec, 4, 6));
  lines.push_back(SymbolLine(t, rec));
  return 2;
}

// Gives a single line for code 6. Otherwise it gives the operand above the symbol where the code
// has one, then a line below the symbol that holds a constant (codes 76 and 77) or stays empty.
int FormatOperandElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec) {
  const int code = rec[3];
  const size_t before = lines.size();
  // Codes 76 and 77 carry a value instead of an operand and show it below the symbol; code 6 puts
  // its operand on the symbol's own line.
  if (code <= 104 && code != 6 && code != 76 && code != 77)
    lines.push_back(kBlanks + OperandName(t, rec[4], rec[5], Word(rec + 6)));
  if (code == 6) {
    // An output coil: its middle cell, its operand and the end of the rail.
    std::string line = Printf("%2d :     ", LineNumber(rec));
    line.resize(9, ' ');
    Put(line, 7, Symbol(t, code) + 2, 2);
    line += OperandName(t, rec[4], rec[5], Word(rec + 6)) + "  " + std::string(reinterpret_cast<const char*>(kRailEnd), 2);
    lines.push_back(Terminated(line));
    return static_cast<int>(lines.size() - before);
  }
  lines.push_back(SymbolLine(t, rec));
  if (code == 76) {
    char text[7];
    FormatWordText(static_cast<int16_t>(Word(rec + 4)), 1, text);
    lines.push_back(kBlanks + std::string(text));
  } else if (code == 77) {
    float value;
    // Copied bytewise because the record gives no guarantee of float alignment at byte 4.
    std::memcpy(&value, rec + 4, sizeof value);
    char text[7] = {};
    FormatRealText(text, value);
    lines.push_back(kBlanks + std::string(text, strnlen(text, 6)));
  } else {
    lines.push_back("");
  }
  return static_cast<int>(lines.size() - before);
}

// Argument k has its area at byte 11 + 4k and its address word at 12 + 4k. Byte 4 holds the count,
// but an argument is listed only if its word lies inside the record: with a count of 3 and length
// 19, the words at 12 and 16 fit and the one at 20 does not, so two are shown.
int FormatBlockElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec, int length) {
  const int code = rec[3];
  const size_t before = lines.size();
  // Codes 127 to 130 carry a name of up to six characters from byte 5; other blocks get a blank
  // line, so the symbol is on the second line either way.
  lines.push_back(code >= 127 && code <= 130 ? kBlanks + Chars(rec, 5, 6) : std::string(kBlanks));
  lines.push_back(SymbolLine(t, rec));
  // One line per argument the record holds.
  for (int k = 0; k < rec[4] && 12 + 4 * k + 1 < length; ++k)
    lines.push_back(kBlanks + OperandName(t, rec[11 + 4 * k], 0, Word(rec + 12 + 4 * k)));
  return static_cast<int>(lines.size() - before);
}

// Picks the formatter by length, except that the jump codes are tested before the lengths: an 'n'
// record of 8 bytes would otherwise be read as an operand element. Records under 4 bytes have no
// code byte, and lengths that match no case add no line.
int FormatElement(std::vector<std::string>& lines, const CSTBL& t, const unsigned char* rec, int length) {
  if (length < 4) return 0;
  const int code = rec[3];
  if (length == 4) return FormatBareElement(lines, t, rec);
  if ((code == 'b' && length >= 6) || (code == 'n' && length >= 8)) return FormatJumpElement(lines, t, rec);
  if (length == 10) return FormatLabelElement(lines, t, rec);
  if (length == 8) return FormatOperandElement(lines, t, rec);
  if (length >= 11) return FormatBlockElement(lines, t, rec, length);
  return 0;
}

// Walks both circuits in step and returns true if anything differed. The walk goes on past a
// differing pair of equal length, but stops at the first pair whose lengths differ, because the
// two sides may no longer correspond after it.
bool CompareCircuitElements(CompareCheckParametor p, const CSTBL& t, const unsigned char* current,
                            const unsigned char* compared) {
  bool differs = false;
  int pc = 0, pm = 0, lc = 0, lm = 0;
  unsigned char rc[kRecordBytes], rm[kRecordBytes];
  for (;;) {
    // Both buffers are cleared for each pair, so comparing lc bytes against a shorter record meets
    // zeros and not the remains of the previous element.
    std::memset(rc, 0, sizeof rc);
    std::memset(rm, 0, sizeof rm);
    lc = t.getcrec(current, &pc, rc, kRecordBytes);
    lm = t.getcrec(compared, &pm, rm, kRecordBytes);
    if (lc <= 0 || lm <= 0) break;
    // Row and column are not compared: an element moved to another cell is
    // the same element.
    if (std::memcmp(rc + 3, rm + 3, static_cast<size_t>(lc - 3)) == 0) {
      // Equal bytes with unequal lengths mean that one record merely begins like the other; the
      // closing row below reports that.
      if (lc == lm) continue;
      break;
    }
    std::vector<std::string> a, m;
    FormatElement(a, t, rc, lc);
    FormatElement(m, t, rm, lm);
    AddLineRows(p, a, m);
    differs = true;
    if (lc != lm) break;
  }
  // Two circuits that end together leave both lengths at 0. Any other way out of the loop adds a
  // closing row on both sides.
  if (lc != 0 || lm != 0) {
    const std::string end = Text(p, "cmp_smes[0]");
    p.columns->AddRow("", "", end, end);
    differs = true;
  }
  return differs;
}

// Compares the texts pairwise in stored order. The heads are not compared, so a text that only
// moved to another row counts as equal; a head of zero ends a record's list.
bool CompareCircuitMessages(CompareCheckParametor p, const unsigned char* current, int currentSize,
                            const unsigned char* compared, int comparedSize) {
  struct Walk {
    const unsigned char* b;
    int size;
    // The position of the current text, whose two head bytes stand just before it.
    int q = 2;
    // The head before the text at q; 0 past the record.
    int Head() const { return q <= size ? b[q - 2] | b[q - 1] << 8 : 0; }
    std::string Text() const {
      if (q >= size) return "";
      const char* s = reinterpret_cast<const char*>(b + q);
      return std::string(s, strnlen(s, static_cast<size_t>(size - q)));
    }
    std::string Line() const { return Printf("%2d : ", static_cast<signed char>(b[q - 2]) / 3 + 1) + Text(); }
  };
  Walk c{current, std::max(currentSize, 0)}, m{compared, std::max(comparedSize, 0)};
  bool differs = false;
  while (c.Head() != 0 && m.Head() != 0) {
    const std::string a = c.Text(), o = m.Text();
    if (a != o) {
      p.columns->AddRow("", "", c.Line(), m.Line());
      differs = true;
    }
    // Skips the text, its zero byte and the next two-byte head. A text of 5 bytes at 2 has its
    // zero at 7 and the next head at 8 and 9, so the next text starts at 10. Each side advances by
    // its own length.
    c.q += static_cast<int>(a.size()) + 3;
    m.q += static_cast<int>(o.size()) + 3;
  }
  if (c.Head() != 0 || m.Head() != 0) {
    const std::string end = Text(p, "cmp_smes[3]");
    p.columns->AddRow("", "", end, end);
    differs = true;
  }
  return differs;
}

// Reports each address whose comment differs, with its register name; a side without a comment
// shows the text of none.
bool CompareComments(CompareCheckParametor p, const std::string& current, const std::string& compared,
                     CSTBL& t) {
  const CcmData a(current.c_str(), &t), m(compared.c_str(), &t);
  std::string none = p.mainIni ? p.mainIni->ReadString("CompareMessage", "CmtN", "None") : "None";
  none.resize(kdtq::cp932::CutPoint(none, kCmtNoneBytes));
  bool differs = false;
  int startA = 0, startM = 0;
  for (int area = 0; area < kCmtAreas; ++area) {
    const int countA = a.AreaCount(area), countM = m.AreaCount(area);
    const Mm_Nm_T* row = t.MmNmAt(area);
    // Only an address with a comment on either side can differ: walk those in
    // address order instead of every address of the area.
    std::vector<int> addresses;
    for (int k = 0; k < countA; ++k) addresses.push_back(a.Address(startA + k));
    for (int k = 0; k < countM; ++k) addresses.push_back(m.Address(startM + k));
    // Address takes an index that runs on across the areas, so the starts must advance even for an
    // area that is skipped for lack of a table row.
    startA += countA;
    startM += countM;
    if (!row) continue;
    // Sorting brings an address commented on both sides together, so that unique leaves it once,
    // and it lets the loop stop at the first address above the area's maximum.
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    for (int j : addresses) {
      if (j > row->max) break;
      char ta[8] = {}, tm[8] = {};
      a.GetByAddress(area, j, ta);
      m.GetByAddress(area, j, tm);
      if (std::strcmp(ta, tm) == 0) continue;
      char name[8] = {};
      t.FormatRegName(area, j, name, sizeof name);
      p.columns->AddRow("", name, ta[0] ? ta : none, tm[0] ? tm : none);
      differs = true;
    }
  }
  return differs;
}

void CompareCircuitFiles(CompareCheckParametor p, const std::string& name) {
  CSTBL t(name.c_str());
  const std::string smbA = p.workFolder + name + ".smb", smbM = p.comparedFolder + name + ".smb";
  const std::string msgA = p.workFolder + name + ".msg", msgM = p.comparedFolder + name + ".msg";
  // A store without circuits counts as -1, so the other side's number decides. With 3 circuits
  // here and 5 in the compared project, 1 to 3 are compared, and 4 and 5 are listed as absent
  // here.
  const int nc = HighestCircuit(smbA), nm = HighestCircuit(smbM), n = std::max(nc, nm);
  const std::string prefix = Text(p, "CrctNo"), absent = Text(p, "CrctN"), present = Text(p, "CrctA");
  std::vector<unsigned char> a(CSTBL::kCircuitSize), m(CSTBL::kCircuitSize);
  bool differs = false;

  for (int c = 0; c < n; ++c) {
    const std::string label = prefix + std::to_string(c + 1);
    if (c >= nc) {
      p.columns->AddRow("", label, absent, present);
      differs = true;
    } else if (c >= nm) {
      p.columns->AddRow("", label, present, absent);
      differs = true;
    } else if (ReadRecord(sfileread, smbA, c + 1, a) > 0 && ReadRecord(sfileread, smbM, c + 1, m) > 0) {
      // The label waits for the first differing row. DropLabel must follow, or the label of an
      // equal circuit would go to the next row added.
      p.columns->LabelNextRow("", label);
      differs |= CompareCircuitElements(p, t, a.data(), m.data());
      p.columns->DropLabel();
    }
  }

  const std::string msgAbsent = Text(p, "MsgN"), msgPresent = Text(p, "MsgA");
  for (int c = 0; c < n; ++c) {
    const std::string label = prefix + std::to_string(c + 1);
    // The message pass reuses the circuit buffers, which ReadRecord clears. The sizes are kept
    // because CompareCircuitMessages bounds its reads by them.
    const int sa = ReadRecord(mfileread, msgA, c + 1, a), sm = ReadRecord(mfileread, msgM, c + 1, m);
    if (sa <= 0 && sm <= 0) continue;
    if (sa <= 0) {
      p.columns->AddRow("", label, msgAbsent, msgPresent);
      differs = true;
    } else if (sm <= 0) {
      p.columns->AddRow("", label, msgPresent, msgAbsent);
      differs = true;
    } else {
      p.columns->LabelNextRow("", label);
      differs |= CompareCircuitMessages(p, a.data(), sa, m.data(), sm);
      p.columns->DropLabel();
    }
  }

  // The |= always runs the comment compare; a short-circuit || would leave it out once a
  // difference was known.
  differs |= CompareComments(p, p.workFolder + name + ".cmt", p.comparedFolder + name + ".cmt", t);
  if (!differs && p.programRow >= 0) {
    const std::string same = Text(p, "cmp_crt[13]");
    p.columns->ReplaceTexts(p.programRow, same, same);
  }
}
