// Writes the pictures of the circuit editor's windows as a user meets them,
// offscreen: the register list at its P registers (opened as the main window's
// register list command opens it), the parameter window of a PIDF block in
// write mode, the P-register list window, and the circuit window of a program
// of five ladder lines in read mode and in write mode (the caret on the first
// contact, a block just placed whose arguments are not set yet, in yellow).
//   operand_screenshots <folder> [ja]
// writes <folder>/operand-list.png, block-parameters.png, p-register-list.png,
// circuit-window.png and circuit-window-write.png (with "-ja" before ".png" for
// the Japanese texts).
// Before any Qt header: the argument table has a field named as a Qt keyword.
#include "tests/circuitfile/modelfake.h"

#include <QApplication>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/operanddialog.h"
#include "app/circuit/pregisterwindow.h"
#include "app/circuit/radiogroup.h"
#include "app/main/mainform.h"
#include "app/main/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/seams.h"
#include "app/main/startmenu.h"
#include "app/main/projectcommands.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "common/cellcode.h"
#include "common/pregisterlist.h"
#include "common/storefile.h"
#include "painter/symbol.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"

namespace {

// One circuit: a contact (MR0000 + line) and a coil (YR0000 + line) on each of
// five ladder lines, each line with a text right of its coil.
void WriteProgram(const std::string& work, const std::string& name, bool japanese) {
  const char* en[] = {"PUMP ON", "FAN RUN", "VALVE A", "ALARM", "READY"};
  const char* ja[] = {"ポンプ運転", "ファン運転", "弁A開", "警報", "運転準備"};
  std::string record, texts;
  for (int line = 0; line < 5; ++line) {
    const char row = static_cast<char>(3 * line + 1);
    for (const char b : {'L', row, char(2), char(0), char(0), char(0), char(line), char(0)}) record += b;
    for (const char b : {'L', row, char(86), char(6), char(4), char(0), char(line), char(0)}) record += b;
    texts += row;
    texts += char(96);
    texts += japanese ? kdtq::Utf8ToCp932(ja[line]) : std::string(en[line]);
    texts += '\0';
  }
  texts += std::string(2, '\0');
  for (const auto& [ext, data] : {std::pair{".smb", record}, std::pair{".msg", texts}}) {
    SfileIndex index{};
    index.entries[0] = {1, static_cast<uint16_t>(data.size())};
    std::string bytes(reinterpret_cast<const char*>(&index), sizeof index);
    bytes += data;
    kdtq::AtomicWriteFile(work + name + ext, bytes);
  }
}

bool Save(QWidget* w, const std::string& file) {
  QApplication::processEvents();
  const bool ok = w->grab().save(QString::fromStdString(file), "PNG");
  if (!ok) std::fprintf(stderr, "could not write %s\n", file.c_str());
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

  // The circuit window, in the control block editor as the start menu starts it
  // (its menus and tool bars shown), with a project open.
  SYMBOL glyphs(nullptr);  // the glyph tables, as the program's start loads them
  seam::Run(seam::kStartMenu, nullptr);
  if (StartMenu) StartMenu->BitBtn3Click();
  Model(&form).ParseTreeText("Sample\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\t\tMAIN\r\n");
  Project(&form).Open = true;
  RefreshProjectTree(&form, false, true);
  form.ProjectTree->setEnabled(true);
  form.show();
  form.resize(1400, 720);
  WriteProgram(form.Config().WorkDir, "MAIN", japanese);
  Project(&form).CircuitProgramName = "MAIN";
  TCircuitForm* w = CreateCircuitForm(&form);
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  ok = Save(&form, dir + "circuit-window" + suffix) && ok;

  // Write mode: a derivative block placed on the sixth line, the caret on the
  // first contact's operand.
  w->WriteModeMenuClick(w->WriteModeMenu);
  WriteCellCode(w->imageRows[16], 10, 0xEBCB);
  std::memcpy(w->imageRows[15] + 8, "DIF   ", 6);
  w->SetCursorRow(1);
  w->SetCursorColumn(1);
  w->PlaceSymbolAtCursor(1, 1, 0);
  w->RepaintVisibleCells();
  ok = Save(&form, dir + "circuit-window-write" + suffix) && ok;
  w->SubWindow()->close();
  QApplication::processEvents();
  Project(&form).Open = false;  // nothing to save: the pictures are taken
  Project(&form).ProjectModified = false;
  form.close();
  return ok ? 0 : 1;
}
