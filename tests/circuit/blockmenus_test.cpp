// Blocks placed from the editor's block menus: a fixed block goes into the
// circuit as itself (its own element code), a general block as a block call
// named by the block; both take their arguments through their parameter
// windows, the circuit is stored and compiled on leaving write mode, and the
// general block's arguments are in the code the image is built from.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitimage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/circuit/blocklayout.h"
#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/edittag.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "common/cellcode.h"
#include "common/commalist.h"
#include "common/storefile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/circuit/glyphcodes.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/testenv.h"

namespace blockmenus_test {

using circuit_test_glyphs::kDif;
using circuit_test_glyphs::kLoad;
using circuit_test_glyphs::kStore;

// Fills the arguments of the parameter window the next call opens with the
// operands given (operand box 2j of argument j) and closes it with OK, or
// with Cancel when cancel is set.
struct BlockWindowAnswer {
  std::string title;
  int boxes = -1;
  std::string shown;  // the operand boxes' texts as the window opened
  bool cancel = false;
  void Arm(const std::vector<std::string>& operands) {
    QTimer::singleShot(0, [this, operands] {
      auto* d = dynamic_cast<TSBEditForm*>(QApplication::activeModalWidget());
      if (!d) return;
      title = FromQ(d->windowTitle());
      boxes = 0;
      for (int k = 0; k < kArgumentBoxes; ++k)
        if (d->Box(k)) ++boxes, shown += k % 2 == 0 ? FromQ(d->Box(k)->text()) : std::string();
      for (size_t j = 0; j < operands.size(); ++j)
        if (QLineEdit* box = d->Box(static_cast<int>(2 * j))) box->setText(ToQ(operands[j]));
      (cancel ? d->CancelButton : d->OKButton)->click();
    });
  }
};

class BlockMenus : public CircuitEditorTest {
 protected:
  // A block chosen from the popup's in-line block menu at image row r, cell c.
  void PlaceFromMenu(TCircuitForm* w, int r, int c, const char* name) {
    QAction item(nullptr);
    SetTag(&item, static_cast<int>(edittag::CodeTag(name)));
    w->PlaceSymbolAtCursor(r, c, 0);
    w->PaletteInlineClick(&item);
  }
  // A load in slot 0 and a store in slot 2 of the line of element row r, the
  // wires joining them to the block in slot 1.
  static void LoadAndStore(TCircuitForm* w, int r, const char* load, const char* store) {
    char* row = w->imageRows[r];
    WriteCellCode(row, 0, circuit::kBlank);
    WriteCellCode(row, 2, kLoad);
    for (int at : {4, 6, 14, 16}) WriteCellCode(row, at, circuit::kWireH);
    WriteCellCode(row, 18, kStore);
    std::memcpy(w->imageRows[r - 1], load, 6);
    std::memcpy(w->imageRows[r - 1] + 16, store, 6);
  }
  // Leaves write mode, which stores and compiles: the compile must finish
  // without a failure. Gives the stored circuit 1 of SUB ("" when none).
  std::string CompiledCircuit(TCircuitForm* w) {
    main->InformationMemo->clear();
    boxes.Clear();
    w->ReadModeMenuClick(w->ReadModeMenu);
    const std::string memo = FromQ(main->InformationMemo->toPlainText());
    EXPECT_TRUE(w->IsReadMode()) << Boxes() << memo;
    EXPECT_NE(std::string::npos, memo.find(Msg("CompileComment25"))) << memo;
    EXPECT_EQ(std::string::npos, memo.find(Msg("CompileComment26"))) << memo;
    std::vector<char> buf(8192);
    const int size = sfileread((Work() + "SUB.smb").c_str(), 1, buf.data());
    return size > 0 ? std::string(buf.data(), static_cast<size_t>(size)) : std::string();
  }
  // The address bytes the compile gave an operand, as a code word ("9A,04,"):
  // a relay's from the relay table, a register's from the section of the
  // register table that holds it (fixed, automatic or P register).
  std::string AddressWord(const char* name) const {
    const bool relay = name[0] >= 'A' && name[0] <= 'Z';
    const kdtq::IniFile table(home.Dir() + "cbEditor/" + (relay ? "RlyAdd.INI" : "RegAdd.INI"));
    std::string v;
    for (const char* section : {"relay", "register", "AutoReg", "Parea", "P_reg"})
      if (v.empty()) v = table.ReadString(section, name, "");
    const std::vector<std::string> f = SplitCommaList(v);
    if (f.size() < 3) return "?" + std::string(name);
    auto hex = [](const std::string& t) { return t.size() > 2 ? t.substr(2) : t; };
    return hex(f[1]) + "," + hex(f[2]) + ",";
  }
};

TEST_F(BlockMenus, FixedAndGeneralBlocksAreStoredAndCompiledWithTheirArguments) {
  TCircuitForm* w = Open("SUB");
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());

