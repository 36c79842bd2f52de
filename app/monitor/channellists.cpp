/*
 * Fills the combo boxes of a channel row and reads the selection back as a definition. AddSignal
 * stores the definition index and the CP932 name with an item; SelectedDef and ItemName later read
 * them from there and not from the displayed text. The unit and scale lists are then filled from
 * the definition that SelectedDef returns.
 */
#include "app/monitor/channellists.h"

#include <QAbstractItemView>
#include <QByteArray>
#include <QVariant>

#include "platform/text.h"

namespace kdmon {

QString Screen(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }

void AddSignal(QComboBox* list, const std::string& name, int def) {
  list->addItem(Screen(name));
  list->setItemData(list->count() - 1, def, kDefRole);
  list->setItemData(list->count() - 1, QByteArray::fromStdString(name), kNameRole);
}

std::string ItemName(const QComboBox* list, int item) {
  QVariant v = list->itemData(item, kNameRole);
  // An item without stored bytes falls back to its displayed text, converted to CP932.
  if (v.isValid()) return v.toByteArray().toStdString();
  return kdtq::Utf8ToCp932(list->itemText(item).toStdString());
}

const ChannelDef* SelectedDef(const QComboBox* list) {
  int i = list->currentIndex();
  if (i < 0) return nullptr;
  bool ok = false;
  int d = list->itemData(i, kDefRole).toInt(&ok);
  if (!ok || d < 0 || d >= kChannelDefCount) return nullptr;
  // Points into the shared table, so its contents change when that entry is written again.
  return &State().ChannelDefs[d];
}

void FillUnitList(QComboBox* units, const ChannelDef& def) {
  units->clear();
  units->addItem(Screen(def.UnitText));
  // Bit j becomes item j + 1, behind the unit text at item 0.
  for (const std::string& b : def.BitNames) units->addItem(Screen(b));
  // The open list shows every bit name whole, however narrow the box.
  units->view()->setMinimumWidth(units->view()->sizeHintForColumn(0) + units->view()->frameWidth() * 2);
}

void FillScaleList(QComboBox* scales, const ChannelDef& def, bool singleBit) {
  int group = def.ScaleGroup;
  if (group < 0 || group >= kScaleGroups) group = kBitScaleGroup;
  const auto& row = State().ScaleChoices[singleBit ? kBitScaleGroup : group];
  scales->clear();
  for (const std::string& t : row) scales->addItem(Screen(t));
}

void FillRow(QComboBox* list, int count, const std::string& filler) {
  while (list->count() < count) list->addItem(Screen(filler));
}

}  // namespace kdmon
