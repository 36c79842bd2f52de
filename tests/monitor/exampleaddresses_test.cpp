// The storage and trend starts write set-up words to the addresses of the
// model's definition file: on example addresses only after the user's Yes.
#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>

#include "app/drivelink/drivelink.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "common/exampledata.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;

namespace {

class ExampleAddresses : public MonitorOnDrive, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    if (window) CloseWindow();
    MonitorOnDrive::TearDown();
  }
  // The window in the mode, on its definition file as installed: example data.
  void Open(int mode) {
    ASSERT_NO_FATAL_FAILURE(OpenOnDrive(mode, true));
    w->LoadModelDefinitions();
    definitions = State().DefinitionPath;
    ASSERT_TRUE(kdtq::path::FileExists(definitions)) << definitions;
    ASSERT_TRUE(kdtq::example::IsExampleFile(definitions)) << definitions;
  }
  bool Asked() const {
    for (const auto& b : boxes.boxes())
      if (kdtq::test::IsExampleDataQuestion(b)) return true;
    return false;
  }
  std::string definitions;
};

TEST_P(ExampleAddresses, NoWritesNothingAndTheSitesFileIsNotAskedAbout) {
  kdtq::test::ExampleDataQuestions questions;
  ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
  // No: the start ends before any set-up word, the window stays ready.
  boxes.Clear();
  boxes.Answer(kdtq::kIdNo);
  drive.ClearRequests();
  Press();
  ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
  EXPECT_TRUE(Asked());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(definitions));
  EXPECT_TRUE(drive.Writes().empty());
  EXPECT_EQ("&Exec", Exec());
  EXPECT_TRUE(w->Mode1->isEnabled());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // The site's own file: the start writes its set-up without a question.
  kdtq::test::MakeSiteFile(definitions);
  boxes.Clear();
  Press();
  EXPECT_FALSE(Asked()) << Boxes();
  EXPECT_TRUE(WaitFor([&] { return !drive.Writes().empty(); })) << Boxes();
}

INSTANTIATE_TEST_SUITE_P(StorageAndTrend, ExampleAddresses, ::testing::Values(1, 2));

}  // namespace
