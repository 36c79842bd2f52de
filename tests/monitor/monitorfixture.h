#pragma once
// A private program home with the installed data, recorded message boxes, and
// helpers that write the monitor's settings and open its window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

class TMainForm;
namespace kdmon {
class TKdMonitor;
}

class MonitorTest : public ::testing::Test {
 protected:
  MonitorTest();
  ~MonitorTest() override;
  void SetUp() override;
  void TearDown() override;

  // Writes TraceBkTq.ini of the home (lines joined with CR LF).
  void WriteSettings(const std::string& lines);
  // The starter settings with some keys replaced ("Key=value" lines).
  std::string Starter(const std::string& replace = "") const;
  std::string ReadSettings() const;
  // Opens the window (without a main window unless withMain).
  kdmon::TKdMonitor* Open(bool withMain = false);
  // Closes the window as its close box does.
  void CloseWindow();
  std::string Memo() const;
  // Processes events until pred holds (false after 20 s).
  static bool WaitFor(const std::function<bool()>& pred);
  // Another tool opens the drive link after the window closed; events run for
  // a while, and the link is expected to stay that tool's (the caller closes it).
  static void OpenLinkAsAnotherTool();
  std::string Boxes() const;

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> main;
  std::unique_ptr<kdmon::TKdMonitor> window;
};

// A monitor window on the simulated drive, which serves the monitor's drive
// memory and is the program's port; the link is closed after each test.
class MonitorOnDrive : public MonitorTest {
 protected:
  void TearDown() override;
  // Starts the drive, writes the starter settings in the given mode (0
  // trace-back, 1 storage, 2 trend) and opens the window into w.
  void OpenOnDrive(int mode, bool withMain);
  std::string Exec() const;  // the caption of the Exec button
  void Press();              // the Exec button

  kdtq::test::SimDrive drive;
  kdmon::TKdMonitor* w = nullptr;
};

// The installed data of the build.
std::string InstalledData(const std::string& rel);
