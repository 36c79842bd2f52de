/*
 * Lists the differences between the programs of two projects as rows in the parameters' columns.
 * ComparePrograms matches the names in both projects' program lists, opens a program row for each
 * match, sets the two parameter files against each other, head words before values, and then hands
 * the program to the circuit compare. The parameters travel by value, so a programRow set here
 * reaches the steps called afterwards, while the rows land in the one object that columns points
 * to.
 */
#include "dialogs/compareprograms.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

#include "dialogs/comparecircuits.h"
#include "common/codetable.h"
#include "common/paramfile.h"
#include "common/paramregister.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

// 1 MiB, the size limit handed to ReadTextLines for a program list.
constexpr size_t kMaxListBytes = 1u << 20;

// One 16-bit word of the head to compare; key is the message key for the first column of its row,
// label the text of the second.
struct UseMark {
  int pos;  // byte position of the word in the head
  const char* label;
  const char* key;
};

std::vector<UseMark> UseMarkTable() {
  std::vector<UseMark> t = {{32, "B0/b0", "UseMark"}, {34, "LS/LR/LC", "UseMark"}, {36, "US/UC", "UseMark"},
                            {38, "DS/DC", "UseMark"}, {40, "mi", "UseMark"},       {42, "mr", "UseMark"},
                            {44, "TS/TD", "UseMark"}, {46, "TR/TC", "UseMark"},    {48, "NP", "UseMark"},
                            {50, "ki", "UseMark"},    {52, "kr", "UseMark"},       {54, "pi", "UseMark"},
                            {76, "pr", "UseMark"}};
  // Group g has its pi word at 56 + 2 * g, so group 3 reads byte 62. The word at 76 comes next,
  // which leaves room for ten groups; a larger kPrmGroups would run into it.
  for (int g = 0; g < kPrmGroups; ++g) t.push_back({56 + 2 * g, "pi", "point"});
  for (int g = 0; g < kPrmGroups; ++g) t.push_back({78 + 2 * g, "pr", "point"});
  return t;
}

// Copying the bytes avoids the alignment and aliasing rules a pointer cast would have to meet. The
// word is taken in the machine's byte order, and pos + 2 must not exceed the size of PrmHead.
uint16_t HeadWord(const PrmProc& prm, int pos) {
  uint16_t w;
  std::memcpy(&w, reinterpret_cast<const uint8_t*>(&prm.Head()) + pos, sizeof w);
  return w;
}

// Floats are equal when their comparison is unordered too.
bool Differ(float a, float b) { return !std::isunordered(a, b) && a != b; }
bool Differ(int a, int b) { return a != b; }

// Gives zero when the vector holds fewer values than the count in the head, which drives the
// loops.
template <class T>
T At(const std::vector<T>& v, size_t j) {
  return j < v.size() ? v[j] : T{};
}

// Reads element j of a raw byte block, zero if it does not fit whole: with 6 bytes of int16_t, j =
// 2 needs 6 bytes and is read, j = 3 needs 8 and gives 0.
template <class T>
T Element(const std::vector<uint8_t>& block, size_t j) {
  T v{};
  if ((j + 1) * sizeof(T) <= block.size()) std::memcpy(&v, block.data() + j * sizeof(T), sizeof(T));
  return v;
}

std::vector<std::string> ListLines(const std::string& path) {
  std::vector<std::string> lines;
  if (kdtq::path::FileExists(path)) ReadTextLines(path, lines, kMaxListBytes, LineEnds::kAnyOfCrLf);
  return lines;
}

// The name shown is the current side's; the one ParamText writes for the compared side goes to
// unused. The buffers start zeroed, so a text that is not written shows as empty.
void AddValueRow(CompareCheckParametor& p, const std::string& label, PrmProc& current, PrmProc& compared, int kind,
                 int index) {
  char name[kPrmTextSize] = {}, a[kPrmTextSize] = {}, m[kPrmTextSize] = {}, unused[kPrmTextSize] = {};
  current.ParamText(kind, index, name, a, 10, 2);
  compared.ParamText(kind, index, unused, m, 10, 2);
  p.columns->AddRow(label, name, a, m);
}

// Same row layout as AddValueRow for values kept in groups: g picks the group, j the element in
// it.
void AddPatternRow(CompareCheckParametor& p, const std::string& label, PrmProc& current, PrmProc& compared, int kind,
                   int g, int j) {
  char name[kPrmRegisterNameSize] = {}, unused[kPrmRegisterNameSize] = {};
  char a[kPrmTextSize] = {}, m[kPrmTextSize] = {};
  ParamRegisterText(&current, kind, g, j, name, a, 10, 2);
  ParamRegisterText(&compared, kind, g, j, unused, m, 10, 2);
  p.columns->AddRow(label, name, a, m);
}

}  // namespace

bool IsParameterFile(const std::string& path) {
  if (!kdtq::path::FileExists(path) || kdtq::path::FileSize(path) < kPrmHeadSize) return false;
  std::string bytes;
  // The length is tested again on the bytes really read, because the copy into head relies on it;
  // sizeof(PrmHead) must not exceed kPrmHeadSize.
  if (!kdtq::ReadWholeFile(path, bytes) || bytes.size() < static_cast<size_t>(kPrmHeadSize)) return false;
  PrmHead head;
  std::memcpy(&head, bytes.data(), sizeof head);
  return head.format == kPrmFormat;
}

