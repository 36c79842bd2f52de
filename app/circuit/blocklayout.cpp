/*
 * Turns the block's entry in the settings file into the numbers the parameter window is built
 * from, and holds the table of box places. ListKeys gives the keys in file order; ReadBlockForm
 * takes the index of the label among them as the table row, so inserting or moving a key shifts
 * the rows of the blocks after it. HasBlockForm asks the same list only whether the label occurs.
 * BesidePlace reads no settings and works on the box places the caller passes in.
 */
#include "app/circuit/blocklayout.h"

#include <vector>

#include "app/shared/programcommon.h"
#include "common/commalist.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

// clang-format off
const std::array<std::array<LayoutPlace, kLayoutArguments>, kLayoutRows> SpbBlockLayout = {{
    {{{16, 124}, {16, 215}}},
    {{{13, 133}, {188, 131}}},
    {{{35, 121}, {35, 224}, {35, 285}, {255, 125}, {204, 299}, {272, 160}, {20, 405}, {18, 18}}},
    {{{17, 209}, {17, 109}, {258, 205}, {258, 109}}},
    {{}},
    {{{288, 8}, {229, 613}, {14, 143}, {14, 200}, {14, 277}, {14, 340}, {14, 398}, {14, 460}, {14, 519},
      {365, 171}, {365, 405}, {358, 313}, {358, 512}}},
    {{{13, 222}, {270, 242}, {270, 306}, {270, 366}, {260, 54}, {260, 117}, {260, 177}}},
    {{{209, 8}, {8, 142}, {8, 293}, {8, 378}, {8, 440}, {335, 358}, {335, 421}, {335, 484}, {335, 542},
      {332, 68}, {332, 126}, {332, 184}, {332, 242}, {332, 301}}},
    {{{265, 18}, {189, 18}, {9, 390}, {350, 225}, {350, 284}, {350, 347}, {350, 425}, {350, 485}, {340, 94},
      {340, 162}}},
    {{{121, 8}, {225, 191}, {225, 283}, {218, 129}}},
    {{{262, 20}, {17, 363}, {17, 442}, {427, 280}, {427, 375}, {427, 468}, {427, 562}, {418, 107}, {418, 164},
      {418, 220}}},
    {{{180, 16}, {282, 235}, {282, 435}, {236, 381}}},
    {{{305, 197}, {305, 266}, {305, 339}, {305, 406}, {295, 17}, {295, 75}, {295, 132}}},
    {{{84, 18}, {113, 18}, {141, 18}, {169, 18}, {198, 18}, {227, 18}, {258, 18}, {319, 308}}},
    {{{164, 4}, {257, 149}, {257, 416}, {243, 223}, {243, 325}}},
    {{{10, 189}, {10, 266}, {299, 225}, {288, 25}, {288, 96}}},
    {{{327, 308}, {236, 23}, {12, 44}, {12, 143}, {12, 251}, {12, 357}, {12, 458}, {43, 44}, {43, 143},
      {43, 251}, {43, 357}, {320, 472}}},
    {{{293, 8}, {340, 305}, {17, 57}, {17, 161}, {17, 282}, {17, 410}, {47, 56}, {47, 161}, {47, 282},
      {47, 410}, {333, 454}}},
    // The general blocks: half of the arguments in a column at the left, the
    // rest at the right.
    {{{24, 8}, {64, 8}, {104, 8}, {24, 300}, {64, 300}, {104, 300}}},  // MCA1
    {{{24, 8}, {64, 8}, {24, 300}}},  // FUN1
    {{{24, 8}, {64, 8}, {104, 8}, {24, 300}, {64, 300}}},  // FNC1
    {{{24, 8}, {64, 8}, {104, 8}, {144, 8}, {24, 300}, {64, 300}, {104, 300}, {144, 300}}},  // DSE1
    {{{24, 8}, {64, 8}, {104, 8}, {144, 8}, {24, 300}, {64, 300}, {104, 300}, {144, 300}}},  // ASR1
    {{{24, 8}, {64, 8}, {104, 8}, {144, 8}, {184, 8}, {24, 300}, {64, 300}, {104, 300}, {144, 300}, {184, 300}}},  // PID1
    {{{24, 8}, {64, 8}, {104, 8}, {24, 300}, {64, 300}, {104, 300}}},  // RMP1
    {{{24, 8}, {64, 8}, {24, 300}, {64, 300}}},  // TMR1
    {{{24, 8}, {64, 8}, {24, 300}, {64, 300}}},  // CNT1
    {{{24, 8}, {64, 8}, {104, 8}, {24, 300}, {64, 300}, {104, 300}}},  // MUX1
    {{{24, 8}, {64, 8}, {24, 300}}},  // AVG1
    {{{24, 8}, {64, 8}, {24, 300}, {64, 300}}},  // LIM1
    {{{24, 8}, {64, 8}, {104, 8}, {144, 8}, {24, 300}, {64, 300}, {104, 300}, {144, 300}}},  // SEQ1
    {{{24, 8}, {64, 8}, {24, 300}, {64, 300}}},  // CMP1
}};
// clang-format on

