#pragma once
// The items of a channel row's lists: a name list item carries the index of its
// ChannelDef and its name as CP932 bytes; the unit list holds the definition's
// unit text and its 16 bit names; the scale list ten choices of a scale row.
#include <QComboBox>
#include <QString>

#include <string>

#include "app/monitor/monitorstate.h"

namespace kdmon {

constexpr int kDefRole = Qt::UserRole;       // index in ChannelDefs
constexpr int kNameRole = Qt::UserRole + 1;  // the name as CP932 bytes

QString Screen(const std::string& cp932);
// Adds a name list item for ChannelDefs[def].
void AddSignal(QComboBox* list, const std::string& name, int def);
// The CP932 name of a name list item.
std::string ItemName(const QComboBox* list, int item);
// Adds filler items until the list holds count items (an index kept until the
// list is refilled).
void FillRow(QComboBox* list, int count, const std::string& filler);
// The ChannelDef of the selected item, or null.
const ChannelDef* SelectedDef(const QComboBox* list);
// Replaces the unit list's items by the definition's unit text and bit names.
void FillUnitList(QComboBox* units, const ChannelDef& def);
// Replaces the scale list's items by the definition's scale row (the bit row 13
// for a single bit unless the signal is a filtered one); a group outside the
// table takes row 13.
void FillScaleList(QComboBox* scales, const ChannelDef& def, bool singleBit);

}  // namespace kdmon
