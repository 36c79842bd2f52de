// Every fixed number that other parts of the system rely on, checked against the
// installed tables: instruction rows and codes, element lengths, area rows, check
// rows, named coils, drive opcodes and lengths, function blocks and address pools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "circuitfile/editops.h"
#include "common/commalist.h"
#include "common/codetable.h"
#include "common/exampledata.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace {

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    table = std::make_unique<CSTBL>();
  }
  std::string Ini(const std::string& name) const { return home.Dir() + "Inie/" + name; }
  std::string Editor(const std::string& name) const { return home.Dir() + "cbEditor/" + name; }
  std::vector<std::vector<std::string>> Csv(const std::string& path) const {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(path, lines, 1 << 20)) << path;
    std::vector<std::vector<std::string>> rows;
    for (const auto& l : lines) rows.push_back(SplitCommaList(l));
    return rows;
  }
  int Area(const char* name) const {
    for (int i = 0; i < table->MmNmCount(); ++i)
      if (std::strcmp(table->MmNmAt(i)->m_nm, name) == 0) return i;
    return -1;
  }
  static int Int(const std::string& s) { return static_cast<int>(std::strtol(s.c_str(), nullptr, 0)); }
  // "K,0xHH,0xLL" -> (K, address)
  static std::pair<int, int> Address(const std::string& value) {
    auto f = SplitCommaList(value);
    if (f.size() != 3) return {-1, -1};
    return {Int(f[0]), (Int(f[1]) << 8) | Int(f[2])};
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
};

uint16_t Mid(const CodeSym* c) { return static_cast<uint16_t>((c->sym[2] << 8) | c->sym[3]); }

}  // namespace

