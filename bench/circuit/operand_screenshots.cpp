// Writes the pictures of the circuit editor's windows as a user meets them,
// offscreen: the register list at its P registers (opened as the main window's
// register list command opens it), the parameter window of a PIDF block in
// write mode, the P-register list window, and the circuit window of a program
// of five ladder lines in read mode and in write mode (the caret on the first
// contact, a block just placed whose arguments are not set yet, in yellow),
// and in monitor mode against the simulated drive (with two register lines).
//   operand_screenshots <folder> [ja]
// writes <folder>/operand-list.png, block-parameters.png, p-register-list.png,
// circuit-window.png, circuit-window-write.png, circuit-keys.png (a line drawn
// by keys alone), blocks-circuit.png (fixed and
// general function blocks) and circuit-monitor.png (with
// "-ja" before ".png" for the Japanese texts).
// Before any Qt header: the argument table has a field named as a Qt keyword.
#include "tests/circuitfile/modelfake.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/entrybox.h"
#include "app/circuit/circuitform.h"
#include "ctrllink/monitorread.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/crossform.h"
#include "app/circuit/operanddialog.h"
#include "app/circuit/pregisterwindow.h"
#include "app/shared/radiogroup.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/main/projectcommands.h"
#include "bench/circuit/programfiles.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "common/cellcode.h"
#include "common/pregisterlist.h"
#include "common/programsettings.h"
#include "painter/symbol.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/support/simdrive.h"

namespace {

// One circuit: a contact (MR0000 + line) and a coil (YR0000 + line) on each of
// five ladder lines, each line with a text right of its coil. With registers,
// two more lines move a drive input word and a drive input real to the
// drive's outputs (load and store).
void WriteProgram(const std::string& work, const std::string& name, bool japanese, bool registers = false) {
  // Each text becomes its coil's comment, which holds 6 characters (3 Japanese).
  const char* en[] = {"PUMP", "FAN", "VALVE", "ALARM", "READY"};
  const char* ja[] = {"ポンプ", "送風機", "弁A開", "警報", "準備"};
  std::string record, texts;
  for (int line = 0; line < 5; ++line) {
    record += benchprogram::ContactAndCoil(3 * line + 1, line);
    texts += benchprogram::LineText(3 * line + 1, japanese ? kdtq::Utf8ToCp932(ja[line]) : std::string(en[line]));
  }
  // LDW (14) and STW (16): iw0000 -> ow0000 (areas 62, 58), ir0000 -> or0000 (61, 63).
  const char loads[2][2] = {{62, 58}, {61, 63}};
  for (int k = 0; registers && k < 2; ++k) {
    const char row = static_cast<char>(3 * (5 + k) + 1);
    for (const char b : {'L', row, char(2), char(14), loads[k][0], char(0), char(0), char(0)}) record += b;
    for (const char b : {'L', row, char(10), char(16), loads[k][1], char(0), char(0), char(0)}) record += b;
  }
  benchprogram::WriteProgramFiles(work, name, record, texts);
}

bool Save(QWidget* w, const std::string& file) {
  QApplication::processEvents();
  const bool ok = w->grab().save(QString::fromStdString(file), "PNG");
  if (!ok) std::fprintf(stderr, "could not write %s\n", file.c_str());
  return ok;
}

// The monitor of a program against the simulated drive: some contacts and
// coils on (red), the drive running (red rail), the values of the registers
// under their elements.
bool MonitorPicture(TMainForm* form, const std::string& file, bool japanese) {
  kdtq::test::SimDrive drive;
  drive.RegisterAsPort(19200, 100);
  drive.SetLong(0x7FFC, static_cast<uint32_t>(ReadRegInt("MotVer", 0)));
  WriteProgram(form->Config().WorkDir, "MAIN", japanese, true);
  Project(form).CircuitProgramName = "MAIN";
  form->resize(1400, 820);
  // The start menu came back when the last circuit window closed; its close
  // button takes it down to its icon again, as the user does.
  if (StartMenu && StartMenu->Frame()) StartMenu->Frame()->close();
  QApplication::processEvents();
  TCircuitForm* w = CreateCircuitForm(form);
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  if (!w->IsMonitoring()) {
    std::fprintf(stderr, "monitor mode was not entered\n");
    return false;
  }
  w->Timer1->stop();
  w->MonitorTimerTick();
  // Two relays of every three on; the registers' values.
  std::map<uint32_t, uint16_t> words;
  for (int i = 1; i < kMonitorItemCount; ++i) {
    const MonitorItemRecord& item = w->monitorItems[i];
    const int bit = 8 + static_cast<int>(item.relayBit % 32);
    if (!item.inUse || item.relayBit == 0 || bit > 15) continue;
    uint16_t& word = words[0xFFFF0000u | (item.driveAddress & 0xFFFF)];
    if (i % 3 != 0) word = static_cast<uint16_t>(word | (1u << bit));
  }
  for (const auto& [address, word] : words) drive.SetWord(address, word);
  drive.SetWord(0xFFFF9792, 1234);        // iw0000
  drive.SetLong(0xFFFF9692, 0x3FC00000);  // ir0000 = 1.5
  for (int block = 0; block < 2; ++block) {
    QDeadlineTimer guard(20000);
    while (w->refreshState != 1 && !guard.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 5);
      QThread::msleep(1);
    }
    if (w->refreshState != 1) std::fprintf(stderr, "no complete block read from the drive (%d requests)\n", drive.RequestCount());
    w->MonitorTimerTick();
  }
  QApplication::processEvents();
  const bool ok = Save(form, file);
  w->ReadModeMenuClick(w->ReadModeMenu);
  w->SubWindow()->close();
  QApplication::processEvents();
  return ok;
}

