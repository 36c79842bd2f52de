// Storage: the drive samples up to ten of its values around a trigger into a
// block of its RAM. The start writes the set-up into the record; the worker
// arms the capture with the set-up words, polls the status word until the
// capture is complete, reads the block back and hands it to the window whole,
// cycle after cycle until Stop (or once for SINGLE).
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/shared/radiogroup.h"
#include "app/drivelink/drivelink.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorlink.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/storageacquisition.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace kdmon {

namespace {

constexpr int kTriggerPoints[] = {1, 10, 50, 90, 99};
constexpr int kDefaultTriggerPointItem = 2;  // "50"

// The level in raw counts: divided by the channel's factor (a factor of 0
// leaves it as it is), truncated toward zero, within the signed 16-bit range.
int16_t RawTriggerLevel(double level, double factor) {
  double raw = factor != 0.0 ? level / factor : level;
  if (!std::isfinite(raw)) raw = raw < 0 ? -32768.0 : 32767.0;
  return static_cast<int16_t>(std::clamp(std::trunc(raw), -32768.0, 32767.0));
}

}  // namespace

int FillStorageSetup(TraceRecord& record, const StorageTrigger& trigger,
                     const std::array<uint32_t, kRecordChannels>& addresses, int& sampleCount) {
  int channels = 0;
  while (channels < kRecordChannels && addresses[channels] != 0) ++channels;
  sampleCount = 0;
  if (channels == 0) return 0;
  const bool autoMode = trigger.mode == 0;
  const int channel = autoMode ? 0 : trigger.channel;
  const int16_t level = autoMode ? 0 : RawTriggerLevel(trigger.level, trigger.factor);
  record.PitchWord = static_cast<uint16_t>((trigger.pitchMs & 0xFF) * 256 + (channel & 0xFF));
  record.TriggerDirection = static_cast<uint16_t>((1 - trigger.directionItem) * 256);
  record.TriggerLevel = level;
  // The drive reads only the channels in use: the words of the others are 0.
  for (int k = 0; k < kRecordChannels; ++k) SplitWords(k < channels ? addresses[k] : 0, record.ChannelAddress[k]);
  record.SetupWords[0] = record.SetupWords[1] = 0;  // words 24 and 25
  record.SetupWords[12] = 0;                        // word 36
  record.RunWord = 0;
  sampleCount = 1584 / channels + 1;
  const int item = trigger.pointItem >= 0 && trigger.pointItem < 5 ? trigger.pointItem : kDefaultTriggerPointItem;
  record.SamplesAfterTrigger = static_cast<int16_t>((100 - kTriggerPoints[item]) * sampleCount / 100 - 1);
  return channels;
}

std::array<uint16_t, kStorageSetupWords> StorageSetupWords(const TraceRecord& record) {
  std::array<uint16_t, kStorageSetupWords> words{};
  std::memcpy(words.data(), &record, sizeof words);
  return words;
}

