/*
 * Builds the small data home the comparison tests run on: a model information file, a capacity
 * table and set files, all as CRLF text. The constructor writes the information file before it
 * opens an InfoIni on it, then points the page context at the home. Definition files are left to
 * the tests.
 */
#include "tests/console/comparefixture.h"

#include "app/console/modeltables.h"
#include "platform/paths.h"

namespace kdtq::test {

std::string FixtureCapacityTable() {
  std::string zeros;
  for (int c = 1; c < 27; ++c) zeros += ",0";
  std::string text = "name,c1,c2,c3,c4,c5,c6\r\nkW,,,,,,\r\n";
  for (const char* name : {"0.4kW", "0.75kW", "1.5kW"}) text += name + zeros + "\r\n";
  text += "2.2kW,1,1,3,2,4,1";
  for (int c = 7; c < 27; ++c) text += ",0";
  return text + "\r\n";
}

CompareFixture::CompareFixture() {
  path::MakeDirs(home.Path("pfiles/"));
  path::MakeDirs(home.Path("mfiles/"));
  path::MakeDirs(home.Path("sets/"));
  std::string ini = "[info]\r\nMachine=1\r\n[Machine]\r\n";
  for (int m = 0; m < kModelCount; ++m) ini += std::string(ModelRowOf(m).Model) + "=" + ModelRowOf(m).RomSection + "\r\n";
  // [ROM_VerB] is the only list with two entries, so ROM index 1 is valid there and 2 is one past
  // the end.
  ini += "[ROM_VerA]\r\n01-A1=0\r\n[ROM_VerB]\r\n01-A1=0\r\n01-A2=1\r\n[ROM_VerB(F)]\r\n11-A1=0\r\n[ROM_VerD]\r\n01-A1=0\r\n"
         "[ROM_VerZv]\r\n01-A1=0\r\n[ROM_VerDC]\r\n21-A1=0\r\n[ROM_VerEMS]\r\nE1-A1=0\r\n[ROM_VerDCP]\r\n01-A1=0\r\n"
         "[ROM_VerSV]\r\n01-A1=0\r\n[ROM_VerCH]\r\n01-A1=0\r\n[ROM_VerG]\r\n01-A1=0\r\n[ROM_VerR]\r\n01-A1=0\r\n";
  WriteFile(home.Path("infomation.ini"), ini);
  info = std::make_unique<InfoIni>(home.Path("infomation.ini"));
  ctx.ProgramDir = home.Dir();
  WriteTable("CapB.csv", FixtureCapacityTable());
}

std::string CompareFixture::WriteSet(const std::string& name, const CdsSpec& s) {
  std::string text = "[info]\r\nMachine=" + std::to_string(s.machine) + "\r\nApply=1\r\nCMode1=" +
                     std::to_string(s.cmode1) + "\r\nCMode2=" + std::to_string(s.cmode2) + "\r\ncap1=" +
                     std::to_string(s.cap1) + "\r\nROM=" + std::to_string(s.rom) + "\r\n";
  // The heading is written even for an empty map, and the map's order puts the keys in ascending
  // order.
  const auto section = [&text](const char* title, const std::map<int, int>& values) {
    text += std::string("[") + title + "]\r\n";
    for (const auto& [k, v] : values) text += std::to_string(k) + "=" + std::to_string(v) + "\r\n";
  };
  section("Parameter1", s.block1);
  section("Parameter2", s.block2);
  section("PAreaDot", s.dot);
  const std::string path = home.Path("sets/" + name);
  WriteFile(path, text);
  return path;
}

}  // namespace kdtq::test