// A circuit of function blocks, each in an instruction line between a load
// and a store, its arguments set: two fixed blocks (a derivative of a real,
// a limiter) and two general blocks (a PID controller, a ramp) named above
// their block call, with a text right of each line.
void WriteBlockProgram(const std::string& work, const std::string& name, bool japanese) {
  struct Arg {
    int area, address;
  };
  constexpr int mi = 59, mr = 60, p0 = 103, MR = 0;
  auto reg = [](int row, int col, int code, Arg a) {
    return std::string{'L', char(row), char(col), char(code), char(a.area), 0, char(a.address & 0xFF),
                       char(a.address >> 8)};
  };
  auto block = [](int row, int code, const char* label, const std::vector<Arg>& args) {
    std::string r{'L', char(row), char(10), char(code), char(args.size())};
    r.append(label, 6);
    for (const Arg& a : args) r += std::string{char(a.area), 0, char(a.address & 0xFF), char(a.address >> 8)};
    return r;
  };
  const std::string none(6, '\0');
  std::string record;
  record += reg(1, 2, 51, {mr, 0}) + block(1, 113, none.c_str(), {{mr, 2}, {mr, 3}}) + reg(1, 18, 56, {mr, 1});
  record += reg(4, 2, 51, {mr, 4}) + block(4, 125, none.c_str(), {{mr, 5}, {mr, 6}, {mr, 7}, {mr, 8}}) +
            reg(4, 18, 56, {mr, 9});
  record += reg(7, 2, 14, {mi, 0}) +
            block(7, 128, "PID1  ",
                  {{mi, 2}, {mi, 3}, {p0, 1}, {p0, 2}, {p0, 3}, {p0, 4}, {mi, 4}, {mi, 5}, {MR, 0x10}, {MR, 0x11}}) +
            reg(7, 18, 16, {mi, 1});
  record += reg(10, 2, 14, {mi, 6}) +
            block(10, 128, "RMP1  ", {{mi, 7}, {p0, 5}, {p0, 6}, {mi, 8}, {MR, 0x12}, {MR, 0x13}}) +
            reg(10, 18, 16, {mi, 9});
  const char* en[] = {"SPEED RATE", "TORQUE LIMIT", "PRESSURE PID", "SPEED RAMP"};
  const char* ja[] = {"速度変化率", "トルク制限", "圧力PID", "速度ランプ"};
  std::string texts;
  for (int line = 0; line < 4; ++line)
    texts += benchprogram::LineText(3 * line + 1, japanese ? kdtq::Utf8ToCp932(ja[line]) : std::string(en[line]));
  benchprogram::WriteProgramFiles(work, name, record, texts);
}

// The circuit of function blocks in the circuit window (read mode).
bool BlocksPicture(TMainForm* form, const std::string& file, bool japanese) {
  WriteBlockProgram(form->Config().WorkDir, "MAIN", japanese);
  Project(form).CircuitProgramName = "MAIN";
  TCircuitForm* w = CreateCircuitForm(form);
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  const bool ok = Save(form, file);
  w->SubWindow()->close();
  QApplication::processEvents();
  return ok;
}

