/*
 * Prepares a private data home on disk and points a page context at it, so that page builds read
 * only files the tests wrote. The base constructor makes the folder for tables and opens the model
 * information file. The model fixture adds definition files: choosing a model sets the context,
 * the selection and the file together, and a build then reads all three. Later edits to the
 * definition rows reach a build only once the file is written again.
 */
#include "tests/parampages/pagesfixture.h"

#include "app/parampages/pagedispatch.h"
#include "common/programsettings.h"
#include "platform/paths.h"

namespace kdtq::test {

PagesTest::PagesTest() {
  path::MakeDirs(Mfiles());
  ctx.ProgramDir = home.Dir();
  SetInfo(1, 0, 0);
}

void PagesTest::WriteTable(const std::string& name, const std::string& bytes) { WriteFile(Mfiles() + name, bytes); }

void PagesTest::SetInfo(int machine, int cmode1, int cmode2) {
  WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=" + std::to_string(machine) +
                                             "\r\nCMode1=" + std::to_string(cmode1) +
                                             "\r\nCMode2=" + std::to_string(cmode2) + "\r\nCap1=0\r\n");
  // Replacing the object destroys the previous one, so the context's raw pointer has to be set
  // again right after.
  info = std::make_unique<IniFile>(home.Path("infomation.ini"));
  ctx.Info = info.get();
}

ModelPagesTest::ModelPagesTest() {
  path::MakeDirs(home.Path("pfiles/"));
  WriteRegInt("EIGO", 0);
}

void ModelPagesTest::Use(const PageModel& m, int cap, int apply, int cmode1, int cmode2) {
  // Must come first, since Select and WriteCpf take the machine code and file name from it.
  model = m;
  ctx.ModelName = m.name;
  ctx.RomVersionText = "01-A1";
  ctx.MachineCode = m.machine;
  Select(cap, apply, cmode1, cmode2);
  WriteCpf();
}

void ModelPagesTest::Select(int cap, int apply, int cmode1, int cmode2) {
  WriteFile(home.Path("infomation.ini"),
            "[info]\r\nMachine=" + std::to_string(model.machine) + "\r\nCMode1=" + std::to_string(cmode1) +
                "\r\nCMode2=" + std::to_string(cmode2) + "\r\nApply=" + std::to_string(apply) +
                "\r\nCap1=" + std::to_string(cap) + "\r\nROM=0\r\n");
  // Rereads the file into the same object, which keeps ctx.Info valid.
  info->Reload();
}

void ModelPagesTest::WriteCpf() { WriteFile(home.Path("pfiles/") + model.name + "01-A1.cpf", CpfText(cpf)); }

int ModelPagesTest::Build(int mode, int block, int source) { return BuildParameterPage(ctx, mode, block, source); }

std::string ModelPagesTest::Cell(int col, int n, int block) const {
  // Parameter n sits in grid row n + 1, so parameter 0 is read from row 1.
  return (block == 1 ? grid1 : grid2).Cell(col, n + 1);
}

void ModelPagesTest::MarkGrids() {
  for (int r = 1; r < kGridRows; ++r)
    for (int col = 0; col < kGridColumns; ++col) {
      grid1.SetCell(col, r, "kept");
      grid2.SetCell(col, r, "kept");
    }
}

void ModelPagesTest::OpenSet() {
  ctx.CurrentFile = home.Path("set.cds");
  WriteFile(ctx.CurrentFile, "[P_INFO]\r\n0=Name\r\n");
}

}  // namespace kdtq::test
