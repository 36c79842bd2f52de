#include <string>

#include "app/compiler/compilestate.h"
#include "app/compiler/scandivision.h"
#include "platform/text.h"
#include "tests/compiler/compilerfixture.h"

namespace {

struct DivisionCase {
  int box;  // 0 automatic, 1..3 for 2, 3, 4 slices
  uint32_t h, l;
  int result, slices;
  const char* period;     // Edit4
  uint32_t limit;         // slice limit (when the run succeeds)
  const char* load;       // Edit8, or null when not looked at
  const char* box_text;   // a plain box (UTF-8), "key:..." for an error box, or null for none
};

class ScanDivisionTest : public CompilerTest {};

TEST_F(ScanDivisionTest, SlicesPeriodLoadAndErrors) {
  const DivisionCase cases[] = {
      {0, 0, 0, 0, 1, "5ms", 0, "0.000", nullptr},
      // A load under a microsecond keeps its leading zero and three decimals.
      {0, 290, 0, 0, 1, "5ms", 290, "0.290", nullptr},
      {0, 1000, 45, 0, 1, "5ms", 1000, "1.009", nullptr},
      {0, 400000, 1000000, 0, 3, "10ms", 133333, nullptr, nullptr},
      {1, 900000, 100000, 0, 2, "5ms", 450000, nullptr, nullptr},
      {1, 1000000, 900000, 0, 2, "10ms", 500000, nullptr, "The PLCL period was changed to 10 ms."},
      {0, 1000000, 0, 0, 4, "10ms", 250000, "250.000", nullptr},
      {0, 1200000, 0, -12, 5, "10ms", 0, nullptr, "key:CompileError1"},
      // The low-speed load alone fills the ticks: no slicing fits.
      {0, 0, 9000000, -12, 5, "10ms", 0, nullptr, "key:CompileError1"},
      {0, 100000, 2930000, -12, 5, "10ms", 0, nullptr, "key:CompileError1"},
      {3, 3000000, 3000000, -12, 4, "10ms", 0, nullptr, "key:CompileError1"},
      // Sums above 214 ms keep their figures (no 32-bit wrap of the products).
      {0, 500000000, 0, -12, 5, "10ms", 0, nullptr, "key:CompileError1"},
      {3, 4000000000u, 0, -12, 4, "10ms", 0, nullptr, "key:CompileError1"},
  };
  for (const DivisionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.box) + " " + std::to_string(c.h) + " " + std::to_string(c.l));
    sink.boxes.clear();
    sink.edits.clear();
    st->divisionChoice = c.box;
    st->plchTimeSum = c.h;
    st->plclTimeSum = c.l;
    EXPECT_EQ(c.result, ComputeScanDivision(*st));
    st->Report();  // as the run does before its next box or at its end
    EXPECT_EQ(c.slices, st->plchDivisions);
    EXPECT_EQ(std::to_string(c.slices), sink.EditText(2));
    EXPECT_EQ(c.period, sink.EditText(4));
    EXPECT_EQ(std::to_string(c.h), sink.EditText(1));
    EXPECT_EQ(std::to_string(c.l), sink.EditText(3));
    if (c.result == 0) {
      EXPECT_EQ(c.limit, st->plchSliceLimit);
    }
    if (c.load) {
      EXPECT_EQ(c.load, sink.EditText(8));
    }
    if (!c.box_text) {
      EXPECT_TRUE(sink.boxes.empty());
    } else {
      ASSERT_EQ(1u, sink.boxes.size());
      const std::string want = std::string(c.box_text).rfind("key:", 0) == 0 ? c.box_text : kdtq::Utf8ToCp932(c.box_text);
      EXPECT_EQ(want, sink.boxes[0]);
    }
    EXPECT_FALSE(st->tables.IsOpen());
  }
}

}  // namespace
