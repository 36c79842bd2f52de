// From the palette to the drive: every element a new project's circuit window
// offers (the palette bars and the editor popup's element and block menus, as
// installed) is placed through the window's own commands, a block gets its
// arguments through its parameter window, leaving write mode compiles, the
// firmware writer downloads the image into the simulated drive, and the
// read-back brings every circuit back as it was drawn.
#include "circuitfile/circuitimage.h"
#include "circuitfile/editops.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <string>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/editormenus.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/edittag.h"
#include "app/circuit/operanddialog.h"
#include "app/compiler/autoaddress.h"
#include "app/compiler/codereader.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/unloadform.h"
#include "app/drivelink/bootdownload.h"
#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/main/programcommon.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/main/projectmodel.h"
#include "app/main/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/seams.h"
#include "app/main/toolbars.h"
#include "common/cellcode.h"
#include "common/programsettings.h"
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

// The records of a circuit as hexadecimal text, each program call and
// line-end block (element codes 127, 129, 130) as the read-back can rebuild
// it: its place and kind, no arguments, a blank name. The drive code of such a
// call is its opcode and place only (see the manual page on compiled
// operands): the called program or block is not in it, so neither is the
// argument file or the store head that would give the count and meaning of
// its arguments, nor the registers they name.
std::string WithoutCalledNames(std::string record) {
  for (size_t at = 0; at + 11 <= record.size(); ++at) {
    const int code = static_cast<uint8_t>(record[at + 3]);
    if (record[at] == 'L' && (code == 127 || code == 129 || code == 130)) {
      const uint8_t counts = static_cast<uint8_t>(record[at + 4]);
      const size_t args = std::min<size_t>(4u * (counts & 15), record.size() - (at + 11));
      record.erase(at + 11, args);
      record[at + 4] = '\0';
      record.replace(at + 5, 6, 6, ' ');
    }
  }
  return HexOf(record);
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

// Entries whose circuit this test does not draw yet, each with its reason.
// Every other entry the installed definitions offer, a new one included, must
// go the whole way, or the test fails naming it.
const char* NotDrawnHere(const Entry& e, TCircuitForm* w) {
  // A fixed block stands between a real load and a real store, whose
  // registers, like the block's arguments, the drive's code has no field for:
  // the read-back stops at that line (BlockMenus tests place, store and
  // compile it).
  if (IsBlockMenuGroup(e.group()) && e.code() >= 113 && e.code() <= 126) return "fixed block";
  if (e.where == "popup") {
    char text[5] = {};
    edittag::CodeBytes(e.tag, text);
    if (FixedBlockGlyph(w->CheckTable(), kdtq::Trim(std::string(text, strnlen(text, 4)))) != 0) return "fixed block";
  }
  return nullptr;
}

// How an entry stands in a word line: not at all (a ladder element), with one
// input (set and reset relays), with a second input joined from the line
// below (arithmetic, smaller and larger of two), or as a compare whose bit
// result drives a coil.
enum class WordRole { kNone, kOneInput, kTwoInputs, kCompare };

WordRole WordRoleOf(const Entry& e) {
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
std::string PaletteBlockOperand(const std::string& block, int n, int j) {
  const std::string kind = block.substr(0, 3);
  if ((kind == "MCA" && j == 2) || (kind == "FUN" && j == 0) || (kind == "FNC" && j == 1))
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

class PaletteToDrive : public CircuitEditorTest {
 protected:
  void SetUp() override {
    CircuitEditorTest::SetUp();
    // A new project through the main window's command.
    InstallProjectSeams();
    seam::Install<CircuitWindowTool>(std::make_shared<CircuitFormTool>(main.get()));
    kdtq::path::MakeDirs(home.Dir() + "projects/");
    Services().fileDialog = [this](const FileDialogRequest&, std::string& chosen) {
      chosen = home.Dir() + "projects/Road.kdpn";
      return true;
    };
    Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "Inverter"); };
    NewProjectClick(main.get());
    if (!main->PopupPaletteItems[0]) BuildEditorMenus(main.get());
    QApplication::processEvents();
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
  // The firmware writer's download of the project's image.
  void Download(const std::string& mot) {
    boot::SetWaitScaleForTest(0);
    boxes.fallback = kdtq::kIdOk;  // the writer's question before boot mode
    kdtq::test::WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, 256));
    WriteRegString("MOTpath", mot.c_str());
    BootWriteJob job;
    job.drive = boot::ReadWriterDriveSettings();
    job.options.firmwareName = kdtq::path::BaseNameOf(mot);
    job.options.baud = 19200;
    BootWriterView writer;
    ASSERT_TRUE(PrepareBootModeWrite(job, writer)) << Boxes();
    EXPECT_EQ(BootWriteOutcome::kWritten, RunBootModeWrite(job, writer)) << Boxes();
    boot::BootLink(job.token).Close();
  }

  kdtq::test::SimDrive drive;
};

