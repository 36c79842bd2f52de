/*
 * Builds the text of a synthetic definition file: two heading lines, then three equal blocks of
 * 500 parameter lines, which f.rows changes by parameter and f.lines by line.
 */
#include "tests/parampages/cpfwriter.h"

#include <vector>

#include "tests/support/testenv.h"

namespace kdtq::test {

std::string GeneratedRow(int n) {
  return "C-" + std::to_string(n) + "," + Sjis("名前") + std::to_string(n) + ",\"Name " + std::to_string(n) +
         "\",0-999," + std::to_string(n % 100) + ",0,5,0";
}

std::string CpfText(const CpfFixture& f) {
  std::vector<std::string> out(1519);
  out[0] = "heading";
  out[1] = "heading";
  for (int base : {2, 509, 1019})
    for (int n = 0; n < 500; ++n) {
      auto it = f.rows.find(n);
      std::string line = (it != f.rows.end() ? it->second : GeneratedRow(n)) + ",0,0";
      if (n < 15) line += "," + std::to_string(f.first[n]) + "," + std::to_string(f.last[n]);
      if (n == 0) line += "," + f.table;
      out[static_cast<size_t>(base + n)] = line;
    }
  // Runs last so that a whole line wins over the generated one; indexes must lie in 0 to 1518.
  for (const auto& [i, line] : f.lines) out[static_cast<size_t>(i)] = line;
  std::string text;
  for (const std::string& l : out) text += l + "\r\n";
  return text;
}

}  // namespace kdtq::test
