#pragma once
// Fixture of the image and comment archive tests: a compile home whose main
// INI file is open as the main window keeps it, with helpers for message
// stores and byte texts.
#include <memory>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "tests/compiler/compilerfixture.h"

namespace imagetest {

// "01 FE 0a" -> bytes (blanks ignored) and back to upper-case hexadecimal text.
std::string Bytes(const std::string& hex);
std::string Hex(const std::string& bytes);

class ImageTest : public CompilerTest {
 protected:
  ImageTest();
  std::string Work() const { return home.WorkDir(); }
  std::string Dir(const std::string& rel) const;  // a folder of the home, created
  // A message store of the records, circuit k + 1 for records[k]; an empty
  // record stays without record bytes.
  void MakeStore(const std::string& path, const std::vector<std::string>& records);

  std::unique_ptr<kdtq::IniFile> mainIni;
};

}  // namespace imagetest
