#pragma once
// Fixtures of the parameter console, for the console window, the parameter
// pages and the console's tools (model selection, transfer, compare):
//   - CpfText: a synthetic parameter definition file (1,519 lines, CR LF), the
//     layout of the installed ones: two heading lines, then the 500 lines of
//     control modes 0, 1 and 2 at lines 2, 509 and 1019; area lines (parameters
//     0..14) carry the area's first and last parameter, line 0 of a mode the
//     capacity table's name.
//   - SetFileText: a parameter set (.cds) with chosen [info] keys, values and
//     P-area names.
//   - FixturePageBuilder: a page builder that needs no definition file; it
//     fills the eight columns of every row from the block's values.
//   - InstallModelPages: copies a model's installed definition file and its
//     capacity tables from the built data into a test's data home, for tests
//     that run the real page builder.
#include <cstdint>
#include <map>
#include <string>

struct PageContext;

namespace kdtq::test {

struct CpfFixture {
  // Areas of a control mode as first-last pairs (area pair 1 by default).
  int first[15] = {0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399};
  int last[15] = {9, 49, 79, 109, 149, 169, 209, 229, 249, 289, 309, 339, 344, 398, 498};
  std::string table = "CapB.csv";
  // Fields 0 to 7 of a parameter's line, replacing the generated ones.
  std::map<int, std::string> rows;
  // Whole lines by index, replacing everything else.
  std::map<int, std::string> lines;
};

// The generated line of parameter n: "C-n,名前n,\"Name n\",0-999,<n % 100>,0,5,0".
std::string GeneratedRow(int n);
// 1,519 lines (CR LF), every control mode's block filled alike.
std::string CpfText(const CpfFixture& f);

struct SetFixture {
  // [info]: the model selection of the set (the installed KdTqB, first ROM
  // version, full mode, smallest capacity by default) and any further line.
  int Machine = 1, Apply = 1, CMode1 = 0, CMode2 = 0, Cap1 = 0, ROM = 0;
  std::string extraInfo = "Owner=keep";
  // Values by parameter (0..499) of blocks 1 and 2; missing ones are left out.
  std::map<int, int32_t> block1 = {{0, 7}, {498, -5}, {499, 499}};
  std::map<int, int32_t> block2 = {{0, 8}};
  // [P_INFO] names by P-area entry (0..99); none: no [P_INFO] section.
  std::map<int, std::string> names = {{0, "Speed, fine"}, {98, "Name98"}, {99, "Name99"}};
};

// The set file's bytes (CR LF): [info], [Parameter1], [Parameter2], [P_INFO].
std::string SetFileText(const SetFixture& s);

// Fills rows 1..499 of the block's grid: code "n-<p>", "Name <p>", "0-100",
// default "0", places "0", digits "1", the block's value, and "NG" for
// parameter 5 ("OK" elsewhere). For source 1 the P-area names come from the
// open set file, as the real pages take them. Always 0.
int FixturePageBuilder(PageContext& ctx, int cmode, int block, int source);

// Copies pfiles/<fileStem>.cpf of the built data and the capacity table its
// line 2 names (mfiles/) into dataHome (ending in '/'). False when either is
// not in the built data.
bool InstallModelPages(const std::string& dataHome, const std::string& fileStem);

}  // namespace kdtq::test