  // A fixed block from the block menu: its own glyph, and its window at once.
  BlockWindowAnswer dif;
  dif.Arm({"gr0002", "gr0003"});
  PlaceFromMenu(w, 10, 4, "DIF");
  EXPECT_EQ(kDif, ReadCellCode(w->imageRows[10], 10));
  EXPECT_EQ(4, dif.boxes);
  LoadAndStore(w, 10, "gr0000", "gr0001");

  // A general block by name: a block call named PID1, its ten arguments.
  BlockWindowAnswer pid;
  pid.Arm({"iw0002", "iw0003", "p00001", "p00002", "p00003", "p00004", "iw0004", "ow0005", "MR0010", "MR0011"});
  PlaceFromMenu(w, 13, 4, "PID1");
  EXPECT_EQ(circuit::kBlockCall, ReadCellCode(w->imageRows[13], 10));
  EXPECT_EQ("PID1", std::string(w->imageRows[12] + 9, 4));
  EXPECT_EQ(20, pid.boxes);
  EXPECT_NE(std::string::npos, pid.title.find("PID1")) << pid.title;
  LoadAndStore(w, 13, "g00000", "g00001");
  w->SPBList->hide();

  // Stored: the fixed block with its own code and no name, the general block
  // as a block call with its name, each with its arguments.
  const std::string stored = CompiledCircuit(w);
  ASSERT_TRUE(w->IsReadMode());
  ASSERT_FALSE(stored.empty());
  EXPECT_NE(std::string::npos, stored.find(std::string("L\x0A\x0A\x71\x02\0\0\0\0\0\0", 11)));
  EXPECT_EQ(std::string::npos, stored.find(std::string("L\x0A\x0A\x80", 4)));
  EXPECT_NE(std::string::npos, stored.find(std::string("L\x0D\x0A\x80\x0APID1  ", 11))) << [&] {
    std::string h;
    char b[4];
    for (unsigned char ch : stored) { std::snprintf(b, sizeof b, "%02X ", ch); h += b; }
    return h + "\n" + Boxes();
  }();

  // Compiled: the code of block PID1 (opcode 0x40, block number 5) carries the
  // addresses of its arguments, in argument order after its place.
  const std::string code = kdtq::test::ReadFile(Work() + "SUB.mcf");
  const size_t block = code.find("40,05,\r\n");
  ASSERT_NE(std::string::npos, block) << code;
  std::string words;
  for (size_t at = block; at < code.size() && words.size() < 400;) {
    const size_t end = code.find("\r\n", at);
    words += code.substr(at, end - at);
    at = end == std::string::npos ? code.size() : end + 2;
  }
  std::string registers, outputs;
  for (const char* name : {"iw0002", "iw0003", "p00001", "p00002", "p00003"}) registers += AddressWord(name);
  for (const char* name : {"iw0004", "ow0005", "MR0010", "MR0011"}) outputs += AddressWord(name);
  EXPECT_NE(std::string::npos, words.find(registers)) << registers << "\n" << words;
  EXPECT_NE(std::string::npos, words.find(outputs)) << outputs << "\n" << words;
  EXPECT_LT(words.find(registers), words.find(outputs));
}

