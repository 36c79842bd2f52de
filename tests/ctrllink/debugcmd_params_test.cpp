#include <cstring>
#include <memory>

#include "common/messages.h"
#include "common/paramfile.h"
#include "common/lebytes.h"
#include "ctrllink/loader.h"
#include "tests/ctrllink/enginefixture.h"

namespace kdtq::test {
namespace {


class ParamWriteTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakeProgram("MAIN", 3);
    // A parameter file with 4 ki values and one PI group of 2 entries.
    PrmProc p("MAIN");
    PrmAreaTable t = p.AreaTable();
    t.ki = 4;
    t.PI = 1;
    t.piGroups[0] = 2;
    p.SetAreaTable(t);
    p.ki[1] = 11;
    ASSERT_EQ(p.WriteFile("MAIN"), 0);
  }
  std::unique_ptr<PrmProc> Saved() { return std::make_unique<PrmProc>("MAIN"); }
  std::vector<const SimCommand*> Writes(uint16_t command) {
    std::vector<const SimCommand*> out;
    for (const SimCommand& c : eng.transcript)
      if (c.command == command) out.push_back(&c);
    return out;
  }
};

float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// A timer set value typed on the timer's contact goes into TS as seconds, to
// the controller with the parameter image and into the parameter file.
TEST_F(ParamWriteTest, TimerSetValueOnAContact) {
  EXPECT_EQ(single_ap("TS0003", " 1H30M ", "MAIN", nullptr), 0);
  EXPECT_FLOAT_EQ(Saved()->ts[3], 5400.0f);
  EXPECT_TRUE(eng.writeLists.empty()) << "the set value has no point of its own";
  auto w = Writes(ctrllink::kCmdWriteParameters);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(GetLe16(&w[0]->request[0]), 3);
  // kr (none), then TS: value 3 at byte 12 of the image.
  EXPECT_EQ(GetLe16(&w[0]->request[6]), (12 + 100) / 2);
  EXPECT_EQ(GetLe16(&w[0]->request[4]), 2);
  EXPECT_FLOAT_EQ(AsFloat(GetLe32(&w[0]->request[12])), 5400.0f);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Register values go to the controller as a one-entry list; constants also
// into the parameter file; refused input sends nothing.
TEST_F(ParamWriteTest, SingleValues) {
  EXPECT_EQ(single_ap("MR0001", "on", "MAIN", nullptr), 0);
  ASSERT_EQ(eng.writeLists.size(), 1u);
  EXPECT_EQ(eng.writeLists[0][0].first, Bin(0x80, 4, 0, 3, 1));
  EXPECT_EQ(eng.writeLists[0][0].second, 1u);

  EXPECT_EQ(single_ap("ki0002", "-7", "MAIN", nullptr), 0);
  ASSERT_EQ(eng.writeLists.size(), 2u);
  EXPECT_EQ(eng.writeLists[1][0].second & 0xFFFF, 0xFFF9u);
  auto saved = Saved();
  EXPECT_EQ(saved->ki[2], -7);
  EXPECT_EQ(saved->ki[1], 11) << "other values stay";

  EXPECT_EQ(single_ap("g00001", "", "MAIN", nullptr), 0) << "nothing typed, nothing done";
  eng.transcript.clear();
  for (auto [name, value] : {std::pair{"zz0001", "1"}, {"g00001", "1.5"}, {"MR0001", "maybe"}}) {
    SCOPED_TRACE(name);
    boxes.Clear();
    EXPECT_EQ(single_ap(name, value, "MAIN", nullptr), -1);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("err_m[12]"));
  }
  EXPECT_TRUE(eng.transcript.empty());
}

// A write that does not reach the controller is reported, and the user's edit
// of the parameter file is kept all the same.
TEST_F(ParamWriteTest, FailedWriteIsReportedAndTheEditKept) {
  eng.Inject(ctrllink::kCmdWriteList, 0x31);
  EXPECT_EQ(single_ap("ki0003", "42", "MAIN", nullptr), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("err_m[32]"));
  EXPECT_EQ(Saved()->ki[3], 42);
}

