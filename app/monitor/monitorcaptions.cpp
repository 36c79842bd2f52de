// The window's captions from the caption file of the INI folder.
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>

#include <functional>

#include "app/shared/radiogroup.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/recordheader.h"
#include "common/programsettings.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

void TKdMonitor::LoadMonitorCaptions() {
  MonitorShared& s = State();
  SettingsList& file = CaptionFile();
  file.SetText("");
  const std::string path = kdtq::path::FindCaseInsensitive(IniDirPath() + kCaptionFileName);
  if (!kdtq::path::FileExists(path) || !file.LoadFromFile(path)) {
    // The numbered message meant for this is in the missing file itself: the
    // window says so in both languages and keeps the texts it was designed with.
    kdtq::MessageBox(MissingCaptionFileNotice(), "Error message", kdtq::kMbIconError);
    return;
  }
  auto text = [&](const char* key) { return QString::fromStdString(kdtq::Cp932ToUtf8(file.Value(key))); };
  auto textOr = [](const char* key, const char* design) {
    return QString::fromStdString(kdtq::Cp932ToUtf8(CaptionOr(key, design)));
  };
  // Menus: the caption of the item; a menu's caption is its title.
  const std::pair<const char*, QMenu*> menus[] = {{"File1", File1}, {"Data2", Data2}, {"Mode1", Mode1},
                                                  {"Com1", Com1},   {"Help1", Help1}};
  const std::pair<const char*, QAction*> items[] = {
      {"OpenLogFile1", OpenLogFile1}, {"SaveLogFile1", SaveLogFile1}, {"SaveCSVFile1", SaveCSVFile1},
      {"SaveCSVFileOrg1", SaveCSVFileOrg1}, {"Print", Print}, {"EXit1", EXit1}, {"Copy1", Copy1},
      {"LoadfromKdTq1", LoadfromKdTq1}, {"Traceback1", Traceback1}, {"Strage1", Strage1}, {"TRend1", TRend1},
      {"ComSet", ComSet}, {"Help2", Help2}, {"Ver1", Ver1}};
  for (const auto& [key, menu] : menus) menu->setTitle(text(key));
  Copy1Menu->setTitle(text("Copy1"));
  for (const auto& [key, item] : items) item->setText(text(key));
  const std::pair<const char*, std::vector<QLabel*>> labels[] = {
      {"LbName0", {LbName0, LbName1}},
      {"Unit_Label", {Unit_Label1, Unit_Label2}},
      {"Scale_Label", {Scale_Label1, Scale_Label2}},
      {"Level_Label", {Level_Label1, Level_Label2}},
      {"Color_Label", {Color_Label1, Color_Label2}},
      {"Value_Label", {Value_Label1, Value_Label2}},
      {"BackGround", {BackGround}},
      {"Grid", {Grid}},
      {"RunTime", {RunTime}},
      {"InvMode", {InvMode}},
      {"ROM", {ROM}},
      {"Trgpoint", {Trgpoint}},
      {"Cap", {Cap}},
      {"SetBlock", {SetBlock}},
      {"Date", {Date}},
      {"Time", {Time}},
      {"Counter", {Counter}},
      {"Machine", {Machine}},
      {"TrcPitch", {TrcPitch}},
      {"MachineSel", {Label1}}};
  for (const auto& [key, list] : labels)
    for (QLabel* l : list) l->setText(text(key));
  CheckBox1->setText(textOr("CheckBox1", "Cursor"));
  Label18->setText(QString::fromStdString(kdtq::Cp932ToUtf8(HorizontalScaleCaption(1))));
  CheckFlgV->setText(textOr("CheckFlgV", "Flag Data"));
  // The storage mode's trigger panel.
  const std::pair<const char*, std::pair<QLabel*, const char*>> trigger[] = {
      {"TrgChLabel", {Label20, "Trg.Ch"}},
      {"TrgLevelLabel", {Label21, "Trg.Level"}},
      {"TrgDirLabel", {Label22, "Trg.Dir"}},
      {"TrgPointLabel", {Label23, "Trg.Point(%)"}},
      {"PitchLabel", {Label24, "Pitch(ms)"}}};
  for (const auto& [key, label] : trigger) label.first->setText(textOr(key, label.second));
  // Renaming a group's items keeps the same item chosen and is no click.
  auto rename = [](TRadioGroup* group, const QStringList& items) {
    if (items == group->Items()) return;
    const int chosen = group->ItemIndex();
    const std::function<void()> click = std::move(group->OnClick);
    group->OnClick = nullptr;
    group->SetItems(items);
    group->SetItemIndex(chosen);
    group->OnClick = click;
  };
  rename(RdStMd, {textOr("TrgModeAuto", "AUTO"), textOr("TrgModeNorm", "NORM"), textOr("TrgModeSingle", "SINGLE")});
  // The flag words by the names their signals have in this language.
  QStringList flagWords;
  for (int k = 0; k < 4; ++k) {
    const std::string key = "FlagWord" + std::to_string(k + 1);
    flagWords << textOr(key.c_str(), kFlagWordDesign[k]);
  }
  rename(RadioGroup1, flagWords);
  for (int k = 0; k < 5; ++k) s.FilterCaptions[k] = file.Value("Filter" + std::to_string(k + 1));
  *s.CaptionList = ParseCaptionMessages(file.Lines());
}

}  // namespace kdmon