TEST_F(Installed, InstructionRowsCodesAndLengths) {
  auto csv = Csv(Ini("CS.CSV"));
  ASSERT_EQ(140u, csv.size());  // header, codes 0..136, two variants
  EXPECT_EQ("ccode", csv[0][1]);
  EXPECT_EQ("opl", csv[0][3]);
  EXPECT_EQ("time", csv[0][7]);
  for (int n = 0; n <= 136; ++n) {
    EXPECT_EQ(n, table->CodeSymAt(n)->code);
    EXPECT_EQ(csv[n + 1][1], table->CodeSymAt(n)->ccode);  // line n + 1 is code n
    EXPECT_EQ(Int(csv[n + 1][3]), table->CodeSymAt(n)->opl);
  }
  struct Len {
    int first, last, opl;
  } lens[] = {{0, 6, 8},     {7, 7, 4},     {8, 17, 8},    {49, 58, 8},   {72, 77, 8},   {88, 92, 8},
              {94, 97, 11},  {98, 98, 6},   {99, 99, 10},  {100, 103, 4}, {104, 111, 8}, {112, 112, 4},
              {113, 130, 11}, {135, 135, 8}, {136, 136, 4}, {38, 39, 4},   {80, 81, 4}};
  for (const auto& l : lens)
    for (int c = l.first; c <= l.last; ++c) EXPECT_EQ(l.opl, table->CodeSymAt(c)->opl) << c;
  EXPECT_EQ('g', 103);
  EXPECT_EQ(0xEBE4, Mid(table->CodeSymAt(76)));
  EXPECT_EQ(0xEBE5, Mid(table->CodeSymAt(77)));
  EXPECT_EQ(0xEB9F, Mid(table->CodeSymAt(0)));
  EXPECT_EQ(0xEBA2, Mid(table->CodeSymAt(6)));
  EXPECT_EQ(0xEBA0, Mid(table->CodeSymAt(3)));
  EXPECT_EQ(0xEBA1, Mid(table->CodeSymAt(7)));
  EXPECT_EQ(0xEBD9, Mid(table->CodeSymAt(135)));
  // Outputs draw an output box; the drawing pattern bits of the elements.
  for (int c : {6, 98, 100, 101, 102, 110, 136}) EXPECT_EQ(0x40, table->CodeSymAt(c)->CodeInf & 0x40) << c;
  for (int c : {2, 5}) EXPECT_EQ(0x04, table->CodeSymAt(c)->CodeInf) << c;
  for (int c : {76, 77}) EXPECT_EQ(0x20, table->CodeSymAt(c)->CodeInf) << c;
  // Glyphs of the fixed function blocks follow the block kinds.
  const uint16_t blockGlyph[] = {0xEBCB, 0xEBCC, 0xEBD2, 0xEBCD, 0xEBCE, 0xEBE9, 0xEBEA, 0xEBEB, 0xEBEC,
                                 0xEBED, 0xEBEE, 0xEBEF, 0xEBF0, 0xEBF1, 0xEBF3, 0xEBE1, 0xEBF2, 0xEBE2};
  for (int k = 0; k < 18; ++k) EXPECT_EQ(blockGlyph[k], Mid(table->CodeSymAt(113 + k))) << 113 + k;
  // Instructions of an instruction network are found by glyph and network type
  // (outputs are told apart by their names).
  for (int a = 0; a <= 136; ++a)
    for (int b = a + 1; b <= 136; ++b) {
      const CodeSym* x = table->CodeSymAt(a);
      const CodeSym* y = table->CodeSymAt(b);
      if (Mid(x) == Mid(y) && Mid(x) != 0 && x->opl == 4 && y->opl == 4 && !(x->CodeInf & 0x40)) {
        EXPECT_EQ(0, x->CodeType & y->CodeType & 7) << a << " " << b;
      }
    }
  // One class letter per instruction code: L reads, S writes, F anything else.
  const std::string& lstab = table->LoadStoreText();
  ASSERT_EQ(137u, lstab.size());
  EXPECT_EQ(std::string::npos, lstab.find_first_not_of("LSF"));
  for (int c : {0, 1, 2, 3, 4, 5, 14, 49, 76}) EXPECT_EQ('L', lstab[c]) << c;
  for (int c : {6, 16, 54, 100, 136}) EXPECT_EQ('S', lstab[c]) << c;
  for (int c : {7, 18, 103, 113, 128}) EXPECT_EQ('F', lstab[c]) << c;
  // Connectors stand at their own column and carry no operand name.
  for (int c = 104; c <= 109; ++c) EXPECT_NE(0, table->CodeSymAt(c)->CodeType & 0x08) << c;
  EXPECT_EQ(0xEB, table->CodeSymAt(104)->sym[0]);
  EXPECT_EQ(0xA4, table->CodeSymAt(104)->sym[1]);
  EXPECT_EQ(0xA5, table->CodeSymAt(107)->sym[1]);
  // Variant rows of codes 14 and 16 (first operand 0x5D).
  EXPECT_EQ(table->CodeSymAt(14)->opl, table->CodeSymAt(137)->opl);
  EXPECT_EQ(table->CodeSymAt(16)->opl, table->CodeSymAt(138)->opl);
}

