// From the palette to the drive and back: every element a new project's
// circuit windows offer (the palette bars and the editor popup's element and
// block menus, as installed, the fixed blocks among them) is placed through
// the windows' own commands in the high-speed or the low-speed program, a
// block gets its arguments through its parameter window, leaving write mode
// compiles, the firmware writer's window downloads the image into the
// simulated drive, and the read-back window brings every circuit of both
// programs back into a new project: as it was drawn, but for what the drive's
// code does not carry, which comes back blank and is listed in the read-back's
// end box. The new project then keeps every circuit through an open of a
// program, a save and a reopen.
#include "circuitfile/circuitimage.h"
#include "circuitfile/editops.h"

#include <QAction>
#include <QElapsedTimer>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/main/editormenus.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/edittag.h"
#include "app/circuit/operanddialog.h"
#include "app/compiler/autoaddress.h"
#include "app/compiler/carriedoperands.h"
#include "app/compiler/codereader.h"
#include "app/compiler/compilestate.h"
#include "app/readback/unloadform.h"
#include "app/drivelink/bootdownload.h"
#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/firmwarewriter.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/programcommon.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectmodel.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/toolbars.h"
#include "app/main/unsavedchanges.h"
#include "app/shared/toolwindows.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/circuit/operandfixture.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/simdrive.h"
#include "tests/support/srecords.h"

namespace {

std::string Hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

std::string HexOf(const std::string& bytes) {
  std::string out;
  for (unsigned char b : bytes) {
    char t[4];
    std::snprintf(t, sizeof t, "%02X", b);
    out += t;
  }
  return out;
}

// A circuit's records as the read-back rebuilds them, as hexadecimal text:
// every element in its place, and an element whose operand the drive's code
// does not carry (see the manual page on compiled operands) with that part
// blank: a register of no area (0xFF), a fixed block or a call without
// arguments (a call's name blank, a fixed block's empty as ever), a jump of
// its own kind whose target is blank, a label without its name, a real
// constant 0.
// The called program or block of a call is not in the code, so neither is
// the argument file or the store head that would give the count and meaning
// of its arguments, nor the registers they name.
std::string AsReadBack(const ReadBackTables& t, const std::string& record) {
  std::string out;
  for (size_t at = 0; at + 4 <= record.size() && record[at] == 'L';) {
    const int code = static_cast<uint8_t>(record[at + 3]);
    const std::string mnemonic =
        static_cast<size_t>(code) < t.codeMnemonics.size() ? t.codeMnemonics[static_cast<size_t>(code)] : "";
    const auto known = t.recordLength.find(mnemonic);
    int n = known == t.recordLength.end() ? 4 : known->second;
    if (n == 11 && at + 4 < record.size()) n += 4 * (static_cast<uint8_t>(record[at + 4]) & 15);
    const std::string element = record.substr(at, static_cast<size_t>(n));
    at += static_cast<size_t>(n);
    const std::string instruction = t.opcode->ReadString("code", mnemonic, "");
    const int length = std::atoi(instruction.substr(instruction.find(',') + 1).c_str());
    if (!OperandNotCarried(code, n, length)) {
      out += element;
      continue;
    }
    std::string back = element.substr(0, 4);
    if (code >= 113 && code <= 126) {
      back += std::string(7, '\0');
    } else if (code == 127 || code == 129 || code == 130) {
      back += '\0';
      back += std::string(6, ' ');
    } else if (code == 98) {
      back += "\xFF\xFF";
    } else if (code == 110) {
      back += std::string(4, ' ');
    } else if (code == 99) {
      back += std::string(6, ' ');
    } else if (code == 77) {
      back += std::string(4, '\0');
    } else {
      back += '\xFF';
      back += std::string(static_cast<size_t>(n - 5), '\0');
    }
    out += back;
  }
  return HexOf(out);
}

// The element rows of the first two ladder lines, for failure messages.
std::string Cells(TCircuitForm* w) {
  std::string out;
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 118; c += 2) out += Hex4(ReadCellCode(w->imageRows[r], c)) + " ";
    out += "\n";
  }
  return out;
}

