// The channel definitions of the chosen model, each channel's user-defined
// signal, the per-channel settings of TraceBkTq.ini and the unit and scale lists.
#include <QCheckBox>
#include <QComboBox>

#include <cstdio>

#include "app/monitor/channeldefs.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/text.h"

namespace kdmon {

int TKdMonitor::ChannelOf(const QObject* control, const std::array<QComboBox*, kChannelCount>& boxes) const {
  for (int c = 0; c < kChannelCount; ++c)
    if (boxes[c] == control) return c;
  return -1;
}

// Adds each definition to every channel's list, so an item's position equals its definition index.
// The user signal item relies on this, as it must come right after the last definition.
void TKdMonitor::LoadChannelDefinitions() {
  MonitorShared& s = State();
  for (QComboBox* b : ChannelNameBox) b->clear();
  const SettingsList empty;
  std::vector<SignalDefinition> defs;
  // Without a definition list an empty one is read, which leaves the name lists empty and
  // LastChannelDefIndex at -1.
  const DefinitionsEnd end = ReadSignalDefinitions(s.DefinitionList ? *s.DefinitionList : empty, defs);
  const int count = static_cast<int>(defs.size());
  for (int index = 0; index < count; ++index) {
    const SignalDefinition& d = defs[static_cast<size_t>(index)];
    if (d.BadGroup >= 0) {
      char buf[400];
      kdtq::FormatBounded(buf, sizeof buf, FixedText(Fixed::ScaleGroupBad).c_str(), d.Name.c_str(), d.BadGroup);
      AddMemoLine(buf);
    }
    s.ChannelDefs[index] = d.Def;
    for (QComboBox* b : ChannelNameBox) AddSignal(b, d.Name, index);
  }
  // count is also the index of the line that ended the list, so the message names that line's key.
  if (end == DefinitionsEnd::kTooMany)
    AddMemoLine(DefinitionKey(count) + ": more than 190 signal definitions; the list ends before it.");
  else if (end == DefinitionsEnd::kBad)
    AddMemoLine(DefinitionKey(count) + ": no \"name/address\" or scale group; the list ends before it.");
  s.LastChannelDefIndex = count - 1;
}

// Replaces the row's own signal. The old item goes first in any case, and a new one is added only
// if index selects it and the text parses. With 40 definitions, channel 2 gets item 40 in its list
// but entry 42 in ChannelDefs, so that channels don't overwrite each other's signal.
void TKdMonitor::SetUserChannelItem(QComboBox* list, const std::string& text, int index) {
  MonitorShared& s = State();
  const int user = s.LastChannelDefIndex + 1;
  if (list->count() > user) list->removeItem(user);
  if (index != user || s.LastChannelDefIndex < 0) return;
  std::string name;
  uint32_t address = 0;
  if (!ParseUserSignal(text, name, address)) return;
  const int c = ChannelOf(list, ChannelNameBox);
  if (c < 0) return;
  ChannelDef& entry = s.ChannelDefs[user + c];
  // The copy supplies the template's scale group and bit names; only address and unit text are the
  // row's own.
  entry = s.ChannelDefs[s.LastChannelDefIndex];
  entry.Address = address & ~1u;
  entry.UnitText = "digit";
  AddSignal(list, name, user + c);
}

// Both directions use the same keys. Loading checks each value before it selects anything, so a
// damaged entry falls back to a default and the other settings still load.
void TKdMonitor::LoadOrSaveChannelSettings(bool load) {
  MonitorShared& s = State();
  if (!s.Settings) return;
  SettingsList& l = *s.Settings;
  auto key = [](const char* k, int i) { return std::string(k) + std::to_string(i); };
  const int user = s.LastChannelDefIndex + 1;
  if (load) {
    for (int i = 0; i < kChannelCount; ++i) {
      // 1.-2. Signal.
      int n = SettingInt(key("NamI", i).c_str(), 0);
      // user is the position of the row's own signal and -1 means no selection; both are accepted.
      if (n > user || n < -1) n = 0;
      SetUserChannelItem(ChannelNameBox[i], l.Value(key("Name", i)), n);
      // Catches a user signal whose text did not parse: its item was not added, so n lies past the
      // end of the list.
      if (n >= ChannelNameBox[i]->count()) n = ChannelNameBox[i]->count() > 0 ? 0 : -1;
      ChannelNameBox[i]->setCurrentIndex(n);
      // 3.-4. Unit and scale: blank items hold the index until the lists are refilled.
      int u = SettingInt(key("Unit", i).c_str(), 0);
      if (u < 0 || u > 16) u = BadSetting(key("Unit", i).c_str(), 0);
      // The unit names are not in the list yet. For unit 5 the list is filled up to six blank
      // items so that index 5 can be selected; RefillUnitAndScaleLists then carries the index
      // over.
      FillRow(ChannelUnitBox[i], u + 1, " ");
      ChannelUnitBox[i]->setCurrentIndex(u);
      int sc = SettingInt(key("Scale", i).c_str(), 0);
      if (sc < 0 || sc >= kScaleChoicesPerGroup) sc = BadSetting(key("Scale", i).c_str(), 0);
      FillRow(ChannelScaleBox[i], sc + 1, " ");
      ChannelScaleBox[i]->setCurrentIndex(sc);
      // 5. Colour.
      int col = SettingInt(key("Color", i).c_str(), DefaultChannelColors[i]);
      if (col < 0 || col >= kPaletteSize) col = BadSetting(key("Color", i).c_str(), DefaultChannelColors[i]);
      ChannelColorBox[i]->setCurrentIndex(col);
      // 6. 0 level: an index, or a user level "text,index" kept as item 48.
      QComboBox* z = ChannelZeroBox[i];
      std::vector<std::string> f;
      const std::string zl = l.Value(key("0Lvl", i));
      int k = kZeroLevelDefaultItem;
      int level = 0;
      // A return of 0 means there was no comma, so the value is a plain index. "-250,48" has two
      // fields and sets the text of the user item to -250 before selecting index 48.
      if (SplitCommaText(zl, f, 2) == 0) {
        if (!ParseDecimal(f[0], k) || k < 0 || k >= z->count()) k = BadSetting(key("0Lvl", i).c_str(), kZeroLevelDefaultItem);
      } else if (ParseDecimal(f[0], level) && ParseDecimal(f[1], k) && k >= 0 && k <= kZeroLevelUserItem) {
        if (z->count() > kZeroLevelUserItem)
          z->setItemText(kZeroLevelUserItem, Screen(f[0]));
        else
          z->addItem(Screen(f[0]));
      } else {
        k = BadSetting(key("0Lvl", i).c_str(), kZeroLevelDefaultItem);
      }
      z->setCurrentIndex(k);
      // 7. Shown or hidden; a change runs the box's click handler.
      int cb = SettingInt(key("CB", i).c_str(), 1);
      const bool shown = cb != 0;
      // Must follow the colour, because hiding a channel overwrites its colour box with the
      // background.
      SetChannelShown(i, shown);
      // A hidden channel was saved with the background as its colour, so its own colour cannot be
      // read back. Entry 10 is what it gets when it is shown again.
      if (!shown) s.ChannelRestoreColor[i] = 10;
    }
    rowsFromSettings_ = true;
    s.DriveCapacity = SettingInt("Dcap", 0);
    s.DriveControlMode = SettingInt("Dmod", 0);
    s.DriveTopSpeed = SettingInt("Dtop", 0);
    s.DrivePoles = SettingInt("Dpol", 0);
    return;
  }
  for (int i = 0; i < kChannelCount; ++i) {
    QComboBox* nb = ChannelNameBox[i];
    const int n = nb->currentIndex();
    std::string name = n >= 0 ? ItemName(nb, n) : std::string();
    // The row's own signal is saved with its address, as "name/XXXXXXXX", because loading rebuilds
    // its definition from this text alone. Signals from the file are found again by their index in
    // "NamI".
    if (n > s.LastChannelDefIndex && n >= 0) {
      const ChannelDef* d = SelectedDef(nb);
      name = UserSignalText(name, d ? d->Address : 0);
    }
    l.SetValue(key("Name", i), name);
    l.SetValue(key("NamI", i), std::to_string(n));
    l.SetValue(key("Unit", i), std::to_string(ChannelUnitBox[i]->currentIndex()));
    l.SetValue(key("Color", i), std::to_string(ChannelColorBox[i]->currentIndex()));
    l.SetValue(key("Scale", i), std::to_string(ChannelScaleBox[i]->currentIndex()));
    const int k = ChannelZeroBox[i]->currentIndex();
    // A user level is saved with its text, since the index alone would not tell the number.
    if (k > kZeroLevelFixedItems - 1)
      l.SetValue(key("0Lvl", i), kdtq::Utf8ToCp932(ChannelZeroBox[i]->itemText(k).toStdString()) + "," +
                                     std::to_string(k));
    else
      l.SetValue(key("0Lvl", i), std::to_string(k));
    l.SetValue(key("CB", i), ChannelShowBox[i]->isChecked() ? "1" : "0");
  }
  l.SetValue("Dcap", std::to_string(s.DriveCapacity));
  l.SetValue("Dmod", std::to_string(s.DriveControlMode));
  l.SetValue("Dtop", std::to_string(s.DriveTopSpeed));
  l.SetValue("Dpol", std::to_string(s.DrivePoles));
}

// Rebuilds the lists of all rows from their signals. With keepSelection the old indexes are
// carried over, including those that loading has put on blank items; otherwise the rows get the
// same start values as after a new signal.
void TKdMonitor::RefillUnitAndScaleLists(bool keepSelection) {
  MonitorShared& s = State();
  static const std::array<std::string, kScaleChoicesPerGroup> decade = {"1",  "2",   "5",   "10",  "20",
                                                                        "50", "100", "200", "500", "1000"};
  const int m = CB_Mac->currentIndex();
  // The scale rows are replaced before the loop, because FillScaleList copies its choices from
  // them.
  if (m == 2 || m == 9 || m == 17 || m == 21)
    s.ScaleChoices[15] = s.ScaleChoices[16] = s.ScaleChoices[17] = decade;
  else if (m == 11)
    s.ScaleChoices[15] = decade;
  for (int c = 0; c < kChannelCount; ++c) {
    QComboBox* units = ChannelUnitBox[c];
    QComboBox* scales = ChannelScaleBox[c];
    const ChannelDef* d = SelectedDef(ChannelNameBox[c]);
    // Both indexes are taken before the lists are cleared, which loses the selection.
    const int oldUnit = units->currentIndex();
    const int oldScale = scales->currentIndex();
    units->clear();
    scales->clear();
    if (!d) continue;  // a row without a signal has no units and scales
    FillUnitList(units, *d);
    int u = keepSelection ? oldUnit : (d->UnitText.empty() ? 1 : 0);
    // A kept index that no longer fits leaves the unit unselected rather than choosing another one
    // unasked.
    if (u < 0 || u >= units->count()) u = keepSelection ? -1 : 0;
    units->setCurrentIndex(u);
    const int n = ChannelNameBox[c]->currentIndex();
    const bool filtered = n >= kFirstFilteredSignal && n <= kLastFilteredSignal;
    FillScaleList(scales, *d, u > 0 && !filtered);
    int sc = keepSelection ? oldScale : 3;
    if (sc >= scales->count()) sc = -1;
    scales->setCurrentIndex(sc);
  }
}

// The handler is called directly because setChecked emits no clicked signal. The early return
// matters: hiding a hidden channel again would store the background as the colour to restore.
void TKdMonitor::SetChannelShown(int ch, bool shown) {
  if (ChannelShowBox[ch]->isChecked() == shown) return;
  ChannelShowBox[ch]->setChecked(shown);
  CB0Click(ChannelShowBox[ch]);
}

void TKdMonitor::CB0Click(QObject* sender) {
  const QString name = sender ? sender->objectName() : QString();
  bool ok = false;
  // The channel number follows the two letters, as in "CB3". A null sender gives an empty name,
  // fails the conversion and changes nothing.
  const int ch = name.mid(2).toInt(&ok);
  if (!ok || ch < 0 || ch >= kChannelCount) return;
  MonitorShared& s = State();
  QComboBox* colour = ChannelColorBox[ch];
  if (ChannelShowBox[ch]->isChecked()) {
    colour->setCurrentIndex(s.ChannelRestoreColor[ch]);
    colour->setEnabled(true);
  } else {
    // The colour is stored before the background replaces it, as this is the only place it is kept
    // while the channel is hidden.
    s.ChannelRestoreColor[ch] = colour->currentIndex();
    colour->setCurrentIndex(CbBkGnd->currentIndex());
    colour->setEnabled(false);
  }
  // The check box is no combo box, so CbScale0Change skips its 0 level dialog and only redraws.
  if (s.SamplingActive && s.GraphDataReady) CbScale0Change(sender);
}

}  // namespace kdmon
