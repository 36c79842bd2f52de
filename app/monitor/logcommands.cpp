// The monitor's File menu commands that keep a data set: saving and opening log
// files, and the CSV export. The bytes come from logfiles.h and csvexport.h;
// here the window's controls and state become a data set and back. Every file
// is written whole by atomic replace: a failed save leaves the old file as it
// was, and the caption and the settings key name a file only once it holds the
// data (so the mode switch still asks before the data are dropped).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/shared/projectstate.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/channeldefs.h"
#include "app/monitor/channellists.h"
#include "app/monitor/csvexport.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/logcommands.h"
#include "app/monitor/logfiles.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/settingslist.h"
#include "common/plainmessage.h"
#include "common/writefailuretext.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

namespace {

constexpr const char* kLogKeys[3] = {"TRC", "STR", "TRE"};
constexpr const char* kCsvKey = "CSV";
constexpr int kCsvFilterIndex = 4;
constexpr const char* kSaveFailed[3] = {"TraceBack save data is abnormal.Please save again.[",
                                        "Strage save data is abnormal.Please save again.[",
                                        "Trend save data is abnormal.Please save again.["};

void WarningBox(const std::string& cp932) { kdtq::MessageBox(cp932, BoxTitleText(BoxTitle::Warning), kdtq::kMbOk); }

std::string Cp932(const QString& s) { return kdtq::Utf8ToCp932(s.toStdString()); }

std::string SettingValue(const char* key) {
  const MonitorShared& s = State();
  return s.Settings ? s.Settings->Value(key) : std::string();
}

void SetSetting(const char* key, const std::string& value) {
  if (State().Settings) State().Settings->SetValue(key, value);
}

// Shows the file dialog; false when cancelled.
bool AskFile(bool save, const std::string& filter, const char* key, int filterIndex, const char* extension,
             std::string& path) {
  if (!Services().fileDialog) return false;
  FileDialogRequest req;
  req.save = save;
  req.confirmOverwrite = false;
  req.fileName = SettingValue(key);
  req.folder = kdtq::path::DirOf(req.fileName);
  req.filter = filter;
  req.filterIndex = filterIndex;
  req.defaultExtension = extension;
  return Services().fileDialog(req, path) && !path.empty();
}

TrailerValues CurrentTrailer() {
  const MonitorShared& s = State();
  return {s.DefinitionKind, s.DriveSpeedScaleCode, s.DriveRomVersion, s.ExtendedRecord};
}

void TakeTrailer(const TrailerValues& t) {
  MonitorShared& s = State();
  s.DefinitionKind = t.DefinitionKind;
  s.DriveSpeedScaleCode = t.DriveSpeedScaleCode;
  s.DriveRomVersion = t.DriveRomVersion;
  s.ExtendedRecord = t.ExtendedRecord;
}

void Select(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); }

// The stored form of a list index: 255 for "none" and for what a byte cannot hold.
uint8_t IndexByte(int index) { return index >= 0 && index < kNoSignalIndex ? static_cast<uint8_t>(index) : kNoSignalIndex; }

}  // namespace

const char* const kLogFileFilter =
    "\x83\x67\x83\x8C\x81\x5B\x83\x58\x83\x6F\x83\x62\x83\x4E\x83\x74\x83\x40\x83\x43\x83\x8B(*.trc)|*.TRC|"
    "\x83\x58\x83\x67\x83\x8C\x81\x5B\x83\x57\x83\x74\x83\x40\x83\x43\x83\x8B(*.str)|*.STR|"
    "\x83\x67\x83\x8C\x83\x93\x83\x68\x83\x74\x83\x40\x83\x43\x83\x8B(*.tre)|*.TRE|"
    "CSV\x83\x74\x83\x40\x83\x43\x83\x8B(*.csv)|*.CSV|BMP File(*.bmp)|*.bmp";

std::string SaveFileFilter(const MonitorShared& s) {
  std::string filter;
  for (size_t k : {0u, 1u, 2u, 4u}) {
    if (s.FilterCaptions[k].empty()) return kLogFileFilter;
    filter += s.FilterCaptions[k] + "|";
  }
  return filter + BitmapFilter();
}

