// The installed model information file, ROM version lists, conversion tables
// and console texts, read as the program reads them: the limits the program
// relies on without checking hold for what we ship.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/console/filecompare.h"
#include "app/console/infoini.h"
#include "app/console/modeltables.h"
#include "common/commalist.h"
#include "common/exampledata.h"
#include "common/textlines.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

// Reads the data files that ship with the program and checks the limits and cross references
// between them. The model information file is the centre: its [Machine] list gives the codes, and
// each code's row in the model table names the sections for versions, controls and capacities.
// From there the tests go on to version menus, definition files and capacity tables, and last to
// the texts of both languages. Positions in lists serve as codes, so order and counts matter as
// much as names. The directory is joined to file names directly and has to end in a slash.
const std::string kData = KDTQ_TEST_DATA_DIR;

// [NewROM] key of each Machine code that the model selection offers (6, 7: none).
const char* const kNewRomKeys[kModelCount] = {
    "KdTqA", "KdTqB", "KdTqC", "KdTqCH", "KdTqSV", "KdTqB(Tex)", nullptr, nullptr, "KdTqG", "KdTq", "KdTqB(EMS)",
    "KdTqB(DCP)", "KdTqSDS", "KdTqR", "KdTqCAT", "KdMvA", "NPlx", "NPlxR", "KdPlx", "NPlxCHD", "NPlxCHU"};
// ROM version list file of each Machine code.
const char* const kPopupFiles[kModelCount] = {
    "KdTqApopup.csv", "KdTqBpopup.csv", "KdTqCpopup.csv", "KdTqCHpopup.csv", "SVTqpopup.csv", "KdTqTexpopup.csv",
    nullptr, nullptr, "KdTqGpopup.csv", "DCTqpopup.csv", "EMSpopup.csv", "DCPpopup.csv", "SDTqpopup.csv",
    "KdTqRpopup.csv", "KdTqCATpopup.csv", "KdMvApopup.csv", "NPlxpopup.csv", "NPlxRpopup.csv", "KdPlxpopup.csv",
    "NPlxCHDpopup.csv", "NPlxCHUpopup.csv"};

// A failed read is recorded here but does not stop the calling test, so callers check the size
// before they index the lines.
std::vector<std::string> Lines(const std::string& path) {
  std::vector<std::string> lines;
  EXPECT_TRUE(ReadTextLines(path, lines, 1 << 20)) << path;
  return lines;
}

// The versions a ROM version menu offers: enabled items of enabled groups.
std::vector<std::string> OfferedVersions(const std::string& path, bool sixCharacterGroups) {
  static const char* const kGroups[] = {"A", "B", "C", "D", "E", "F"};
  static const char* const kPlxGroups[] = {"00", "01", "02", "03", "04", "05"};
  std::vector<std::string> out;
  const std::vector<std::string> lines = Lines(path);
  // The first two lines are headings. Each later line holds a series and up to six group cells,
  // and each cell is a comma list of its own that names the items switched off.
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> cells = SplitCommaList(lines[i]);
    if (cells.empty()) continue;
    std::string series = cells[0];
    // The third character of a longer series cell is dropped, so "01x" gives "01". The dash is put
    // back when the version name is built.
    if (series.size() >= 3) series.erase(2, 1);
    // One series cell plus six groups. The group names have six entries, and the loop below stops
    // at the sixth cell.
    EXPECT_LE(cells.size(), 7u) << path << " line " << i;
    for (size_t j = 1; j < cells.size() && j <= 6; ++j) {
      const std::vector<std::string> elements = SplitCommaList(cells[j]);
      // The single element 10 switches off the whole group, so it offers no versions.
      if (elements.size() == 1 && elements[0] == "10") continue;
      size_t p = 0;
      // Items 1 to 9 are walked together with the switched-off list, and p moves on only at a
      // match, so the list has to be in ascending order. For series "01", a first cell of "2,5"
      // offers 01-A1, 01-A3, 01-A4 and 01-A6 to 01-A9. An empty cell, or one that starts with 0,
      // offers all nine.
      for (int q = 1; q <= 9; ++q) {
        if (p < elements.size() && (elements.empty() || elements[0] != "0") && IntegerOfText(elements[p], -1) == q) {
          ++p;
          continue;
        }
        // With the numeric group names a version has six characters, such as 01-001 instead of
        // 01-A1.
        out.push_back(series + "-" + (sixCharacterGroups ? kPlxGroups : kGroups)[j - 1] + std::to_string(q));
      }
    }
  }
  return out;
}

