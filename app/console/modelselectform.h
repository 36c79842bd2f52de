#pragma once
// The project kind window: which kind of drive a control block project is made
// for. The choice becomes a node of the project tree and picks the register and
// relay address lists the circuit editor uses. One window lives for the whole
// run, hidden between its modal runs; each run starts from the last choice.
#include <QDialog>

#include <string>
#include <vector>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QWidget;
class TMainForm;

class TModelSelectForm : public QDialog {
  Q_OBJECT
 public:
  explicit TModelSelectForm(QWidget* owner);
  // Captions from the message keys "ModelSelect" and "MdlSltExeBtn".
  void FormCreate();
  // The execute button: the chosen kind into the project tree and its address lists.
  void ExecuteClick();
  int ItemIndex() const;
  void SetItemIndex(int k);
  // The kinds in the order of their index: "Inverter", "Chopper", "KdTqG", "Converter".
  static const std::vector<std::string>& Items();

  QGroupBox* ModelSelectRadioGroup = nullptr;
  QButtonGroup* Choice = nullptr;
  QPushButton* MdlSltExeBtn = nullptr;

 protected:
  // Neither Esc nor the window's close ends a run: the button is the way out.
  void reject() override {}
  void closeEvent(QCloseEvent* e) override;
};

// Takes kind k (0 Inverter .. 3 Converter) as a child of the third node of the
// project tree. Nothing happens for a kind outside 0..3.
void ShowModelKindInProjectTree(int k);

// The program's one window, created at start (seam "ModelSelect") with the main
// window as owner; null before that.
TModelSelectForm* ModelSelectForm();
// Fills the seam "ModelSelect" and the project services that show the window
// and name its kinds.
void InstallModelSelectSeam();
