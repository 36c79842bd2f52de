#pragma once
// The main window: the MDI frame inside which the tools' windows open, with its
// menus, toolbars and element palettes, the left panel (project tree and compile
// boxes), the message list and the status bar.
//
// The window is split over several files, one per concern:
//   mainform.cpp        life cycle: creation, first show, close query, close
//   formlayout.cpp      the components (what a form resource would hold)
//   screentexts.cpp     captions and hints by message key, the Window menu
//   toolmodes.cpp       tool modes, routing of tool commands to the active child
//   toolbars.cpp        toolbars, element palettes and their saved layout
// Components are found by their names (objectName), as the rest of the program
// refers to them; menu items and tool buttons are QActions.
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/shared/commandstate.h"
#include "app/shared/folders.h"
#include "app/shared/toolframe.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QGroupBox;
class TSplashForm;
class CellSymbolPainter;

class TMainForm : public QMainWindow, public ToolFrame {
  Q_OBJECT
 public:
  static constexpr int kToolBarCount = 7;
  static constexpr int kPaletteSlots = 100;
  static constexpr int kPopupSlots = 256;  // funcmenu::kSlots
  static constexpr int kProgramListSlots = 100;
  static constexpr int kWindowMenuSlots = 20;

  explicit TMainForm(int instance, bool useVane = false, QWidget* parent = nullptr);
  ~TMainForm() override;

  // false when start-up failed and the program must end.
  bool StartedOk() const { return startedOk_; }
  // Builds what the first frame does not show (startcompletion.h); once, after
  // the first frame or at the first use of a part of it, whichever comes first.
  // Nothing happens before a successful creation or after the close.
  void CompleteStart() override;
  bool StartCompleted() const { return startCompleted_; }
  // The first part of that: the start menu, the first tool window, seen in the
  // frame after the first. CompleteStart opens it too; once.
  void OpenStartMenu();
  int Instance() const { return instance_; }
  bool UseVane() const { return useVane_; }
  const MainConfig& Config() const override { return config_; }
  QMdiArea* MdiArea() const override { return mdi_; }

  // A component by name (menu item, tool button, toolbar, panel ...), or null.
  QObject* Component(const QString& name) const override;
  // The window's action or toolbar of that name, as a search of its children
  // by name finds it. One that is the window's own child is kept after its
  // first search until the window gains, loses or renames a child.
  QAction* Act(const QString& name) const override;
  QToolBar* Bar(const QString& name) const override;

  // Status bar panel text (panels 0..3); text is CP932.
  void SetStatusPanelText(const std::string& text, int panel) override;
  QString StatusPanelText(int panel) const override;
  // The trend sample time shown by SampleTimeUpDown.
  void SetSampleTimeValue(int ms) override;

  // Width of the left panel, kept while the panel is hidden.
  int LeftPanelWidth() const;
  void SetLeftPanelWidth(int w);

  // The active MDI child's widget (null when none).
  QWidget* ActiveChild() const override;

  // The window's own caption: the program's title, with the editor and its
  // project while the editor is in use. The title shown is composed from it
  // and the active tool window (maintitle.h), whatever else sets the title
  // (a maximised child's decoration) in between.
  void SetCaption(const QString& caption);
  const QString& Caption() const { return caption_; }
  // Re-applies the rules that keep actions in step with the active child.
  void UpdateActions() override;
  // Enabled state of commands bound to a seam: wanted state and seam filled.
  void RefreshSeamStates();

  // ---- what the tool windows ask of the frame (toolframe.h) ---------------
  QMainWindow* FrameMainWindow() override { return this; }
  QMenu* Menu(FrameMenu menu) const override;
  void EnterToolMode(int mode) override;
  void SetChildMenusOf(QWidget* child, const QList<ChildMenu>& menus) override;
  QWidget* ProjectPanel() const override { return LeftPanel; }
  QPlainTextEdit* MessageList() const override { return InformationMemo; }
  ProjectState& FrameProject() override;
  void ShowModelKind(const std::string& modelName) override;
  int ModelIndex() override;
  bool OpenProjectFile(const std::string& path) override;
  void SelectProjectNode(ProjectNode* node) override;
  void ShowProjectMenuState(int state) override;
  int SampleTime() const override { return SampleTimeMs; }
  void AddWindowMenuEntry(QWidget* child, int* slot) override;
  void RemoveWindowMenuEntry(QWidget* child, int slot) override;
  void PlaceChild(QWidget* frame, int top, int left, int width, int height, QSize minimum) override;
  void OpenCircuitWindow(const std::string& name) override;
  void CrossReferenceAll() override;
  void WireToolBarMenu(QMenu* childToolBarMenu, bool circuitWindow) override;
  void LayOutToolBars() override;
  void LoadMenuPictures(QWidget* window, QWidget* menu) override;
  QMenu* EditPopupMenu() const override { return PopupMenuEdit; }
  void MarkProjectModified(bool modified) override;
  bool ProjectModified() override;
  int ProgramTask(const std::string& program) override;
  void RelayListClick(QObject* sender) override;
  void RegisterListClick(QObject* sender) override;
  int TakeListKind() override;
  int CompileProject(int storeResult) override;

