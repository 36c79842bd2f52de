/*
 * Checks the lookups that come before a conversion, using rows of inputs and expected results:
 * whether an old file's kind, capacity and model are accepted, and which table, control mode and
 * definition block follow from its kind and mode.
 */
#include "convert/conversionsetup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ConversionSetup, HeaderChecks) {
  struct Case {
    // Result 1 means accepted, and negative numbers are refusals. Many rows sit on a limit: for
    // kind 0, model 231 passes and 232 gives -6. Capacity 16 is refused for kinds 0 and 6 but
    // accepted for kind 7.
    int kind, capacity, model, result;
  } const cases[] = {
      {0, 16, 34, -7},  {0, 0, 34, -7},   {0, 5, 34, 1},    {0, 5, 36, -6},   {0, 5, 106, 1},   {0, 5, 231, 1},
      {0, 5, 232, -6},  {6, 5, 8, -8},    {6, 5, -3, 1},    {6, 5, 1, 1},     {6, 5, 17, 1},    {6, 16, 9, -9},
      {3, 5, 34, -2},   {4, 5, 20, -10},  {4, 5, 3, 1},     {4, 5, -4, 1},    {4, 5, 98, 1},    {4, 5, 99, -10},
      {4, 0, 1, 1},     {4, 5, 0, -10},   {7, 5, 11, -11},  {7, 5, 0, 1},     {7, 5, 27, 1},    {7, 16, 35, 1},
      {7, 5, 36, -11},  {-1, 5, 34, -2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.result, CheckOldSeriesHeader(c.kind, c.capacity, c.model))
        << "kind " << c.kind << " capacity " << c.capacity << " model " << c.model;
}

TEST(ConversionSetup, CapacityIndexTableAndBlock) {
  EXPECT_EQ(16, CapacityIndexOf(15));
  // The index is no fixed offset from the code: 15 gives 16, but 16 gives 21.
  EXPECT_EQ(21, CapacityIndexOf(16));
  EXPECT_EQ(5, CapacityIndexOf(0));
  EXPECT_EQ(2, CapacityIndexOf(1));

  struct Case {
    int kind, mode;
    std::string table;
    int controlMode, block;
  } const cases[] = {
      {0, 1, "Tq_LkConvertIM-Vec.csv", 1, 509}, {6, 0, "Tq_LkConvertIM-Vec.csv", 1, 509},
      {0, 3, "Tq_LkConvertIM-VF.csv", 0, 2},    {6, 2, "Tq_LkConvertIM-VF.csv", 0, 2},
      {4, 0, "Tq_LkConvertJQ-Vec.csv", 2, 1019}, {7, 5, "Tq_LkConvertJQ-Vec.csv", 2, 1019},
  };
  for (const Case& c : cases) {
    ConversionChoice choice{};
    ASSERT_TRUE(ChooseConversion(c.kind, c.mode, choice));
    EXPECT_EQ(c.table, choice.table);
    EXPECT_EQ(c.controlMode, choice.controlMode);
    EXPECT_EQ(c.block, DefinitionBlockStart(choice.controlMode));
  }
  ConversionChoice choice{};
  EXPECT_FALSE(ChooseConversion(3, 0, choice));
}

}  // namespace
