// Entering monitor mode against the simulated drive: the drive's program stamp
// at 0x7FFC against the one last written ("MotVer"), the program's link to the
// drive used only when nobody else holds it, and the monitor port shared by the
// windows of both circuit groups.
#include "circuitfile/circuitengine.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitglobals.h"
#include "app/drivelink/drivelink.h"
#include "app/shared/programcommon.h"
#include "common/programsettings.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/simdrive.h"

namespace {

// SetUp puts this value both into the drive and into the registry, so the two stamps agree unless
// a test changes one.
constexpr uint32_t kStamp = 0x12345678;

class MonitorEntry : public CircuitWindowTest {
 protected:
  void SetUp() override {
    CircuitWindowTest::SetUp();
    ASSERT_TRUE(sim.ok());
    // Speed and timeout given here come back in the status text that the first test expects.
    sim.RegisterAsPort(19200, 100);
    sim.SetLong(0x7FFC, kStamp);
    WriteRegInt("MotVer", static_cast<int>(kStamp));
    // A static member, shared by the windows; it is set before a test opens one.
    TCircuitForm::monitorViewAvailable = true;
  }
  void TearDown() override {
    CircuitWindowTest::TearDown();
    COMMUNICATION(-1);
  }
  // Looks through the requests the drive received for the address 0x7FFC, written as eight hex
  // digits and followed by 04. A match anywhere in a request counts.
  bool StampRead() const {
    for (const std::string& r : sim.Requests())
      if (r.find("00007FFC04") != std::string::npos) return true;
    return false;
  }
  // Each test gets its own simulated drive, so the request list and count hold no traffic of an
  // earlier test.
  kdtq::test::SimDrive sim;
};

TEST_F(MonitorEntry, StampAsWrittenEntersMonitorMode) {
  TCircuitForm* w = Open("MAIN");
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  EXPECT_EQ("", Boxes());
  EXPECT_TRUE(StampRead());
  EXPECT_TRUE(w->IsMonitoring());
  EXPECT_EQ(15, w->headerMode);
  EXPECT_FALSE(w->WriteModeMenu->isEnabled());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());  // closed after the stamp was read
  EXPECT_TRUE(ctrllink::MonitorPortOpen());
  // Flag 0 belongs to the group of MAIN and flag 1 to that of SUB, as the last test shows with
  // both windows open.
  EXPECT_TRUE(MonitoringFlags[0]);
  EXPECT_FALSE(MonitoringFlags[1]);
  EXPECT_FALSE(MonitorEntryBusy);
  EXPECT_EQ("[" + sim.SlavePath() + " 19200bps TimeOut100ms]", w->linkStatusText);
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(100, w->Timer1->interval());
  // Asked again while monitoring: only the menu state.
  const int requests = sim.RequestCount();
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  // An equal count means that the second click sent the drive nothing: the stamp is not read
  // again.
  EXPECT_EQ(requests, sim.RequestCount());
  EXPECT_TRUE(w->IsMonitoring());
  // Back to read mode: the flag clears and, the last monitoring window gone,
  // the monitor port closes.
  w->ReadModeMenuClick(w->ReadModeMenu);
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_FALSE(MonitoringFlags[0]);
  EXPECT_FALSE(ctrllink::MonitorPortOpen());
  EXPECT_FALSE(w->Timer1->isActive());
}

TEST_F(MonitorEntry, AnotherStampAsksFirst) {
  // Replaces the matching value from SetUp, while the drive still holds kStamp.
  WriteRegInt("MotVer", 1);
  TCircuitForm* w = Open("MAIN");
  // The answer is set before the click because the question comes up while the click is being
  // handled.
  boxes.Answer(kdtq::kIdNo);
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("MoniComment3"), boxes.boxes()[0].text);
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_FALSE(ctrllink::MonitorPortOpen());
  // Refusing must clear the busy flag as well. Left set, it would make the second click below
  // return at once, without a question.
  EXPECT_FALSE(MonitorEntryBusy);
  EXPECT_FALSE(HourglassShown());
  boxes.Answer(kdtq::kIdYes);
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  EXPECT_TRUE(w->IsMonitoring());
}