TEST_F(BlockMenus, TheBlockListAfterAPlacedBlockGoesWhenTheUserGoesOn) {
  // The list of blocks offered after a block is placed stands over the cells
  // above the block. A block whose window took its arguments is the block the
  // user wanted: the list goes at once. After a window closed without them it
  // stays for another choice, until a key, a press on the grid, a scroll of
  // the grid or the end of write mode, so it never hides an operand typed
  // later nor floats away from its cell.
  TCircuitForm* w = Open("SUB");
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  {
    BlockWindowAnswer dif;
    dif.Arm({"gr0002", "gr0003"});
    PlaceFromMenu(w, 1, 4, "DIF");
    ASSERT_EQ(4, dif.boxes);
    EXPECT_TRUE(w->SPBList->isHidden());
  }
  const std::function<void()> goOn[] = {
      [w] { QTest::keyClick(w->Edit, Qt::Key_Right); },
      [w] { w->CircuitGridMouseDown(Qt::LeftButton, 5 * w->sizeTag, 5 * w->sizeTag); },
      [w] { w->CircuitGrid->SetTopRow(w->CircuitGrid->TopRow() + 1); },
      [w] { w->ReadModeMenuClick(nullptr); },
  };
  int line = 2;
  for (const std::function<void()>& step : goOn) {
    SCOPED_TRACE(line);
    w->CircuitGrid->SetTopRow(1);
    BlockWindowAnswer dif;
    dif.cancel = true;
    dif.Arm({});
    PlaceFromMenu(w, 3 * line + 1, 4, "DIF");
    ASSERT_EQ(4, dif.boxes);
    EXPECT_FALSE(w->SPBList->isHidden());
    step();
    QApplication::processEvents();
    EXPECT_TRUE(w->SPBList->isHidden());
    ++line;
  }
}

TEST_F(BlockMenus, ARightClickOnTheCaretOpensTheEditorPopup) {
  // After an element is placed the caret box waits over the next cell, where
  // the user right-clicks for the block menus: the editor popup opens there
  // as it does on the grid beside the box.
  TCircuitForm* w = Open("SUB");
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  ASSERT_NE(nullptr, main->PopupMenuEdit);
  const QPoint at(1, w->Edit->height() / 2);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, w->Edit->mapToGlobal(at));
  QApplication::sendEvent(w->Edit, &click);
  QApplication::processEvents();
  EXPECT_TRUE(main->PopupMenuEdit->isVisible());
  main->PopupMenuEdit->hide();
}

// Choosing from the block list shown after a block is placed changes the block
// itself: a fixed block takes its own glyph (nothing above it), a general
// block the call glyph with its name above; the window asks for the new
// block's arguments, and the circuit is stored and compiled as the last choice.
TEST_F(BlockMenus, ChoosingFromTheBlockListChangesTheBlock) {
  TCircuitForm* w = Open("SUB");
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  BlockWindowAnswer placed;
  placed.Arm({"gr0002", "gr0003"});
  PlaceFromMenu(w, 10, 4, "DIF");
  ASSERT_EQ(kDif, ReadCellCode(w->imageRows[10], 10));
  auto choose = [w](const char* name) {
    for (int i = 0; i < w->SPBList->count(); ++i)
      if (FromQ(w->SPBList->itemText(i)).rfind(name, 0) == 0) return w->SPBListSelect(i), true;
    return false;
  };
  struct Step {
    const char* name;
    uint16_t glyph;
    const char* above;  // the six bytes above the block
    std::vector<std::string> arguments;
  } steps[] = {
      {"LIMT", 0xEBF0, "      ", {"gr0004", "gr0005", "gr0006", "gr0007"}},
      {"PID1", circuit::kBlockCall, " PID1 ",
       {"iw0002", "iw0003", "p00001", "p00002", "p00003", "p00004", "iw0004", "ow0005", "MR0010", "MR0011"}},
      {"DIF", kDif, "      ", {"gr0008", "gr0009"}},
      {"HYST", 0xEBF1, "      ", {"gr000A", "gr000B", "gr000C", "MR0012"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    BlockWindowAnswer window;
    window.Arm(step.arguments);
    ASSERT_TRUE(choose(step.name));
    EXPECT_EQ(step.glyph, ReadCellCode(w->imageRows[10], 10));
    EXPECT_EQ(step.above, std::string(w->imageRows[9] + 8, 6));
    EXPECT_EQ(2 * static_cast<int>(step.arguments.size()), window.boxes) << window.title;
    EXPECT_EQ("", window.shown) << "the block before's arguments";
  }
  LoadAndStore(w, 10, "gr0000", "gr0001");
  // HYST (element code 126) with its four arguments, nothing above it.
  EXPECT_NE(std::string::npos, CompiledCircuit(w).find(std::string("L\x0A\x0A\x7E\x04\0\0\0\0\0\0", 11)));
}

}  // namespace blockmenus_test
