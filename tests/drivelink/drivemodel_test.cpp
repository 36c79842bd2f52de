// Which drive is connected: the ROM-name codes, the capacity classification of
// the KdTqA/KdTqB family on the simulated drive, the ROM version a name carries
// and its ROM-version table; and the simulated drive's parameter memory and
// write refusals, byte for byte.
#include "app/drivelink/drivemodel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "common/driveframe.h"
#include "platform/registry.h"
#include "tests/drivelink/linkfixture.h"

namespace kdtq::test {
namespace {

using Fault = SimDrive::Fault;

class DriveModelTest : public DriveLinkTest {
 protected:
  void SetUp() override {
    DriveLinkTest::SetUp();
    drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, {}, {});
    ASSERT_EQ(OpenDriveLink(), 0);
  }
  void Capacity(uint16_t code) { drive.SetWord(0x9000 + 2 * 341, code); }
};

TEST_F(DriveModelTest, RomNamesGiveTheirCodesInTheTestOrder) {
  Capacity(10);
  const struct {
    const char* name;
    int code;
  } cases[] = {
      {"KdTqB11-A1", 6},  {"KdTqB21-A2", 10}, {"KdTqBE1-A1", 11}, {"KcTqC01-A1", 2},  {"KqTqR01-A1", 3},
      {"CHTqH00-A1", 4},  {"SVTqS00-A1", 5},  {"KjTqD01-A1", 7},  {"ZvRoV01-A1", 8},  {"KgTqG01-A1", 9},
      {"DPTqB01-A1", 12}, {"SDTqS01-A1", 13}, {"KvTqC00-A1", 14}, {"KdMvA01-A1", 15}, {"KdP9N01-A1", 16},
      {"KqP9R01-A1", 17}, {"KdPlx-01-001", 18}, {"CHPlD01-A1", 19}, {"CHPlU11-A1", 20},
      // 'K' with '2' at 5 is test 10 even where tests 16 and 17 would match.
      {"KdP9N21-A1", 10}, {"KqP9R21-A1", 10},
      // A CHPl name with any other character at 5, and names nothing knows.
      {"CHPlX21-A1", kRomNameUnknown}, {"", kRomNameUnknown}, {"XXXXXXXXXX", kRomNameUnknown},
      {"KdTqB", kRomNameUnknown},
  };
  for (const auto& c : cases) EXPECT_EQ(IdentifyDriveModel(c.name), c.code) << c.name;
  drive.ClearRequests();
  EXPECT_EQ(IdentifyDriveModel("KdTqB11-A1"), 6);
  EXPECT_EQ(drive.RequestCount(), 0) << "only the KdTqA/KdTqB names read the drive";
}

TEST_F(DriveModelTest, TheCapacityDecidesBetweenKdTqAAndKdTqB) {
  const struct {
    uint16_t capacity;
    int code;
  } cases[] = {{0, 1}, {43, 1}, {44, 0}, {69, 0}, {70, kCapacityOutOfRange}, {0xFFFF, kCapacityOutOfRange}};
  for (const auto& c : cases) {
    Capacity(c.capacity);
    for (const char* name : {"KdTqB01-A1", "KdTqA31-A1", "KdTqB41-B1"})
      EXPECT_EQ(IdentifyDriveModel(name), c.code) << name << " capacity " << c.capacity;
  }
  // Two requests: the block-1 base, then parameter 341 at base + 682.
  drive.ClearRequests();
  Capacity(43);
  EXPECT_EQ(IdentifyDriveModel("KdTqB01-A1"), 1);
  const std::vector<std::string> req = drive.Requests();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0].substr(2, 11), "r0000801404");
  EXPECT_EQ(req[1].substr(2, 11), "r00049" + SimDrive::Hex(0x2AA, 3) + "02");
}

TEST_F(DriveModelTest, AFailedCapacityReadIsAFailureNotAModel) {
  for (uint32_t address : {0x8014u, 0x9000u + 682u}) {
    drive.InjectFaultAt(address, Fault::kSilence, 10);
    int link = -1;
    const int code = IdentifyDriveModel("KdTqB01-A1", &link);
    EXPECT_EQ(code, kIdentifyReadFailed);
    EXPECT_FALSE(code >= 0 && code <= 20);
    EXPECT_EQ(link, 1) << "no reply within 10 tries";
  }
  drive.InjectFaultAt(0x8014, Fault::kBadSum, 10);
  int link = 0;
  EXPECT_EQ(ClassifyByCapacity(&link), kIdentifyReadFailed);
  EXPECT_EQ(link, 10);
}