// A key pressed and let go in the circuit window, with the text it types.
void Key(TCircuitForm* w, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(static_cast<QWidget*>(w->Edit), &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(static_cast<QWidget*>(w->Edit), &release);
}
void Type(TCircuitForm* w, const char* text) {
  for (const char* c = text; *c; ++c) Key(w, QChar(*c).toUpper().unicode(), QString(QChar(*c)));
}
// A click on image cell (row, cell) of the circuit window.
void Click(TCircuitForm* w, int row, int cell) {
  const QPointF at = w->GridCellRect(cell + 2, row + 1).center();
  QWidget* view = w->CircuitGrid->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view, &release);
  QApplication::processEvents();
}

// A line drawn by keys alone on the sixth ladder line, as the user draws it:
// F4 F2 (load), OK on the empty operand list, the operand typed and Enter;
// F1 F5 F6 (ADD) in the next slot, its wire going down; F1 F4 F3 (store) and
// its operand; then the second input loaded on the line below and joined by
// its corner (F10). The operand lists are closed with OK as they open.
bool KeysPicture(TMainForm* form, TCircuitForm* w, const std::string& file) {
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (auto* d = dynamic_cast<TSPB_Input*>(QApplication::activeModalWidget())) d->Exec->click();
  });
  answer.start(20);
  auto element = [&](std::initializer_list<int> keys, const char* operand) {
    for (int k : keys) Key(w, k);
    QApplication::processEvents();
    if (*operand) {
      Type(w, operand);
      Key(w, Qt::Key_Return);
    }
    QApplication::processEvents();
  };
  Click(w, 16, 0);
  element({Qt::Key_F4, Qt::Key_F2}, "mi0003");
  element({Qt::Key_F1, Qt::Key_F5, Qt::Key_F6}, "");
  element({Qt::Key_F1, Qt::Key_F4, Qt::Key_F3}, "mi0005");
  Click(w, 19, 0);
  element({Qt::Key_F1, Qt::Key_F4, Qt::Key_F2}, "mi0004");
  element({Qt::Key_F10}, "");
  answer.stop();
  w->RepaintVisibleCells();
  return Save(form, file);
}