TEST(InstalledModelData, SectionsAgreeWithTheModelTableAndTheirLimits) {
  // The installed model data is example data, and reads with its marker.
  EXPECT_TRUE(kdtq::example::IsExampleFile(kData + "infomation.ini"));
  InfoIni info(kData + "infomation.ini");
  const std::vector<std::string> machines = info.ReadKeyList("Machine");
  // This has to stop the test on failure, because the loop below indexes the list by model code.
  ASSERT_EQ(static_cast<size_t>(kModelCount), machines.size());
  EXPECT_LE(info.ReadKeyList("Apply").size(), 2u);
  for (int code = 0; code < kModelCount; ++code) {
    const ModelTableRow& row = ModelRowOf(code);
    SCOPED_TRACE(row.Model);
    // The key's position in [Machine] is the model code, so a key moved or inserted there would
    // shift the codes after it.
    EXPECT_EQ(row.Model, machines[static_cast<size_t>(code)]);
    // [Machine] names the ROM-version section; its values are the positions.
    EXPECT_EQ(row.RomSection, info.ReadString("Machine", row.Model, "0"));
    const std::vector<std::string> versions = info.ReadKeyList(row.RomSection);
    // A wrong section name in the model table would read as an empty list, and the checks on
    // single versions would then pass without looking at anything.
    ASSERT_FALSE(versions.empty());
    for (size_t i = 0; i < versions.size(); ++i)
      EXPECT_EQ(static_cast<int>(i), info.ReadInteger(row.RomSection, versions[i], -1)) << versions[i];
    const std::set<std::string> known(versions.begin(), versions.end());
    const std::vector<std::string> controls = info.ReadKeyList(row.Control);
    EXPECT_GE(controls.size(), 1u);
    EXPECT_LE(controls.size(), 3u);
    const std::vector<std::string> caps = info.ReadKeyList(row.Capacity);
    // More than two entries are needed before entry 2 can be read. That entry must be a real
    // capacity and not the "//" placeholder.
    ASSERT_GT(caps.size(), 2u);
    EXPECT_NE("//", caps[2]);
    // The default "0" stands for a missing entry, so each model must name a conversion file of its
    // own.
    EXPECT_FALSE(info.ReadString("CnvRCX", row.Model, "0") == "0");
    EXPECT_TRUE(kdtq::example::IsExampleFile(kData + "ofiles/" + info.ReadString("CnvRCX", row.Model, "0")));
    // Codes 6 and 7 have null pointers in both name tables. They must be left out before the file
    // name is joined.
    if (!kNewRomKeys[code]) continue;
    EXPECT_TRUE(known.count(info.ReadString("NewROM", kNewRomKeys[code], "")));
    EXPECT_TRUE(kdtq::example::IsExampleFile(kData + "ofiles/" + kPopupFiles[code]));
    // Code 18 is the one model whose versions use the two-digit group names.
    const std::vector<std::string> offered = OfferedVersions(kData + "ofiles/" + kPopupFiles[code], code == 18);
    EXPECT_FALSE(offered.empty());
    // A version that is offered but missing from the model's list would have no position and so no
    // code.
    for (const std::string& v : offered) EXPECT_TRUE(known.count(v)) << v << " is offered but unknown";
  }
  // The dialog lists code 5, 14 and 17 from other sections: the same names.
  EXPECT_EQ(info.ReadKeyList("Control"), info.ReadKeyList("Control_EMS"));
  EXPECT_EQ(info.ReadKeyList("CapB"), info.ReadKeyList("CapC"));
  EXPECT_EQ(info.ReadKeyList("CapNPlx"), info.ReadKeyList("CapNPlxR"));
  EXPECT_EQ(info.ReadKeyList("Control_R"), info.ReadKeyList("Control_NPlxR"));
}

