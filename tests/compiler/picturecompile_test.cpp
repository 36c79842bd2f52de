// The picture corpus of the circuit store, each picture stored into the
// low-speed program of a one-program project and the project compiled: all
// compile but a scan break in the low-speed program and an operand beyond
// its area, each refused with its message.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "tests/compiler/compilefixture.h"
#include "tests/support/picturecorpus.h"

namespace compiletest {
namespace {

class PictureCompileTest : public CompileProjectTest {};

TEST_F(PictureCompileTest, CorpusCompilesOrIsRefusedWithItsLine) {
  OnlyLowSpeed();
  Program(kSlow, {ElementRecord().Line(1, 1, 0).Bytes()});
  int count = 0;
  S_ANALYS* engine = CircuitProcessingNew((Work() + kSlow).c_str(), &count, 0);
  ASSERT_NE(nullptr, engine);
  kdtq::test::TestImage image;
  image.Register(engine);
  // Picture -> the start of its refusal line (after the program name).
  const std::map<std::string, std::string> refused = {
      {"scan break", "box:Cannot setting 'PLCBRK' on PLCL Circuit."},
      // The drive has memory relays MR0000 to MR00FF only.
      {"outputs of areas", "box:key:Serr_mes[24]"},
  };
  std::string table;
  for (const kdtq::test::PictureCase& c : kdtq::test::AcceptedPictures()) {
    SCOPED_TRACE(c.name);
    kdtq::test::PutPicture(image, c.picture);
    int row = 1, col = 0, no = 1, n = 0;
    ASSERT_EQ(0, Scrct(engine, 0, &row, &col, &no, &n));
    sink.memo.clear();
    sink.boxes.clear();
    const int r = Run();
    std::string why;
    if (!sink.boxes.empty()) why = "box:" + sink.boxes[0];
    for (const std::string& line : sink.memo)
      if (why.empty() && line.rfind(std::string(kSlow) + "  ", 0) == 0) why = line.substr(std::string(kSlow).size());
    table += std::string(c.name) + " | " + (r == 0 ? "compiles" : "refused: " + why) + "\n";
    const auto it = refused.find(c.name);
    if (it == refused.end()) {
      EXPECT_EQ(0, r) << why;
    } else {
      EXPECT_EQ(-12, r);
      EXPECT_EQ(it->second, why);
    }
  }
  CircuitProcessingDelete(&engine);
  // The table of the closing note: picture | compiles / refused: line.
  if (std::getenv("KDTQ_PRINT_TABLE")) std::printf("%s", table.c_str());
}

}  // namespace
}  // namespace compiletest