// A list from the debugger: items without a value are skipped.
TEST_F(ParamWriteTest, ListWithAnEmptyFirstValue) {
  std::vector<MonitorItemRecord> items(3);
  std::strcpy(items[0].regName, "g00005");
  std::strcpy(items[1].regName, " g00001 ");
  std::strcpy(items[1].comment, "25");
  std::strcpy(items[2].regName, "TS0001");
  std::strcpy(items[2].comment, "10S");
  EXPECT_EQ(dat_tr_pl(items.data(), 3, "MAIN", nullptr), 0);
  ASSERT_EQ(eng.writeLists.size(), 1u);
  ASSERT_EQ(eng.writeLists[0].size(), 1u);
  EXPECT_EQ(eng.writeLists[0][0].first, Bin(0x80, 0, 1, 3, 0));
  EXPECT_EQ(eng.writeLists[0][0].second & 0xFFFF, 25u);
  EXPECT_EQ(items[0].valid, 0);
  EXPECT_EQ(items[1].valid, 1);
  EXPECT_STREQ(items[1].regName, "g00001");
  EXPECT_FLOAT_EQ(Saved()->ts[1], 10.0f);
  EXPECT_FLOAT_EQ(Saved()->ts[0], 0.0f);

  // One bad item refuses the whole list before anything is sent.
  eng.transcript.clear();
  std::strcpy(items[0].comment, "x");
  EXPECT_EQ(dat_tr_pl(items.data(), 3, "MAIN", nullptr), -1);
  EXPECT_TRUE(eng.transcript.empty());
}

// A pattern group goes to the controller as a write list of its values.
TEST_F(ParamWriteTest, PatternGroupData) {
  auto image = Saved();
  for (int i = 0; i < 4; ++i) PutLe16(&image->piGroup[0][2 * static_cast<size_t>(i)], static_cast<uint16_t>(100 + i));
  EXPECT_EQ(SetPtnData(image.get(), 72, 0, "MAIN"), 0);
  ASSERT_EQ(eng.writeLists.size(), 1u);
  ASSERT_EQ(eng.writeLists[0].size(), 4u);
  EXPECT_EQ(eng.writeLists[0][3].first, Bin(0x80 | (72 - 27), 0, 3, 3, 0));
  EXPECT_EQ(eng.writeLists[0][3].second & 0xFFFF, 103u);
  EXPECT_EQ(eng.Count(ctrllink::kCmdWriteParameters), 1);
  EXPECT_EQ(SetPtnData(image.get(), 72, 5, "MAIN"), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("err_m[33]"));
  EXPECT_EQ(SetPtnData(image.get(), 73, 0, "MAIN"), -1);
}

// The debugger's parameter session: a fresh image to edit, then applied.
TEST_F(ParamWriteTest, DebuggerParameterSession) {
  auto* image = reinterpret_cast<PrmProc*>(DebuggerParameter(nullptr, "MAIN", 7));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->ki[1], 11);
  image->ki[0] = 5;
  EXPECT_EQ(DebuggerParameter(image, "MAIN", 7), 7);
  EXPECT_EQ(Saved()->ki[0], 5);
  EXPECT_EQ(eng.Count(ctrllink::kCmdWriteParameters), 1);
  EXPECT_EQ(eng.Count(ctrllink::kCmdActivate), 1);

  // A transfer that fails is not activated.
  eng.transcript.clear();
  image = reinterpret_cast<PrmProc*>(DebuggerParameter(nullptr, "MAIN", 7));
  image->ki[0] = 6;
  eng.Inject(ctrllink::kCmdWriteParameters, 0x31);
  EXPECT_EQ(DebuggerParameter(image, "MAIN", 7), 7);
  EXPECT_EQ(eng.Count(ctrllink::kCmdActivate), 0);

  image = reinterpret_cast<PrmProc*>(DebuggerParameter(nullptr, "MAIN", 0));
  EXPECT_EQ(DebuggerParameter(image, "MAIN", 6), 0);
}

}  // namespace
}  // namespace kdtq::test
