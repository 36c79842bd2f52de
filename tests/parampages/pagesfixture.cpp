#include "tests/parampages/pagesfixture.h"

#include "platform/paths.h"

namespace kdtq::test {

PagesTest::PagesTest() {
  for (int i = 0; i < 78; ++i) messages.push_back("msg" + std::to_string(i));
  path::MakeDirs(Mfiles());
  ctx.StringGrid1 = &grid1;
  ctx.StringGrid2 = &grid2;
  ctx.Reporter = &reporter;
  ctx.ConsoleMessageList = &messages;
  ctx.Block1Values = &block1;
  ctx.Block2Values = &block2;
  ctx.PAreaTable = &pArea;
  ctx.ProgramDir = home.Dir();
  SetInfo(1, 0, 0);
}

void PagesTest::WriteTable(const std::string& name, const std::string& bytes) { WriteFile(Mfiles() + name, bytes); }

void PagesTest::SetInfo(int machine, int cmode1, int cmode2) {
  WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=" + std::to_string(machine) +
                                             "\r\nCMode1=" + std::to_string(cmode1) +
                                             "\r\nCMode2=" + std::to_string(cmode2) + "\r\nCap1=0\r\n");
  info = std::make_unique<IniFile>(home.Path("infomation.ini"));
  ctx.Info = info.get();
}

}  // namespace kdtq::test