// An entry of a palette bar or of the editor's popup: its name and command.
struct Entry {
  std::string where, name;
  QAction* action;
  uint32_t tag;
  uint16_t glyph() const { return tag & 0xFFFF; }
  int group() const { return static_cast<int>(tag >> 24) - 0x70; }
  int code() const { return (tag >> 16) & 0xFF; }
  // The code text a block menu item plants ("MCA1"), blanks removed.
  std::string CodeText() const {
    char text[5] = {};
    edittag::CodeBytes(tag, text);
    return kdtq::Trim(std::string(text, strnlen(text, 4)));
  }
};

std::vector<Entry> InstalledEntries(TMainForm* f) {
  std::vector<Entry> out;
  for (QAction* a : f->PaletteButtons)
    if (a && !a->isSeparator()) out.push_back({"palette", FromQ(a->objectName()), a, static_cast<uint32_t>(TagOf(a))});
  for (QAction* a : f->PopupPaletteItems)
    if (a && !a->menu() && !a->isSeparator())
      out.push_back({"popup", FromQ(a->objectName().isEmpty() ? a->text() : a->objectName()), a,
                     static_cast<uint32_t>(TagOf(a))});
  return out;
}

bool InMenu(QAction* a, const char* menuName) {
  for (QObject* o : a->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o))
      if (menu->menuAction() && menu->menuAction()->objectName() == menuName) return true;
  return false;
}

// A fixed block of the block menus or of the popup's element groups.
bool IsFixedBlock(const Entry& e, TCircuitForm* w) {
  if (IsBlockMenuGroup(e.group()) && e.code() >= 113 && e.code() <= 126) return true;
  if (e.where != "popup") return false;
  char text[5] = {};
  edittag::CodeBytes(e.tag, text);
  return FixedBlockGlyph(w->CheckTable(), kdtq::Trim(std::string(text, strnlen(text, 4)))) != 0;
}

// How an entry stands in a word line: not at all (a ladder element), with one
// input (set and reset relays; a fixed block, which also takes its arguments
// in its window), with a second input joined from the line below
// (arithmetic, smaller and larger of two), or as a compare whose bit result
// drives a coil.
enum class WordRole { kNone, kOneInput, kFixedBlock, kTwoInputs, kCompare };

WordRole WordRoleOf(const Entry& e, TCircuitForm* w) {
  if (IsFixedBlock(e, w)) return WordRole::kFixedBlock;
  uint16_t glyph = e.glyph();
  if (e.where == "popup") {
    const circuit::KeyElement k =
        circuit::KeyElementOf(edittag::HeaderModeOf(e.tag), static_cast<unsigned>(edittag::KeyOf(e.tag)));
    glyph = k.width == 6 ? k.cells[1] : k.cells[0];
  }
  switch (glyph) {
    case 0xEBD0: case 0xEBD1: return WordRole::kOneInput;
    case 0xEBAD: case 0xEBAE: case 0xEBAF: case 0xEBB0: case 0xEBB8: case 0xEBB9: return WordRole::kTwoInputs;
    case 0xEBB1: case 0xEBB2: case 0xEBB3: return WordRole::kCompare;
    default: return WordRole::kNone;
  }
}

// The program a program call of the test calls. Only the programs of the two
// tasks are compiled into the image, and a call's drive code is its opcode and
// place: the called program need not be part of the project for the road.
constexpr const char* kPaletteCalledProgram = "SUB1";

// The operand a user gives argument j of the block named `block` in the n-th
// circuit: one of the registers the installed address tables hold (gr0000 ..
// gr003F). Three block arguments of the high-speed program take only the
// upper registers (gr1000 ..): the scan-shared arguments of MCA, FUN and FNC.
std::string PaletteBlockOperand(const std::string& block, int n, int j, bool fast) {
  const std::string kind = block.substr(0, 3);
  if (fast && ((kind == "MCA" && j == 2) || (kind == "FUN" && j == 0) || (kind == "FNC" && j == 1)))
    return "gr" + Hex4(0x1000 + (n + j) % 8);
  return "gr" + Hex4((16 * n + j) % 0x40);
}