  // ---- components -------------------------------------------------------
  QMenu* MainMenuFile = nullptr;
  QMenu* MainMenuEdit = nullptr;
  QMenu* MainMenuView = nullptr;
  QMenu* MainMenuOnline = nullptr;
  QMenu* MainMenuTool = nullptr;
  QMenu* MainMenuWindow = nullptr;
  QMenu* MainMenuHelp = nullptr;
  QMenu* ViewToolBarMenu = nullptr;
  QMenu* ListViewMenu = nullptr;
  QMenu* TreePopupMenu = nullptr;
  QMenu* ProgListPopupMenu = nullptr;
  QMenu* PopupMenuEdit = nullptr;
  QMenu* MemoPopMenu = nullptr;

  // In ToolBarSet order: Main, Common, Trend, Ladder, Calculation, Function, Function2.
  std::array<QToolBar*, kToolBarCount> ToolBarSet{};
  QToolBar* ToolBarMain = nullptr;
  QToolBar* ToolBarCommon = nullptr;
  QToolBar* ToolBarTrend = nullptr;
  QToolBar* ToolBarLadder = nullptr;
  QToolBar* ToolBarCalculation = nullptr;
  QToolBar* ToolBarFunction = nullptr;
  QToolBar* ToolBarFunction2 = nullptr;
  std::array<QToolBar*, 4> PaletteBars{};
  std::array<QAction*, kPaletteSlots> PaletteButtons{};
  // The edit popup's items made from the function files (editormenus.h).
  std::array<QAction*, kPopupSlots> PopupPaletteItems{};
  // The circuit cell painter that draws the palette glyphs (symbolpainter.h);
  // null until the SymbolPainter seam's handler creates it.
  std::unique_ptr<CellSymbolPainter> Symbol;
  // Image lists filled from the bitmap folder (positions = indexes).
  std::vector<QIcon> ToolButtonImage;
  std::vector<QIcon> ProjectImage;
  QSpinBox* SampleTimeUpDown = nullptr;
  int SampleTimeMs = 100;
  // Height the top control bar is asked to take (23 palettes hidden, 165 shown).
  int TopControlBarHeight = 23;

  QWidget* LeftPanel = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QTreeWidget* ProjectTree = nullptr;
  QComboBox* PLCBRK = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  QPlainTextEdit* InformationMemo = nullptr;
  QSplitter* Splitter2 = nullptr;  // beside the left panel
  QSplitter* Splitter3 = nullptr;  // above the message list
  std::array<QLabel*, 4> StatusPanels{};

  // ---- state of the screen texts and the Window menu -----------------------
  std::array<std::string, 5> GroupParentNames;  // group codes 2..6
  std::string TreeAddText;
  std::vector<std::string> TaskAddList, SubAddList;
  int WindowMenuCount = 0;
  std::array<QAction*, kWindowMenuSlots> WindowMenuItems{};
  std::array<QPointer<QWidget>, kWindowMenuSlots> WindowMenuForms{};
  std::array<QAction*, kProgramListSlots> ProgramListItems{};

  // Texts of the project file dialogs.
  std::string OpenDialogTitle, OpenDialogFilter, SaveDialogTitle, SaveDialogFilter, SaveDialogDefaultExt;

  // Relay and register list dialog: kind 1 relays, 0 registers; active while the
  // main window's list command runs (cleared by the project menu state).
  int ListViewKind = 0;
  unsigned char ListViewActive = 0;

  // The application's hint pauses read from the main INI [Help].
  int HintHidePauseMs = 5000;
  int HintPauseMs = 300;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool event(QEvent* e) override;
  void childEvent(QChildEvent* e) override;

 private:
  void BuildComponents();  // formlayout.cpp
  void FormCreate();
  void FormShow();
  bool FormCloseQuery();
  void FormClose();

  int instance_;
  bool useVane_;
  int leftPanelWidth_ = 160;
  bool startedOk_ = false;
  bool shownOnce_ = false;
  bool startCompleted_ = false;
  bool startMenuOpened_ = false;
  bool closed_ = false;
  MainConfig config_;
  QMdiArea* mdi_ = nullptr;
  QString caption_;
  bool composingTitle_ = false;
  QMetaObject::Connection activeTitle_;
  void ShowTitle();
  // What Act and Bar found among the window's own children, by name.
  mutable QHash<QString, QPointer<QAction>> actionsByName_;
  mutable QHash<QString, QPointer<QToolBar>> barsByName_;
  void ForgetFoundChildren();
};

// The one main window (null before it exists and after it is gone).
extern TMainForm* MainForm;
// Set before the list dialog opens; its show step clears it.
extern unsigned char ListViewPending;

// Handed to the controller link library at creation (path, mode); the request
// goes to the FlashFolders seam as a QAction named "FlashFolderRequest" with the
// properties "path" and "mode".
void FlashFolderCallbackProc(const char* path, int mode);

