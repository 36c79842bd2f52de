// Capacity scaling of the listed parameters: their lists, and the default,
// shown and stored values of a page row in each case.
#include <gtest/gtest.h>

#include <string>

#include "app/parampages/capacityscaling.h"
#include "tests/parampages/pagesfixture.h"

namespace kdtq::test {
namespace {

const std::string kModeMissing = "制御モードが見つからない_para24ck";

class CapacityScaling : public PagesTest {
 protected:
  struct Row {
    std::string def, value = "untouched";
    bool ok = false;
  };
  // One row of block 1 with one decimal place, signed.
  Row Apply(int source, int capacity, int parameter, const std::string& def, int stored) {
    block1[static_cast<size_t>(parameter)] = stored;
    Row r{def};
    r.ok = ApplyCapacityScaling(ctx, 1, source, capacity, parameter, r.def, 1, 0, r.value);
    return r;
  }
  int Stored(int parameter) const { return block1[static_cast<size_t>(parameter)]; }
};

TEST_F(CapacityScaling, ListsByModelAndControlMode) {
  struct Case {
    int group, parameter, machine, mode;
    bool scaled;
  } cases[] = {
      {0, 151, 1, 0, true},  {0, 170, 18, 2, true}, {1, 13, 16, 1, true},  {0, 13, 1, 0, false},
      {1, 151, 1, 0, false}, {0, 171, 14, 1, true}, {1, 13, 12, 2, true},  {0, 358, 3, 0, true},
      {1, 12, 3, 1, true},   {1, 0, 8, 0, true},    {0, 0, 8, 0, false},   {0, 224, 8, 1, true},
      {1, 0, 8, 1, false},   {1, 166, 9, 0, true},  {1, 6, 10, 2, true},   {0, 358, 11, 1, true},
      {1, 11, 11, 0, true},  {0, 116, 13, 2, true}, {1, 0, 13, 0, false},  {2, 151, 1, 0, false},
      {0, 151, 6, 0, false}, {0, 151, 19, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << " " << c.parameter << " " << c.machine << " " << c.mode);
    EXPECT_EQ(c.scaled, IsCapacityScaledParameter(c.group, c.parameter, c.machine, c.mode, &reporter));
  }
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CapacityScaling, ModelsWithoutListsNeverAskForTheMode) {
  for (int machine : {0, 7, 17, 19, 20, 21, -1})
    for (int mode : {0, 5, -1}) EXPECT_FALSE(IsCapacityScaledParameter(0, 151, machine, mode, &reporter));
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_FALSE(IsCapacityScaledParameter(0, 0, 8, 2, &reporter));
  EXPECT_FALSE(IsCapacityScaledParameter(1, 13, 1, 3, &reporter));
  EXPECT_EQ(std::vector<std::string>(2, Sjis(kModeMissing)), reporter.shown);
  EXPECT_TRUE(reporter.logged.empty());
}

TEST_F(CapacityScaling, OpenedSetShowsGroupZeroDoubledAtLargeCapacity) {
  SetInfo(1, 1, 0);
  Row r = Apply(1, 22, 151, "10.0", 150);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("20.0", r.def);
  EXPECT_EQ("30.0", r.value);
  EXPECT_EQ(150, Stored(151));
  r = Apply(1, 21, 151, "10.0", 150);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("15.0", r.value);
  // Group 1 at a large capacity: default doubled, shown as stored.
  r = Apply(1, 22, 13, "5.0", 100);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("10.0", r.value);
  EXPECT_EQ(100, Stored(13));
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CapacityScaling, DefaultsAtLargeCapacityAreDoubledAndStored) {
  Row r = Apply(0, 30, 13, "5.0", 0);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("10.0", r.value);
  EXPECT_EQ(100, Stored(13));
  // Group 0 shows the new default; its stored value stays.
  r = Apply(0, 30, 151, "10.0", 7);
  EXPECT_EQ("20.0", r.def);
  EXPECT_EQ("20.0", r.value);
  EXPECT_EQ(7, Stored(151));
  // An unlisted row is shown as stored with its default kept.
  r = Apply(0, 30, 14, "1.5", 123);
  EXPECT_EQ("1.5", r.def);
  EXPECT_EQ("12.3", r.value);
}

TEST_F(CapacityScaling, CarryOverFromLargeToSmallHalvesGroupOne) {
  ctx.ChangeInProgress = true;
  ctx.CapacityConversionCase = 2;
  Row r = Apply(1, 5, 13, "5.0", 100);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("5.0", r.def);
  EXPECT_EQ("5.0", r.value);
  EXPECT_EQ(50, Stored(13));
  r = Apply(1, 5, 151, "10.0", 150);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("15.0", r.value);
  EXPECT_EQ(150, Stored(151));
  // An odd value is halved toward zero.
  r = Apply(1, 5, 13, "5.0", 101);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("5.0", r.value);
  EXPECT_EQ(50, Stored(13));
  r = Apply(1, 5, 13, "5.0", -101);
  EXPECT_EQ("-5.0", r.value);
  EXPECT_EQ(-50, Stored(13));
}

TEST_F(CapacityScaling, CarryOverFromSmallToLargeDoublesGroupOne) {
  ctx.ChangeInProgress = true;
  ctx.CapacityConversionCase = 1;
  Row r = Apply(1, 22, 13, "5.0", 100);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("20.0", r.value);
  EXPECT_EQ(200, Stored(13));
  r = Apply(1, 22, 151, "10.0", 150);
  EXPECT_EQ("20.0", r.def);
  EXPECT_EQ("30.0", r.value);
  EXPECT_EQ(150, Stored(151));
  // Small to small and large to large keep the stored values.
  ctx.CapacityConversionCase = 0;
  r = Apply(1, 5, 13, "5.0", 100);
  EXPECT_EQ("5.0", r.def);
  EXPECT_EQ("10.0", r.value);
  ctx.CapacityConversionCase = 3;
  r = Apply(1, 22, 13, "5.0", 100);
  EXPECT_EQ("10.0", r.def);
  EXPECT_EQ("10.0", r.value);
  EXPECT_EQ(100, Stored(13));
}

TEST_F(CapacityScaling, SetUpAndUnknownConversionsChangeNothing) {
  Row r = Apply(2, 30, 13, "5.0", 100);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("5.0", r.def);
  EXPECT_EQ("untouched", r.value);
  for (int source : {-1, 8}) EXPECT_EQ("untouched", Apply(source, 30, 13, "5.0", 100).value);
  ctx.ChangeInProgress = true;
  for (int conversion : {5, 4, -1}) {
    ctx.CapacityConversionCase = conversion;
    r = Apply(0, 30, 13, "5.0", 100);
    EXPECT_EQ("5.0", r.def);
    EXPECT_EQ("untouched", r.value);
    EXPECT_EQ(100, Stored(13));
  }
}

TEST_F(CapacityScaling, ReadsModelAndModeOfItsBlockFromTheModelFile) {
  // Block 2 of a KdTqG in control mode 1: parameter 0 is group 0 there.
  SetInfo(8, 0, 1);
  block2[0] = 10;
  std::string def = "1.0", value;
  EXPECT_TRUE(ApplyCapacityScaling(ctx, 2, 1, 22, 0, def, 1, 0, value));
  EXPECT_EQ("2.0", def);
  EXPECT_EQ("2.0", value);
  // Block 1 is in control mode 0, where parameter 0 is group 1.
  block1[0] = 10;
  def = "1.0";
  EXPECT_TRUE(ApplyCapacityScaling(ctx, 1, 1, 22, 0, def, 1, 0, value));
  EXPECT_EQ("2.0", def);
  EXPECT_EQ("1.0", value);
  // A control mode the model lacks: the box once per list, the row unscaled.
  SetInfo(8, 2, 2);
  def = "1.0";
  EXPECT_TRUE(ApplyCapacityScaling(ctx, 1, 1, 22, 0, def, 1, 0, value));
  EXPECT_EQ("1.0", def);
  EXPECT_EQ("1.0", value);
  EXPECT_EQ(std::vector<std::string>(2, Sjis(kModeMissing)), reporter.shown);
  // At a small capacity the lists are not asked.
  reporter.Clear();
  EXPECT_TRUE(ApplyCapacityScaling(ctx, 1, 1, 21, 0, def, 1, 0, value));
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CapacityScaling, ValuesFollowTheSixteenBitReading) {
  // 20000 doubled is the word 40000, shown signed.
  Row r = Apply(1, 22, 151, "2000.0", 20000);
  EXPECT_EQ("-2553.6", r.def);
  EXPECT_EQ("-2553.6", r.value);
  std::string def = "2000.0", value;
  block1[151] = 20000;
  EXPECT_TRUE(ApplyCapacityScaling(ctx, 1, 1, 22, 151, def, 1, 1, value));
  EXPECT_EQ("4000.0", value);
}

TEST_F(CapacityScaling, BadDefaultsAndParametersFailWithNothingStored) {
  Row r = Apply(0, 30, 13, "five", 100);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ("five", r.def);
  EXPECT_EQ(100, Stored(13));
  EXPECT_FALSE(Apply(0, 30, 13, "", 100).ok);
  // Unlisted rows never read their default.
  EXPECT_TRUE(Apply(0, 30, 14, "five", 100).ok);
  std::string def = "1.0", value;
  EXPECT_FALSE(ApplyCapacityScaling(ctx, 1, 1, 22, 500, def, 1, 0, value));
  EXPECT_FALSE(ApplyCapacityScaling(ctx, 1, 1, 22, -1, def, 1, 0, value));
  // A doubled value beyond 32 bits cannot be shown.
  block1[151] = 2000000000;
  EXPECT_FALSE(ApplyCapacityScaling(ctx, 1, 1, 22, 151, def, 1, 0, value));
}

}  // namespace
}  // namespace kdtq::test
