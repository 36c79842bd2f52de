#pragma once
// The model selection dialog of the parameter console: drive model (four tabs of
// model entries over the hidden model list), operation mode, control mode of
// each setting block, capacity, ROM version (a three-level menu) and, in full
// mode, the control block editor project whose P-area formats a set takes over.
// New opens it for a new set, whose pages Execute builds with the model's
// defaults; the inverter change opens it in change mode, where the model and
// control modes are fixed and a ROM change is checked against the model's
// conversion table.
//
// A choice set in code runs the group's reaction exactly as a click does, and
// only when the choice changes (SetChoice, SetChecked); the reactions chain
// through that.
#include <QDialog>
#include <QGroupBox>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;
class TConMainForm;

// A radio group: one item chosen or none (-1). Items are CP932 texts.
class ChoiceGroup : public QGroupBox {
  Q_OBJECT
 public:
  ChoiceGroup(const char* name, QWidget* parent);
  void SetItems(const std::vector<std::string>& items);
  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  std::string Item(int i) const;
  void SetItemCaption(int i, const std::string& caption);
  int ItemIndex() const { return index_; }
  // Sets the choice without a reaction (an index outside the items is no
  // choice); false when it was that choice already.
  bool Select(int i);
  QRadioButton* Button(int i) const;
  // The group's reaction to a changed choice (a click, or SetChoice).
  std::function<void()> Reaction;

 private:
  std::vector<std::string> items_;
  std::vector<QRadioButton*> buttons_;
  QButtonGroup* group_;
  int index_ = -1;
};

// One entry of the model tabs: its text, its tab (0..3) and the Machine code
// it selects.
struct TabEntry {
  std::string name;
  int tab = 0;
  int machine = 0;
};
inline constexpr int kTabEntryCount = 30;

class TInvSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TInvSelectForm(TConMainForm* console);
  ~TInvSelectForm() override;

  // ---- the dialog's steps
  void FormShow();
  void ExecuteClick();
  void FormDestroy();
  // Whether the control mode chosen in CMode1 or CMode2 is one the chosen model
  // cannot run.
  bool CModeCheck(const ChoiceGroup* group) const;
  void ApplyProjectPAreaFormats();

  // ---- reactions to the choices
  void MachineClick();
  void RadioGroup1Click();
  void CMode1Click();
  void ApplyClick();
  void UpdateProjectOptionState(bool full);
  void RadioButton1Click();
  void RadioButton2Click();
  void SpeedButton1Click();
  void ROMSelectClick();
  void DefaultClick();
  void CancelClick();

  // ---- ROM version menu
  void BuildROMVersionMenu(int machine);
  void ROMVersionItemClick(QAction* item);
  // 0 allowed, -1 refused or no table.
  int CheckROMConversion(int machine, const std::string& previousVersion, const std::string& newVersion);

  // Sets a group's choice; when it changed, runs the group's reaction at once.
  void SetChoice(ChoiceGroup* group, int index);
  // The control-mode items of both blocks from names of the model information file.
  void SetControlModeItems(const std::vector<std::string>& names);
  // Checks or unchecks a project option button; checking it runs its reaction.
  void SetChecked(QRadioButton* button, bool on);

  // Captions (CP932).
  std::string Caption(const QWidget* w) const;
  void SetCaption(QWidget* w, const std::string& text);
  // The capacity code: the chosen entry of ComboBox1, -1 when the text is not
  // an entry (none chosen, or typed).
  int CapacityIndex() const;
  const std::array<TabEntry, kTabEntryCount>& TabEntries() const { return tabEntries_; }
  int TabEntryCount() const { return tabEntryCount_; }
  TConMainForm* Console() const { return console_; }

  // controls
  QLabel* Label3 = nullptr;
  QLabel* Panel4 = nullptr;
  QTabWidget* PageControl2 = nullptr;
  ChoiceGroup* RadioGroup[4] = {};  // RadioGroup1 .. RadioGroup4 on TabSheet3 .. TabSheet6
  ChoiceGroup* Machine = nullptr;
  ChoiceGroup* Apply = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QTabWidget* PageControl1 = nullptr;
  ChoiceGroup* CMode1 = nullptr;
  ChoiceGroup* CMode2 = nullptr;
  QLabel* Panel6 = nullptr;
  QLabel* Version = nullptr;
  QToolButton* ROMSelect = nullptr;
  QMenu* PopupMenu_ROMSel = nullptr;
  QLabel* StaticText2 = nullptr;
  QLabel* StaticText3 = nullptr;
  QLabel* StaticText4 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* RadioButton1 = nullptr;
  QRadioButton* RadioButton2 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* StaticText1 = nullptr;
  QToolButton* SpeedButton1 = nullptr;
  QPushButton* Default = nullptr;
  QPushButton* Execute = nullptr;
  QPushButton* Cancel = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  // No close box: only Execute or Cancel end the dialog.
  void reject() override {}
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  std::string ConsoleFile(const std::string& folder, const std::string& name) const;

  TConMainForm* console_;
  std::array<TabEntry, kTabEntryCount> tabEntries_{};
  int tabEntryCount_ = 0;
  bool shown_ = false;
};

// Fills the console's model selection hook: New runs the dialog for a new set,
// the inverter change runs it in change mode and hands an executed change to
// the console's changeOpenSet hook.
void InstallModelSelectionHook();