namespace {

constexpr const char* kListSection = "SBEList";

// The keys of [SBEList] in file order (duplicates kept: a key's place counts).
std::vector<std::string> ListKeys(const kdtq::IniFile& ini) {
  std::vector<std::string> keys;
  for (const std::string& line : ini.ReadSectionLines(kListSection)) {
    // A line without '=' adds no key and so takes up no position; one with nothing before the '='
    // adds an empty key that does.
    const size_t eq = kdtq::cp932::Find(line, '=');
    if (eq != kdtq::cp932::npos) keys.push_back(kdtq::Trim(line.substr(0, eq)));
  }
  return keys;
}

ButtonPlace ReadButton(const kdtq::IniFile& ini, const std::string& section, const std::string& button) {
  ButtonPlace b;
  // One of the two keys is enough: with only "OKButtonLeft" = 100 the button counts as given and
  // stands at top 0, left 100, not at the window's default place.
  b.given = ini.ValueExists(section, button + "Top") || ini.ValueExists(section, button + "Left");
  b.top = ini.ReadInteger(section, button + "Top", 0);
  b.left = ini.ReadInteger(section, button + "Left", 0);
  return b;
}

}  // namespace

// Joined without a separator, so DataHome has to end in one.
std::string SpbIniPath() { return kdtq::DataHome() + "cbEditor/SPB.ini"; }

BlockFormSettings ReadBlockForm(const kdtq::IniFile& ini, const std::string& labelIn) {
  BlockFormSettings s;
  const std::string label = kdtq::Trim(labelIn);
  const std::vector<std::string> keys = ListKeys(ini);
  // The first match wins: with keys A, B, A, C the label A gets 0 and C gets 3. Without a match
  // the position stays -1, and the window stacks the boxes in a column beside the picture.
  for (size_t i = 0; i < keys.size(); ++i)
    if (keys[i] == label) {
      s.position = static_cast<int>(i);
      break;
    }
  const std::string section = label + "_Form";
  const std::vector<std::string> types =
      SplitCommaList(ini.ReadString(section, "EditType", ""), static_cast<size_t>(kArgumentBoxes));
  for (int k = 0; k < kArgumentBoxes; ++k) {
    // Boxes k = 2j and 2j + 1 are the operand and value box of argument j. The length test keeps a
    // short list from being read past its end: "0,1" gives box 1 the value 1 and boxes 2 to 39 the
    // value 0.
    s.editType[static_cast<size_t>(k)] = k < static_cast<int>(types.size()) ? IntegerOr(types[static_cast<size_t>(k)], 0) : 0;
    s.visible[static_cast<size_t>(k)] = ini.ReadInteger(section, "Edit" + std::to_string(k) + "Visible", 1) != 0;
  }
  s.ok = ReadButton(ini, section, "OKButton");
  s.cancel = ReadButton(ini, section, "CancelButton");
  s.apply = ReadButton(ini, section, "ApplyButton");
  s.argumentNames = ini.ReadInteger(section, "ArgumentNames", 0) != 0;
  return s;
}

bool HasBlockForm(const kdtq::IniFile& ini, const std::string& label) {
  const std::string l = kdtq::Trim(label);
  // An empty label would otherwise match an empty key in the list.
  if (l.empty()) return false;
  for (const std::string& k : ListKeys(ini))
    if (kdtq::EqualsNoCase(k, l)) return true;
  return false;
}

// Needs box.top of 0 or more: the last search changes only the left edge, so a negative top would
// never come free.
LayoutPlace BesidePlace(const LayoutPlace& box, int width, int height, const std::vector<LayoutPlace>& taken) {
  auto free = [&](const LayoutPlace& at) {
    if (at.top < 0 || at.left < 0) return false;
    // Boxes clash only when they are too near on both axes. At width 50 and gap 2, lefts 100 and
    // 151 clash on a shared row, while 100 and 152 do not.
    for (const LayoutPlace& other : taken)
      if (at.left < other.left + width + kBoxGap && other.left < at.left + width + kBoxGap &&
          at.top < other.top + height + kBoxGap && other.top < at.top + height + kBoxGap)
        return false;
    return true;
  };
  const int across = width + kBoxGap, down = height + kBoxGap;
  // For a 50 x 20 box at top 24, left 8 the tries are (24, 60), (46, 8), (24, -44), which is
  // refused as negative, and (2, 8). The search after them starts at left 112, since 60 was
  // already tried.
  for (const LayoutPlace& at : {LayoutPlace{box.top, box.left + across}, LayoutPlace{box.top + down, box.left},
                                LayoutPlace{box.top, box.left - across}, LayoutPlace{box.top - down, box.left}})
    if (free(at)) return at;
  // Crowded all round: further right on the box's row.
  LayoutPlace at{box.top, box.left + 2 * across};
  while (!free(at)) at.left += across;
  return at;
}