TEST_F(Installed, AreaRows) {
  ASSERT_EQ(139, table->MmNmCount());
  for (int r = 0; r <= 25; ++r) {
    const char* n = table->MmNmAt(r)->m_nm;
    EXPECT_TRUE(std::strlen(n) == 2 && std::isupper(static_cast<unsigned char>(n[0])) &&
                std::isupper(static_cast<unsigned char>(n[1])))
        << r;
    EXPECT_EQ(0, table->MmNmAt(r)->type) << r;
  }
  struct Named {
    int row;
    const char* name;
  } named[] = {{13, "TS"}, {15, "TR"}, {18, "NP"}, {23, "JP"}, {27, "g0"}, {59, "mi"}, {60, "mr"}, {64, "ri"},
               {70, "ki"}, {71, "kr"}, {92, "TM"}, {93, "WI"}, {100, "IX"}, {101, "IY"}, {102, "IZ"}, {103, "p0"}};
  for (const auto& n : named) EXPECT_STREQ(n.name, table->MmNmAt(n.row)->m_nm) << n.row;
  EXPECT_EQ(0, table->MmNmAt(26)->useb);
  EXPECT_EQ(-1, table->MmNmAt(26)->max);
  for (int r = 72; r <= 81; ++r) EXPECT_EQ(1, table->MmNmAt(r)->type) << r;
  for (int r = 82; r <= 91; ++r) EXPECT_EQ(3, table->MmNmAt(r)->type) << r;
  for (int r : {28, 60, 61, 63, 65, 71, 97}) EXPECT_EQ(3, table->MmNmAt(r)->type) << r;
  for (int r : {31, 32, 35, 36}) EXPECT_TRUE(table->MmNmAt(r)->type == 2 || table->MmNmAt(r)->type == 5) << r;
  for (int r : {100, 101, 102}) {
    EXPECT_EQ(1, table->MmNmAt(r)->type);
    EXPECT_EQ(3, table->MmNmAt(r)->rw);
    EXPECT_STREQ(table->IndexName(r - 100), table->MmNmAt(r)->m_nm);
  }
  for (int r : {92, 93, 94}) EXPECT_EQ(0, table->MmNmAt(r)->useb) << r;
  EXPECT_EQ(0x01, table->MmNmAt(2)->rw & 0x03);       // inputs are read only
  EXPECT_NE(0, table->MmNmAt(4)->rw & 0x02);          // outputs may be written
  // The word views of the input and output relays (rows 29..36 and 37) cover
  // exactly the relays their register counts end at, and the output relays
  // hold the fixed addresses that imported old blocks are given (up to 3840 + 15).
  for (int r = 29; r <= 36; ++r) EXPECT_EQ((table->MmNmAt(2)->max + 1) / 16, table->MmNmAt(r)->max + 1) << r;
  EXPECT_EQ((table->MmNmAt(4)->max + 1) / 16, table->MmNmAt(37)->max + 1);
  EXPECT_GE(table->MmNmAt(4)->max, 3840 + 15);
  // Every operand prefix maps to its own area in the name tables.
  kdtq::IniFile ccode(Ini("CCODE.INI"));
  auto rly = ccode.ReadSectionValues("RlyNAMTBL");
  auto reg = ccode.ReadSectionValues("RegNAMTBL");
  std::set<std::string> seen;
  for (const auto& kv : rly) {
    EXPECT_STREQ(kv.first.c_str(), table->MmNmAt(Int(kv.second))->m_nm);
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(kv.first[0])) && kv.first != "WI") << kv.first;
    seen.insert(kv.first);
  }
  for (const auto& kv : reg) {
    EXPECT_STREQ(kv.first.c_str(), table->MmNmAt(Int(kv.second))->m_nm);
    seen.insert(kv.first);
  }
  for (int r = 0; r < table->MmNmCount(); ++r)
    if (r != 26) { EXPECT_TRUE(seen.count(table->MmNmAt(r)->m_nm)) << r; }
  EXPECT_EQ(93, ccode.ReadInteger("RegNAMTBL", "WI", -1));
}

TEST_F(Installed, CheckRowsAndNamedCoils) {
  struct Pos {
    int row;
    uint16_t glyph;
    bool relay;
    bool reg;
  } pos[] = {{12, 0xEBA2, true, false}, {13, 0xEBD3, true, false}, {14, 0xEB9F, true, false},
             {15, 0xEBA0, true, false}, {18, 0xEBA5, false, false}, {52, 0xEBA6, false, true},
             {53, 0xEBA7, false, true}, {54, 0xEBA8, false, true},  {55, 0xEBE4, false, false},
             {56, 0xEBE5, false, false}, {70, 0xEBE1, false, false}, {71, 0xEBE3, false, false},
             {86, 0xEBF3, false, false}, {91, 0xEBD9, false, true}};
  for (const auto& p : pos) {
    const Chk* c = table->ChkAt(p.row);
    ASSERT_NE(nullptr, c) << p.row;
    EXPECT_EQ(p.glyph, c->symbol) << p.row;
    EXPECT_EQ(p.relay, (c->def1 & 0x02) && (c->def2 & 0x20)) << p.row;
    EXPECT_EQ(p.reg, (c->def1 & 0x02) && (c->def2 & 0xC0)) << p.row;
  }
  // Every glyph an instruction draws has a check row, and no glyph has two.
  std::set<uint16_t> glyphs;
  for (int i = 0; i < table->ChkCount(); ++i) EXPECT_TRUE(glyphs.insert(table->ChkAt(i)->symbol).second) << i;
  for (int c = 0; c <= 136; ++c)
    if (Mid(table->CodeSymAt(c))) { EXPECT_TRUE(glyphs.count(Mid(table->CodeSymAt(c)))) << c; }
  EXPECT_TRUE(glyphs.count(0x2020));  // the blank cell
  for (int i = 0; i < table->ChkCount(); ++i)
    if (table->ChkAt(i)->def1 & 0x02) { EXPECT_NE(0, table->ChkAt(i)->def3 & 0x30) << i; }
  EXPECT_NE(0, table->ChkAt(71)->def3 & 0x40);
  // Named coils: codes 100..102, the label prefix and PLCBRK.
  ASSERT_EQ(6, table->CoilCount());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(6u, std::strlen(table->CoilName(k)));
  EXPECT_STREQ("PLCBRK", table->CoilName(5));
  EXPECT_STREQ("PLCBRK", table->CodeSymAt(136)->ccode);
  EXPECT_EQ(3, table->IndexNameCount());
}

