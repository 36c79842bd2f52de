// The record on display: its header in the record panel, its model, the
// definitions of its channels in the name lists, and the value read-out at the
// measuring cursor in every mode.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <algorithm>
#include <cmath>

#include "app/monitor/channellists.h"
#include "app/monitor/generalformat.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/recordheader.h"
#include "platform/text.h"

namespace kdmon {

namespace {

void SetText(QLineEdit* e, const std::string& cp932) { e->setText(Screen(cp932)); }

}  // namespace

// Needs State().Record filled beforehand and works from it in dependent steps. Counts and drive
// data come first, since the model, the definition lookups and the channel loop read them; the
// definitions must be loaded before names and addresses are taken from them.
void TKdMonitor::ShowTraceBackRecord() {
  MonitorShared& s = State();
  const TraceRecord& r = s.Record;
  // 1. Data are present.
  s.SamplingActive = true;
  for (QAction* a : {SaveLogFile1, SaveCSVFile1, SaveCSVFileOrg1}) a->setEnabled(true);
  // 2. Channels, samples and the drive's data.
  s.ChannelCount = RecordChannelCount(r);
  s.SampleCount = RecordSampleCount(r, s.ChannelCount);
  s.DriveCapacity = r.Capacity;
  s.DriveControlMode = RecordControlMode(r);
  s.DriveSetBlock = RecordSetBlock(r);
  s.DriveTopSpeed = r.TopSpeed;
  s.DrivePoles = r.Poles;
  // 3. Header texts.
  const RecordHeaderTexts t = HeaderTexts(r, s.SampleCount);
  SetText(EdRun, t.runTime);
  SetText(Edit[7], t.extFault[0]);
  SetText(Edit[8], t.extFault[1]);
  const bool extended = ShowsExtendedFaults(r.ModelCode);
  if (extended) {
    SetText(Edit[14], t.extFault[2]);
    SetText(Edit[15], t.extFault[3]);
  }
  SetText(Edit[1], t.date);
  SetText(Edit[2], t.time);
  SetText(Edit[3], t.triggerPoint);
  SetText(Edit[4], t.rom);
  SetText(Edit[10], t.setBlock);
  SetText(Edit[11], t.counter);
  // 4. Model.
  const std::string romText = kdtq::Utf8ToCp932(Edit[4]->text().toStdString());
  const int generation = r.ModelCode == kRecKdTqCH ? ChRomGeneration(false, romText) : 0;
  const RecordModel model = RecordModelOf(r.ModelCode, s.DriveCapacity, romText, generation);
  if (model.text) SetText(Edit[12], *model.text);
  // 5. External fault words 3 and 4.
  for (QWidget* w : {static_cast<QWidget*>(Edit[14]), static_cast<QWidget*>(Edit[15]),
                     static_cast<QWidget*>(findChild<QLabel*>("LbFlt3")),
                     static_cast<QWidget*>(findChild<QLabel*>("LbFlt4"))})
    if (w) w->setVisible(extended);
  // 6. The model's definitions.
  CB_Mac->setCurrentIndex(model.entry < CB_Mac->count() ? model.entry : -1);
  LoadModelDefinitions();
  const SettingsList empty;
  // Refers to the loaded list without copying it, or to the empty one when there is none, so the
  // lookups need no null test. It must be bound after LoadModelDefinitions.
  const SettingsList& defs = s.DefinitionList ? *s.DefinitionList : empty;
  // 7. Control mode and capacity names.
  SetText(Edit[5], DefinitionListField(defs, "INVSEL", s.DriveControlMode));
  SetText(Edit[6], DefinitionListField(defs, "CAPSTR", s.DriveCapacity));
  // 8. Display factors of this drive.
  ComputeDriveScaleFactors();
  // 9.-10. Pitch and horizontal scale; the sample times as the drawing sets them,
  // so a read-out before the first drawing shows this record's times.
  s.SamplePitchMs = RecordPitchMs(r);
  SetText(Edit[13], t.pitch);
  CbHScale->clear();
  Label18->setText(Screen(HorizontalScaleCaption(s.SamplePitchMs)));
  CbHScale->addItem(Screen(HorizontalScaleItem(s.SamplePitchMs)));
  CbHScale->setCurrentIndex(0);
  FillSampleTimes(s.SampleTimeMs, s.SampleCount, s.SamplePitchMs);
  // 11. The built-in controller's register area.
  std::optional<uint32_t> controller;
  uint32_t base = 0;
  if (DefinitionAddress("PLCADRS", base))
    controller = base;
  else if (s.ChannelCount > 0)
    AddMemoLine(FixedText(Fixed::NoControllerBase));
  // 12. The record's channels.
  for (QComboBox* b : ChannelNameBox) b->clear();
  std::vector<std::string> notes;
  for (int k = 0; k < s.ChannelCount; ++k) {
    std::string name;
    // Definition k, list item k and record channel k share one number in the name boxes.
    // ShowCursorValues relies on this: in trace-back it takes the list position as the record
    // column.
    RecordChannelDef(JoinWords(r.ChannelAddress[k]), k, s.DriveControlMode, defs, controller, s.ChannelDefs[k],
                     name, notes);
    for (QComboBox* b : ChannelNameBox) AddSignal(b, name, k);
  }
  for (const std::string& n : notes) AddMemoLine(n);
  // 13. Row d shows record channel d.
  for (int d = 0; d < kChannelCount; ++d) {
    ChannelNameBox[d]->setCurrentIndex(d < ChannelNameBox[d]->count() ? d : -1);
    // Called directly because setCurrentIndex signals only a change: after clear() the index is
    // already -1, so a row without a channel would get no signal.
    CbName0Change(ChannelNameBox[d]);
  }
}

// The slot matters in trend only, where TrendReadoutSlot combines it with the ring head and the
// slider; the other modes find their word from the slider position and the record's ring start.
void TKdMonitor::ShowCursorValues(int slot) {
  MonitorShared& s = State();
  const int mode = s.MonitorMode;
  const int p = std::clamp(TrackBar1->value(), 0, kTrendSlotCount - 1);
  // In trace-back a row can show any record channel, so all ten are read; in the other modes row d
  // is data column d, and rows past ChannelCount have no data.
  const int rows = mode == 0 ? kChannelCount : std::clamp(s.ChannelCount, 0, kChannelCount);
  const int position = CB_Mac->currentIndex();
  for (int d = 0; d < rows; ++d) {
    const int n = ChannelNameBox[d]->currentIndex();
    const ChannelDef* def = SelectedDef(ChannelNameBox[d]);
    const int u = ChannelUnitBox[d]->currentIndex();
    if (n < 0 || !def || u < 0) continue;  // no signal: the field keeps its text
    int16_t raw = 0;
    if (mode == 2) {
      raw = s.TrendRing[TrendReadoutSlot(slot, s.TrendHead, TrackBar1->maximum(), p)][d];
    } else {
      const int column = mode == 0 ? n : d;
      const int w = ReadoutWordIndex(column, s.Record.RingStart, p, s.ChannelCount, s.SampleCount);
      // A negative index gives no word to read: the field is cleared so that it does not keep the
      // value of an earlier cursor position.
      if (w < 0) {
        ChannelValueEdit[d]->clear();
        continue;
      }
      raw = s.Record.SampleBuffer[w];
    }
    const double factor =
        def->ScaleGroup >= 0 && def->ScaleGroup < kScaleGroups ? s.ScaleGroupFactors[def->ScaleGroup] : 0.0;
    double v = 0;
    if (u == 0) {
      double converted = UnsignedChannelValue(raw, position, d, mode);
      // Trend drops the fraction before scaling: 12.7 with factor 0.1 reads 1.2, not 1.27.
      if (mode == 2) converted = std::trunc(converted);
      v = converted * factor;
    } else if (mode == 2 && n >= kFirstFilteredSignal && n <= kLastFilteredSignal) {
      // For these signals the unit item is the filter strength, not a bit number, so the signed
      // value is shown.
      v = raw * factor;
    } else {
      // Item u is bit u - 1: raw 0x0005 with u = 3 tests bit 2 and shows 1. The mask keeps the
      // shift within 0 to 15.
      v = ((static_cast<uint16_t>(raw) >> ((u - 1) & 15)) & 1) ? 1.0 : 0.0;
    }
    ChannelValueEdit[d]->setText(Screen(FormatGeneral(v, 5)));
  }
  Edit[9]->setText(Screen(FormatGeneral(s.SampleTimeMs[p] * 0.001, 6)));
}

void TKdMonitor::UpdateCursor() {
  MonitorShared& s = State();
  // Drawing again at the same points counts as taking the line away, so this must come before
  // CursorTop and CursorBottom move. CursorDrawn records whether a line is there to remove.
  if (s.CursorDrawn) DrawCursorLine(CursorTop, CursorBottom);
  if (!TrackBar1->isEnabled()) {
    s.CursorDrawn = false;
    return;
  }
  const int position = std::clamp(TrackBar1->value(), 0, std::max(0, TrackBar1->maximum()));
  TrackBar1->setValue(position);
  // At 200 ms with 0.5 pixels per ms and GraphLeft 35 the line stands at x = 135; fractions are
  // cut off.
  const int x = static_cast<int>(s.SampleTimeMs[std::min(position, kTrendSlotCount - 1)] * s.PixelsPerMs + s.GraphLeft);
  CursorTop.setX(x);
  CursorBottom.setX(x);
  DrawCursorLine(CursorTop, CursorBottom);
  s.CursorDrawn = true;
  ShowCursorValues(-1);
}

}  // namespace kdmon