LogWriteResult WriteLogPieces(kdtq::AtomicFileWriter& writer, int mode, const LogDataSet& data,
                              const LogTrailer& trailer, const std::function<void(size_t piece)>& beforeWrite) {
  LogWriteResult r;
  size_t piece = 0;
  r.FormatError = !PutLog(mode, data, trailer, [&](std::string_view bytes) {
    if (beforeWrite) beforeWrite(piece);
    ++piece;
    if (!writer.Write(bytes)) ++r.Failures;
  });
  return r;
}

// ---- the window's data set ---------------------------------------------------------

ChannelBlock TKdMonitor::ChannelBlockOf(int c) const {
  const MonitorShared& s = State();
  ChannelBlock b{};
  QComboBox* name = ChannelNameBox[c];
  b.NameIndex = IndexByte(name->currentIndex());
  b.UnitIndex = IndexByte(ChannelUnitBox[c]->currentIndex());
  b.ZeroIndex = IndexByte(ChannelZeroBox[c]->currentIndex());
  b.ScaleIndex = IndexByte(ChannelScaleBox[c]->currentIndex());
  std::string text = Cp932(name->currentText());
  if (name->currentIndex() >= 0 && name->currentIndex() == s.LastChannelDefIndex + 1)
    if (const ChannelDef* def = SelectedDef(name)) text = UserSignalText(text, def->Address);
  PutFixedText(b.NameText, kChannelNameWidth, text);
  PutFixedText(b.ZeroText, kChannelZeroWidth, Cp932(ChannelZeroBox[c]->currentText()));
  return b;
}

void TKdMonitor::RestoreChannel(int c, const ChannelBlock& b) {
  QComboBox* name = ChannelNameBox[c];
  const int nameIndex = b.NameIndex == kNoSignalIndex ? -1 : b.NameIndex;
  SetUserChannelItem(name, GetFixedText(b.NameText, kChannelNameWidth), nameIndex);
  // A user 0 level is the list's item 48.
  QComboBox* zero = ChannelZeroBox[c];
  if (b.ZeroIndex >= kZeroLevelFixedItems && b.ZeroIndex != kNoSignalIndex) {
    const QString text = Screen(GetFixedText(b.ZeroText, kChannelZeroWidth));
    if (zero->count() > kZeroLevelUserItem)
      zero->setItemText(kZeroLevelUserItem, text);
    else
      zero->addItem(text);
  }
  Select(name, nameIndex);
  // Unit and scale items hold the index until the lists are refilled.
  const int scale = b.ScaleIndex == kNoSignalIndex ? -1 : b.ScaleIndex;
  const int unit = b.UnitIndex == kNoSignalIndex ? -1 : b.UnitIndex;
  FillRow(ChannelScaleBox[c], scale + 1, " ");
  Select(ChannelScaleBox[c], scale);
  FillRow(ChannelUnitBox[c], unit + 1, " ");
  Select(ChannelUnitBox[c], unit);
  Select(zero, b.ZeroIndex == kNoSignalIndex ? -1 : b.ZeroIndex);
}

