#pragma once
// A plain PageContext for the lookups: two memory grids, a reporter that
// records, numbered console messages "msg<n>", and a private data home with
// its mfiles/ folder and a model information file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"
#include "platform/inifile.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/consolefixture.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

class PagesTest : public ::testing::Test, protected PageWorkspace {
 protected:
  PagesTest();
  // Writes mfiles/<name> in the data home (bytes as given).
  void WriteTable(const std::string& name, const std::string& bytes);
  // Writes [info] of the model information file and opens it.
  void SetInfo(int machine, int cmode1, int cmode2);
  std::string Mfiles() const { return home.Path("mfiles/"); }

  TestHome home{false};
  std::unique_ptr<IniFile> info;
};

// A model as the family tests page it.
struct PageModel {
  const char* name;
  int machine;
};

// Pages a model through BuildParameterPage from pfiles/<name>01-A1.cpf, written
// from `cpf`, with the language flag off.
class ModelPagesTest : public PagesTest {
 protected:
  ModelPagesTest();
  // Chooses the model, writes its [info] selection and its definition file.
  void Use(const PageModel& m, int cap, int apply, int cmode1, int cmode2);
  // [info] of the selection (Machine of the model, ROM 0).
  void Select(int cap, int apply, int cmode1, int cmode2);
  void WriteCpf();
  int Build(int mode, int block, int source);
  std::string Cell(int col, int n, int block = 1) const;
  // Marks every cell of both grids so that untouched rows can be told.
  void MarkGrids();
  // An opened set whose P-area names the page loads.
  void OpenSet();

  PageModel model{};
  CpfFixture cpf;
};

}  // namespace kdtq::test