// What the read-back shows, kept for failure messages.
class MemoView : public ReadBackView {
 public:
  void Report(const std::string& line) override { memo.push_back(line); }
  void MemoLine(const std::string& line) override { memo.push_back(line); }
  void SetArchiveLabel(const std::string&) override {}
  void Box(const std::string& text) override { boxes.push_back(text); }
  void SetInfo(int, const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress(int) override {}
  std::vector<std::string> memo, boxes;
};

// Each entry stands in a circuit of its own after a contact on the first line:
// an element that waits for its operand gets one, a line without an end gets
// an output coil, a block gets its arguments through its window.
TEST_F(PaletteToDrive, EveryOfferedElementIsCompiledWrittenAndReadBack) {
  ASSERT_TRUE(drive.ok());
  drive.RegisterAsPort();
  const std::string program = Model(main.get()).Task1Programs.at(0);
  TCircuitForm* w = Open(program);
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  DialogAnswers answers;
  QAction* contact = Button("C_NO");
  QAction* coil = Button("OUT");
  ASSERT_TRUE(contact && coil);
  const std::vector<Entry> entries = InstalledEntries(main.get());
  ASSERT_GT(entries.size(), 20u);
  int n = 0;
  std::vector<std::string> taken;
  // A block's window by double click, each box given an operand. (A block
  // the menus place at a line's end is an argument-file call named after the
  // block: without an argument file of that name its window has no boxes.)
  auto blockWindow = [&](int cell, const std::string& block) {
    answers.blockWindows = 0;
    answers.blockOperands.clear();
    answers.blockRelayOperands.clear();
    for (int j = 0; j < 20; ++j) {
      answers.blockOperands.push_back(PaletteBlockOperand(block, n, j));
      answers.blockRelayOperands.push_back("MR" + Hex4((16 * n + j) % 0x100));
    }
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
    e.action->trigger();
    if (w->pendingElementCode) TypeOperand(w, "MR" + Hex4(n));
    if (role != WordRole::kOneInput) {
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
  for (const Entry& e : entries) {
    if (NotDrawnHere(e, w)) continue;
    SCOPED_TRACE(e.where + " " + e.name);
    ++n;
    boxes.Clear();
    const int circuit = w->circuitNo;
    w->PlaceSymbolAtCursor(1, 0, 0);
    if (const WordRole role = WordRoleOf(e); role != WordRole::kNone) {
      drawWordLine(e, role);
      w->PlaceSymbolAtCursor(1, 0, 0);
      Key(w, Qt::Key_PageUp);
      ASSERT_EQ(circuit + 1, w->circuitNo) << "not stored: " << Boxes() << Cells(w);
      taken.push_back(e.where + " " + e.name);
      continue;
    }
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
    if (lineEndBlock) {
      EXPECT_TRUE(blockWindow(41, e.CodeText())) << "no parameter window";
    }
    if (!lineEndBlock && !lineEndCall && !ownCoil) {
      w->PlaceSymbolAtCursor(1, 8, 0);
      coil->trigger();
      TypeOperand(w, "YR" + Hex4(n));
    }
    // Page Up stores the circuit and shows the next, empty one.
    w->PlaceSymbolAtCursor(1, 0, 0);
    Key(w, Qt::Key_PageUp);
    ASSERT_EQ(circuit + 1, w->circuitNo) << "not stored: " << Boxes() << Cells(w);
    taken.push_back(e.where + " " + e.name);
  }

  // Leaving write mode drops the empty circuit after the last and compiles
  // without a refusal.
  main->InformationMemo->clear();
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  w->ReadModeMenuClick(w->ReadModeMenu);
  const std::string memo = FromQ(main->InformationMemo->toPlainText());
  ASSERT_TRUE(w->IsReadMode()) << memo << Boxes();
  EXPECT_NE(std::string::npos, memo.find(Msg("CompileComment25"))) << memo;
  EXPECT_EQ(std::string::npos, memo.find(Msg("CompileComment26"))) << memo;

  const std::string mot = Work() + Model(main.get()).RootName() + ".mot";
  ASSERT_TRUE(kdtq::path::FileExists(mot)) << mot;
  Download(mot);

  // The read-back into a project folder of its own.
  const CompileFolders folders = CompileFolders::Current();
  UpdateAutoAddressTables(folders.AddressFolder(), 0);
  MemoView view;
  ReadBackRun run;
  run.view = &view;
  ASSERT_TRUE(run.tables.Open(folders.editorFolder, folders.iniDir, folders.AddressFolder()));
  run.project = {.folder = home.Dir() + "back/Back/",
                 .name = "Back",
                 .filePath = home.Dir() + "back/Back.kdpn",
                 .fileName = "Back.kdpn",
                 .fastProgramName = "Back_H",
                 .slowProgramName = "Back_L"};
  kdtq::path::MakeDirs(run.project.folder);
  ReverseLoadLink link = ReverseLoadLink::Program();
  const bool done = ReverseLoadFromDrive(run, link, folders.iniDir + "newproject.txt", 0x3C930000);
  link.close();
  ASSERT_TRUE(done) << ::testing::PrintToString(view.memo);
  EXPECT_EQ(std::vector<std::string>{}, view.boxes);
  const std::vector<std::string> drawn = kdtq::test::StoredCircuits(Work() + program + ".smb"),
                                  back = kdtq::test::StoredCircuits(run.project.folder + "Back_H.smb");
  ASSERT_EQ(taken.size(), drawn.size());
  EXPECT_EQ(drawn.size(), back.size()) << ::testing::PrintToString(view.memo);
  for (size_t k = 0; k < drawn.size() && k < back.size(); ++k)
    EXPECT_EQ(WithoutCalledNames(drawn[k]), HexOf(back[k])) << taken[k];
}

}  // namespace