// The cross reference of every relay of the program, and the renaming
// window listing every operand with two new names typed.
bool CrossPictures(TCircuitForm* w, const std::string& dir, const std::string& suffix) {
  bool ok = true;
  SetTag(w, 4);
  CreateCrossForm(w, "Relay", false);
  if (TCrossForm* f = CrossForm) {
    f->StringGrid1->setCurrentCell(1, 1);
    ok = Save(f, dir + "cross-reference" + suffix) && ok;
    f->close();
  } else {
    ok = false;
  }
  QApplication::processEvents();
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <folder> [ja]\n", argv[0]);
    return 2;
  }
  const bool japanese = argc > 2 && std::strcmp(argv[2], "ja") == 0;
  const std::string dir = kdtq::path::WithTrailingSep(argv[1]);
  const std::string suffix = japanese ? "-ja.png" : ".png";
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  QApplication app(argc, argv);
  SetProcessNum(1);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", japanese ? 0 : 1);
  InstallProjectSeams();
  TMainForm form(1);
  if (!form.StartedOk()) return 1;
  const std::string work = home.Dir() + "Temp/";

  // Named P registers.
  const char* names = japanese ? "p00000,P-00,ポンプ起動遅れ\r\np00001,P-01,送り速度上限\r\n"
                                 "p0000C,P-12,\"ポンプ、予備機\"\r\np00014,P-20,攪拌時間\r\n"
                               : "p00000,P-00,Pump start delay\r\np00001,P-01,Feed rate limit\r\n"
                                 "p0000C,P-12,\"Pump, standby unit\"\r\np00014,P-20,Mixing time\r\n";
  kdtq::AtomicWriteFile(work + pregs::kFileName, kdtq::Utf8ToCp932(names));
  bool ok = true;
  {
    TSPB_Input list(nullptr, 0, true);
    list.resize(660, 470);
    list.show();
    list.RadioGroup1->SetItemIndex(5);
    list.ListBox1->setCurrentRow(125 + 12);
    list.ListBox1Click();
    ok = Save(&list, dir + "operand-list" + suffix) && ok;
    list.reject();
  }

  // A PIDF block whose arguments are set.
  CSTBL table(nullptr);
  FunctionArgument args;
  PrmProc params((work + "PROG.smb").c_str());
  modelfake::FakeModel program{&table, &args, &params};
  SetModelPartsResolver(modelfake::ResolveFake);
  const char* operands[] = {"gr0010", "gr0011", "p0000C", "p00001", "p00014", "gr0012", "gr0013", "gr0014"};
  FunctionArgSlot argSlots[8];
  for (int j = 0; j < 8; ++j)
    argSlots[j] = FunctionArgSlot{static_cast<uint8_t>(table.FindRegArea(operands[j])), 0,
                               static_cast<uint16_t>(std::strtol(operands[j] + 2, nullptr, 16)), 0, 0};
  args.SetEntry(4, 10, 120, 8, 0, argSlots);
  {
    TSBEditForm window(nullptr);
    std::memset(&window.blockContext, 0, sizeof window.blockContext);
    window.blockContext.model = program.handle();
    window.blockContext.row = 4;
    window.blockContext.column = 10;
    window.blockContext.code = 0xEBEB;
    std::memcpy(window.blockContext.label, "PIDF  ", 6);
    window.blockContext.radix = 10;
    window.editMode = TSBEditForm::kEditWrite;
    window.show();
    ok = Save(&window, dir + "block-parameters" + suffix) && ok;
    window.reject();
  }
  SetModelPartsResolver(nullptr);

  {
    auto* window = new TP_RegLst;
    window->show();
    ok = Save(window, dir + "p-register-list" + suffix) && ok;
    window->close();
  }

  // The circuit window, in the control block editor (its menus and tool bars
  // shown), with a project open. The start menu is there when the window first
  // shows, as the program starts; its editor button is pressed once the window
  // is up, and the start menu goes down to its icon as it does for the user.
  SYMBOL glyphs(nullptr);  // the glyph tables, as the program's start loads them
  seam::Run(seam::kStartMenu, nullptr);
  // The project's tree as the program names its nodes in the language shown
  // (the compile finds the task of a program by its node's name).
  Model(&form).ParseTreeText(kdtq::Utf8ToCp932(japanese ? "Sample\r\n\t通信ポート\r\n\t機種\r\n\tタスク1(PLCH)\r\n\t\tMAIN\r\n"
                                                         : "Sample\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\t\tMAIN\r\n"));
  Project(&form).Open = true;
  RefreshProjectTree(&form, false, true);
  form.ProjectTree->setEnabled(true);
  form.show();
  form.resize(1400, 720);
  QApplication::processEvents();
  if (StartMenu) StartMenu->BitBtn3Click();
  QApplication::processEvents();
  WriteProgram(form.Config().WorkDir, "MAIN", japanese);
  Project(&form).CircuitProgramName = "MAIN";
  TCircuitForm* w = CreateCircuitForm(&form);
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  ok = Save(&form, dir + "circuit-window" + suffix) && ok;
  ok = CrossPictures(w, dir, suffix) && ok;

  // Write mode: a derivative block placed on the sixth line, the caret on the
  // first contact's operand.
  w->WriteModeMenuClick(w->WriteModeMenu);
  const std::string placedRows(w->imageRows[15], 2 * sizeof w->imageRows[15]);
  WriteCellCode(w->imageRows[16], 10, 0xEBCB);
  std::memcpy(w->imageRows[15] + 8, "DIF   ", 6);
  w->SetCursorRow(1);
  w->SetCursorColumn(1);
  w->PlaceSymbolAtCursor(1, 1, 0);
  w->RepaintVisibleCells();
  ok = Save(&form, dir + "circuit-window-write" + suffix) && ok;
  // The block goes again before write mode is left: what is stored and
  // compiled then is the five lines, which compile.
  std::memcpy(w->imageRows[15], placedRows.data(), placedRows.size());
  ok = KeysPicture(&form, w, dir + "circuit-keys" + suffix) && ok;
  for (int r = 15; r < 22; ++r) std::memcpy(w->imageRows[r], placedRows.data(), sizeof w->imageRows[r]);
  w->ReadModeMenuClick(w->ReadModeMenu);
  if (w->IsWriteMode()) {
    std::fprintf(stderr, "write mode was not left: the program did not compile\n");
    ok = false;
  }
  w->SubWindow()->close();
  QApplication::processEvents();
  ok = BlocksPicture(&form, dir + "blocks-circuit" + suffix, japanese) && ok;
  ok = MonitorPicture(&form, dir + "circuit-monitor" + suffix, japanese) && ok;
  Project(&form).Open = false;  // nothing to save: the pictures are taken
  Project(&form).ProjectModified = false;
  form.close();
  return ok ? 0 : 1;
}
