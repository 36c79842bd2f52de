/*
 * Collects the rows of the compare in four parallel text columns that grow together, so one row
 * index fits all of them. Both ways of adding a row go through Add, which asks Room for space,
 * puts in a pending label and name, and cuts each text with Fit. Once the list is cut, further
 * rows are refused, while ReplaceTexts can still change existing ones.
 */
#include "dialogs/comparecolumns.h"

#include <string_view>

#include "platform/cp932scan.h"
#include "platform/inifile.h"

CompareColumns::CompareColumns(std::string cutText) : cutText_(std::move(cutText)) {}

std::string CompareColumns::Fit(const std::string& text) {
  const std::string_view s(text.c_str());  // up to a terminator inside
  return std::string(s.substr(0, kdtq::cp932::CutPoint(s, kMaxText)));
}

bool CompareColumns::Room() {
  if (cut_) return false;
  // Ordinary rows fill places 1 to 8190; the next request writes the cut text as row 8191 and is
  // itself refused.
  if (RowCount() < kMaxRows - 1) return true;
  for (int c = 0; c < kColumns; ++c) columns_[c].Add(c == 2 ? Fit(cutText_).c_str() : "");
  cut_ = true;
  return false;
}

bool CompareColumns::AddRow(const std::string& label, const std::string& name, const std::string& current,
                            const std::string& compared) {
  return Add({&label, &name, &current, &compared}, true);
}

bool CompareColumns::AddPlainRow(const std::string& label, const std::string& name, const std::string& current,
                                 const std::string& compared) {
  return Add({&label, &name, &current, &compared}, false);
}

bool CompareColumns::Add(std::array<const std::string*, kColumns> texts, bool showOnce) {
  if (!Room()) return false;
  if (pending_) {
    texts[0] = &pendingLabel_;
    texts[1] = &pendingName_;
    showOnce = false;
  }
  // Must be looked up before the loop, because adding to column 0 raises RowCount before the name
  // column has its line.
  const bool nameShown = showOnce && NameShownInGroup(Fit(*texts[1]));
  for (int c = 0; c < kColumns; ++c) {
    const std::string t = Fit(*texts[c]);
    if (showOnce && c == 0)
      columns_[c].AddUnlessRepeat(t.c_str());
    else
      columns_[c].AddText(c == 1 && nameShown ? "" : t.c_str());
  }
  pending_ = false;
  return true;
}

bool CompareColumns::NameShownInGroup(const std::string& name) const {
  if (name.empty()) return false;
  // Searching upward, the nearest name shown decides. A row's name is tested before its label
  // because both belong to the same group.
  for (int r = RowCount() - 1; r >= 0; --r) {
    const char* shown = columns_[1].Line(r);
    if (shown && *shown) return name == shown;
    // A group label above: the group's rows name their items again.
    const char* label = columns_[0].Line(r);
    if (label && *label) return false;
  }
  return false;
}

void CompareColumns::LabelNextRow(const std::string& label, const std::string& name) {
  pendingLabel_ = label;
  pendingName_ = name;
  pending_ = true;
}

bool CompareColumns::ReplaceTexts(int r, const std::string& current, const std::string& compared) {
  if (r < 0 || r >= RowCount()) return false;
  return columns_[2].ReplaceLine(Fit(current).c_str(), r) >= 0 && columns_[3].ReplaceLine(Fit(compared).c_str(), r) >= 0;
}

std::string CompareColumns::Text(int c, int r) const {
  if (c < 0 || c >= kColumns) return "";
  const char* l = columns_[c].Line(r);
  return l ? l : "";
}

std::string CompareMessageText(const CompareCheckParametor& p, const std::string& key) {
  return p.mainIni ? p.mainIni->ReadString("CompareMessage", key, "") : "";
}