TEST(DriveModel, VersionsAndTablesOfNames) {
  EXPECT_EQ(RomVersionOfName("KdTqB01-A1"), "01-A1");
  EXPECT_EQ(RomVersionOfName("KdPlx-01-011"), "01-011");
  EXPECT_EQ(RomVersionOfName("KdTq"), "");
  EXPECT_EQ(RomVersionTableOf("KdTqB01-A1", 43), "ROM_VerB");
  EXPECT_EQ(RomVersionTableOf("KdTqA01-A1", 44), "ROM_VerA");
  EXPECT_EQ(RomVersionTableOf("KdTqA01-A1", 70), "");
  EXPECT_EQ(RomVersionTableOf("NoSuchName", 0), "");
  EXPECT_EQ(DriveModelName(6), std::string("KdTqB(Tex)"));
  EXPECT_EQ(DriveModelName(21), nullptr);
  EXPECT_EQ(DriveModelName(kCapacityOutOfRange), nullptr);
}

// The models' example ROM names, as the model description writes them:
// "name rom_section rom_name" per line.
std::vector<std::vector<std::string>> ExampleRomNames() {
  const std::string script = "import sys; sys.path.insert(0, '" + std::string(KDTQ_SOURCE_DIR) +
                             "tools/models'); import models as D\n"
                             "for m in D.MODELS:\n"
                             "  for v in m['versions']: print(m['name'], m['rom_section'], D.example_rom_name(m, v))\n";
  const std::string command = "python3 -c \"" + script + "\"";
  std::vector<std::vector<std::string>> rows;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return rows;
  char line[256];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream s(line);
    std::vector<std::string> f(3);
    if (s >> f[0] >> f[1] >> f[2]) rows.push_back(f);
  }
  ::pclose(p);
  return rows;
}

TEST_F(DriveModelTest, EveryExampleRomNameOfTheModelsIdentifiesAsItsModel) {
  const auto rows = ExampleRomNames();
  ASSERT_GT(rows.size(), 40u);
  for (const auto& r : rows) {
    const std::string& model = r[0];
    const std::string& name = r[2];
    // A KdTqA/KdTqB drive tells itself by its capacity code.
    const uint16_t capacity = model == "KdTqA" ? 50 : 10;
    Capacity(capacity);
    const int code = IdentifyDriveModel(name.c_str());
    ASSERT_NE(DriveModelName(code), nullptr) << name;
    EXPECT_EQ(DriveModelName(code), model) << name;
    EXPECT_EQ(RomVersionTableOf(name, capacity), r[1]) << name;
    EXPECT_EQ(name.substr(name.size() - RomVersionOfName(name).size()), RomVersionOfName(name));
  }
}

// The simulated drive's answers to writes: refusals by address, byte for byte.
TEST_F(DriveModelTest, TheSimulatedDriveRefusesWritesByAddress) {
  DriveLinkPort& link = DriveLinkPort::Instance();
  uint8_t request[driveframe::kWriteRequestSize];
  uint8_t reply[32];
  size_t got = 0;
  drive.RefuseWrites(0x9010, 'E');
  driveframe::BuildWriteRequest(0x49010, 0x1234, request);
  ASSERT_EQ(link.Transfer(link.Owner(), request, sizeof request, reply, 3, &got), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), got), std::string("\x15 E"));
  EXPECT_EQ(drive.Word(0x9010), 0) << "a refused write leaves the word";
  // Every time for 'E', 'e', 'w', 'C', 'W'.
  for (char code : {'E', 'e', 'w', 'C', 'W'}) {
    drive.RefuseWrites(0x9012, code);
    EXPECT_EQ(WriteDriveWord(0x9012, 7), code);
    EXPECT_EQ(WriteDriveWord(0x9012, 7), code);
  }
  // 'v' n times, then accepted: the link retries within its 10 tries.
  drive.RefuseWrites(0x9014, 'v', 3);
  drive.ClearRequests();
  EXPECT_EQ(WriteDriveWord(0x9014, 0x55AA), 0);
  EXPECT_EQ(drive.RequestCount(), 4);
  EXPECT_EQ(drive.Word(0x9014), 0x55AA);
  drive.RefuseWrites(0x9016, 'v');
  EXPECT_EQ(WriteDriveWord(0x9016, 1), 'v');
  // Other addresses are written as usual; the log has every write.
  drive.ClearRequests();
  EXPECT_EQ(WriteDriveWord(0x9018, 0xBEEF), 0);
  EXPECT_EQ(drive.Writes(), (std::vector<std::pair<uint32_t, uint16_t>>{{0x9018, 0xBEEF}}));
  driveframe::BuildWriteRequest(0x49018, 0xBEEF, request);
  EXPECT_EQ(drive.Requests().at(0), std::string(reinterpret_cast<char*>(request), sizeof request));
}