LogDataSet TKdMonitor::CurrentLogDataSet() const {
  const MonitorShared& s = State();
  LogDataSet d;
  d.Record = s.Record;
  d.ExtendedRecord = s.ExtendedRecord;
  for (int c = 0; c < kChannelCount; ++c) d.Channels[c] = ChannelBlockOf(c);
  if (s.MonitorMode == kLogStorage) {
    StorageSetup& st = d.Storage;
    st.ChannelCount = s.ChannelCount;
    st.SampleCount = s.SampleCount;
    st.SamplePitchMs = s.SamplePitchMs;
    st.TriggerMode = RdStMd->ItemIndex();
    st.TriggerDirection = CbTrgD->currentIndex();
    st.TriggerPosition = CbTrgP->currentIndex();
    st.TriggerChannelText = Cp932(TcCBx->currentText());
    st.TriggerLevelText = Cp932(EdTrgLvl->text());
    st.PitchText = Cp932(EdPch->text());
    // The drive's values go into the record's header words.
    d.Record.ModelCode = static_cast<uint16_t>(CB_Mac->currentIndex());
    d.Record.TopSpeed = static_cast<int16_t>(s.DriveTopSpeed);
    d.Record.Poles = static_cast<int16_t>(s.DrivePoles);
    d.Record.ModeWord = static_cast<uint16_t>(s.DriveControlMode);
    d.Record.Capacity = static_cast<int16_t>(s.DriveCapacity);
  } else if (s.MonitorMode == kLogTrend) {
    TrendHeader& h = d.Trend;
    h.Capacity = s.DriveCapacity;
    h.ControlMode = static_cast<int16_t>(s.DriveControlMode);
    h.ModelIndex = static_cast<int16_t>(CB_Mac->currentIndex());
    h.TopSpeed = s.DriveTopSpeed;
    h.Poles = s.DrivePoles;
    h.ChannelCount = std::clamp(s.ChannelCount, 0, kLogChannels);
    h.SampleCount = std::clamp(s.SampleCount, 0, kTrendSlotCount);
    d.Samples.resize(static_cast<size_t>(h.SampleCount));
    int slot = (s.TrendHead.load() - h.SampleCount) & (kTrendSlotCount - 1);
    for (int n = 0; n < h.SampleCount; ++n, slot = (slot + 1) & (kTrendSlotCount - 1)) {
      TrendSample& smp = d.Samples[static_cast<size_t>(n)];
      smp.TimeMs = s.SampleTimeMs[static_cast<size_t>(n)];
      smp.Words = s.TrendRing[static_cast<size_t>(slot)];
    }
  }
  return d;
}

void TKdMonitor::SetLogCaption(const std::string& path) {
  const MonitorShared& s = State();
  const std::string caption =
      (s.ModeCaption.empty() ? s.MonitorTitle : s.ModeCaption) + ": " + kdtq::path::FileNameOf(path);
  const QString q = Screen(caption);
  setWindowTitle(q);
  if (QMdiSubWindow* sub = SubWindow()) sub->setWindowTitle(q);
}

// The window after a data set was taken from a log: that of a finished acquisition.
void TKdMonitor::ShowOpenedDataSet(bool fromTrend) {
  MonitorShared& s = State();
  for (QComboBox* b : ChannelNameBox) b->setEnabled(false);
  Panel1->setEnabled(true);
  if (!fromTrend) Panel2->setEnabled(false);
  BuExec->setText(Screen(AcquisitionCaption(AcquisitionState::Next)));
  DrawGraph();
  s.GraphDataReady = true;
  s.SamplingActive = true;
  for (QAction* a : {SaveLogFile1, SaveCSVFile1, SaveCSVFileOrg1}) a->setEnabled(true);
}

// ---- saving ---------------------------------------------------------------------------

void TKdMonitor::SaveLogFile1Click(QObject*) {
  MonitorShared& s = State();
  const int mode = s.MonitorMode;
  if (mode < 0 || mode > 2) return;
  std::string path;
  if (!AskFile(true, SaveFileFilter(s), kLogKeys[mode], mode + 1, LogExtensionsLower[mode], path)) return;
  kdtq::AtomicFileWriter writer(path);
  if (!writer.ok()) {
    WarningBox(WithWriteFailure(CaptionMessage(9) + path, writer.Failure()));
    return;
  }
  const LogDataSet data = CurrentLogDataSet();
  TrailerValues trailer = CurrentTrailer();
  trailer.ExtendedRecord = mode == kLogTrend ? s.SavedExtendedRecord : s.ExtendedRecord;
  const LogWriteResult written = WriteLogPieces(writer, mode, data, MakeLogTrailer(trailer));
  int failures = written.Failures;
  // A record of an unknown layout is not written: the file is not complete.
  if (written.FormatError) {
    ShowPlainMessage("File Format Error");
    ++failures;
  }
  if (failures == 0 && !writer.Commit()) failures = 1;
  if (failures > 0) {
    // The count of failed writes, and what the system said of the file.
    ShowPlainMessage(WithWriteFailure(kSaveFailed[mode] + std::to_string(-failures) + "]", writer.Failure()).c_str());
    return;
  }
  if (mode == kLogStorage) {
    // The drive values now stand in the shown record too.
    s.Record.ModelCode = data.Record.ModelCode;
    s.Record.TopSpeed = data.Record.TopSpeed;
    s.Record.Poles = data.Record.Poles;
    s.Record.ModeWord = data.Record.ModeWord;
    s.Record.Capacity = data.Record.Capacity;
  }
  if (mode != kLogTrend) s.SavedExtendedRecord = s.ExtendedRecord;
  SetLogCaption(path);
  SetSetting(kLogKeys[mode], path);
}

