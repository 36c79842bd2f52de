/*
 * Lets tests of the main window run without the real tools and see which calls it made. A tool's
 * Run creates its fake window where it has one, and Show puts that into the MDI area as the active
 * child. The main window then gets from a child to its typed interface through Of, or to the
 * tool's window through Current. Calls end up as strings in public vectors that a test compares,
 * and public flags and numbers set what the fakes answer. Windows are held through QPointer, so a
 * closed and deleted one reads as null.
 */
#pragma once
// Tool windows that stand in for the program's own in tests of the main window:
// each implements its contract and records, as text, the typed calls the main
// window makes on it.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/shared/toolwindows.h"

namespace faketools {

// A null sender gives an empty name, so a record such as "Open1Click:" means the call came without
// one.
inline std::string NameOf(QObject* o) { return o ? o->objectName().toStdString() : std::string(); }

// Adds a window to the main window's MDI area and makes it the active child.
inline void Show(TMainForm* f, QWidget* w) {
  // The area wraps the widget in a subwindow, which becomes its parent and deletes it; the tools
  // do not own their windows.
  QMdiSubWindow* sub = f->MdiArea()->addSubWindow(w);
  sub->show();
  f->MdiArea()->setActiveSubWindow(sub);
}

// The window behind an MDI child, whichever of the two is given.
template <class W>
W* WindowOf(QWidget* child) {
  // A null child, or a subwindow with no widget inside, ends as null through the cast below.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child))
    if (sub->widget()) child = sub->widget();
  // The fakes have no Q_OBJECT macro, so qobject_cast could not tell them apart. dynamic_cast also
  // gives null for another tool's window.
  return dynamic_cast<W*>(child);
}

class FakeCircuitWindow : public QWidget, public CircuitWindow {
 public:
  explicit FakeCircuitWindow(const char* name = "CircuitForm") { setObjectName(name); }
  // Set by the test to choose the state the main window is told about; no call changes them.
  bool loaded = false, readMode = false, writeMode = false, debugMode = false;
  std::vector<std::string> calls;
  bool IsLoaded() const override { return loaded; }
  bool IsReadMode() const override { return readMode; }
  bool IsWriteMode() const override { return writeMode; }
  bool IsDebugMode() const override { return debugMode; }
  void ZoomIn() override { calls.push_back("ZoomIn"); }
  void ZoomOut() override { calls.push_back("ZoomOut"); }
  // The sender is recorded by its tag: a command whose TagOf is 3 gives "Edit:3".
  void RunEditCommand(QObject* s) override { calls.push_back("Edit:" + std::to_string(TagOf(s))); }
  void PaletteOutputClick(QObject* s) override { calls.push_back("LineEnd:" + std::to_string(TagOf(s))); }
  void PaletteInlineClick(QObject* s) override { calls.push_back("InLine:" + std::to_string(TagOf(s))); }
  void ApplyColorSettings() override { calls.push_back("ApplyColorSettings"); }
};

// Opens a circuit window titled "[program] circuit" for the program the main
// window chose.
class FakeCircuitTool : public CircuitWindowTool {
 public:
  explicit FakeCircuitTool(TMainForm* f) : f_(f) {}
  std::vector<std::string> opened;  // program names
  int Run(QObject*) override {
    // The program name is taken from the project state, not from the sender, so it has to be set
    // there before Run.
    const std::string name = Project(f_).CircuitProgramName;
    opened.push_back(name);
    auto* w = Add();
    w->setWindowTitle(QString::fromStdString("[" + name + "] circuit"));
    return 0;
  }
  // Opens a window without a program: it gets no title and is not noted in opened.
  FakeCircuitWindow* Add(const char* name = "CircuitForm") {
    auto* w = new FakeCircuitWindow(name);
    windows_.push_back(w);
    Show(f_, w);
    return w;
  }
  CircuitWindow* Of(QWidget* child) override { return WindowOf<FakeCircuitWindow>(child); }
  // The newest window that still exists, not the active one. After opening A and B and closing B,
  // this gives A.
  CircuitWindow* Current() override {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
      if (*it) return it->data();
    return nullptr;
  }

 private:
  TMainForm* f_;
  // Entries of deleted windows stay in the list as null, which is why Current skips them.
  std::vector<QPointer<FakeCircuitWindow>> windows_;
};

class FakeConsole : public QWidget, public ConsoleWindow {
 public:
  FakeConsole() { setObjectName("ConMainForm"); }
  bool loaded = false;
  std::vector<std::string> calls;
  bool DataSetLoaded() const override { return loaded; }
  void New1Click(QObject* s) override { Record("New1Click", s); }
  void Open1Click(QObject* s) override { Record("Open1Click", s); }
  void Print1Click(QObject* s) override { Record("Print1Click", s); }
  void Save1Click(QObject* s) override { Record("Save1Click", s); }
  void SaveAs1Click(QObject* s) override { Record("SaveAs1Click", s); }
  void Write1Click(QObject* s) override { Record("Write1Click", s); }
  void Read1Click(QObject* s) override { Record("Read1Click", s); }

