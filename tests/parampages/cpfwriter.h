#pragma once
// Synthetic parameter definition files and capacity tables for page tests.
#include <map>
#include <string>

namespace kdtq::test {

struct CpfFixture {
  // Areas of control mode 0 as first-last pairs (area pair 1 by default).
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

}  // namespace kdtq::test
