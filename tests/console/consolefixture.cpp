/*
 * Gives each console test its own copy of the installed model information file and a target that
 * records messages. The setters rewrite that copy on disk, and Init runs the parameter set code on
 * the target.
 */
#include "tests/console/consolefixture.h"

#include "platform/inifile.h"

namespace kdtq::test {

namespace {
// Called from the initialiser list so that the file exists before info is opened, which relies on
// home being declared ahead of info.
std::string CopyInstalledInfo(const TestHome& home) {
  WriteFile(home.Path("infomation.ini"), ReadFile(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini"));
  return home.Path("infomation.ini");
}
}  // namespace

ConsoleData::ConsoleData() : home(true), info(CopyInstalledInfo(home)) {
  target.info = &info;
  target.pAreaTable = &pArea;
  target.header = &header;
  target.showMessage = [this](int n) { messages.push_back(n); };
  // These values live outside the fixture, so those of an earlier test would otherwise remain.
  ModelSelection = {};
  Block1Values.fill(0);
  Block2Values.fill(0);
}

void ConsoleData::SetKeyList(const std::string& section, const std::vector<std::string>& keys) {
  IniFile ini(InfoPath());
  ini.SetAutoFlush(false);
  ini.EraseSection(section);
  for (const std::string& k : keys) ini.WriteString(section, k, "");
  // A failed ASSERT ends only this helper; the calling test runs on.
  ASSERT_TRUE(ini.Flush());
}

void ConsoleData::SetInfo(int machine, int apply, int cmode1, int cmode2, int cap1, int rom) {
  IniFile ini(InfoPath());
  ini.SetAutoFlush(false);
  ini.WriteInteger("info", "Machine", machine);
  ini.WriteInteger("info", "Apply", apply);
  ini.WriteInteger("info", "CMode1", cmode1);
  ini.WriteInteger("info", "CMode2", cmode2);
  ini.WriteInteger("info", "Cap1", cap1);
  ini.WriteInteger("info", "ROM", rom);
  ASSERT_TRUE(ini.Flush());
}

int ConsoleData::Init(int mode, const std::string& file) { return InitParameterSet(target, mode, file); }

}  // namespace kdtq::test
