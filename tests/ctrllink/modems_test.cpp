#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "common/programsettings.h"
#include "ctrllink/modems.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "tests/ctrllink/fixture.h"

namespace kdtq::test {
namespace {

std::vector<ctrllink::ModemInfo> TwoModems() {
  return {{"Line modem A", "AB", {{"Model", "A"}, {"PrimaryPort", "ttyACM0"}}},
          {"", "CD", {}},  // a modem whose name cannot be read
          {"Line modem C", "EF", {{"Model", "C"}}}};
}
std::vector<ctrllink::ModemInfo> NoModems() { return {}; }

class ModemTest : public LinkTest {
 protected:
  void TearDown() override {
    ctrllink::SetModemSourceForTest(nullptr);
    LinkTest::TearDown();
  }
  std::string Stored() { return UserIniFile()->ReadString("Modem", "Property", "(none)"); }
};

// Without a modem service (or with one that lists none) there are no modems
// and no message.
TEST_F(ModemTest, NoModems) {
  char name[64] = "x";
  ctrllink::SetModemSourceForTest(nullptr);
  EXPECT_EQ(getFirstModemName(name, sizeof name), -1);
  ctrllink::SetModemSourceForTest(&NoModems);
  EXPECT_EQ(getFirstModemName(name, sizeof name), -1);
  EXPECT_EQ(getNextModemName(name, sizeof name), -1);
  showMedemProperty(0);
  EXPECT_TRUE(boxes.boxes().empty());
}

// Listing skips modems without a name; the cursor restarts with the first.
TEST_F(ModemTest, ListingSkipsUnnamedModems) {
  ctrllink::SetModemSourceForTest(&TwoModems);
  char name[8];
  EXPECT_EQ(getFirstModemName(name, sizeof name), 0);
  EXPECT_STREQ(name, "Line mo") << "cut to the buffer";
  EXPECT_EQ(getNextModemName(name, sizeof name), 2);
  EXPECT_EQ(getNextModemName(name, sizeof name), -1);
  EXPECT_EQ(getFirstModemName(name, sizeof name), 0);
  ctrllink::ModemDevice* d = ctrllink::Modems().Devices();
  EXPECT_EQ(d[2].event, -1);
  EXPECT_EQ(d[2].comm, -1);
  EXPECT_EQ(d[2].state, 0u);
}

// The properties view: confirmed, the configuration is kept in hexadecimal;
// cancelled, nothing changes; a stored value of the wrong length is ignored.
TEST_F(ModemTest, PropertiesAndStoredConfiguration) {
  ctrllink::SetModemSourceForTest(&TwoModems);
  showMedemProperty(3);
  showMedemProperty(-1);
  EXPECT_TRUE(boxes.boxes().empty()) << "devices beyond the count show nothing";
  boxes.Answer(kIdCancel);
  showMedemProperty(0);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("PrimaryPort: ttyACM0"), std::string::npos);
  EXPECT_EQ(Stored(), "(none)");
  boxes.Answer(kIdOk);
  showMedemProperty(2);
  EXPECT_EQ(Stored(), "4546");
  UserIniFile()->WriteString("Modem", "Property", "41");
  EXPECT_EQ(ctrllink::Modems().LoadDevConfig(0, "Modem", "Property"), "AB");
  UserIniFile()->WriteString("Modem", "Property", "5859");
  EXPECT_EQ(ctrllink::Modems().LoadDevConfig(0, "Modem", "Property"), "XY");
}

// The guard ends the simulator the carrier started, and nothing else.
TEST_F(ModemTest, SimulatorGuardEndsOnlyItsOwnProcess) {
  SetSimulatorProcess(getpid());
  ctrllink::EndGuardedSimulator();  // not a child: left alone
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  SetSimulatorProcess(child);
  ctrllink::EndGuardedSimulator();
  EXPECT_EQ(kill(child, 0), -1);
  EXPECT_EQ(errno, ESRCH) << "ended and reaped";
  ctrllink::EndGuardedSimulator();  // nothing left to end
}

}  // namespace
}  // namespace kdtq::test