// Answers the dialogs a step opens: the operand list is closed (the operand is
// typed), a block's window gets an operand for every argument and OK.
struct DialogAnswers {
  std::vector<std::string> blockOperands;
  // When given: the operands of the boxes that take a relay.
  std::vector<std::string> blockRelayOperands;
  int blockWindows = 0;
  QTimer timer;
  DialogAnswers() {
    QObject::connect(&timer, &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      if (auto* d = dynamic_cast<TSPB_Input*>(m)) {
        d->reject();
      } else if (auto* b = dynamic_cast<TSBEditForm*>(m)) {
        ++blockWindows;
        for (size_t k = 0; k < blockOperands.size() && b->Box(static_cast<int>(2 * k)); ++k) {
          QLineEdit* box = b->Box(static_cast<int>(2 * k));
          const bool relay = k < blockRelayOperands.size() && TagOf(box) != 0;
          box->setText(QString::fromStdString(relay ? blockRelayOperands[k] : blockOperands[k]));
        }
        Click(b->OKButton);
        if (b->isVisible()) b->reject();
      }
    });
    timer.start(5);
  }
};

// The first parameter block of the simulated drive (bits 16-19 of its
// address clear, as word access needs) and its application-mode word.
constexpr uint32_t kBlockBase = 0x00100000;
constexpr uint32_t kModeWordAddress = kBlockBase + 2 * 331;

class PaletteToDrive : public CircuitEditorTest {
 protected:
  void SetUp() override {
    CircuitEditorTest::SetUp();
    // A new project through the main window's command.
    InstallProjectSeams();
    InstallReadBackSeam();
    seam::Install<CircuitWindowTool>(std::make_shared<CircuitFormTool>(main.get()));
    kdtq::path::MakeDirs(home.Dir() + "projects/");
    kdtq::path::MakeDirs(home.Dir() + "back/");
    Services().fileDialog = [this](const FileDialogRequest&, std::string& chosen) {
      chosen = nextFile;
      return true;
    };
    nextFile = home.Dir() + "projects/Road.kdpn";
    Services().modelNames = []() { return std::vector<std::string>{"Inverter", "Chopper", "KdTqG", "Converter"}; };
    Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "Inverter"); };
    NewProjectClick(main.get());
    if (!main->PopupPaletteItems[0]) BuildEditorMenus(main.get());
    QApplication::processEvents();
    // A KdTqB drive in full mode, and the write-control program it runs.
    ASSERT_TRUE(drive.ok());
    drive.RegisterAsPort();
    drive.SetRomName("KdTqB01-A1");
    drive.SetParameterBlock(1, kBlockBase);
    drive.SetWord(kModeWordAddress, 1);
    kdtq::test::WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, 256));
    ASSERT_TRUE(tables.OpenCodeTables(CompileFolders::Current().editorFolder, CompileFolders::Current().iniDir));
  }
  void TearDown() override {
    boot::SetWaitScaleForTest(100);
    CloseDriveLink();
    CircuitEditorTest::TearDown();
  }
  static void Key(TCircuitForm* w, Qt::Key key) { QTest::keyClick(w->Edit, key); }
  // The operand the cursor waits on after a placement, typed and committed.
  static void TypeOperand(TCircuitForm* w, const std::string& operand) {
    QTest::keyClicks(w->Edit, QString::fromStdString(operand));
    Key(w, Qt::Key_Return);
  }
  QAction* Button(const char* name) const {
    for (QAction* a : main->PaletteButtons)
      if (a && a->objectName() == name) return a;
    return nullptr;
  }
  // Runs step on the modal window of type Window a command of the main window
  // opens, then lets the command return.
  template <class Window>
  void WhileShown(const char* command, const std::function<void(Window*)>& step) {
    bool ran = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* w = dynamic_cast<Window*>(QApplication::activeModalWidget());
      if (!w || ran) return;
      ran = true;
      poll.stop();
      step(w);
    });
    poll.start(10);
    QAction* action = main->Act(command);
    ASSERT_TRUE(action && action->isEnabled()) << command;
    action->trigger();
    EXPECT_TRUE(ran) << command << ": no window\n" << Boxes();
  }
  // The firmware writer's window downloads the project's image; its question
  // before the download.
  std::string Download() {
    boot::SetWaitScaleForTest(0);
    boxes.fallback = kdtq::kIdOk;  // example tables, S-04, the question before boot mode
    std::string question;
    WhileShown<TSHwrite>("Load", [&](TSHwrite* w) {
      boxes.Clear();
      w->ExecButton->click();
      QElapsedTimer t;
      t.start();
      while (w->Running() && t.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 20);
      EXPECT_FALSE(w->Running());
      for (const auto& b : boxes.boxes())
        if (b.text.rfind(Msg("SHWriteComment1"), 0) == 0) question = b.text;
      EXPECT_EQ(Msg("SHWriteComment10") + "\n" + Msg("SHWriteNotVerified"), boxes.boxes().back().text) << Boxes();
      w->End->click();
    });
    return question;
  }
  // The read-back window reads the drive into the new project `file` and
  // opens it; the window's message list.
  std::string ReadBack(const std::string& file) {
    std::string messages;
    nextFile = file;
    boxes.Clear();
    WhileShown<TUnLoadForm>("DownLoad", [&](TUnLoadForm* w) {
      w->Button1->click();
      messages = FromQ(w->Memo1->toPlainText());
      w->Button4->click();
    });
    return messages;
  }

  kdtq::test::SimDrive drive;
  ReadBackTables tables;
  std::string nextFile;
};