// ---- opening ----------------------------------------------------------------------------

void TKdMonitor::OpenLogFile1Click(QObject*) {
  MonitorShared& s = State();
  const int mode = s.MonitorMode;
  const std::string& filter = s.FilterCaptions[static_cast<size_t>(mode >= 0 && mode <= 2 ? mode : 3)];
  std::string path;
  if (mode < 0 || mode > 2) return;
  if (!AskFile(false, filter, kLogKeys[mode], mode + 1, LogExtensionsLower[mode], path)) return;
  std::string file;
  if (!kdtq::ReadWholeFile(path, file) || file.size() < sizeof(LogTrailer)) {
    WarningBox(CaptionMessage(10) + path);
    return;
  }
  const std::string broken = path + " is broken !";
  // A log is read in its own mode's layout only: one of another kind is named
  // and refused, and a trace-back or storage log that fits no layout is
  // damaged; either leaves the data shown as they were. (A trend log's own
  // checks name what is wrong with it.)
  const int kind = LogKindOf(file, mode);
  if (kind >= 0 && kind != mode) {
    static constexpr Fixed kKindText[3] = {Fixed::LogIsTraceBack, Fixed::LogIsStorage, Fixed::LogIsTrend};
    const std::string form = FixedText(kKindText[kind]);
    std::vector<char> text(form.size() + path.size() + 1);
    kdtq::FormatBounded(text.data(), text.size(), form.c_str(), path.c_str());
    WarningBox(text.data());
    return;
  }
  if (kind < 0 && mode != kLogTrend) {
    WarningBox(broken);
    return;
  }
  TrailerValues trailer = CurrentTrailer();
  TakeLogTrailer(file, trailer);
  if (mode == kLogTrend) {
    if (!OpenTrendLog(file, trailer, broken)) return;
  } else {
    LogDataSet d;
    d.Record = s.Record;
    const LogReadResult r =
        mode == kLogTraceBack ? ReadTraceLog(file, trailer.ExtendedRecord, d) : ReadStorageLog(file, trailer.ExtendedRecord, d);
    if (r.Status == LogReadStatus::kFormatError) {
      ShowPlainMessage("File Format Error");
      return;
    }
    if (r.Status != LogReadStatus::kOk) {
      WarningBox(broken);
      return;
    }
    TakeTrailer(trailer);
    s.Record = d.Record;
    s.GraphDataReady = false;
    if (mode == kLogTraceBack) {
      ChooseDefinitionKind(s.Record.ModelCode);
      ShowTraceBackRecord();
      DrawGraph();
      if (FlagViewOn()) DrawFlagGraph();
      s.GraphDataReady = true;
      Panel1->setEnabled(true);
    } else {
      OpenStorageData(d);
    }
  }
  SetLogCaption(path);
  SetSetting(kLogKeys[mode], path);
  CB_Mac->setEnabled(false);
}

