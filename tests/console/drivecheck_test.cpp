// The checks before a write: the connected drive (simulated) against the set's
// [info] selection.
#include "app/console/drivecheck.h"

#include <gtest/gtest.h>

#include "app/drivelink/drivelink.h"
#include "tests/console/transferfixture.h"

namespace kdtq::test {
namespace {

using Fault = SimDrive::Fault;

class DriveCheckTest : public TransferData {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDriveLink(), 0); }
  // Block reads after the three of the identification.
  int ReadsAt(uint32_t address) const {
    int n = 0;
    for (const std::string& r : drive.Requests())
      if (r.size() > 13 && r[2] == 'r' && r.compare(7, 4, SimDrive::Hex(address & 0xFFFF, 4)) == 0) ++n;
    return n;
  }
};

TEST_F(DriveCheckTest, ASetOfTheLastKdTqBGenerationPassesAgainstIndexThree) {
  SetInfo(1, 1, 0, 1, 2, 126);
  LoadDrive("KdTqB41-B1");  // [ROM_VerB] 41-B1 = 3
  EXPECT_EQ(CheckConnectedDrive(info, 3), 0);
  SetInfo(1, 1, 0, 1, 2, 3);
  EXPECT_EQ(CheckConnectedDrive(info, 3), 0);
  SetInfo(1, 1, 0, 1, 2, 2);
  EXPECT_EQ(CheckConnectedDrive(info, 3), kCheckRomDiffers);
  // 126 stands for 3 only in a KdTqB set.
  SetInfo(5, 1, 0, 1, 2, 126);
  LoadDrive("KdTqB12-A1");  // [ROM_VerB(F)] 12-A1 = 2
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckRomDiffers);
}

TEST_F(DriveCheckTest, TheCapacityComesFromTheFirstParameterAfterTheControlMode) {
  const struct {
    int machine;
    const char* rom;
    int capacityParameter;
  } cases[] = {{8, "KgTqG01-A1", 301}, {13, "KqTqR01-A1", 301}, {17, "KqP9R01-A1", 301},
               {1, "KdTqB01-A1", 341}, {0, "KdTqA01-A1", 341}, {16, "KdP9N01-A1", 341}};
  for (const auto& c : cases) {
    SetInfo(c.machine, 1, 0, 1, 30, 0);
    Block1Values.fill(7);
    Block2Values.fill(7);
    const int mode = c.capacityParameter - 1;
    Block1Values[static_cast<size_t>(mode)] = 0;
    Block2Values[static_cast<size_t>(mode)] = 1;
    Block1Values[static_cast<size_t>(c.capacityParameter)] = 30;
    LoadDrive(c.rom);
    EXPECT_EQ(CheckConnectedDrive(info, 3), 0) << c.rom;
    Block1Values[static_cast<size_t>(c.capacityParameter)] = 31;
    LoadDrive(c.rom);
    EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckCapacityDiffers) << c.rom;
  }
}

TEST_F(DriveCheckTest, EachCheckGivesItsOwnResult) {
  LoadDrive("KdTqB01-A1");
  EXPECT_EQ(CheckConnectedDrive(info, 3), 0);
  // ROM name unreadable inside the ROM check: 18 whatever the link said.
  drive.InjectFaultAt(0x8024, Fault::kBadSum, 1);
  EXPECT_EQ(CheckDriveRom(info, kBase1, "01-A1"), kCheckRomUnreadable);
  // A name no table belongs to.
  LoadDrive("QQQQQ01-A1");
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckRomUnreadable);
  // KdTq with a capacity of 70 or more: no table either.
  Block1Values[341] = 70;
  LoadDrive("KdTqB01-A1");
  SetInfo(1, 1, 0, 1, 70, 0);
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckRomUnreadable);
  Block1Values[341] = 2;
  SetInfo(1, 1, 0, 1, 2, 0);
  LoadDrive("KdTqB01-A2");
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckRomDiffers);
  LoadDrive("KdTqB01-A1");
  SetInfo(1, 1, 0, 1, 3, 0);
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckCapacityDiffers);
  // A link failure comes back as it is.
  SetInfo(1, 1, 0, 1, 2, 0);
  drive.InjectFaultAt(0x8018, Fault::kBadSum, 10);
  EXPECT_EQ(CheckConnectedDrive(info, 1), 10);
}

TEST_F(DriveCheckTest, BothBlocksStopAtBlockOneWithoutReadingBlockTwo) {
  LoadDrive("KdTqB01-A1");
  SetInfo(1, 1, 2, 1, 2, 0);  // block 1 set for mode 2, the drive has 0
  drive.ClearRequests();
  EXPECT_EQ(CheckConnectedDrive(info, 3), kCheckControlModeDiffers);
  EXPECT_EQ(ReadsAt(kBase1 + 680), 1);
  EXPECT_EQ(ReadsAt(kBase2 + 680), 0);
  SetInfo(1, 1, 0, 2, 2, 0);
  drive.ClearRequests();
  EXPECT_EQ(CheckConnectedDrive(info, 1), 0);
  EXPECT_EQ(ReadsAt(kBase2 + 680), 0);
  EXPECT_EQ(CheckConnectedDrive(info, 2), kCheckControlModeDiffers);
  EXPECT_EQ(CheckConnectedDrive(info, 3), kCheckControlModeDiffers);
  EXPECT_EQ(ReadsAt(kBase2 + 680), 2);
}

TEST_F(DriveCheckTest, AKdPlxDriveComparesTheSixCharactersFromPositionSix) {
  SetInfo(18, 1, 0, 1, 2, 2);  // [ROM_VerKdPlx] 01-011 = 2
  LoadDrive("KdPlx-01-011");
  drive.ClearRequests();
  EXPECT_EQ(CheckConnectedDrive(info, 1), 0);
  bool twelve = false;
  for (const std::string& r : drive.Requests()) twelve = twelve || r.compare(2, 11, "r000080240C") == 0;
  EXPECT_TRUE(twelve);
  LoadDrive("KdPlx-01-001");
  EXPECT_EQ(CheckConnectedDrive(info, 1), kCheckRomDiffers);
  // Only the version part counts: a different character before it does not.
  LoadDrive("KdPlx_01-011");
  EXPECT_EQ(CheckConnectedDrive(info, 1), 0);
}

}  // namespace
}  // namespace kdtq::test