TEST(InstalledModelData, ModelTabsAndModelMasterEntriesAreWellFormed) {
  InfoIni info(kData + "infomation.ini");
  const std::vector<std::string> tabs = info.ReadKeyList("tab_ma");
  ASSERT_FALSE(tabs.empty());
  // The keys must also run from 0 without gaps, in file order, as the loop checks.
  EXPECT_LE(tabs.size(), 30u);
  for (size_t i = 0; i < tabs.size(); ++i) {
    EXPECT_EQ(std::to_string(i), tabs[i]);
    const std::vector<std::string> f = SplitCommaList(info.ReadString("tab_ma", tabs[i], ""));
    // Exactly three fields also catches a name with a blank and no quotes: A B,1,7 splits into
    // four.
    ASSERT_EQ(3u, f.size()) << i;
    const int tab = IntegerOfText(f[1], -1), code = IntegerOfText(f[2], -1);
    EXPECT_TRUE(tab >= 0 && tab <= 3) << i;
    // Codes 6 and 7 are excluded because the model selection does not offer them.
    EXPECT_TRUE(code >= 0 && code < kModelCount && code != 6 && code != 7) << i;
  }
  const std::vector<std::string> masters = info.ReadKeyList("ma_mas");
  ASSERT_FALSE(masters.empty());
  for (size_t i = 0; i < masters.size(); ++i) {
    EXPECT_EQ(std::to_string(i), masters[i]);
    const std::vector<std::string> f = SplitCommaList(info.ReadString("ma_mas", masters[i], ""));
    // The fields up to index 5 are read below: index 2 is the area pair and index 5 the model
    // code.
    ASSERT_GE(f.size(), 6u) << i;
    const int code = IntegerOfText(f[5], -1);
    // The code must be in range before ModelRowOf is called with it, so a bad one ends the test
    // here.
    ASSERT_TRUE(code >= 0 && code < kModelCount) << i;
    // The area pair is held both here and in the model table, and the two must agree.
    EXPECT_EQ(ModelRowOf(code).AreaPair, IntegerOfText(f[2], -1)) << i;
  }
}

TEST(InstalledModelData, DefinitionFilesCarryTheirModelsAreas) {
  const std::string pfiles = kData + "pfiles/";
  // Without the directory the test is skipped rather than failed.
  if (!std::filesystem::exists(pfiles)) GTEST_SKIP() << "no parameter definition files are installed yet";
  InfoIni info(kData + "infomation.ini");
  for (int code = 0; code < kModelCount; ++code) {
    const ModelTableRow& row = ModelRowOf(code);
    const std::vector<std::string> versions = info.ReadKeyList(row.RomSection);
    // Families arrive one by one: a model with any definition file has one per version.
    bool any = false;
    for (const std::string& version : versions)
      any = any || std::filesystem::exists(pfiles + row.Model + version + ".cpf");
    // A model without a single definition file is passed over. As soon as one version has its
    // file, the loop below requires the files of all the others.
    if (!any) continue;
    // The comparison lays codes 5 and 7 out by pairs 7 and 8 of their own.
    const AreaPair* pairs[] = {&AreaPairNumber(row.AreaPair), &AreaPairNumber(CompareAreaPair(code))};
    for (const std::string& version : versions) {
      const std::string path = pfiles + row.Model + version + ".cpf";
      ASSERT_TRUE(std::filesystem::exists(path)) << path;
      // Its capacity table has a line for every capacity code after the two headings.
      const std::vector<std::string> lines = Lines(path);
      ASSERT_GT(lines.size(), 2u) << path;
      const std::vector<std::string> first = SplitCommaList(lines[2]);
      ASSERT_GE(first.size(), 13u) << path;
      const std::string table = kData + "mfiles/" + first[12];
      ASSERT_TRUE(std::filesystem::exists(table)) << path << ": " << table;
      EXPECT_TRUE(kdtq::example::IsExampleFile(path) && kdtq::example::IsExampleFile(table)) << path;
      // Every control mode's first line names the same table (the page builders
      // read the mode's own line, the comparison line 2 whatever the mode).
      for (size_t base : {509u, 1019u}) {
        ASSERT_GT(lines.size(), base) << path;
        const std::vector<std::string> modeFirst = SplitCommaList(lines[base]);
        ASSERT_GE(modeFirst.size(), 13u) << path << ": line " << base + 1;
        EXPECT_EQ(first[12], modeFirst[12]) << path << ": line " << base + 1;
      }
      EXPECT_GE(Lines(table).size(), info.ReadKeyList(row.Capacity).size() + 2) << table;
      for (const std::string& line : lines) {
        const std::vector<std::string> f = SplitCommaList(line);
        // The area limits are fields 10 and 11, so a shorter line has none to check.
        if (f.size() < 12) continue;
        // Inside this loop "first" is the area's first parameter and hides the field list of the
        // same name outside.
        const int first = IntegerOfText(f[10], -1), last = IntegerOfText(f[11], -1);
        // A line is passed over only when both limits are missing or negative. With just one of
        // them given, it still has to match an area.
        if (first < 0 && last < 0) continue;  // no area fields on this line
        bool found = false;
        for (const AreaPair* pair : pairs)
          for (int a = 0; a < kAreaCount; ++a) found = found || (pair->First[a] == first && pair->Last[a] == last);
        // Both limits must match the same area of one pair. A range that only lies inside an area,
        // or spans two, fails.
        EXPECT_TRUE(found) << path << ": " << first << ".." << last;
      }
    }
  }
}

