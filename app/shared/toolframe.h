#pragma once
// The main window as its tool windows see it: the MDI area they open in, the
// tool mode they put the frame in, the menus a child hands over, the frame's
// components by name, its status bar and message list, the project panel and
// the project the frame holds. The main window implements it and names itself
// while it exists (TheFrame()); a tool window reaches the frame only through
// these operations.
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <string>

class QAction;
class QMainWindow;
class QMdiArea;
class QMenu;
class QObject;
class QPlainTextEdit;
class QToolBar;
class QWidget;
struct MainConfig;
struct ProjectNode;
struct ProjectState;

// A menu of an MDI child that stands in the frame's menu bar while the child is
// current (mdimenus.h of the frame does the merging).
struct ChildMenu {
  ChildMenu(QMenu* m, QMenu* standsFor = nullptr) : menu(m), replaces(standsFor) {}  // NOLINT: a bare menu converts
  QMenu* menu;
  QMenu* replaces;  // the frame's menu of the same group, or null
};

// The frame's own menus, which a child's menu may stand for.
enum class FrameMenu { File, Edit, View, Online, Tool, Help };

class ToolFrame {
 public:
  virtual ~ToolFrame() = default;
  // Builds what the frame's first showing left out (at the latest before a
  // tool window opens in it).
  virtual void CompleteStart() = 0;
  // The frame as a window: the owner of the tools' dialogs, with its status
  // and menu bar.
  virtual QMainWindow* FrameMainWindow() = 0;
  virtual QMdiArea* MdiArea() const = 0;
  // The program's folders and main INI file as the frame read them at start.
  virtual const MainConfig& Config() const = 0;
  // A component by name (menu item, tool button, toolbar, panel ...), or null.
  virtual QObject* Component(const QString& name) const = 0;
  virtual QAction* Act(const QString& name) const = 0;
  virtual QMenu* Menu(FrameMenu menu) const = 0;
  // The active MDI child's widget (null when none).
  virtual QWidget* ActiveChild() const = 0;
  // Re-applies the rules that keep the frame's actions in step with the active child.
  virtual void UpdateActions() = 0;
  // Status bar panel text (panels 0..3); text is CP932.
  virtual void SetStatusPanelText(const std::string& text, int panel) = 0;
  // Modes -20, 0, 1 to 6, 10, 15 and 20 (which tool buttons are enabled,
  // whether the element palettes show); any other value changes nothing.
  virtual void EnterToolMode(int mode) = 0;
  // Registers (or, with an empty list, forgets) the menus of child, the widget
  // inside an MDI sub-window of the frame.
  virtual void SetChildMenusOf(QWidget* child, const QList<ChildMenu>& menus) = 0;
  // The left panel with the project tree and the compile boxes.
  virtual QWidget* ProjectPanel() const = 0;
  // The message list below the child area.
  virtual QPlainTextEdit* MessageList() const = 0;
  // The project the frame holds.
  virtual ProjectState& FrameProject() = 0;
  // The drive model chosen for the project (a name of the model selection),
  // shown in the project tree.
  virtual void ShowModelKind(const std::string& modelName) = 0;
  // Index 0 to 3 of the project's drive model, -1 when it is none of them.
  virtual int ModelIndex() = 0;
  // Opens a project file as the project's open command does; false when it was
  // not opened.
  virtual bool OpenProjectFile(const std::string& path) = 0;
  // Selects a node of the project tree.
  virtual void SelectProjectNode(ProjectNode* node) = 0;
  // The enabled states of the project commands for a project state (1 new,
  // 2 opened, 3 read back from the drive, -1 no project).
  virtual void ShowProjectMenuState(int state) = 0;

  // ---- the circuit editor's and the trend graph's windows -----------------
  virtual QToolBar* Bar(const QString& name) const = 0;
  // A status bar panel's text as shown (panels 0..3).
  virtual QString StatusPanelText(int panel) const = 0;
  // The trend sample time (ms) of the frame's spin box, and setting it.
  virtual int SampleTime() const = 0;
  virtual void SetSampleTimeValue(int ms) = 0;
  // The Window menu's entry of a child (its slot), placement of a child's frame
  // inside the child area (bounds kept inside it, never below minimum).
  virtual void AddWindowMenuEntry(QWidget* child, int* slot) = 0;
  virtual void RemoveWindowMenuEntry(QWidget* child, int slot) = 0;
  virtual void PlaceChild(QWidget* frame, int top, int left, int width, int height, QSize minimum) = 0;
  // Opens the circuit window of a program (a second of the same program is refused).
  virtual void OpenCircuitWindow(const std::string& name) = 0;
  // The cross reference over the whole project.
  virtual void CrossReferenceAll() = 0;
  // Wires a child's own ToolBar submenu to the frame's toolbars; the circuit
  // window's variant also hides the unused ones.
  virtual void WireToolBarMenu(QMenu* childToolBarMenu, bool circuitWindow) = 0;
  // Lays the toolbars out again (the frame's own rules may keep a bar hidden).
  virtual void LayOutToolBars() = 0;
  // The pictures of a window's menu items, as the main INI file names them.
  virtual void LoadMenuPictures(QWidget* window, QWidget* menu) = 0;
  // The circuit editor's popup menu.
  virtual QMenu* EditPopupMenu() const = 0;
  // A tool changed the project (its files in the work folder).
  virtual void MarkProjectModified(bool modified) = 0;
  // The project differs from what was saved (a save would change it).
  virtual bool ProjectModified() = 0;
  // The task of a program: 0 task 1, 1 task 2, -1 not found (after its messages).
  virtual int ProgramTask(const std::string& program) = 0;
  // The relay and register list commands, and the kind the list dialog shows
  // (1 relays, 0 registers), taking the list request the frame set before.
  virtual void RelayListClick(QObject* sender) = 0;
  virtual void RegisterListClick(QObject* sender) = 0;
  virtual int TakeListKind() = 0;
  // The compile of the whole project after a circuit window stored its circuit
  // on leaving write mode (storeResult: the store's ScrctResult); a
  // CompileRunResult. Its messages go to the frame's message list.
  virtual int CompileProject(int storeResult) = 0;
};

// A frame a window may outlive: null once the frame's window is gone.
class FramePointer {
 public:
  FramePointer(ToolFrame* frame = nullptr);  // NOLINT: a frame converts
  ToolFrame* get() const;
  ToolFrame* operator->() const { return get(); }
  operator ToolFrame*() const { return get(); }  // NOLINT

 private:
  ToolFrame* frame_;
  QPointer<QObject> window_;
};

// Whether a child window (form, inside its MDI sub-window or alone) may draw
// now: not while it or the frame window (else the active window) is minimised,
// and never without flag.
bool CanRedrawChild(QWidget* frameWindow, QWidget* form, bool flag);

// The frame while it exists, else null.
ToolFrame* TheFrame();
void SetFrame(ToolFrame* frame);

// Which tools of the start menu run (set by the start menu and the tools).
extern int EditorActive;
extern int ConsoleActive;
extern int MonitorActive;