void TKdMonitor::OpenStorageData(const LogDataSet& d) {
  MonitorShared& s = State();
  for (int c = 0; c < kChannelCount; ++c) RestoreChannel(c, d.Channels[c]);
  const StorageSetup& st = d.Storage;
  s.ChannelCount = st.ChannelCount;
  s.SampleCount = st.SampleCount;
  s.SamplePitchMs = st.SamplePitchMs;
  RdStMd->SetItemIndex(st.TriggerMode);
  Select(CbTrgD, st.TriggerDirection);
  Select(CbTrgP, st.TriggerPosition);
  TcCBx->setCurrentText(Screen(st.TriggerChannelText));
  EdTrgLvl->setText(Screen(st.TriggerLevelText));
  EdPch->setText(Screen(st.PitchText));
  const TraceRecord& r = s.Record;
  s.DriveCapacity = r.Capacity;
  s.DriveControlMode = static_cast<int16_t>(r.ModeWord);
  s.DriveTopSpeed = r.TopSpeed;
  s.DrivePoles = r.Poles;
  ChooseDefinitionKind(r.ModelCode);
  Select(CB_Mac, r.ModelCode);
  LoadModelDefinitions();
  ComputeDriveScaleFactors();
  RefillUnitAndScaleLists(true);
  // The time axis from the pitch text.
  ApplySamplingPitch();
  ShowOpenedDataSet(false);
}

TrendLimits TKdMonitor::TrendLimitsOf(std::string_view file, uint16_t kind) const {
  const MonitorShared& s = State();
  // The model LoadModelDefinitions would load for the file (a position the
  // list lacks or the monitor does not serve gives the first).
  int16_t model = -1;
  TrendModelIndex(file, model);
  int position = model >= 0 && model < CB_Mac->count() ? model : -1;
  if (!IsServedPosition(position)) position = 0;
  SettingsList definitions;
  std::string path;
  if (model < 0) {
    // The model stays as it is: the checks meet the definitions on display.
    if (s.DefinitionList) definitions = *s.DefinitionList;
  } else if (!ReadDefinitionFile(s.ExeFolder, DefinitionFileAt(position, kind), definitions, path)) {
    // No definitions: the channels keep the lists they have, and no capacity is known.
    std::vector<std::string> none;
    return TrendLimits{s.LastChannelDefIndex, SplitCommaText("", none), CB_Mac->count()};
  }
  std::vector<SignalDefinition> signals;
  ReadSignalDefinitions(definitions, signals);
  std::vector<std::string> capacities;
  const int lastCapacity = SplitCommaText(definitions.Value("CAPSTR"), capacities);
  const int lastDef = model < 0 ? s.LastChannelDefIndex : static_cast<int>(signals.size()) - 1;
  return TrendLimits{lastDef, lastCapacity, CB_Mac->count()};
}

bool TKdMonitor::OpenTrendLog(std::string_view file, const TrailerValues& trailer, const std::string& broken) {
  MonitorShared& s = State();
  int16_t model = -1;
  // The log is checked whole against the definitions of its model before
  // anything on display changes: a refused log leaves the channels, the model,
  // the drive values and the samples shown as they were.
  {
    LogDataSet check;
    const LogReadResult r =
        TrendModelIndex(file, model) ? ReadTrendLog(file, TrendLimitsOf(file, trailer.DefinitionKind), check)
                                     : LogReadResult{LogReadStatus::kBroken};
    if (r.Status != LogReadStatus::kOk) {
      if (!r.Message.empty()) ShowPlainMessage(r.Message.c_str());
      WarningBox(broken);
      return false;
    }
  }
  TakeTrailer(trailer);
  s.GraphDataReady = false;
  // The file's model first, so that the channel lists are its signals.
  Select(CB_Mac, model);
  LoadModelDefinitions();
  std::vector<std::string> capacities;
  const int lastCapacity = s.DefinitionList ? SplitCommaText(s.DefinitionList->Value("CAPSTR"), capacities) : -1;
  LogDataSet d;
  const LogReadResult r = ReadTrendLog(file, TrendLimits{s.LastChannelDefIndex, lastCapacity, CB_Mac->count()}, d);
  for (int c = 0; c < r.ChannelsTaken; ++c) RestoreChannel(c, d.Channels[c]);
  const int failed = r.FailedCheck;
  if (failed > kTrendCapacity) s.DriveCapacity = d.Trend.Capacity;
  if (failed > kTrendControlMode) s.DriveControlMode = d.Trend.ControlMode;
  if (failed > kTrendModel) {
    Select(CB_Mac, d.Trend.ModelIndex);
    ChooseDefinitionKind(d.Trend.ModelIndex);
    LoadModelDefinitions();
  }
  if (failed > kTrendTopSpeed) s.DriveTopSpeed = d.Trend.TopSpeed;
  if (failed > kTrendPoles) s.DrivePoles = d.Trend.Poles;
  if (failed > kTrendChannelCount) s.ChannelCount = d.Trend.ChannelCount;
  if (failed > kTrendSampleCount) s.SampleCount = d.Trend.SampleCount;
  for (int n = 0; n < r.SamplesTaken; ++n) {
    const TrendSample& smp = d.Samples[static_cast<size_t>(n)];
    s.SampleTimeMs[static_cast<size_t>(n)] = smp.TimeMs;
    s.TrendRing[static_cast<size_t>(n)] = smp.Words;
  }
  if (r.Status != LogReadStatus::kOk) {
    // The definitions read now differ from those the log was checked against.
    if (!r.Message.empty()) ShowPlainMessage(r.Message.c_str());
    WarningBox(broken);
    return false;
  }
  s.TrendHead = d.Trend.SampleCount;
  ComputeDriveScaleFactors();
  RefillUnitAndScaleLists(true);
  ShowOpenedDataSet(true);
  return true;
}

