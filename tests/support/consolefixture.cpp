/*
 * Produces the console's input files as text, and stands in for or installs the data behind its
 * parameter pages. The text builders start from generated defaults and then apply the caller's
 * replacements, so a test states just what differs. InstallModelPages works on real files instead,
 * following the table name at the end of a definition line to the second file it must copy.
 */
#include "tests/support/consolefixture.h"

#include <vector>

#include "app/parampages/pagecontext.h"
#include "app/parampages/pareanames.h"
#include "platform/paths.h"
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
  // Applied last so that whole lines win over rows; an index must lie in 0..1518.
  for (const auto& [i, line] : f.lines) out[static_cast<size_t>(i)] = line;
  std::string text;
  for (const std::string& l : out) text += l + "\r\n";
  return text;
}

std::string SetFileText(const SetFixture& s) {
  std::string text = "[info]\r\nMachine=" + std::to_string(s.Machine) + "\r\nApply=" + std::to_string(s.Apply) +
                     "\r\nCMode1=" + std::to_string(s.CMode1) + "\r\nCMode2=" + std::to_string(s.CMode2) +
                     "\r\nCap1=" + std::to_string(s.Cap1) + "\r\nROM=" + std::to_string(s.ROM) + "\r\n";
  // Has to come before the next section header to count as part of [info].
  if (!s.extraInfo.empty()) text += s.extraInfo + "\r\n";
  const std::map<int, int32_t>* blocks[2] = {&s.block1, &s.block2};
  for (int b = 0; b < 2; ++b) {
    text += "[Parameter" + std::to_string(b + 1) + "]\r\n";
    for (const auto& [n, v] : *blocks[b]) text += std::to_string(n) + "=" + std::to_string(v) + "\r\n";
  }
  if (!s.names.empty()) {
    text += "[P_INFO]\r\n";
    for (const auto& [i, name] : s.names) text += std::to_string(i) + "=" + name + "\r\n";
  }
  return text;
}

int FixturePageBuilder(PageContext& ctx, int, int block, int source) {
  ParameterGrid* grid = ctx.Grid(block);
  const PageBlockValues* values = ctx.BlockValues(block);
  if (!grid) return 0;
  // Parameter p goes to grid row p + 1; row 0 is left alone.
  for (int p = 0; p < kPageParameterCount - 1; ++p) {
    const std::string value = values ? std::to_string((*values)[static_cast<size_t>(p)]) : "0";
    const std::string cells[kGridColumns] = {"n-" + std::to_string(p), "Name " + std::to_string(p), "0-100", "0", "0",
                                             "1", value, p == 5 ? "NG" : "OK"};
    for (int c = 0; c < kGridColumns; ++c) grid->SetCell(c, p + 1, cells[c]);
  }
  if (source == 1) LoadPAreaNames(ctx, 1);
  return 0;
}

bool InstallModelPages(const std::string& dataHome, const std::string& fileStem) {
  // Paths are joined without a separator, so this folder must end in '/'.
  const std::string data = KDTQ_TEST_DATA_DIR;
  const std::string cpf = "pfiles/" + fileStem + ".cpf";
  if (!path::FileExists(data + cpf)) return false;
  const std::string text = ReadFile(data + cpf);
  // Line 2 (counted from 0), its last field: the capacity table's name.
  size_t at = 0;
  for (int i = 0; i < 2; ++i) {
    const size_t nl = text.find('\n', at);
    if (nl == std::string::npos) return false;
    at = nl + 1;
  }
  // Without a line end the count runs past the text and substr takes all that remains. Without a
  // comma, rfind gives npos, and npos + 1 is 0: the whole line is taken as the name.
  const std::string line = text.substr(at, text.find_first_of("\r\n", at) - at);
  const std::string table = "mfiles/" + line.substr(line.rfind(',') + 1);
  // Both files are checked before the first copy, so a false result leaves dataHome untouched.
  if (!path::FileExists(data + table)) return false;
  for (const std::string& rel : {cpf, table}) {
    path::MakeDirs(path::DirOf(dataHome + rel));
    WriteFile(dataHome + rel, ReadFile(data + rel));
  }
  return true;
}

}  // namespace kdtq::test