// Each entry stands in a circuit of its own, in the high-speed program or
// the low-speed one by turns (a scan break always in the high-speed one), after
// a contact on the first line: an element that waits for its operand gets
// one, a line without an end gets an output coil, a block gets its arguments
// through its window, a word operation or a fixed block stands between a word
// load and a store. Three more circuits of the high-speed program are drawn
// as users draw them: an operand typed by a click inside its operand row, a
// line drawn right to left, and a block line copied and pasted with the
// block's arguments.
TEST_F(PaletteToDrive, EveryOfferedElementComesBackFromTheDriveWithOnlyWhatItsCodeCannotHoldBlank) {
  const std::string fastProgram = Model(main.get()).Task1Programs.at(0);
  const std::string slowProgram = Model(main.get()).Task2Programs.at(0);
  TCircuitForm* w = Open(fastProgram);
  DialogAnswers answers;
  QAction* contact = Button("C_NO");
  QAction* coil = Button("OUT");
  ASSERT_TRUE(contact && coil);
  const std::vector<Entry> entries = InstalledEntries(main.get());
  ASSERT_GT(entries.size(), 20u);
  int n = 0;
  bool fast = true;
  std::vector<std::string> taken[2];  // the entries of each program's circuits
  // A block's window by double click, each box given an operand. (A block
  // the menus place at a line's end is an argument-file call named after the
  // block: without an argument file of that name its window has no boxes.)
  auto blockOperands = [&](const std::string& block) {
    answers.blockWindows = 0;
    answers.blockOperands.clear();
    answers.blockRelayOperands.clear();
    for (int j = 0; j < 20; ++j) {
      answers.blockOperands.push_back(PaletteBlockOperand(block, n, j, fast));
      answers.blockRelayOperands.push_back("MR" + Hex4((16 * n + j) % 0x100));
    }
  };
  auto blockWindow = [&](int cell, const std::string& block) {
    blockOperands(block);
    w->PlaceSymbolAtCursor(1, cell, 0);
    w->CircuitGridDblClick();
    return answers.blockWindows == 1;
  };
  // An element of a word page through the page keys, as a user picks it:
  // the base page, the page's key, the element's key, then its operand.
  auto pageElement = [&](int row, int cell, Qt::Key page, Qt::Key element, const std::string& operand) {
    w->PlaceSymbolAtCursor(row, cell, 0);
    w->SetHeaderMode(1);
    Key(w, page);
    Key(w, element);
    if (w->pendingElementCode) TypeOperand(w, operand);
  };
  // A word line: the loaded word, the entry, a store of the result (a coil
  // after a compare). An operation of two inputs draws its wire down; the
  // next line loads its second word and turns up into that wire with a corner.
  auto drawWordLine = [&](const Entry& e, WordRole role) {
    pageElement(1, 0, Qt::Key_F4, Qt::Key_F2, "xw" + Hex4((n + 1) % 16));
    w->PlaceSymbolAtCursor(1, 4, 0);
    if (role == WordRole::kFixedBlock) blockOperands(e.CodeText());
    e.action->trigger();
    if (role == WordRole::kFixedBlock) {
      EXPECT_EQ(1, answers.blockWindows) << "no parameter window";
    } else if (w->pendingElementCode) {
      TypeOperand(w, "MR" + Hex4(n));
    }
    if (role == WordRole::kTwoInputs || role == WordRole::kCompare) {
      int down = 0;
      while (down < 44 && ReadCellCode(w->imageRows[2], 2 * down) != circuit::kWireV) ++down;
      ASSERT_LT(down, 44) << "no wire down from the operation\n" << Cells(w);
      pageElement(4, 0, Qt::Key_F4, Qt::Key_F2, "xw" + Hex4(n % 16));
      pageElement(4, down, Qt::Key_F4, Qt::Key_F10, "");
    }
    if (role == WordRole::kCompare) {
      w->PlaceSymbolAtCursor(1, 8, 0);
      coil->trigger();
      TypeOperand(w, "YR" + Hex4(n));
    } else {
      pageElement(1, 8, Qt::Key_F4, Qt::Key_F3, "yw" + Hex4(n % 16));
    }
  };
  auto draw = [&](const Entry& e) {
    const int circuit = w->circuitNo;
    w->PlaceSymbolAtCursor(1, 0, 0);
    if (const WordRole role = WordRoleOf(e, w); role != WordRole::kNone) {
      drawWordLine(e, role);
    } else {
      contact->trigger();
      TypeOperand(w, "XR" + Hex4(n));
      w->PlaceSymbolAtCursor(1, 4, 0);
      e.action->trigger();
      const bool inlineBlock = ReadCellCode(w->imageRows[1], 10) == circuit::kBlockCall;
      const bool lineEndBlock = ReadCellCode(w->imageRows[1], 82) == circuit::kBlockCallEnd;
      const bool ownCoil = ReadCellCode(w->imageRows[1], 86) == 0xEBA2;
      // A program call waits for the name of the program it calls.
      const bool programCall = ReadCellCode(w->imageRows[1], 10) == circuit::kProgCall;
      const bool lineEndCall = ReadCellCode(w->imageRows[1], 82) == circuit::kProgCallEnd;
      if (programCall || lineEndCall) {
        EXPECT_NE(0, w->pendingElementCode);
        TypeOperand(w, kPaletteCalledProgram);
      } else if (w->pendingElementCode && !lineEndBlock && !inlineBlock) {
        TypeOperand(w, (ownCoil ? "YR" : "MR") + Hex4(n));
      }
      if (inlineBlock) {
        // The tool bar's block call is unnamed: the user types a block's name.
        std::string block = e.CodeText();
        if (e.where == "palette") {
          block = "TMR1";
          TypeOperand(w, block);
        }
        EXPECT_TRUE(blockWindow(5, block)) << "no parameter window";
      }
      if (lineEndBlock) EXPECT_TRUE(blockWindow(41, e.CodeText())) << "no parameter window";
      if (!lineEndBlock && !lineEndCall && !ownCoil) {
        w->PlaceSymbolAtCursor(1, 8, 0);
        coil->trigger();
        TypeOperand(w, "YR" + Hex4(n));
      }
    }
    // Page Up stores the circuit and shows the next, empty one.
    w->PlaceSymbolAtCursor(1, 0, 0);
    Key(w, Qt::Key_PageUp);
    ASSERT_EQ(circuit + 1, w->circuitNo) << "not stored: " << Boxes() << Cells(w);
    taken[fast ? 0 : 1].push_back(e.where + " " + e.name);
  };
  // Page Up stores the circuit drawn; it is one of those read back.
  auto storeCircuit = [&](const std::string& what) {
    const int circuit = w->circuitNo;
    w->PlaceSymbolAtCursor(1, 0, 0);
    Key(w, Qt::Key_PageUp);
    ASSERT_EQ(circuit + 1, w->circuitNo) << what << " not stored: " << Boxes() << Cells(w);
    taken[0].push_back(what);
  };
  // A click on a cell, the grid scrolled to its left end first as the user
  // scrolls to see the cell.
  auto click = [&](int row, int cell) {
    w->CircuitGrid->SetLeftCol(1);
    const QRect r = w->GridCellRect(cell + 2, row + 1);
    QTest::mouseClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  };
  // Three circuits drawn as users draw them, in the high-speed program.
  auto drawnAsUsersDo = [&] {
    // Operands typed on the operand row: the contact's list closed, a click
    // inside its operand row, the operand typed there.
    ++n;
    click(1, 0);
    contact->trigger();
    click(0, 2);
    TypeOperand(w, "XR" + Hex4(n));
    EXPECT_EQ("XR" + Hex4(n), std::string(w->imageRows[0], 6));
    w->PlaceSymbolAtCursor(1, 8, 0);
    coil->trigger();
    TypeOperand(w, "YR" + Hex4(n));
    storeCircuit("operand typed on its row");
    // Elements placed right to left: the second contact first, then the
    // first, then the coil.
    ++n;
    for (int cell : {5, 1}) {
      click(1, cell);
      contact->trigger();
      TypeOperand(w, "XR" + Hex4((16 * n + cell) % 0x100));
    }
    w->PlaceSymbolAtCursor(1, 8, 0);
    coil->trigger();
    TypeOperand(w, "YR" + Hex4(n));
    storeCircuit("drawn right to left");
    // A block line copied and pasted: contact, block with its arguments,
    // coil on the first line, the same on the second.
    ++n;
    w->PlaceSymbolAtCursor(1, 0, 0);
    contact->trigger();
    TypeOperand(w, "XR" + Hex4(n));
    w->PlaceSymbolAtCursor(1, 4, 0);
    w->SetHeaderMode(1);
    Key(w, Qt::Key_F7);
    Key(w, Qt::Key_F2);
    TypeOperand(w, "TMR1");
    EXPECT_TRUE(blockWindow(5, "TMR1")) << "no parameter window";
    w->PlaceSymbolAtCursor(1, 8, 0);
    coil->trigger();
    TypeOperand(w, "YR" + Hex4(n));
    click(1, 0);
    w->SelectM->trigger();
    w->SetCursorRow(1);
    w->SetCursorColumn(47);
    w->CopyM->trigger();
    click(4, 0);
    w->PasteM->trigger();
    EXPECT_EQ(std::string(w->imageRows[1], 118), std::string(w->imageRows[4], 118));
    storeCircuit("block line copied and pasted");
  };
  // The high-speed program first, then the low-speed one; leaving write mode
  // drops the empty circuit after the last and compiles.
  for (const bool program : {true, false}) {
    fast = program;
    if (!fast) w = Open(slowProgram);
    w->WriteModeMenuClick(w->WriteModeMenu);
    ASSERT_TRUE(w->IsWriteMode());
    int k = 0;
    for (const Entry& e : entries) {
      const bool scanBreak = e.name.find("PLCBRK") != std::string::npos;
      if ((scanBreak || k++ % 2 == 0) != fast) continue;
      SCOPED_TRACE(e.where + " " + e.name);
      ++n;
      boxes.Clear();
      draw(e);
    }
    if (fast) drawnAsUsersDo();
    main->InformationMemo->clear();
    boxes.Clear();
    boxes.Answer(kdtq::kIdYes);
    w->ReadModeMenuClick(w->ReadModeMenu);
    ASSERT_TRUE(w->IsReadMode()) << FromQ(main->InformationMemo->toPlainText()) << Boxes();
  }
  // The last compile, of both programs, finished without a refusal and named
  // each element whose operand the drive's code does not carry.
  const std::string memo = FromQ(main->InformationMemo->toPlainText());
  EXPECT_NE(std::string::npos, memo.find(Msg("CompileComment25"))) << memo;
  EXPECT_EQ(std::string::npos, memo.find(Msg("CompileComment26"))) << memo;
  std::vector<std::string> notCarried;  // "Page:n [l][s] element" of each
  for (const std::string& line : SplitTextLines(memo, LineEnds::kLfOrCrLf)) {
    const size_t end = line.find(Msg("CompileComment34"));
    const size_t page = line.find("  Page:");
    if (end != std::string::npos && page != std::string::npos)
      notCarried.push_back(line.substr(0, page).substr(line.find('_')) + line.substr(page, end - page));
  }
  EXPECT_FALSE(notCarried.empty());

  // The programs as drawn (the new project replaces them in the work folder).
  const std::vector<std::string> drawn[2] = {kdtq::test::StoredCircuits(Work() + fastProgram + ".smb"),
                                             kdtq::test::StoredCircuits(Work() + slowProgram + ".smb")};
  ASSERT_EQ(taken[0].size(), drawn[0].size());
  ASSERT_EQ(taken[1].size(), drawn[1].size());
  CloseAll();

  // The writer's question before the download counts those elements.
  const std::string question = Download();
  char count[300];
  std::snprintf(count, sizeof count, Msg("SHWriteUncarried").c_str(), static_cast<int>(notCarried.size()));
  EXPECT_EQ(Msg("SHWriteComment1") + "\n\n" + count, question) << Boxes();

  // The read-back into a new project (the command stands while no project is
  // open): every circuit of both programs, the parts the code cannot hold
  // blank, and one box listing them.
  boxes.fallback = kdtq::kIdNo;  // the project is saved as it is
  ProjectCloseClick(main.get());
  const std::string messages = ReadBack(home.Dir() + "back/Back.kdpn");
  EXPECT_NE(std::string::npos, messages.find(Msg("UnLoadComment23"))) << messages;
  EXPECT_EQ("Back", Model(main.get()).RootName());
  const std::string folder = home.Dir() + "back/Back/";
  const std::vector<std::string> back[2] = {kdtq::test::StoredCircuits(folder + "Back_H.smb"),
                                            kdtq::test::StoredCircuits(folder + "Back_L.smb")};
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(drawn[p].size(), back[p].size()) << messages;
    for (size_t k = 0; k < drawn[p].size() && k < back[p].size(); ++k)
      EXPECT_EQ(AsReadBack(tables, drawn[p][k]), HexOf(back[p][k])) << taken[p][k];
  }
  // Listed in the read-back's messages and in the main window's message
  // list, where the list stays while the user completes the elements; the
  // box shows as many as it can hold and says where the rest are.
  std::vector<std::string> listed;  // "Page:n [l][s] element" of each listed element
  const std::string mainList = FromQ(main->InformationMemo->toPlainText());
  const std::string endBox = boxes.boxes().empty() ? std::string() : boxes.boxes().back().text;
  constexpr size_t kBoxLines = 40;
  for (const std::string& line : SplitTextLines(messages, LineEnds::kLfOrCrLf)) {
    const size_t page = line.find("  Page:"), colon = line.find(": ", page == std::string::npos ? 0 : page);
    if (line.rfind("Back_", 0) == 0 && page != std::string::npos && colon != std::string::npos) {
      listed.push_back(line.substr(4, page - 4) + line.substr(page, colon - page));
      EXPECT_NE(std::string::npos, mainList.find(line)) << line;
      EXPECT_EQ(listed.size() <= kBoxLines, endBox.find("\n" + line + "\n") != std::string::npos) << line;
    }
  }
  EXPECT_EQ(notCarried, listed);
  EXPECT_EQ(0, endBox.rfind(Msg("UnLoadGapHead"), 0)) << endBox;
  // The operand comments, which the drive's code does not carry, are named
  // once, after the list.
  const std::string noComments = "\n\n" + Msg("UnLoadNoComments");
  EXPECT_EQ(endBox.size() - noComments.size(), endBox.find(noComments)) << endBox;
  char more[200];
  std::snprintf(more, sizeof more, Msg("UnLoadGapMore").c_str(), static_cast<int>(listed.size() - kBoxLines));
  if (listed.size() > kBoxLines)
    EXPECT_EQ(endBox.size() - noComments.size() - std::strlen(more), endBox.rfind(more)) << endBox;

  // What comes back blank is the user's to complete: in the program opened
  // from the tree, the circuit of the first such element is not stored as it
  // is, and the window stays on it.
  ASSERT_FALSE(notCarried.empty());
  const int blank = std::stoi(notCarried[0].substr(notCarried[0].find("Page:") + 5));
  OpenCircuitForm(main.get(), "Back_H");
  CircuitWindowTool* circuits = seam::Get<CircuitWindowTool>();
  w = circuits ? dynamic_cast<TCircuitForm*>(circuits->Current()) : nullptr;
  ASSERT_NE(nullptr, w);
  while (w->circuitNo < blank && w->circuitNo < static_cast<int>(back[0].size())) Key(w, Qt::Key_PageUp);
  ASSERT_EQ(blank, w->circuitNo);
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  boxes.Clear();
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(blank, w->circuitNo) << Boxes();
  EXPECT_FALSE(boxes.boxes().empty());

  // The new project keeps every circuit through an open of a program, a save
  // and a reopen.
  boxes.fallback = kdtq::kIdNo;  // the circuit is not stored as it stands
  CloseAll();
  boxes.fallback = kdtq::kIdYes;
  SaveProject(main.get(), nullptr);
  ProjectCloseClick(main.get());
  ASSERT_TRUE(OpenProject(main.get(), home.Dir() + "back/Back.kdpn"));
  EXPECT_EQ(back[0], kdtq::test::StoredCircuits(Work() + "Back_H.smb"));
  EXPECT_EQ(back[1], kdtq::test::StoredCircuits(Work() + "Back_L.smb"));
}

}  // namespace

