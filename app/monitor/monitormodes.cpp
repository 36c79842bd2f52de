// The monitor's three modes (trace-back, storage, trend): the Mode menu, the
// controls each mode shows, the lists it reloads, and the sampling pitch entry.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

#include "app/shared/radiogroup.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/recordheader.h"

namespace kdmon {

namespace {

// The mode's part of the window title: caption key and design text.
const char* const kModeSuffixKey[3] = {"TitleTraceBack", "TitleStorage", "TitleTrend"};
const char* const kModeSuffix[3] = {"Trace-back", "Storage", "Trend"};

// The horizontal scale lists: seconds per division for a pitch, points per
// division without one, and the trend's seconds per division.
const QStringList kPitchSeconds = {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1", "2", "5"};
const QStringList kPitchPoints = {"10", "20", "40", "50", "70", "100", "200", "400", "500"};
const QStringList kTrendSeconds = {"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "30"};

int PitchFromText(const QString& text, bool* wasNumber) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (wasNumber) *wasNumber = ok;
  // The drive takes the pitch in 8 bits: the time axis must use the same value.
  return ok ? std::clamp(v, 0, 255) : 1;
}

}  // namespace

void TKdMonitor::Traceback1Click(MonitorMode mode) {
  QAction* item = mode == MonitorMode::Storage ? Strage1 : mode == MonitorMode::Trend ? TRend1 : Traceback1;
  Traceback1Click(item);
}

void TKdMonitor::Traceback1Click(QObject* sender) {
  auto* item = qobject_cast<QAction*>(sender);
  if (!item) return;
  MonitorShared& s = State();
  // 1. The check mark; the active mode again changes nothing else.
  item->setChecked(true);
  const int mode = item->property("HelpContext").toInt();
  if (mode < 0 || mode > 2 || mode == s.MonitorMode) return;
  // 2.-4.
  for (int c = 0; c < kChannelCount; ++c) SetChannelShown(c, true);
  if (s.MonitorMode > 0) LoadOrSaveChannelSettings(false);
  s.MonitorMode = mode;
  // 5. The controls of the mode.
  const bool trace = mode == 0, storage = mode == 1;
  s.ModeCaption = s.MonitorTitle + " - " + CaptionOr(kModeSuffixKey[mode], kModeSuffix[mode]);
  CheckFlgV->setVisible(trace);
  if (!trace)
    RadioGroup1->setVisible(false);
  else if (CheckFlgV->isChecked())
    RadioGroup1->setVisible(true);
  Panel3->setVisible(trace);
  for (int k = 1; k <= 4; ++k) {
    // The first two external filter fields belong to trace-back; the other two
    // only a record of a model that has them shows.
    const bool shown = trace && k <= 2;
    if (auto* l = findChild<QLabel*>(QString("LbFlt%1").arg(k))) l->setVisible(shown);
    Edit[k <= 2 ? 6 + k : 11 + k]->setVisible(shown);
  }
  if (trace) {
    for (int e = 1; e <= 15; ++e)
      if (e != 9 && Edit[e]) Edit[e]->clear();
    EdRun->clear();
  }
  Panel2->setVisible(storage);
  BuExec->setVisible(!trace);
  if (!trace) SetExecState(AcquisitionState::Exec);
  LoadfromKdTq1->setEnabled(trace);
  Image1->setVisible(false);
  Label1->setVisible(!trace);
  CB_Mac->setVisible(!trace);
  CB_Mac->setEnabled(!trace);
  if (trace) {
    s.LastChannelDefIndex = -1;
    for (QComboBox* b : ChannelNameBox) b->clear();
  }
  for (int c = 0; c < kChannelCount; ++c) {
    for (QWidget* w : std::initializer_list<QWidget*>{ChannelNameBox[c], ChannelUnitBox[c], ChannelScaleBox[c],
                                                      ChannelZeroBox[c], ChannelColorBox[c], ChannelValueEdit[c]})
      w->setEnabled(true);
  }
  Panel1->setEnabled(true);
  // 6. Storage and trend reload their lists.
  if (!trace) {
    if (storage) ApplySamplingPitch();
    LoadChannelDefinitions();
    LoadOrSaveChannelSettings(true);
    ComputeDriveScaleFactors();
    RefillUnitAndScaleLists(true);
    if (!storage) {
      Label18->setText(Screen(HorizontalScaleCaption(1)));
      CbHScale->clear();
      CbHScale->addItems(kTrendSeconds);
      CbHScale->setCurrentIndex(3);
      LastHScaleIndex = 3;
    }
  }
  // The strip chart of a trend ends with its mode: the new mode starts with the
  // empty graph box in its place and nothing of the old picture painted.
  Live.LiveFormRect = QRect();
  ScrollBox1->setVisible(true);
  update();
  // 7.
  setWindowTitle(Screen(s.ModeCaption));
  SetSaveItemsEnabled(false);
  s.SamplingActive = false;
  s.GraphDataReady = false;
  CursorOff();
}

void TKdMonitor::EdPchKeyPress(QObject*, char key) {
  if (key == 13) ApplySamplingPitch();
}

void TKdMonitor::EdPchExit(QObject*) { ApplySamplingPitch(); }

void TKdMonitor::ApplySamplingPitch() {
  MonitorShared& s = State();
  s.SamplePitchMs = PitchFromText(EdPch->text(), nullptr);
  EdPch->setText(QString::number(s.SamplePitchMs));
  const bool seconds = s.SamplePitchMs != 0;
  Label18->setText(Screen(HorizontalScaleCaption(s.SamplePitchMs)));
  CbHScale->clear();
  CbHScale->addItems(seconds ? kPitchSeconds : kPitchPoints);
  CbHScale->setCurrentIndex(2);
}

}  // namespace kdmon
