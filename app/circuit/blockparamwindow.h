#pragma once
// The function-block parameter window (TSBEditForm): the arguments of one
// function block over a picture of the block. For each argument an operand box
// (the register or relay it is bound to) and a value box (its constant value,
// or its live value read from the drive) lie at the same place; the window
// settings file says which of them shows. In write mode the boxes are edited
// and stored into the program's argument table and parameter file; in monitor
// mode they are read-only. A popup menu on the boxes opens the operand
// selection dialog, clears a box or shows the argument's description.
//
// With live values (monitor mode) every argument shows its operand and, beside
// it, its value as the drive holds it, read again with each block the circuit
// monitor of the window's owner reads; a value that cannot be read shows as
// not available.
//
// Started with the argument "/Ed" the program lets the user drag the boxes and
// buttons to try a layout (moved places are not stored).
#include <QDialog>
#include <QPointer>
#include <QRect>

#include <array>
#include <memory>
#include <string>

#include "app/circuit/blocklayout.h"
#include "common/blockrecord.h"

class LiveOperands;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace kdtq {
class IniFile;
}

// The gap in pixels between two rectangles that do not meet (0 when they
// touch), and how long a stretch of b the rectangle a faces: their common
// width when one stands above the other, else their common height. An
// argument's name stands next to a box of its own: near it, and no other
// box as near facing more of the name.
int RectGap(const QRect& a, const QRect& b);
int RectFacing(const QRect& a, const QRect& b);

class TSBEditForm : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kEditMonitor = 0;
  static constexpr int kEditWrite = 2;

  // Opens the settings file; without it ("SPB.iniが無い！") the window is never shown.
  explicit TSBEditForm(QWidget* owner);
  ~TSBEditForm() override;

  // Filled by the opener (the circuit window's element context); the window
  // completes it at show and points its text pointers at its own buffers.
  ElementContext blockContext{};
  int editMode = kEditMonitor;
  bool readLiveValues = false;
  QPointer<QWidget> ownerCircuitWindow;
  bool layoutEditing = false;

  QLabel* Image1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* ApplyButton = nullptr;
  QMenu* SPBInputPpMenu = nullptr;
  QAction* N1 = nullptr;
  QAction* N3 = nullptr;
  QAction* Clear = nullptr;
  QAction* Info = nullptr;

  // The box last clicked: its name, text, number and operand list (its Tag).
  std::string popupTargetName;
  std::string popupTargetText;
  int popupTargetIndex = -1;
  int popupTargetKind = 0;

  bool HasSettings() const { return spbIni_ != nullptr; }
  const BlockFormSettings& Settings() const { return form_; }
  // Box k ("Edit<k>"), or null.
  QLineEdit* Box(int k) const;

  // The label with argument j's number and name at its box (none when the
  // picture names the arguments itself), or null.
  QLabel* ArgumentName(int j) const;

  // Reads the live values again and shows them (with live values only).
  void RefreshLiveValues();

  void FormShow();
  void FormHide();
  void OKButtonClick();
  void CancelButtonClick();
  void ApplyButtonClick();
  // Checks every argument and stores them; one message names each that does
  // not fit (stored as entered when of another kind; nothing stored when a
  // name names no operand), its first box takes the focus and Cancel stays at
  // hand. True when all fit and were stored.
  bool ApplyArguments();
  void ArgumentBoxClick(QLineEdit* box);
  void N1Click();
  void ClearClick();
  void InfoClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  using TextSlots = std::array<std::array<char, FuncInfRecord::kArgTextSize>, FuncInfRecord::kArgs>;
  void AttachDrag(QWidget* w);
  void PlaceButton(QPushButton* b, const ButtonPlace& place, int defaultLeft, int below);
  int ArgumentCount() const;
  // The value boxes of the arguments whose operand box shows, each beside it.
  void PlaceValueBoxes();
  // Labels each argument's box with its number and name in the user's
  // language, on the picture (or beside boxes placed past it), clear of
  // every box shown and of each other, and of what the picture draws where
  // it leaves room for that at the box.
  void NameArguments(const QRect& picture);
  void ShowLiveValue(int j);

  std::unique_ptr<kdtq::IniFile> spbIni_;
  std::unique_ptr<TextSlots> operands_;
  std::unique_ptr<TextSlots> values_;
  std::unique_ptr<LiveOperands> live_;
  BlockFormSettings form_;
  bool shown_ = false;
  bool dragging_ = false;
  bool moved_ = false;
  QPoint pressAt_;
  QPoint startPos_;
};

// True when one of the program's arguments (its path included) is "/Ed".
bool LayoutEditingRequested(const QStringList& arguments);

// Opens the parameter window of the block that the context describes (filled
// by InitElementContext). Write mode (kEditWrite) shows it modally; monitor mode
// shows it and waits until it is hidden. topLeft: its place on the screen.
// false when the window could not be made (no settings file).
bool OpenBlockParameterWindow(QWidget* owner, const ElementContext& context, int editMode, bool readLiveValues,
                              const QPoint& topLeft);