 private:
  // The record joins the handler and the sender's object name, as in "Save1Click:Save1" for a
  // sender named Save1.
  void Record(const char* op, QObject* s) { calls.push_back(std::string(op) + ":" + NameOf(s)); }
};

// The console is created by its first opening and only shown again after.
class FakeConsoleTool : public ConsoleTool {
 public:
  explicit FakeConsoleTool(TMainForm* f) : f_(f) {}
  int runs = 0;
  int Run(QObject*) override {
    // Counts every request, including those that find the console already there.
    ++runs;
    // Also true after the console was deleted, since the QPointer is null then, so the next run
    // makes a new one.
    if (!console) {
      console = new FakeConsole;
      Show(f_, console);
    }
    return 0;
  }
  ConsoleWindow* Of(QWidget* child) override { return WindowOf<FakeConsole>(child); }
  ConsoleWindow* Current() override { return console.data(); }
  QPointer<FakeConsole> console;

 private:
  TMainForm* f_;
};

class FakeMonitor : public QWidget, public MonitorWindow {
 public:
  FakeMonitor() { setObjectName("KdMonitor"); }
  std::vector<std::string> calls;
  void Traceback1Click(MonitorMode m) override {
    // Any mode other than Traceback and Storage is recorded as "TRend1". A test has to compare
    // with these exact spellings.
    calls.push_back(m == MonitorMode::Traceback ? "Traceback1" : m == MonitorMode::Storage ? "Strage1" : "TRend1");
  }
};

class FakeMonitorTool : public MonitorTool {
 public:
  explicit FakeMonitorTool(TMainForm* f) : f_(f) {}
  int Run(QObject*) override {
    // One monitor at a time: a second run changes nothing while the first window exists.
    if (!monitor) {
      monitor = new FakeMonitor;
      Show(f_, monitor);
    }
    return 0;
  }
  MonitorWindow* Of(QWidget* child) override { return WindowOf<FakeMonitor>(child); }
  MonitorWindow* Current() override { return monitor.data(); }
  QPointer<FakeMonitor> monitor;

 private:
  TMainForm* f_;
};

// Records the programs whose trend graph is asked for.
class FakeTrendTool : public TrendTool {
 public:
  std::vector<std::string> opened;  // "program:sender"
  // Without a program the record starts with the colon, as in ":Trend1" for a sender named Trend1.
  int Run(QObject* s) override { return Open("", s); }
  int Open(const std::string& program, QObject* s) override {
    opened.push_back(program + ":" + NameOf(s));
    return 0;
  }
  // No window is ever made here, so the main window has to cope with null from both lookups.
  TrendWindow* Of(QWidget*) override { return nullptr; }
  TrendWindow* Current() override { return nullptr; }
};

class FakeListTool : public ListWindowTool {
 public:
  // Called during the request itself, so a test can look at the program's state at that moment.
  // Left empty, requests are ignored and still report 0.
  std::function<void(const std::string& op, QObject* sender)> onShow;
  int ShowOperandList(QObject* s) override { return Record("Operand", s); }
  int ShowUsedRegisterList(QObject* s) override { return Record("Used", s); }

 private:
  int Record(const char* op, QObject* s) {
    if (onShow) onShow(op, s);
    return 0;
  }
};

class FakeCompareTool : public CompareTool {
 public:
  // Only Compare adds to this; Run leaves no record.
  std::vector<std::string> compared;  // "file|project"
  int Run(QObject*) override { return 0; }
  int Compare(const std::string& file, const std::string& project) override {
    compared.push_back(file + "|" + project);
    return 0;
  }
};

class FakeCrossTool : public CrossReferenceTool {
 public:
  // Chosen by the test and returned by CreateCrossForm for every symbol, whatever its name.
  int entries = 0;
  std::vector<std::string> symbols;
  int Run(QObject*) override { return 0; }
  int CreateCrossForm(const std::string& symbol) override {
    symbols.push_back(symbol);
    return entries;
  }
};

// The communication settings window: only its language choice.
class FakeCommSettings : public CommSettingsTool {
 public:
  // The index is fixed by the test here but stays public, so it can be changed while the main
  // window is running.
  explicit FakeCommSettings(int language) : language(language) {}
  int language;
  int Run(QObject*) override { return 0; }
  int LanguageIndex() const override { return language; }
  int RunPortSettings(QWidget*) override { return 0; }
};

}  // namespace faketools