TEST_F(MonitorEntry, FailuresKeepReadMode) {
  struct Case {
    const char* what;
    std::function<void(kdtq::test::SimDrive&)> arrange;
  } cases[] = {
      {"port missing",
       [](kdtq::test::SimDrive&) {
         kdtq::reg::WriteString(kdtq::reg::kProgramKey, "COM", "/dev/kdtq-no-such-port");
       }},
      {"no reply", [](kdtq::test::SimDrive& s) { s.InjectFault(kdtq::test::SimDrive::Fault::kSilence, 20); }},
  };
  // One window serves both cases, so the second also shows that a failed entry leaves the window
  // able to try again.
  TCircuitForm* w = Open("MAIN");
  for (const Case& c : cases) {
    // Registered anew for each case, because the missing port case overwrites the COM entry with a
    // path that does not exist.
    sim.RegisterAsPort(19200, 100);
    c.arrange(sim);
    // Without this the box of the first case would still be counted in the second.
    boxes.Clear();
    w->MonitorModeMenuClick(w->MonitorModeMenu);
    ASSERT_EQ(1u, boxes.boxes().size()) << c.what;
    EXPECT_EQ(Msg("MoniComment1"), boxes.boxes()[0].text) << c.what;
    EXPECT_TRUE(w->IsReadMode()) << c.what;
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen()) << c.what;
    EXPECT_FALSE(ctrllink::MonitorPortOpen()) << c.what;
    EXPECT_FALSE(MonitorEntryBusy) << c.what;
  }
}

// Someone else's exchange (the drive monitor, the console) is never cut.
TEST_F(MonitorEntry, LinkInUseIsLeftAlone) {
  DriveLinkToken other = 0;
  // The test itself takes the link first and keeps the token as its holder.
  ASSERT_EQ(kLinkOpened, DriveLinkPort::Instance().Open(&other));
  TCircuitForm* w = Open("MAIN");
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("MoniComment1"), boxes.boxes()[0].text);
  // The entry fails with the same message as a missing port, but the owner is unchanged and no
  // stamp request went out over the other holder's link.
  EXPECT_EQ(other, DriveLinkPort::Instance().Owner());
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_FALSE(StampRead());
  // Closing with the first token still works, so the failed entry did not take the link away from
  // its holder.
  EXPECT_TRUE(DriveLinkPort::Instance().Close(other));
}

TEST_F(MonitorEntry, BusyEntryReturnsAtOnce) {
  TCircuitForm* w = Open("MAIN");
  // Stands for an entry that is already under way. The click must then leave the mode alone and
  // send no request.
  MonitorEntryBusy = true;
  w->MonitorModeMenuClick(w->MonitorModeMenu);
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_EQ(0, sim.RequestCount());
  // The flag is global and would outlive this test; left set, it would block the entries of the
  // tests that follow.
  MonitorEntryBusy = false;
}

// The port is shared and depends on both groups. Closing MAIN clears flag 0, but SUB still
// monitors and keeps the port open; it closes once flag 1 is cleared too.
TEST_F(MonitorEntry, MonitorPortStaysOpenUntilTheLastGroupCloses) {
  TCircuitForm* a = Open("MAIN");
  TCircuitForm* b = Open("SUB");
  a->MonitorModeMenuClick(a->MonitorModeMenu);
  b->MonitorModeMenuClick(b->MonitorModeMenu);
  EXPECT_TRUE(MonitoringFlags[0]);
  EXPECT_TRUE(MonitoringFlags[1]);
  a->SubWindow()->close();
  Settle();
  EXPECT_FALSE(MonitoringFlags[0]);
  EXPECT_TRUE(ctrllink::MonitorPortOpen());
  b->SubWindow()->close();
  Settle();
  EXPECT_FALSE(MonitoringFlags[1]);
  EXPECT_FALSE(ctrllink::MonitorPortOpen());
}

}  // namespace