TEST_F(Installed, DriveOpcodes) {
  EXPECT_TRUE(kdtq::example::IsExampleFile(Editor("opcode.INI")));
  kdtq::IniFile op(Editor("opcode.INI"));
  kdtq::IniFile ccode(Ini("CCODE.INI"));
  const std::set<int> six = {0, 1, 2, 3, 4, 5, 6, 10, 16, 17, 30, 31, 32, 33, 38, 46, 68, 69};
  std::set<int> four = {7, 11, 34, 35, 36, 37, 39, 40, 41, 42, 43, 44, 45, 47, 48, 49, 50, 51, 52, 65, 66, 67};
  for (int b = 18; b <= 29; ++b) four.insert(b);
  std::map<int, std::string> firstOfOpcode;  // the code reader takes the first key
  for (const auto& kv : op.ReadSectionValues("code")) {
    auto f = SplitCommaList(kv.second);
    ASSERT_EQ(2u, f.size()) << kv.first;
    int opcode = Int(f[0]), len = Int(f[1]);
    if (six.count(opcode)) { EXPECT_EQ(6, len) << kv.first; }
    if (four.count(opcode)) { EXPECT_EQ(4, len) << kv.first; }
    firstOfOpcode.emplace(opcode, kv.first);
    if (opcode == 0x43) { EXPECT_EQ(4, table->CodeSymAt(ccode.ReadInteger("OPCODE", kv.first, -1))->opl); }
  }
  struct Map {
    int opcode, code;
  } maps[] = {{0x00, 0}, {0x06, 6}, {0x07, 7}, {0x0A, 111}, {0x10, 14}, {0x11, 16}, {0x1E, 28}, {0x21, 31},
              {0x26, 76}, {0x2E, 135}, {0x31, 104}, {0x32, 105}, {0x33, 107}, {0x34, 108}, {0x40, 128}, {0x41, 136}};
  for (const auto& m : maps) {
    ASSERT_TRUE(firstOfOpcode.count(m.opcode)) << m.opcode;
    EXPECT_EQ(m.code, ccode.ReadInteger("OPCODE", firstOfOpcode[m.opcode], -1)) << m.opcode;
  }
  EXPECT_TRUE(firstOfOpcode.count(0x42));  // the end word
  // Relay instructions (opcode <= 11 with a relay code) and register instructions.
  for (int c = 0; c <= 6; ++c) EXPECT_LE(Int(SplitCommaList(op.ReadString("code", table->CodeSymAt(c)->ccode, ""))[0]), 11);
  // Variants of codes 14 and 16 on CS.CSV lines 138 and 139.
  auto csv = Csv(Ini("CS.CSV"));
  EXPECT_EQ("0x44", SplitCommaList(op.ReadString("code", csv[138][1], ""))[0]);
  EXPECT_EQ("0x45", SplitCommaList(op.ReadString("code", csv[139][1], ""))[0]);
  // Every compiled mnemonic is an instruction with a code.
  for (const auto& kv : op.ReadSectionValues("code"))
    if (kv.first != csv[138][1] && kv.first != csv[139][1] && Int(SplitCommaList(kv.second)[0]) != 0x42) {
      EXPECT_TRUE(ccode.ValueExists("OPCODE", kv.first)) << kv.first;
    }
  EXPECT_EQ("3C", op.ReadString("Version", "Version", "").substr(0, 2));
  // The copy in the INI folder is the same table.
  EXPECT_EQ(kdtq::test::ReadFile(Editor("opcode.INI")), kdtq::test::ReadFile(Ini("opcode.INI")));
  EXPECT_EQ(kdtq::test::ReadFile(Editor("SPBcode.csv")), kdtq::test::ReadFile(Ini("SPBcode.csv")));
}