// ---- CSV ------------------------------------------------------------------------------------

CsvData TKdMonitor::CurrentCsvData() const {
  const MonitorShared& s = State();
  CsvData d;
  d.Mode = s.MonitorMode;
  d.SampleCount = s.SampleCount;
  d.SamplePitchMs = s.SamplePitchMs;
  const int channels = std::clamp(s.ChannelCount, 0, kChannelCount);
  for (int j = 0; j < channels; ++j) {
    CsvColumn col;
    const ChannelDef* def = nullptr;
    if (s.MonitorMode == kLogTraceBack) {
      // After a record was shown, channel 0's list holds the recorded signals in order.
      QComboBox* list = ChannelNameBox[0];
      col.Name = ItemName(list, j);
      const QVariant v = list->itemData(j, kDefRole);
      if (v.isValid() && v.toInt() >= 0 && v.toInt() < static_cast<int>(s.ChannelDefs.size()))
        def = &s.ChannelDefs[static_cast<size_t>(v.toInt())];
    } else {
      col.Name = Cp932(ChannelNameBox[j]->currentText());
      def = SelectedDef(ChannelNameBox[j]);
    }
    if (def) {
      col.UnitText = def->UnitText;
      if (def->ScaleGroup >= 0 && def->ScaleGroup < kScaleGroups) col.Factor = s.ScaleGroupFactors[def->ScaleGroup];
    }
    col.Unsigned = UnsignedChannelValue(-1, CB_Mac->currentIndex(), j, s.MonitorMode) != -1;
    d.Columns.push_back(std::move(col));
  }
  if (s.MonitorMode == kLogTrend) {
    d.Ring = s.TrendRing.data();
    d.RingSlots = kTrendSlotCount;
    d.TrendHead = s.TrendHead.load();
    d.TimesMs = s.SampleTimeMs.data();
    d.TimeCount = static_cast<int>(s.SampleTimeMs.size());
  } else {
    d.Words = s.Record.SampleBuffer;
    d.WordCount = kSampleWords;
    d.RingStart = s.Record.RingStart;
  }
  return d;
}

void TKdMonitor::SaveCsv(bool raw) {
  std::string path;
  if (!AskFile(true, SaveFileFilter(State()), kCsvKey, kCsvFilterIndex, "csv", path)) return;
  const std::string text = BuildCsvText(CurrentCsvData(), raw);
  kdtq::AtomicFileWriter writer(path);
  if (!writer.Write(text) || !writer.Commit()) {
    WarningBox(WithWriteFailure(CaptionMessage(9) + path, writer.Failure()));
    return;
  }
  SetSetting(kCsvKey, path);
}

void TKdMonitor::SaveCSVFile1Click(QObject*) { SaveCsv(false); }
void TKdMonitor::SaveCSVFileOrg1Click(QObject*) { SaveCsv(true); }

}  // namespace kdmon
