// The Exec button of storage and trend: the start (link, identification of the
// connected drive, check against the chosen model, ratings, locking of the
// window, scale lists and filter marks), the Stop presses and the Next press
// that gives the window back.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include <cstring>

#include "app/drivelink/drivelink.h"
#include "app/shared/componentnames.h"
#include "app/shared/commandstate.h"
#include "app/shared/toolframe.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorlink.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/startsequence.h"
#include "common/exampledata.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/msgbox.h"

namespace kdmon {

bool IsEarlyKdTqRRom(const char* romName) {
  return romName && std::strlen(romName) >= 10 && romName[5] == '0' && romName[6] == '1' && romName[8] == 'A' &&
         romName[9] >= '1' && romName[9] <= '4';
}

bool ModelMatches(int position, int code, int controlMode, const char* romName,
                  const std::function<int()>& chGeneration) {
  const int p = position, c = code;
  if (p == kPosNPlxCHd) return c == kIdNPlxCHD && (controlMode == 0 || controlMode == 1);
  if (p == kPosNPlxCHu) return c == kIdNPlxCHU && controlMode == 2;
  if (p == kPosKdTqR2) return c == kIdKdTqR && !IsEarlyKdTqRRom(romName);
  if (p >= kPosKdTqSV) return c == p || (c == kIdKdTqB && p == kPosKdTqBEMS);
  if (p == kPosKdTqCH) return c == kIdKdTqCH && chGeneration() == 1;
  if (p == kPosKdTqCH1) return c == kIdKdTqCH && chGeneration() == 0;
  if (p == kPosKdTqR) return c == kIdKdTqR && IsEarlyKdTqRRom(romName);
  // Positions 0 and 1: the code lowered by one (A and B share position 0).
  if (p < 0) return false;
  return (c != 0 ? c - 1 : c) == p;
}

int16_t FilterLimitOfGroup(int group) {
  return group >= 0 && group < static_cast<int>(FilterLimitByGroup.size()) ? FilterLimitByGroup[group] : 0;
}

namespace {

// Closes the link of a start that ends early.
void EndStart() { CloseDriveLink(); }

}  // namespace

void TKdMonitor::BuExecClick(QObject*) {
  switch (ExecState()) {
    case AcquisitionState::Exec: break;
    case AcquisitionState::Stop:
    case AcquisitionState::StopOnce: StopPress(); return;
    case AcquisitionState::Next: NextPress(); return;
  }
  MonitorShared& s = State();
  // 1.-3. The link.
  CursorOff();
  if (DriveLinkPort::Instance().IsOpen()) {
    AddMemoLine(CaptionMessage(7));
    kdtq::MessageBox(CaptionMessage(7), BoxTitleText(BoxTitle::Error), kdtq::kMbOk);
    return;
  }
  if (OpenDriveLinkFor(s.MonitorTitle) != 0) {
    kdtq::MessageBox(CaptionMessage(8), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    return;
  }
  // 4.-5. The connected drive.
  char rom[kRomNameBufferSize] = {};
  if (ReadRomName(rom) != 0) {
    ShowPlainMessage(CaptionMessage(24).c_str());
    EndStart();
    return;
  }
  int code = IdentifyConnectedDrive(rom);
  if (code == kIdReadFailed) return;  // reported, link closed
  TakeDriveRom(code, rom);
  // 6.-7.
  LoadModelDefinitions();
  if (code == kIdKdTqBEMS) code = kIdKdTqB;
  // 8. The control mode.
  int32_t controlMode = 0;
  if (ReadDefinitionValue("INVADRS", 2, controlMode) != 0) {
    ShowPlainMessage(CaptionMessage(24).c_str());
    EndStart();
    return;
  }
  s.DriveControlMode = static_cast<int16_t>(controlMode);
  // 9. The model chosen in the window.
  if (!ModelMatches(CB_Mac->currentIndex(), code, s.DriveControlMode, rom,
                    [&rom]() { return ChRomGeneration(true, rom); })) {
    ShowPlainMessage(CaptionMessage(23).c_str());
    EndStart();
    return;
  }
  // 10.
  if (!ReadDriveRatings()) {
    EndStart();
    return;
  }
  // The storage and trend set-ups write to the addresses of the model's
  // definition file: nothing is written on example addresses without a Yes.
  if (!kdtq::example::ConfirmDriveWrite({s.DefinitionPath}, UseEnglishTexts())) {
    EndStart();
    return;
  }
  // 11. The window is locked until Next.
  SetAcquisitionControlsEnabled(false);
  setWindowTitle(Screen(s.ModeCaption));
  s.GraphDataReady = false;
  s.SamplingActive = false;
  SetSaveItemsEnabled(false);
  // 12.-13.
  ComputeDriveScaleFactors();
  RebuildScaleListsForStart();
  // 14.
  if (s.MonitorMode == 1)
    StartStorage(code);
  else
    StartTrend();
}

std::array<uint32_t, kChannelCount> TKdMonitor::ChosenChannelAddresses() const {
  std::array<uint32_t, kChannelCount> addresses{};
  for (int c = 0; c < kChannelCount; ++c)
    if (const ChannelDef* d = SelectedDef(ChannelNameBox[c])) addresses[c] = d->Address;
  return addresses;
}

void TKdMonitor::LockChannelRows(int inUse) {
  for (int c = 0; c < kChannelCount; ++c) {
    ChannelNameBox[c]->setEnabled(false);
    if (c >= inUse)
      for (QComboBox* b : {ChannelUnitBox[c], ChannelScaleBox[c], ChannelZeroBox[c], ChannelColorBox[c]})
        b->setEnabled(false);
  }
}

void TKdMonitor::SetAcquisitionControlsEnabled(bool enabled) {
  Mode1->setEnabled(enabled);
  Mode1->menuAction()->setEnabled(enabled);
  if (main_)
    for (const char* n : {ui::MoniTBk, ui::MoniTre, ui::MoniStr}) SetCommandEnabled(main_->Act(n), enabled);
  CB_Mac->setEnabled(enabled);
}

void TKdMonitor::RebuildScaleListsForStart() {
  MonitorShared& s = State();
  s.FilterFlag.fill(0);
  s.FilterLimit.fill(0);
  for (int c = 0; c < kChannelCount; ++c) {
    QComboBox* scales = ChannelScaleBox[c];
    const int kept = scales->currentIndex();
    scales->clear();
    const ChannelDef* d = SelectedDef(ChannelNameBox[c]);
    if (d) {
      const int n = ChannelNameBox[c]->currentIndex();
      const bool value = ChannelUnitBox[c]->currentIndex() == 0;
      const bool filtered = n >= kFirstFilteredSignal && n <= kLastFilteredSignal;
      if (!value && filtered) {
        s.FilterFlag[c] = 0xFF;
        s.FilterLimit[c] = FilterLimitOfGroup(d->ScaleGroup);
      }
      FillScaleList(scales, *d, !value && !filtered);
    }
    scales->setCurrentIndex(kept < scales->count() ? kept : -1);
  }
}

void TKdMonitor::StopPress() {
  MonitorShared& s = State();
  if (ExecState() == AcquisitionState::Stop && s.MonitorMode == 1) {
    SetExecState(AcquisitionState::StopOnce);
    ++s.StopPressCount;
  } else if (ExecState() == AcquisitionState::Stop) {
    // Trend: the worker ends on this state.
    SetExecState(AcquisitionState::Next);
  } else {
    SetExecState(AcquisitionState::Next);
    ++s.StopPressCount;
  }
}

void TKdMonitor::NextPress() {
  MonitorShared& s = State();
  // A worker still finishing (the trend after its Stop) ends first, so nothing
  // it hands over comes after the window was given back.
  JoinWorker();
  // 1. Data neither saved nor loaded.
  if (windowTitle() == Screen(s.ModeCaption) &&
      kdtq::MessageBox(CaptionMessage(12), "", kdtq::kMbOkCancel | kdtq::kMbIconWarning) != kdtq::kIdOk)
    return;
  // 2.-3.
  CursorOff();
  s.GraphDataReady = false;
  s.SamplingActive = false;
  SetSaveItemsEnabled(false);
  SetExecState(AcquisitionState::Exec);
  CB_Mac->setEnabled(true);
  setWindowTitle(Screen(s.ModeCaption));
  // 4.-5.
  for (int c = 0; c < kChannelCount; ++c)
    for (QComboBox* b : {ChannelNameBox[c], ChannelUnitBox[c], ChannelScaleBox[c], ChannelZeroBox[c],
                         ChannelColorBox[c]})
      b->setEnabled(true);
  if (s.MonitorMode == 1) Panel2->setEnabled(true);
  SetAcquisitionControlsEnabled(true);
  ScrollBox1->setVisible(false);
}

}  // namespace kdmon