void TKdMonitor::StartStorage(int modelCode) {
  MonitorShared& s = State();
  auto fail = [](const std::string& text, const std::string& caption, unsigned flags) {
    kdtq::MessageBox(text, caption, flags);
    CloseDriveLink();
  };
  // 1. The storage block of the drive; both values are read.
  int32_t size = 0, ram = 0;
  bool failed = ReadDefinitionValue("BLKADRS", 4, size) != 0;
  failed = ReadDefinitionValue("RAMADRS", 4, ram) != 0 || failed;
  // The block is read into a buffer of one record: a larger block is refused.
  if (!failed && (size < 0 || size > kTraceRecordBytes)) {
    AddMemoLine(FixedText(Fixed::TraceBlockSizeBad) + std::to_string(size));
    failed = true;
  }
  if (failed) {
    fail(CableCutText(4), BoxTitleText(BoxTitle::Warning), kdtq::kMbOk);
    return;
  }
  s.TraceBlockSize = size;
  s.StorageRamAddress = static_cast<uint32_t>(ram);
  // 2. The trigger.
  StorageTrigger t;
  t.mode = std::max(0, RdStMd->ItemIndex());
  if (t.mode != 0) {
    bool ok = false;
    t.channel = TcCBx->currentText().trimmed().toInt(&ok);
    if (!ok || t.channel < 1 || t.channel > kChannelCount) t.channel = 1;
    if (!ParseDecimalNumber(kdtq::Utf8ToCp932(EdTrgLvl->text().trimmed().toStdString()), t.level)) {
      t.level = 0.0;
      EdTrgLvl->setText("0");
    }
    const ChannelDef* d = SelectedDef(ChannelNameBox[t.channel - 1]);
    t.factor = d && d->ScaleGroup >= 0 && d->ScaleGroup < kScaleGroups ? s.ScaleGroupFactors[d->ScaleGroup] : 0.0;
    // The trigger channel shows its value (its scale list is kept as rebuilt).
    if (ChannelUnitBox[t.channel - 1]->count() > 0) ChannelUnitBox[t.channel - 1]->setCurrentIndex(0);
  }
  t.directionItem = CbTrgD->currentIndex();
  t.pointItem = CbTrgP->currentIndex();
  t.pitchMs = s.SamplePitchMs;
  // 3.-6. The set-up words.
  int samples = 0;
  const int channels = FillStorageSetup(s.Record, t, ChosenChannelAddresses(), samples);
  if (channels == 0) {
    fail(CaptionMessage(11), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    return;
  }
  s.ChannelCount = channels;
  s.SampleCount = samples;
  // 7.-8.
  s.StorageStatusAddress = s.StorageRamAddress + kStorageStatusOffset;
  s.StopPressCount = 0;
  LockChannelRows(channels);
  Panel2->setEnabled(false);
  SetExecState(AcquisitionState::Stop);
  // 9.
  StartWorker(std::make_unique<thrdStorage>(this, DriveLinkPort::Instance().Owner(),
                                            static_cast<uint16_t>(modelCode), t.mode == 2));
}

StorageCycleEnd RunStorageCycle(DriveLinkToken token, uint32_t ram, int size,
                                const std::array<uint16_t, kStorageSetupWords>& setup, uint8_t* staging,
                                int& failures, const std::function<void(int pieces)>& progress) {
  const MonitorShared& s = State();
  // 1. Set-up.
  for (int i = 0; i < kStorageSetupWords; ++i)
    MonitorWriteDrive(token, ram + 2 * static_cast<uint32_t>(i), setup[static_cast<size_t>(i)]);
  // 2.-3. Wait for the capture: the status word is 0xFFFF while it runs.
  progress(-1);
  const uint32_t status = ram + kStorageStatusOffset;
  int word = -1;
  do {
    int32_t v = 0;
    if (MonitorReadDrive(token, status, 2, &v) == 0) {
      word = static_cast<int16_t>(v);
      failures = 0;
    } else {
      word = -1;
      if (++failures > kStorageMaxPollFailures) return StorageCycleEnd::kPollFailed;
    }
    if (s.StopRequest) return StorageCycleEnd::kStopRequest;
  } while (word == -1 && s.StopPressCount < 2);
  // 4.-5. Read the block.
  int pieces = 0;
  progress(0);
  for (int done = 0; done < size && s.StopPressCount < 2;) {
    if (s.StopRequest) return StorageCycleEnd::kStopRequest;
    const int k = std::min(size - done, kStorageChunkBytes);
    if (MonitorReadDrive(token, ram + static_cast<uint32_t>(done), -k, staging + done) != 0)
      return StorageCycleEnd::kReadFailed;
    SwapWordBytes(staging + done, static_cast<size_t>(k));
    done += k;
    progress(++pieces);
  }
  return s.StopPressCount < 2 ? StorageCycleEnd::kComplete : StorageCycleEnd::kAborted;
}

void RunStorageCapture(thrdStorage& worker, uint16_t modelCode) {
  MonitorShared& s = State();
  const DriveLinkToken link = worker.Link();
  // Fixed for the whole acquisition (set by the start before this thread began).
  const uint32_t ram = s.StorageRamAddress;
  const int size = std::clamp(static_cast<int>(s.TraceBlockSize), 0, kTraceRecordBytes);
  const bool keepsLongForm = modelCode == kIdNPlx || modelCode == kIdNPlxR;
  int failures = 0;
  for (;;) {
    // The set-up words are the record's words 0..37 as they are now (after a
    // capture: those the drive returned at the start of its block).
    std::array<uint16_t, kStorageSetupWords> setup{};
    if (!worker.OnGui([&setup](TKdMonitor&) { setup = StorageSetupWords(State().Record); })) return;
    const StorageCycleEnd end =
        RunStorageCycle(link, ram, size, setup, worker.StorageStaging.data(), failures, [&worker](int pieces) {
          worker.SetStatusMessage(pieces < 0 ? 13 : 14, std::string(static_cast<size_t>(std::max(pieces, 0)), '*'));
        });
    if (end == StorageCycleEnd::kStopRequest) return;
    if (end == StorageCycleEnd::kPollFailed || end == StorageCycleEnd::kReadFailed) {
      worker.SetStatusMessage(18);
      worker.CloseLink();
      return;
    }
    // 6.-8. A complete capture reaches the record in one piece, on the window's
    // thread, so a redraw never sees half of it.
    worker.SetStatusMessage(-1);
    worker.OnGui([&](TKdMonitor& w) {
      if (end == StorageCycleEnd::kComplete) {
        std::memcpy(&s.Record, worker.StorageStaging.data(), kTraceRecordBytes);
        if (keepsLongForm) {
          s.ExtendedRecord = 1;
        } else {
          WidenTraceRecord(s.Record);
          s.ExtendedRecord = 0;
        }
        s.SamplingActive = true;
      }
      if (s.SamplingActive) w.Timer1->start();
    });
    // 9.
    if (thrd::StopRequested()) return;
    if (!worker.Single && s.StopPressCount == 0) continue;
    // 10. The end: the drive's capture stops, the link is closed, the data may
    // be saved.
    MonitorWriteDrive(link, ram + kStorageStatusOffset - 2, 0xFFFF);
    worker.CloseLink();
    if (thrd::StopRequested()) return;
    worker.OnGui([&s](TKdMonitor& w) {
      if (s.SamplingActive) {
        w.SetSaveItemsEnabled(true);
        s.GraphDataReady = true;
      }
      w.SetExecState(AcquisitionState::Next);
    });
    return;
  }
}

}  // namespace kdmon