TEST_F(Installed, FunctionBlocks) {
  kdtq::IniFile op(Editor("opcode.INI"));
  auto blocks = op.ReadSectionValues("SPBcode");
  ASSERT_LE(blocks.size(), 20u);
  std::set<std::string> names;
  EXPECT_TRUE(kdtq::example::IsExampleFile(Editor("SPBcode.csv")));
  auto csv = Csv(Editor("SPBcode.csv"));
  ASSERT_EQ(blocks.size() + 3, csv.size());
  for (size_t k = 0; k < blocks.size(); ++k) {
    const auto& [name, value] = blocks[k];
    names.insert(name);
    auto f = SplitCommaList(value);
    ASSERT_EQ(8u, f.size()) << name;
    EXPECT_EQ(static_cast<int>(k), Int(f[0])) << name;  // block number = position
    const int q = Int(f[1]), a = Int(f[2]), w = Int(f[3]), units = Int(f[4]), r = Int(f[5]);
    EXPECT_LE(r + q, 15) << name;
    EXPECT_EQ(0, a % 2) << name;  // the scan byte counts as padding in both passes
    if (a) { EXPECT_EQ(4 + 2 * r + 3 * q, a) << name; }
    if (units) { EXPECT_EQ(a ? a + 1 : 4 + 2 * r + 3 * q, w) << name; }
    // Reader length and compiler size agree.
    int readerLen = 2 * r + 3 * q + 4 + (a ? 1 : 0) + (units ? 2 : 0);
    readerLen += readerLen % 2;
    int compileSize = 2 * (r + q) + q + (a ? 1 : 0) + (units ? 2 : 0) + 4;
    compileSize += compileSize % 2;
    EXPECT_EQ(readerLen, compileSize) << name;
    // SPBcode.csv line k + 3: name and one argument code per argument, registers first.
    const auto& line = csv[k + 3];
    EXPECT_EQ(name, line[1]);
    ASSERT_EQ(static_cast<size_t>(r + q + 2), line.size()) << name;
    for (int j = 0; j < r + q; ++j) {
      std::string code = line[j + 2];
      // 100: a P register read at its fixed address; any other code has its entry.
      std::string cnv = code == "100" ? code : op.ReadString("CnvSPBcode", code, "");
      ASSERT_FALSE(cnv.empty()) << name << " " << code;
      EXPECT_NE(0x7F, Int(SplitCommaList(cnv)[0])) << name << " " << code;
      bool relay = code == "RL";
      EXPECT_EQ(j >= r, relay) << name << " argument " << j;
    }
  }
  for (const char* n : {"MCA1", "FUN1", "FNC1", "DSE1", "ASR1"}) EXPECT_TRUE(names.count(n)) << n;
  // The definition file: the fixed kinds 113..126 with their argument counts.
  kdtq::IniFile main(home.Dir() + "Inie/NOLTQV.INI");
  std::string defName = main.ReadString("DefFile", "FuncFile1", "");
  ASSERT_FALSE(defName.empty());
  kdtq::IniFile ccode(Ini("CCODE.INI"));
  std::map<int, int> counts;
  std::map<int, std::string> blockNames;
  for (const auto& items : Csv(Ini(defName))) {
    if (items.size() <= 5) continue;
    int kind = ccode.ReadInteger("OPCODE", items[4], -1);
    ASSERT_NE(-1, kind) << items[4];
    counts[kind] = Int(items[6]);
    blockNames[kind] = items[3];
    EXPECT_EQ(static_cast<size_t>(Int(items[6])), items[7].size()) << items[3];
    EXPECT_EQ(items.size(), 8u + Int(items[6])) << items[3];
  }
  const char* fixed[] = {"DIF", "LDF", "PIF", "ARC", "SAF", "AVRG", "FILT", "PIDF", "LAGF", "DLEY", "PULS", "XPTN", "LIMT", "HYST"};
  for (int k = 0; k < 14; ++k) EXPECT_EQ(fixed[k], blockNames[113 + k]);
  EXPECT_GE(counts[115], 6);
  EXPECT_GE(counts[120], 8);
  for (const auto& [kind, n] : counts) EXPECT_LE(n, 11) << kind;
}

