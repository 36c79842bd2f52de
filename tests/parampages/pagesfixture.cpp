#include "tests/parampages/pagesfixture.h"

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
  info = std::make_unique<IniFile>(home.Path("infomation.ini"));
  ctx.Info = info.get();
}

}  // namespace kdtq::test
