// What the channel rows' lists and the whole-graph controls do when they
// change: a new signal refills the row's units, a new unit its scales, every
// other display setting redraws; the user-defined signal and 0 level are asked
// for in small dialogs; the flag view is switched on and off.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <memory>

#include "app/shared/radiogroup.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/settingslist.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace kdmon {

namespace {

// The number is a position in a name list. It can be compared with the signal constants because
// the definitions are added to each list in index order.
bool IsFilteredPosition(int n) { return n >= kFirstFilteredSignal && n <= kLastFilteredSignal; }

}  // namespace

bool TKdMonitor::FlagViewOn() const { return CheckFlgV->isChecked(); }

// The flag graph is drawn after the main graph, and only in mode 0. Without graph data, mode 2
// prepares its live channels again so that they take up the new settings.
void TKdMonitor::RedrawAfterChange() {
  MonitorShared& s = State();
  if (s.GraphDataReady) {
    DrawGraph();
    if (FlagViewOn() && s.MonitorMode == 0) DrawFlagGraph();
  } else if (s.MonitorMode == 2) {
    PrepareLiveChannels();
  }
}

// Runs from the signal down to the scale: settle which signal the row shows, refill the units from
// its definition, then let CbUnit0Change refill the scales and redraw.
void TKdMonitor::CbName0Change(QObject* sender) {
  auto* list = qobject_cast<QComboBox*>(sender);
  const int c = ChannelOf(sender, ChannelNameBox);
  if (!list || c < 0) return;
  if (list->currentIndex() < 0) {
    list->setCurrentIndex(1);
    return;
  }
  MonitorShared& s = State();
  // The last definition is the template, and the row's own signal is the item right after it. With
  // 40 definitions the template is item 39 and the own signal item 40.
  if (s.LastChannelDefIndex >= 0 && list->currentIndex() == s.LastChannelDefIndex) {
    // The user-defined template: ask for this row's own signal.
    const int k = s.LastChannelDefIndex + 1;
    TForm4 dialog(this);
    if (list->count() > k) {
      const ChannelDef* d = nullptr;
      bool ok = false;
      // The own signal's definition index differs from its list position, because each channel has
      // its own entry behind the file's definitions, so it is read from the item's data.
      const int def = list->itemData(k, kDefRole).toInt(&ok);
      if (ok && def >= 0 && def < kChannelDefCount) d = &s.ChannelDefs[def];
      char address[12];
      std::snprintf(address, sizeof address, "%08X", d ? d->Address : 0u);
      dialog.Edit1->setText(Screen(ItemName(list, k) + "/" + address));
    } else {
      dialog.Edit1->clear();
    }
    // SetUserChannelItem drops the old item and adds a new one only if the text parses. After bad
    // text the list therefore ends before k and the row falls back to signal 0. Cancelling keeps
    // an earlier own signal.
    if (dialog.exec() == QDialog::Accepted) {
      SetUserChannelItem(list, kdtq::Utf8ToCp932(dialog.Edit1->text().toStdString()), k);
      list->setCurrentIndex(k < list->count() ? k : 0);
    } else {
      list->setCurrentIndex(list->count() > k ? k : 0);
    }
  }
  const ChannelDef* d = SelectedDef(list);
  if (!d) return;
  QComboBox* units = ChannelUnitBox[c];
  FillUnitList(units, *d);
  // A "Bit" definition has an empty unit text, so its first bit name at item 1 is chosen. Other
  // signals start with their unit at item 0.
  units->setCurrentIndex(d->UnitText.empty() ? 1 : 0);
  CbUnit0Change(units);
}

