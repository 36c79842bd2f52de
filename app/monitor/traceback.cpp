// "Load from drive": identifies the connected drive, lists the trace-back
// blocks it keeps, newest first, reads the chosen one piece by piece into the
// record, checks it and shows it.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>

#include <cstring>
#include <memory>

#include "app/shared/radiogroup.h"
#include "app/drivelink/drivelink.h"
#include <QMainWindow>

#include "app/shared/toolframe.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorlink.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/startsequence.h"
#include "app/monitor/tracebackread.h"
#include "common/plainmessage.h"
#include "platform/msgbox.h"

namespace kdmon {

namespace {

constexpr uint32_t kStoredBlocksOffset = 0x40000;

void Warning(const std::string& text) { kdtq::MessageBox(text, BoxTitleText(BoxTitle::Warning), 0); }

// Models 16 and 17 keep the 3320-byte form, every other model 3312 bytes.
bool KeepsLongForm(int code) { return code == kIdNPlx || code == kIdNPlxR; }

// Closes the drive link however the command ends.
struct LinkCloser {
  ~LinkCloser() { CloseDriveLink(); }
};

}  // namespace

int ReadStoredBlock(uint32_t address, int size, uint8_t* destination, const std::function<void(int)>& afterPiece) {
  if (size < 0 || size > kTraceRecordBytes) return 2;
  for (int piece = 1, done = 0; done < size; ++piece) {
    const int n = std::min(size - done, kTracePieceBytes);
    const int result = MonitorReadDrive(address + static_cast<uint32_t>(done), -n, destination + done);
    if (result != 0) return result;
    SwapWordBytes(destination + done, static_cast<size_t>(n));
    done += n;
    if (afterPiece) afterPiece(piece);
  }
  return 0;
}

int ModelPositionForCode(int code, const char* romName) {
  if (code == kIdKdTqA || code == kIdKdTqB) return kPosKdTqAB;
  if (code == kIdKdTqC) return kPosKdTqC;
  if (code == kIdKdTqR) {
    // ROM 01-A1 to 01-A4: the first KdTqR position; any later ROM the second.
    return IsEarlyKdTqRRom(romName) ? kPosKdTqR : kPosKdTqR2;
  }
  if (code >= kIdKdTqCH && code <= kIdNPlxCHU) return code;
  return -1;
}

void TKdMonitor::LoadfromKdTq1Click(QObject*) {
  MonitorShared& s = State();
  // 1. The block list dialog of this command.
  TForm3 dialog(this);
  dialog.setWindowTitle(Screen(CaptionMessage(19)));
  // 2.-3. The link.
  if (DriveLinkPort::Instance().IsOpen()) {
    AddMemoLine(CaptionMessage(7));
    kdtq::MessageBox(CaptionMessage(7), BoxTitleText(BoxTitle::Error), 0);
    return;
  }
  if (OpenDriveLinkFor(s.MonitorTitle) != 0) {
    kdtq::MessageBox(CaptionMessage(8), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    return;
  }
  LinkCloser closer;
  // 4.-5. The drive.
  char rom[kRomNameBufferSize] = {};
  if (ReadRomName(rom) != 0) {
    ShowPlainMessage(CaptionMessage(24).c_str());
    return;
  }
  int code = IdentifyConnectedDrive(rom);
  if (code == kIdReadFailed) return;
  // 6. The control mode, at the address of the definitions in use.
  int32_t mode = 0;
  if (ReadDefinitionValue("INVADRS", 2, mode) != 0) {
    ShowPlainMessage(CaptionMessage(24).c_str());
    return;
  }
  s.DriveControlMode = static_cast<int16_t>(mode);
  // 7. The model list position.
  const int position = ModelPositionForCode(code, rom);
  if (position < 0) {
    ShowPlainMessage(FixedText(Fixed::NotImplementedModel).c_str());
    CB_Mac->setCurrentIndex(CB_Mac->count() > 0 ? 0 : -1);
    return;
  }
  CB_Mac->setCurrentIndex(position < CB_Mac->count() ? position : -1);
  // 8.-9. ROM version, definition kind, the model's definitions.
  TakeDriveRom(code, rom);
  LoadModelDefinitions();
  if (code == kIdKdTqBEMS) code = kIdKdTqB;
  // 10. Speed scale code (not the CH family); a failed read gives 0.
  if (code != kIdKdTqCH && code != kIdNPlxCHD && code != kIdNPlxCHU) {
    int32_t scale = 0;
    s.DriveSpeedScaleCode = ReadDefinitionValue("N02ADRS", 2, scale) == 0 ? static_cast<int16_t>(scale) : 0;
  }
  // 11.-12. The block.
  if (!ChooseTraceBlock(dialog, code)) return;
  if (!ReadTraceBlock(dialog, code)) {
    Panel1->setEnabled(false);
    s.GraphDataReady = false;
    s.SamplingActive = false;
    for (QAction* a : {SaveLogFile1, SaveCSVFile1, SaveCSVFileOrg1}) a->setEnabled(false);
    return;
  }
  // 13. Show it.
  setWindowTitle(Screen(s.ModeCaption));
  CloseDriveLink();
  s.GraphDataReady = false;
  if (code == kIdKdTqCH && s.Record.ModelCode != kRecKdTqCH) s.Record.ModelCode = kRecKdTqCH;
  {
    TForm4 userSignal(this);
    ShowTraceBackRecord();
  }
  // A record without a channel shows its header and nothing to draw.
  if (s.ChannelCount > 0) {
    DrawGraph();
    if (FlagViewOn()) DrawFlagGraph();
    s.GraphDataReady = true;
  }
  Panel1->setEnabled(true);
}

bool TKdMonitor::ChooseTraceBlock(TForm3& dialog, int code) {
  MonitorShared& s = State();
  // 1. Where the stored blocks begin.
  int32_t eeprom = 0;
  if (ReadDefinitionValue("EEPADRS", 4, eeprom) != 0) {
    kdtq::MessageBox(CaptionMessage(2), BoxTitleText(BoxTitle::Warning), 0);
    return false;
  }
  s.TraceBlockBase = static_cast<int32_t>(static_cast<uint32_t>(eeprom) + kStoredBlocksOffset);
  // 2. Size and count; both reads are made.
  int32_t size = 0, count = 0;
  bool failed = ReadDefinitionValue("BLKADRS", 4, size) != 0;
  failed = ReadDefinitionValue("NMBADRS", 4, count) != 0 || failed;
  if (!failed) {
    // The list has room for ten blocks, and a block must be the record's form.
    const int expected = KeepsLongForm(code) ? kTraceRecordBytes : kShortTraceRecordBytes;
    if (count < 0 || count > kMaxTraceBlocks || size != expected) {
      if (count < 0 || count > kMaxTraceBlocks) AddMemoLine(FixedText(Fixed::TraceBlockCountBad) + std::to_string(count));
      if (size != expected) AddMemoLine(FixedText(Fixed::TraceBlockSizeBad) + std::to_string(size));
      Warning(CableCutText(2));
      return false;
    }
    s.TraceBlockSize = size;
    s.TraceBlockCount = count;
    // 3. The counter word of each stored block.
    for (int i = 0; i < count; ++i) {
      int32_t stamp = 0;
      const uint32_t at = static_cast<uint32_t>(s.TraceBlockBase) + offsetof(TraceRecord, Counter) +
                          static_cast<uint32_t>(i) * static_cast<uint32_t>(size);
      if (MonitorReadDrive(at, 2, &stamp) != 0) failed = true;
      s.TraceBlockList[i] = {stamp, i};
    }
  }
  // 4.
  if (failed) {
    Warning(CableCutText(2));
    return false;
  }
  // 5. Newest first.
  const int n = s.TraceBlockCount;
  for (int i = 0; i + 1 < n; ++i)
    for (int j = i + 1; j < n; ++j)
      if (s.TraceBlockList[i].Stamp < s.TraceBlockList[j].Stamp) std::swap(s.TraceBlockList[i], s.TraceBlockList[j]);
  // 6. The leading blocks that hold a record.
  int k = 0;
  while (k < n && s.TraceBlockList[k].Stamp != 0) ++k;
  // 7. The dialog.
  s.ChosenBlock = -1;
  QStringList items;
  for (int i = 0; i < k; ++i) items << TraceBlockItemText(i, s.TraceBlockList[i].Stamp);
  dialog.RadioGroup1->SetItems(items);
  dialog.RadioGroup1->SetItemIndex(-1);
  dialog.Label1->setText(Screen(CaptionMessage(k > 0 ? 3 : 5)));
  dialog.Label2->setText(k > 0 ? Screen(CaptionMessage(4)) : QString());
  // 8.
  return dialog.exec() == QDialog::Accepted && dialog.RadioGroup1->ItemIndex() >= 0;
}

bool TKdMonitor::ReadTraceBlock(TForm3& dialog, int code) {
  MonitorShared& s = State();
  // 1.
  s.ChosenBlock = dialog.RadioGroup1->ItemIndex();
  QStatusBar* status = main_ ? main_->FrameMainWindow()->statusBar() : nullptr;
  QString statusText = Screen(CaptionMessage(6));
  if (status) status->showMessage(statusText);
  // 2.-3. Pieces of 32 bytes, each word's bytes exchanged.
  const uint32_t address = static_cast<uint32_t>(s.TraceBlockList[s.ChosenBlock].Index) *
                               static_cast<uint32_t>(s.TraceBlockSize) +
                           static_cast<uint32_t>(s.TraceBlockBase);
  std::memset(&s.Record, 0, sizeof s.Record);
  const int result = ReadStoredBlock(address, s.TraceBlockSize, RecordBytes(s.Record), [&](int piece) {
    if (piece % 2 == 1 && status) {
      statusText += '*';
      status->showMessage(statusText);
      // The read stays on the GUI thread; let the growing row be painted.
      QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
  });
  if (result != 0) {
    if (status) status->clearMessage();
    Warning(CableCutText(3));
    return false;
  }
  // 4. The form.
  if (KeepsLongForm(code)) {
    s.ExtendedRecord = 1;
  } else {
    WidenTraceRecord(s.Record);
    s.ExtendedRecord = 0;
  }
  // 5. The check word.
  if (!TraceCheckWordOk(s.Record)) {
    if (status) status->clearMessage();
    ShowPlainMessage(CaptionMessage(17).c_str());
    return false;
  }
  if (status) status->clearMessage();
  return true;
}

}  // namespace kdmon