namespace {

// Read back into a new project, that project closed and a compiled one opened
// without a change: the exit asks only whether to quit, as it does without the
// read-back.
TEST_F(PaletteToDrive, AfterAReadBackAnotherProjectOnlyLookedAtExitsWithoutAskingToSave) {
  const std::string road = home.Dir() + "projects/Road.kdpn";
  const std::string fastProgram = Model(main.get()).Task1Programs.at(0);
  TCircuitForm* w = Open(fastProgram);
  DialogAnswers answers;
  w->WriteModeMenuClick(w->WriteModeMenu);
  w->PlaceSymbolAtCursor(1, 0, 0);
  Button("C_NO")->trigger();
  TypeOperand(w, "XR0001");
  w->PlaceSymbolAtCursor(1, 4, 0);
  Button("OUT")->trigger();
  TypeOperand(w, "YR0001");
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  w->ReadModeMenuClick(w->ReadModeMenu);
  ASSERT_TRUE(w->IsReadMode()) << FromQ(main->InformationMemo->toPlainText()) << Boxes();
  CloseAll();
  SaveProject(main.get(), nullptr);
  // The compiled project keeps its built files in its folder.
  ASSERT_TRUE(kdtq::path::FileExists(home.Dir() + "projects/Road/Road.mot"));
  ASSERT_TRUE(kdtq::path::FileExists(home.Dir() + "projects/Road/ProjectEntries.ini"));

  Download();
  boxes.fallback = kdtq::kIdNo;
  ProjectCloseClick(main.get());
  ReadBack(home.Dir() + "back/Back.kdpn");
  ASSERT_EQ("Back", Model(main.get()).RootName());
  ProjectCloseClick(main.get());

  nextFile = road;
  boxes.Clear();
  main->Act("FileProjectOpen")->trigger();
  Settle();
  ASSERT_EQ("Road", Model(main.get()).RootName()) << Boxes();
  EXPECT_EQ("", ProjectDifference(main.get()));
  // The built files the project's own entries name came with it.
  for (const char* built : {"Road.mot", "Road.zip"})
    EXPECT_EQ(kdtq::test::ReadFile(home.Dir() + "projects/Road/" + built), kdtq::test::ReadFile(Work() + built))
        << built;

  // The exit asks only whether to quit.
  EditorActive = 1;
  boxes.Clear();
  boxes.fallback = kdtq::kIdYes;
  main->close();
  Settle();
  EditorActive = 0;
  EXPECT_FALSE(main->isVisible());
  ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ(Msg("MainMsg2"), boxes.boxes()[0].text);
}

}  // namespace