// A palette element with a definition line presses, on its page of the circuit editor,
// the function key that places its own element, or a block menu that plants its
// block, and has a hint. The ladder and calculation palettes
// have captions.
TEST_F(Installed, PaletteButtonsPressTheKeyThatPlacesTheirElement) {
  kdtq::IniFile main(home.Dir() + "Inie/NOLTQV.INI");
  kdtq::IniFile bars(Ini(main.ReadString("IniFile", "ToolBar", "")));
  kdtq::IniFile ccode(Ini("CCODE.INI"));
  std::map<std::string, std::vector<std::string>> lines;
  for (const auto& items : Csv(Ini(main.ReadString("DefFile", "FuncFile1", "")))) {
    if (items.size() < 4) continue;
    std::string name = items[2];
    if (name.empty() && Int(items[1]) == 1) name = "Ladder";
    if (name.empty() && Int(items[1]) == 3) name = "Calculation";
    if (!lines.count(name)) lines[name] = items;
  }
  for (const char* group : {"Ladder", "Calculation"}) {
    ASSERT_TRUE(lines.count(group)) << group;
    EXPECT_EQ(group, lines[group][3]);
  }
  std::map<std::string, int> placed;
  for (const char* group : {"Ladder", "Calculation", "Function", "Function2"}) {
    std::vector<std::string> keys = bars.ReadSection(std::string("ToolBar") + group);
    EXPECT_GE(keys.size(), 3u) << group;
    for (const std::string& key : keys) {
      if (key == "Sepaarator") continue;
      SCOPED_TRACE(key);
      int symbol = ccode.ReadInteger("SYMBOL", key, 0);
      ASSERT_NE(0, symbol);
      ASSERT_TRUE(lines.count(key));
      const auto& line = lines[key];
      const int menu = Int(line[1]);
      if (menu == 10 || menu == 11) {
        // A block button plants its block through a block menu: a fixed block's
        // line is its definition (code, name, argument types), a call's has four
        // fields.
        const int code = Int(line[0]);
        if (code >= 113 && code <= 126) {
          ASSERT_GE(line.size(), 8u);
          EXPECT_EQ(code, ccode.ReadInteger("OPCODE", line[4], -1));
        } else {
          EXPECT_EQ(4u, line.size());
        }
        ++placed[menu == 10 ? "block line end" : "block in line"];
        continue;
      }
      ASSERT_EQ(4u, line.size());
      EXPECT_FALSE(line[3].empty());
      circuit::KeyElement e = circuit::KeyElementOf(Int(line[0]), 0x70 + Int(line[1]));
      ASSERT_NE(0, e.width);
      EXPECT_TRUE(e.cells[0] == symbol || e.cells[1] == symbol) << std::hex << e.cells[0] << " " << e.cells[1];
      ++placed[group];
    }
  }
  EXPECT_EQ((std::map<std::string, int>{
                {"Calculation", 11}, {"Ladder", 6}, {"block line end", 15}, {"block in line", 2}}),
            placed);
}

