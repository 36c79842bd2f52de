#pragma once
// The start menu: the program's first screen, a child window of the main window
// with six launchers (console, control block editor, monitor, communication
// settings, help, old-series conversion), and the flags of the three large tools.
#include <QWidget>

#include <array>

#include "app/shared/pareatable.h"
#include "app/shared/toolwindows.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
class TMainForm;

class TStartMenu : public QWidget, public StartMenuWindow {
  Q_OBJECT
 public:
  explicit TStartMenu(TMainForm* main);
  ~TStartMenu() override;
  void FormShow();
  void FormActivate();
  void BitBtn1Click() override;  // console
  void BitBtn2Click() override;  // monitor
  void BitBtn3Click() override;  // control block editor
  int BitBtn4Click() override;   // communication settings (their result)
  void BitBtn5Click() override;  // help
  void BitBtn6Click() override;  // conversion
  // Enabled launchers follow the tools that exist.
  void RefreshLaunchers();
  // The start menu's frame in the main window.
  QWidget* Frame() const override;
  PAreaRecords& PAreas() override { return PAreaTable; }

  std::array<QToolButton*, 6> Buttons{};
  std::array<QPlainTextEdit*, 6> Memos{};
  // The P-area attributes of the run, shared by the console and the image build.
  PAreaRecords PAreaTable{};

 protected:
  void showEvent(QShowEvent* e) override;
  // The frame's close box minimises the start menu; it is never destroyed.
  bool eventFilter(QObject* watched, QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  TMainForm* main_;
};

// The one start menu (null before it is created).
extern TStartMenu* StartMenu;