TEST_F(DriveModelTest, TheSimulatedParameterDriveHoldsBlocksAndAttributes) {
  std::vector<uint16_t> b1(500), b2(500);
  for (int i = 0; i < 500; ++i) {
    b1[static_cast<size_t>(i)] = static_cast<uint16_t>(i);
    b2[static_cast<size_t>(i)] = static_cast<uint16_t>(0x8000 + i);
  }
  drive.LoadParameterDrive("KdPlx-01-002", 0x9000, 0xA000, b1, b2, {0xA5, 0x01});
  char name[13] = {};
  EXPECT_EQ(ReadDriveText(0x8024, 12, name), 0);
  EXPECT_STREQ(name, "KdPlx-01-002");
  int32_t base = 0;
  EXPECT_EQ(ReadDriveValue(0x8018, 4, &base), 0);
  EXPECT_EQ(base, 0xA000);
  int32_t words[10] = {};
  EXPECT_EQ(ReadDriveWords(0xA000 + 2 * 490, 20, words), 0);
  EXPECT_EQ(words[9], 0x8000 + 499);
  EXPECT_EQ(drive.Parameter(1, 341), 341);
  uint8_t bytes[10] = {};
  EXPECT_EQ(ReadDriveBytes(0x7F6C, 20, bytes), 0);
  EXPECT_EQ(bytes[0], 0xA5);
  EXPECT_EQ(bytes[1], 0x01);
  // A read fault at one address leaves the others alone.
  drive.InjectFaultAt(0xA000, Fault::kDrop, 10);
  EXPECT_EQ(ReadDriveWords(0x9000, 20, words), 0);
  EXPECT_NE(ReadDriveWords(0xA000, 20, words), 0);
  EXPECT_EQ(ReadDriveWords(0xA000, 20, words), 0);
}

TEST(DriveResultTexts, EachResultFromTheLookupThatHasIt) {
  TestHome home;
  home.WriteStandardRegistry(true);
  char text[kDriveErrorTextSize];
  for (int r : {5, 10, int{'E'}, int{'e'}, int{'w'}, int{'v'}, int{'C'}, int{'W'}}) {
    LookupDriveErrorText(r, text);
    EXPECT_EQ(DriveResultText(r), text) << r;
    EXPECT_NE(DriveResultText(r), "") << r;
  }
  for (int r : {-5, 18, 19, 20, 21, 30, 31, 32}) {
    LookupDriveError(r, text);
    EXPECT_EQ(DriveResultText(r), text) << r;
    EXPECT_NE(DriveResultText(r), "ErrMessage=-1") << r;
  }
}

// A port that cannot be opened, takes no request or brings no reply: the text
// goes on to name the port and where it is set, or that none is set.
TEST(DriveResultTexts, APortThatFailsIsNamedWithWhereToSetIt) {
  TestHome home;
  home.WriteStandardRegistry(true);
  char text[kDriveErrorTextSize];
  const struct {
    int result;
    bool exchange;  // a result of an exchange, else of the opening
  } cases[] = {{kLinkCannotOpen, false}, {driveframe::kFrameNoReply, true}, {driveframe::kFrameWriteFailed, true}};
  for (const auto& c : cases) {
    if (c.exchange)
      LookupDriveErrorText(c.result, text);
    else
      LookupDriveError(c.result, text);
    reg::WriteString(reg::kProgramKey, "COM", "/dev/ttyUSB3");
    EXPECT_EQ(std::string(text) + "\r\nPort: /dev/ttyUSB3. It is set in the communication settings (start menu, "
                                  "Communication).",
              DriveResultText(c.result))
        << c.result;
    reg::WriteString(reg::kProgramKey, "COM", "");
    EXPECT_EQ(std::string(text) + "\r\nNo port is set. It is set in the communication settings (start menu, "
                                  "Communication).",
              DriveResultText(c.result))
        << c.result;
  }
  EXPECT_EQ("The request cannot be sent to the communication port.", std::string(text));
}

}  // namespace
}  // namespace kdtq::test