// The circuit editor's popup: every item of the installed function files has its
// picture; a symbol item's Tag (key 0x70 + field 1 on page field 0) places its own
// glyph, and a function-block item plants the name of a defined block: a fixed
// block of the definition file or a general block with its argument file.
TEST_F(Installed, PopupItemsHavePicturesAndPlaceTheirOwnElements) {
  kdtq::IniFile main(home.Dir() + "Inie/NOLTQV.INI");
  kdtq::IniFile ccode(Ini("CCODE.INI"));
  const auto file1 = Csv(Ini(main.ReadString("DefFile", "FuncFile1", "")));
  const auto file2 = Csv(Ini(main.ReadString("DefFile", "FuncFile2", "")));
  auto picture = [&](const std::string& name) {
    return kdtq::path::FileExists(home.Dir() + "Bmp/" + name + ".bmp");
  };
  std::set<std::string> blocks;
  int symbolItems = 0, menus = 0;
  bool inGroup = false;
  for (const auto& items : file1) {
    if (items.size() > 7) blocks.insert(items[3]);
    if (items.size() < 4) continue;
    if (items[0] == "0") {
      inGroup = items[1] != "10" && items[1] != "11";
      if (!inGroup) {
        ++menus;
        EXPECT_TRUE(picture(items[2])) << items[2];
      }
      continue;
    }
    if (!inGroup) continue;
    SCOPED_TRACE(items[2]);
    ++symbolItems;
    EXPECT_TRUE(picture(items[2]));
    const int symbol = ccode.ReadInteger("SYMBOL", items[2], 0);
    ASSERT_NE(0, symbol);
    const circuit::KeyElement e = circuit::KeyElementOf(Int(items[0]), 112 + Int(items[1]));
    ASSERT_NE(0, e.width);
    EXPECT_TRUE(e.cells[0] == symbol || e.cells[1] == symbol) << std::hex << e.cells[0] << " " << e.cells[1];
  }
  EXPECT_EQ(17, symbolItems);
  EXPECT_EQ(2, menus);
  kdtq::IniFile opcode(Editor("opcode.INI"));
  int blockItems = 0, generalItems = 0;
  for (const auto& items : file2) {
    if (items.empty() || items[0].rfind(";", 0) == 0 || items == std::vector<std::string>{"0"}) continue;
    if (items[0] == "0") break;
    SCOPED_TRACE(items[0]);
    ++blockItems;
    ASSERT_EQ(4u, items.size());
    EXPECT_LE(items[0].size(), 4u);
    if (items[1] == "128") {
      // A general block: its argument file and its drive code.
      EXPECT_TRUE(kdtq::path::FileExists(home.Dir() + "Cod/" + items[0] + ".cod"));
      EXPECT_FALSE(opcode.ReadString("SPBcode", items[0], "").empty());
      ++generalItems;
    } else {
      EXPECT_TRUE(blocks.count(items[0]));
    }
    EXPECT_TRUE(picture(items[2]));
    EXPECT_FALSE(items[3].empty());
  }
  EXPECT_EQ(28, blockItems);
  EXPECT_EQ(14, generalItems);
}