// Caption keys the console and its dialogs look up over the whole text file.
const char* const kCaptionKeys[] = {
    "Machine", "CtrlMode", "Capacity", "AplyMode", "Version", "Q_select", "File", "TabS1", "TabS2", "File1",
    "Show1", "Exec1", "Comm1", "Help1", "New1", "Open1", "FileComp1", "FileCompCSV", "Save1", "SaveAs1", "Print1",
    "Close1", "Exit1", "Write1", "Read1", "OneIn1", "InvChg1", "BlkChg", "Blk1", "Blk2", "ComSet", "Help2",
    "About1", "mac_1", "mode_1", "cap_1", "aply_1", "rom_1", "AreaSelect", "f_path", "mac1_Labl", "mode1_Labl",
    "cap1_Labl", "aply1_Labl", "rom1_Labl", "Area", "Title", "SetBand", "IniSet", "Dotpos", "Yukou", "SetVal",
    "DriveSet", "INVslForm", "INVsl_Label2", "INVsl_Button1", "INVsl_Button2", "INVsl_Button3", "TabSheet1",
    "TabSheet2", "StaticText2", "StaticText3", "StaticText4", "RadioButton1", "RadioButton2", "Label1",
    "ma_tab1", "ma_tab2", "ma_tab3", "ma_tab4", "ma_sel_Text", "ma_sel_View", "Fundarea", "Aarea", "Barea",
    "Carea", "Darea", "Earea", "Farea", "Garea", "Harea", "Iarea", "Jarea", "Larea", "Narea", "Oarea", "Parea",
    "W_Label1", "W_Label2", "W_Label3", "W_Label3GR", "W_Label4", "W_Label5", "W_Label6", "W_Button1",
    "W_Button2", "W_Button3", "W_Button4", "W_CB16", "W_GB1", "W_RG1", "W_RG2", "FileCompForm", "Fc_GB1",
    "Fc_Button1", "Fc_Button2", "PrintForm", "P_Label1", "P_Label2", "P_Label3", "P_Label6", "P_Label7",
    "P_Label8", "P_Label9", "P_Label10", "P_Label11", "P_Label12", "P_Button1", "P_Button2", "P_Button3",
    "P_GB2", "P_RG1", "P_NoAreaMsg", "P_Title", "P_Label"};
// These captions also appear in the list above, but their values are read as numbers and must be 0
// or more.
const char* const kPositionKeys[] = {"mac_1", "mode_1", "cap_1", "aply_1", "rom_1", "AreaSelect", "f_path",
                                     "mac1_Labl", "mode1_Labl", "cap1_Labl", "aply1_Labl", "rom1_Labl"};