void CompareUseMarks(CompareCheckParametor p, const PrmProc& current, const PrmProc& compared) {
  for (const UseMark& u : UseMarkTable()) {
    const uint16_t a = HeadWord(current, u.pos), m = HeadWord(compared, u.pos);
    if (a != m) p.columns->AddRow(CompareMessageText(p, u.key), u.label, std::to_string(a), std::to_string(m));
  }
}

void CompareParameters(CompareCheckParametor p, PrmProc& current, PrmProc& compared) {
  const std::string parametor = CompareMessageText(p, "parametor"), timer = CompareMessageText(p, "timer");
  const PrmHead &a = current.Head(), &m = compared.Head();
  // Walks the indices both files have, up to and including highest: counts 10 and 8 compare 0 to
  // 7. Values past the shorter count give no row. differ is a callback because the vectors differ
  // in element type.
  auto walk = [&](const std::string& label, int kind, int countA, int countM, int highest, auto differ) {
    for (int j = 0; j < countA && j < countM && j <= highest; ++j)
      if (differ(static_cast<size_t>(j))) AddValueRow(p, label, current, compared, kind, j);
  };
  walk(parametor, kPrmKindKi, a.ki, m.ki, 32538,
       [&](size_t j) { return Differ(At(current.ki, j), At(compared.ki, j)); });
  walk(parametor, kPrmKindKr, a.kr, m.kr, 32538,
       [&](size_t j) { return Differ(At(current.kr, j), At(compared.kr, j)); });
  walk(timer, kPrmKindTS, a.ts, m.ts, 2540, [&](size_t j) { return Differ(At(current.ts, j), At(compared.ts, j)); });
  walk(timer, kPrmKindTR, a.tr, m.tr, 2540, [&](size_t j) { return Differ(At(current.tr, j), At(compared.tr, j)); });
  walk(timer, kPrmKindNP, a.np, m.np, 2540, [&](size_t j) { return Differ(At(current.np, j), At(compared.np, j)); });
  // The bound is inclusive: a.pi of 0 still visits group 0. The inner loop covers twice the
  // group's count, up to index 200, so counts 5 and 4 compare elements 0 to 7.
  for (int g = 0; g <= std::min<int>(a.pi, kPrmGroups - 1); ++g)
    for (int j = 0; j < 2 * a.piGroup[g] && j < 2 * m.piGroup[g] && j <= 200; ++j)
      if (Differ(Element<int16_t>(current.piGroup[g], j), Element<int16_t>(compared.piGroup[g], j)))
        AddPatternRow(p, parametor, current, compared, kPrmKindPi, g, j);
  // Same walk over 4-byte floats, where element 3 starts at byte 12. A NaN on either side gives no
  // row.
  for (int g = 0; g <= std::min<int>(a.pr, kPrmGroups - 1); ++g)
    for (int j = 0; j < 2 * a.prGroup[g] && j < 2 * m.prGroup[g] && j <= 200; ++j)
      if (Differ(Element<float>(current.prGroup[g], j), Element<float>(compared.prGroup[g], j)))
        AddPatternRow(p, parametor, current, compared, kPrmKindPr, g, j);
}

void ComparePrograms(CompareCheckParametor p) {
  int compared = 0;
  // The keys of the section are themselves file names of program lists, looked up in both folders.
  for (const std::string& k : p.mainIni->ReadSection("NoltCompareFile")) {
    // A list missing in either project reads as empty.
    const std::vector<std::string> current = ListLines(p.workFolder + k);
    const std::vector<std::string> other = ListLines(p.comparedFolder + k);
    for (const std::string& name : current) {
      if (name.empty()) continue;
      // Case is ignored in the match, but the spelling of the current list is used for the row and
      // for both paths.
      const bool listed = std::any_of(other.begin(), other.end(), [&](const std::string& otherName) {
        return strcasecmp(name.c_str(), otherName.c_str()) == 0;
      });
      if (!listed) continue;
      ++compared;
      // The count before the insert is the index the new row gets; programRow becomes -1 if AddRow
      // returns false.
      const int row = p.columns->RowCount();
      p.programRow = p.columns->AddRow(name, "", "", "") ? row : -1;
      PrmProc a(name.c_str());
      a.ReadFile((p.workFolder + name + ".par").c_str());
      const std::string comparedPar = p.comparedFolder + name + ".par";
      if (!IsParameterFile(comparedPar)) {
        // Without a readable compared file there is nothing to set against the
        // current values: say so instead of listing no difference.
        p.columns->AddRow(CompareMessageText(p, "UseMark"), "", "", CompareMessageText(p, "NoSetup"));
      } else {
        PrmProc m(name.c_str());
        m.ReadFile(comparedPar.c_str());
        CompareUseMarks(p, a, m);
        CompareParameters(p, a, m);
      }
      CompareCircuitFiles(p, name);
    }
  }
  // The comment compare below belongs to no program, so it must not get the index of the last
  // program row.
  p.programRow = -1;
  // Programs are matched by name: without a name both projects list, no
  // circuit was compared, which an empty list of differences would not tell.
  if (compared == 0) p.columns->AddRow(CompareMessageText(p, "NoProgram"), "", "", "");
  const std::string global = p.mainIni->ReadString("ProjectFileList", "GlobalCmt", "Global.gct");
  if (global.empty()) return;
  CSTBL table;
  CompareComments(p, p.workFolder + global, p.comparedFolder + global, table);
}