TEST_F(Installed, AddressPools) {
  const char* variants[] = {"", "_original", "_Chopper", "_KdTqG", "_KdTqR"};
  for (const char* v : variants) {
    SCOPED_TRACE(v);
    kdtq::IniFile reg(Editor(std::string("RegAdd") + (*v ? std::string(v) + ".ini" : ".INI")));
    kdtq::IniFile rly(Editor(std::string("RlyAdd") + (*v ? std::string(v) + ".ini" : ".INI")));
    EXPECT_TRUE(kdtq::example::IsExampleFile(reg.FileName()) && kdtq::example::IsExampleFile(rly.FileName()));
    EXPECT_EQ(498u, reg.ReadSection("Address").size());
    EXPECT_EQ(30u, reg.ReadSection("ri_temp").size());
    EXPECT_EQ(64u, rly.ReadSection("temp1bitAdd").size());
    EXPECT_EQ(64u, rly.ReadSection("temp5bitAdd").size());
    EXPECT_EQ(64u, rly.ReadSection("TempChange1").size());
    EXPECT_EQ(64u, rly.ReadSection("TempChange5").size());
    for (const char* buf : {"TS_Buf", "TR_Buf"})
      for (int i = 0; i < 16; ++i) EXPECT_EQ("0", rly.ReadString(buf, std::to_string(i), "")) << buf << i;
    EXPECT_EQ("0", reg.ReadString("MemoryAddress", "Count", ""));
    // Register addresses: unique over the sections the read-back searches and the pools.
    std::set<std::string> values;
    for (const char* s : {"register", "Parea", "Address", "ri_temp"})
      for (const auto& kv : reg.ReadSectionValues(s)) {
        EXPECT_TRUE(values.insert(kv.second).second) << s << " " << kv.first;
        auto [k, a] = Address(kv.second);
        EXPECT_EQ(0, k) << kv.first;
        EXPECT_NE(0, a) << kv.first;
        int hi = a >> 8;
        EXPECT_FALSE((hi >= 0x70 && hi <= 0x7F) || hi == 0xFF) << kv.first;
        EXPECT_FALSE(a >= 0x8688 && a <= 0x8A88) << kv.first;  // block work memory
        char text[16];
        std::snprintf(text, sizeof text, "0x00,0x%02X,0x%02X", a >> 8, a & 0xFF);
        EXPECT_EQ(text, kv.second);  // the one written form
      }
    // Relay addresses with their bit numbers.
    values.clear();
    for (const char* s : {"relay", "temp1bitAdd", "temp5bitAdd"})
      for (const auto& kv : rly.ReadSectionValues(s)) {
        EXPECT_TRUE(values.insert(kv.second).second) << s << " " << kv.first;
        auto [bit, a] = Address(kv.second);
        EXPECT_TRUE(bit >= 0 && bit <= 7) << kv.first;
        EXPECT_NE(0, a);
        int hi = a >> 8;
        EXPECT_FALSE((hi >= 0x70 && hi <= 0x7F) || hi == 0xFF) << kv.first;
      }
    // Names are operand names of the area their prefix names.
    for (const auto& kv : rly.ReadSectionValues("relay")) {
      std::string n = kv.first;
      ASSERT_EQ(6u, n.size());
      int area = Area(n.substr(0, 2).c_str());
      ASSERT_GE(area, 0) << n;
      EXPECT_LE(area, 25) << n;
      EXPECT_TRUE(table->IsAddressInRange(n.c_str(), 0, 0)) << n;
    }
    for (const auto& kv : reg.ReadSectionValues("register")) {
      std::string n = kv.first;
      int area = Area(n.substr(0, 2).c_str());
      ASSERT_GE(area, 26) << n;
      EXPECT_TRUE(table->IsAddressInRange(n.c_str(), 0, 0) || (area >= 100 && area <= 102)) << n;
    }
    for (const auto& kv : rly.ReadSectionValues("TempChange1")) {
      EXPECT_EQ(92, Area(kv.first.substr(0, 2).c_str()));
      EXPECT_EQ('1', kv.first[2]);
      EXPECT_TRUE(rly.ValueExists("temp1", kv.first) || rly.ReadSection("temp1").size() == 64u);
    }
  }
  // The variant lists of the INI folder are the same tables.
  for (const char* v : {"_original", "_Chopper", "_KdTqG", "_KdTqR"}) {
    EXPECT_EQ(kdtq::test::ReadFile(Editor(std::string("RegAdd") + v + ".ini")),
              kdtq::test::ReadFile(Ini(std::string("RegAdd") + v + ".ini")));
    EXPECT_EQ(kdtq::test::ReadFile(Editor(std::string("RlyAdd") + v + ".ini")),
              kdtq::test::ReadFile(Ini(std::string("RlyAdd") + v + ".ini")));
  }
}

TEST_F(Installed, BoundaryOfTheTaskFile) {
  kdtq::IniFile task(home.Dir() + "Inie/NOLTTASK.INI");
  const int m = task.ReadInteger("Boundary", "M", 0), rmax = task.ReadInteger("Boundary", "RMax", 0);
  const int mb = m / 64 - 2;
  ASSERT_NE(0, mb);
  // Automatic registers reach the high-speed range 0x1000..0x107F; index registers 0x1000..0x100F.
  EXPECT_GE(mb * 1024 - 1, 0x107F);
  EXPECT_GE(rmax - 1, 0x100F);
  EXPECT_EQ(mb * 1024 - 1, table->MmNmAt(27)->max);
  EXPECT_EQ(rmax - 1, table->MmNmAt(64)->max);
}