// Folds the ASCII letters only and does not depend on the locale. Keys are folded when they are
// counted and again when they are looked up, so spelling in capitals makes no difference.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

TEST(InstalledConsoleTexts, BothLanguagesHoldEveryKeyOnce) {
  // One map per language, key to value. It feeds the caption checks inside the loop and the
  // comparison of the two languages after it.
  std::map<std::string, std::string> firstValue[2];
  for (int lang = 0; lang < 2; ++lang) {
    const std::string path = kData + (lang == 0 ? "Ini/" : "Inie/") + "ConIndicateMsg.smg";
    SCOPED_TRACE(path);
    // Window texts: the name part of every line of the whole file.
    std::map<std::string, int> count;
    for (const std::string& line : Lines(path)) {
      EXPECT_TRUE(cp932::IsValid(line)) << line;
      const size_t eq = cp932::Find(line, '=');
      // Notes, section headings and lines without "=" carry no key. Sections are ignored on
      // purpose in this pass, since captions are looked up over the whole file.
      if (eq == cp932::npos || line.empty() || line[0] == ';' || line[0] == '[') continue;
      const std::string key = Lower(line.substr(0, eq));
      // The first value is kept while the count goes on, so a repeated key shows up as 2 or more.
      if (++count[key] == 1) firstValue[lang][key] = line.substr(eq + 1);
    }
    for (const char* key : kCaptionKeys) {
      // A caption must occur once in the whole file, whatever its section. A missing key counts 0
      // and is reported here; the lookups add it to the maps, so the comparison of the languages
      // at the end would not show it.
      EXPECT_EQ(1, count[Lower(key)]) << key;
      EXPECT_FALSE(firstValue[lang][Lower(key)].empty()) << key;
    }
    // A text that is no number gives -1 and fails, just as a missing one does.
    for (const char* key : kPositionKeys) EXPECT_GE(IntegerOfText(firstValue[lang][Lower(key)], -1), 0) << key;
    EXPECT_EQ("---", firstValue[lang]["ma_sel_view"]);
    // Numbered messages: "0".."84" without gaps.
    const IniFile ini(path);
    const std::vector<std::string> numbers = ini.ReadSection("IndicateMessage");
    // The size has to be right before the loop compares each name with its position. Names such as
    // "0" may occur again in another section, because only captions and choice items are held to a
    // single occurrence.
    ASSERT_EQ(85u, numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) {
      EXPECT_EQ(std::to_string(i), numbers[i]);
      EXPECT_FALSE(ini.ReadString("IndicateMessage", numbers[i], "").empty());
    }
    // Choice sections give as many items as their groups have.
    EXPECT_EQ(3u, ini.ReadSection("W_RG1").size());
    EXPECT_EQ(2u, ini.ReadSection("W_RG2").size());
    EXPECT_EQ(3u, ini.ReadSection("P_RG1").size());
    // Their item names are the language's own; every other key is in both files.
    for (const char* section : {"W_RG1", "W_RG2", "P_RG1"})
      for (const std::string& item : ini.ReadSection(section)) {
        // Item names must not clash with a key elsewhere in the file, as they are part of the same
        // search over all lines.
        EXPECT_EQ(1, count[Lower(item)]) << item;
        // Taken out so that translated item names do not make the two key sets differ below.
        firstValue[lang].erase(Lower(item));
      }
    for (const char* key : {"-5", "-1", "0", "9", "18", "21", "23", "28", "30", "31", "32"})
      EXPECT_FALSE(ini.ReadString("ErrorMsg", key, "").empty()) << key;
  }
  std::set<std::string> keys[2];
  for (int lang = 0; lang < 2; ++lang)
    for (const auto& kv : firstValue[lang]) keys[lang].insert(kv.first);
  // This also covers keys that are not in the caption list, so a text added to one language only
  // fails here.
  EXPECT_EQ(keys[0], keys[1]);
}

}  // namespace
}  // namespace kdtq::test