void TKdMonitor::CbUnit0Change(QObject* sender) {
  auto* units = qobject_cast<QComboBox*>(sender);
  const int c = ChannelOf(sender, ChannelUnitBox);
  if (!units || c < 0 || units->currentIndex() < 0) return;
  // A running trend reads a filtered channel's strength at every sample.
  State().TrendUnitItem[c].store(units->currentIndex(), std::memory_order_relaxed);
  QComboBox* scales = ChannelScaleBox[c];
  // Read before FillScaleList clears the list and the selection with it.
  const int kept = scales->currentIndex();
  const int n = ChannelNameBox[c]->currentIndex();
  const ChannelDef* d = SelectedDef(ChannelNameBox[c]);
  if (!d) return;
  const bool filtered = IsFilteredPosition(n);
  // Any unit item but the first is a single bit and takes the bit scale row, except on a filtered
  // signal, which stays on its own row.
  FillScaleList(scales, *d, units->currentIndex() != 0 && !filtered);
  // A filtered signal keeps its scale choice when the unit changes; any other signal starts again
  // at the fourth choice.
  scales->setCurrentIndex(filtered ? (kept < scales->count() ? kept : -1) : 3);
  RedrawAfterChange();
}

void TKdMonitor::CbScale0Change(QObject* sender) {
  // Comes first because it may replace the selected 0 level that the drawing below has to use.
  PickUserZeroLevel(sender);
  MonitorShared& s = State();
  if (s.GraphDataReady) {
    QScrollBar* bar = ScrollBox1->horizontalScrollBar();
    const int scrolled = bar->value();
    if (!DrawGraph()) {
      kdtq::MessageBox(CaptionMessage(22), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
      // LastHScaleIndex is set only at the end of this method, so here it still holds the
      // horizontal scale from before the change.
      CbHScale->setCurrentIndex(LastHScaleIndex < CbHScale->count() ? LastHScaleIndex : -1);
      DrawGraph();
    }
    bar->setValue(scrolled);
    if (FlagViewOn() && s.MonitorMode == 0) DrawFlagGraph();
  } else if (s.MonitorMode == 2) {
    PrepareLiveChannels();
  }
  LastHScaleIndex = CbHScale->currentIndex();
  if (sender && sender->objectName() == "CbBkGnd") {
    // Hidden channels are drawn in the background colour.
    for (int c = 0; c < kChannelCount; ++c)
      if (!ChannelShowBox[c]->isChecked()) ChannelColorBox[c]->setCurrentIndex(CbBkGnd->currentIndex());
    DrawGraph();
    if (FlagViewOn() && s.MonitorMode == 0) DrawFlagGraph();
  }
}

void TKdMonitor::PickUserZeroLevel(QObject* sender) {
  auto* list = qobject_cast<QComboBox*>(sender);
  if (!list) return;
  const QString name = list->objectName();
  // Cutting the last character strips the channel digit, so "Cb0Lvl3" matches. Other lists, and
  // rows on a fixed level, leave here without a dialog.
  if (name.isEmpty() || name.left(name.size() - 1) != "Cb0Lvl" || list->currentText() != "Userdef") return;
  const int i = list->currentIndex();
  TForm0Level dialog(this);
  if (list->count() > i + 1) {
    // A level entered before; one that is not a whole number (a damaged log)
    // presets 0.
    int level = 0;
    if (!ParseDecimal(kdtq::Utf8ToCp932(list->itemText(i + 1).toStdString()), level)) level = 0;
    dialog.Level = level;
    list->removeItem(i + 1);
  }
  dialog.exec();
  // The level is taken however the dialog was closed, so the row ends on a number and not on the
  // "Userdef" item. The old number was removed above, which keeps one user level per list.
  list->addItem(QString::number(dialog.Level));
  list->setCurrentIndex(list->count() - 1);
}

void TKdMonitor::CheckFlgVClick(QObject*) {
  MonitorShared& s = State();
  s.FlagViewHidden = !FlagViewOn();
  RadioGroup1->setVisible(FlagViewOn());
  if (s.GraphDataReady) {
    DrawGraph();
    if (FlagViewOn() && s.MonitorMode == 0) DrawFlagGraph();
  }
}

}  // namespace kdmon
