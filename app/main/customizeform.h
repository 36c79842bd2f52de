#pragma once
// Shortcut customisation of the circuit editor's popup-menu entries. Which
// entries may carry a shortcut and which shortcuts are offered is installed
// configuration (the customisation INI named by the main INI [IniFile]
// EditorCustomize); the user's choices live in the user INI [PopUpMenu].
#include <QKeySequence>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

namespace kdtq {
class IniFile;
}

// "Ctrl+" or "Ctrl+Alt+" followed by one capital letter A to Z; any other text
// (an empty one included) is no shortcut.
QKeySequence PopupShortcutFromText(const std::string& text);
// The customisation INI file's path (the INI folder itself when none is named).
std::string CustomizeIniPath();
// Sets the shortcuts of the customisable popup-menu entries of `form` (its menu
// items named in the customisation INI [PopUpMenu]) from the user INI file.
void ApplyPopupMenuShortcuts(QWidget* form);

class TCustomizeForm : public QWidget {
  Q_OBJECT
 public:
  // mainForm: the window whose menu entries are customised.
  explicit TCustomizeForm(QWidget* mainForm, QWidget* parent = nullptr);
  ~TCustomizeForm() override;

  QGroupBox* GroupBox1 = nullptr;
  QTreeWidget* ListView1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;

  void FormShow();
  void ComboBox1Click();
  void OKButtonClick(QObject* sender);
  // Sizes the window (and its MDI frame) to what its layout needs.
  void FitFrame();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void ListView1Changing(QTreeWidgetItem* current, QTreeWidgetItem* previous);

  QWidget* mainForm_;
  std::unique_ptr<kdtq::IniFile> CustomizeIni;
  std::vector<std::string> KeyNames;
  bool shown_ = false;
};

// The main window's EditorCustomize command: a new customisation window as an
// MDI child (installed on the command's seam at start).
void OpenCustomizeForm(TMainForm* main);
void InstallCustomizeSeam();
