// Circuits for the project compare's pictures:
//   compare_shot <work folder> <program> <variant>
// stores six ladder circuits (variant 0) in a program of a work folder, or the
// same program changed (variant 1): another contact in circuit 2, one element
// more in circuit 4, another text on circuit 3 and a seventh circuit.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/circuitfixture.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: compare_shot <work folder> <program> <variant>\n");
    return 2;
  }
  std::string work = argv[1];
  if (!work.empty() && work.back() != '/') work += '/';
  const bool changed = std::atoi(argv[3]) != 0;
  using kdtq::test::ElementRecord;
  using kdtq::test::TextRecord;
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int i = 0; i < (changed ? 7 : 6); ++i) {
    ElementRecord r;
    r.Line(0, changed && i == 1 ? 0x20 : i, i);
    if (i == 3) r.Line(3, 0x10, 0x10);
    if (changed && i == 3) r.Reg(6, 2, 3, kdtq::test::kAreaMR, 0x11);
    const std::string text = i == 2 ? (changed ? "CONVEYOR FAST" : "CONVEYOR SLOW") : "";
    circuits.push_back({r.Bytes(), text.empty() ? "" : TextRecord().Add(0, 96, text).Bytes()});
  }
  kdtq::test::WriteProgram(work, argv[2], circuits);
  return 0;
}
