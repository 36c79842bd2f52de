// Tool modes and the routing of tool commands to the active MDI child.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <functional>
#include <utility>
#include <vector>

#include "app/circuit/edittag.h"
#include "app/main/mainform.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/toolmodes.h"
#include "tests/app/appfixture.h"
#include "tests/app/faketools.h"

namespace {

// Stands in for a window of another kind: only its name tells it apart.
class FakeChild : public QWidget {
 public:
  explicit FakeChild(const char* name) { setObjectName(name); }
};

// The order of names in these arrays is part of the tests: States and Marks write one digit per
// name, left to right, and the expected strings are read the same way. Adding or moving a name
// means changing the strings in the mode table too.
const char* const kEditor[] = {"CBEPrjOpen", "CBEPrjSave", "CBEPrint", "CBELoad", "CBEUnLoad"};
const char* const kConsole[] = {"ConNew", "ConPri", "ConSave", "ConSaveAs", "ConOpen", "ConLoad", "ConUnLoad"};
const char* const kMonitor[] = {"MoniStr", "MoniTBk", "MoniTre"};
const char* const kMarks[] = {"ViewToolBarCommon", "ViewToolBarLadder", "ViewToolBarCalculation", "ViewToolBarFunction"};

// N comes from the array itself, so groups of different lengths share this one function.
template <size_t N>
std::string States(TMainForm& f, const char* const (&group)[N]) {
  std::string s;
  for (const char* n : group) s += f.Act(n)->isEnabled() ? '1' : '0';
  return s;
}

// Digits stand for ladder, calculation and function, in that order. Qt reports a child of a hidden
// window as not visible, so this is meaningful only once the form has been shown, as SetUp does.
std::string ShownPalettes(TMainForm& f) {
  std::string s;
  for (QToolBar* t : {f.ToolBarLadder, f.ToolBarCalculation, f.ToolBarFunction}) s += t->isVisible() ? '1' : '0';
  return s;
}

std::string Marks(TMainForm& f) {
  std::string s;
  for (const char* n : kMarks) s += f.Act(n)->isChecked() ? '1' : '0';
  return s;
}

// A mixed starting state, so that "unchanged" can be told from any setting.
void Baseline(TMainForm& f) {
  // SetCommandEnabled records what is wanted, and the action is enabled only if its seam is also
  // filled. Calling setEnabled directly would bypass that wanted state, which CommandWanted reads.
  for (const char* n : kEditor) SetCommandEnabled(f.Act(n), true);
  for (const char* n : kConsole) SetCommandEnabled(f.Act(n), true);
  for (const char* n : kMonitor) SetCommandEnabled(f.Act(n), true);
  f.ToolBarLadder->setVisible(true);
  f.ToolBarCalculation->setVisible(false);
  f.ToolBarFunction->setVisible(true);
  int i = 0;
  for (const char* n : kMarks) {
    f.Act(n)->setCheckable(true);
    // Entries 0 and 2 are checked and 1 and 3 are not, which gives the marks "1010".
    f.Act(n)->setChecked(i++ % 2 == 0);
  }
  // Neither starting size equals a size that a mode sets, so a 23 or 165 found afterwards must
  // come from the mode.
  f.TopControlBarHeight = 0;
  f.SetLeftPanelWidth(1);
}

}  // namespace

// Each test gets its own started and shown main form. The tests change modes, children and names
// on it freely, because nothing of the form is carried over to the next test.
class ToolModes : public ProgramTest {
 protected:
  void SetUp() override {
    form = Start();
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a form that did
    // not start.
    ASSERT_TRUE(form->StartedOk());
    Show(*form);
  }
  void TearDown() override {
    // Closing comes first because it needs the living form; reset then destroys it.
    Close(*form);
    form.reset();
  }
  FakeChild* AddChild(const char* name) {
    auto* c = new FakeChild(name);
    // The MDI area takes ownership of the subwindow and the widget inside it, so callers must not
    // delete the returned child.
    QMdiSubWindow* sub = form->MdiArea()->addSubWindow(c);
    sub->show();
    form->MdiArea()->setActiveSubWindow(sub);
    // Pending events are handled here so that the effects of the activation are in place when the
    // caller checks them.
    QApplication::processEvents();
    return c;
  }
  std::unique_ptr<TMainForm> form;
};

TEST_F(ToolModes, EachModeSetsItsButtonsPalettesMarksAndSizes) {
  // Each row is the state after one mode was applied to the baseline. In mode 2, console "1000101"
  // leaves ConNew, ConOpen and ConUnLoad on. A 0 for a button means the mode turned it off;
  // palettes "101" and marks "1010" are the baseline values.
  struct Case {
    int mode;
    const char *editor, *console, *monitor, *palettes, *marks;
    int top, left;
  };
  // Baseline: all buttons on, palettes "101", marks "1010", top 0, left 1.
  const Case cases[] = {
      {-20, "11111", "1111111", "111", "000", "1010", 23, 1},
      {0, "01110", "1111111", "111", "111", "1111", 0, 165},
      {1, "00000", "1111111", "111", "000", "0000", 23, 1},
      {2, "00000", "1000101", "000", "101", "1010", 0, 1},
      {3, "11111", "0000000", "111", "101", "1010", 0, 1},
      {4, "00000", "0000000", "111", "101", "1010", 0, 1},
      {5, "11111", "1111111", "000", "101", "1010", 0, 1},
      {6, "00000", "1000110", "000", "101", "1010", 0, 1},
      {10, "01110", "1111111", "111", "111", "1111", 0, 165},
      {15, "10001", "0000000", "000", "101", "1010", 0, 1},
      {20, "11111", "1111111", "111", "111", "1010", 165, 1},
      // Modes outside the table change nothing.
      {7, "11111", "1111111", "111", "101", "1010", 0, 1},
      {-1, "11111", "1111111", "111", "101", "1010", 0, 1},
      {30, "11111", "1111111", "111", "101", "1010", 0, 1},
  };
  for (const Case& c : cases) {
    // Resetting before each mode keeps the rows independent, so they can be reordered or extended
    // without changing the results of others.
    Baseline(*form);
    SetToolMode(form.get(), c.mode);
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    EXPECT_EQ(c.editor, States(*form, kEditor));
    EXPECT_EQ(c.console, States(*form, kConsole));
    EXPECT_EQ(c.monitor, States(*form, kMonitor));
    EXPECT_EQ(c.palettes, ShownPalettes(*form));
    EXPECT_EQ(c.marks, Marks(*form));
    EXPECT_EQ(c.top, form->TopControlBarHeight);
    EXPECT_EQ(c.left, form->LeftPanelWidth());
  }
}

TEST_F(ToolModes, ChildrenAreToldApartByNamePrefixAndSetTheMode) {
  // Without a child the call returns false and the palettes stay hidden, as they were after the
  // start.
  EXPECT_FALSE(DispatchToolCommand(form.get(), nullptr, "CircuitForm"));
  EXPECT_EQ("000", ShownPalettes(*form));
  // The name begins with the wanted prefix, so the command is accepted, yet the palettes do not
  // appear.
  FakeChild second("CircuitForm_1");
  EXPECT_TRUE(DispatchToolCommand(form.get(), &second, "CircuitForm"));
  EXPECT_EQ("000", ShownPalettes(*form));  // only the exact name switches the mode
  FakeChild circuit("CircuitForm");
  EXPECT_TRUE(DispatchToolCommand(form.get(), &circuit, "CircuitForm"));
  EXPECT_EQ("111", ShownPalettes(*form));
  EXPECT_FALSE(DispatchToolCommand(form.get(), &circuit, "ConMainForm"));
  FakeChild console("ConMainForm");
  EXPECT_TRUE(DispatchToolCommand(form.get(), &console, "ConMainForm"));
  EXPECT_EQ("000", ShownPalettes(*form));
  FakeChild monitor("KdMonitor");
  // Mode 20 shows all three palettes first, so the "000" below proves that the dispatch switched
  // the mode. The child's own name decides that, even though the command was meant for another
  // kind and the result is false.
  SetToolMode(form.get(), 20);
  EXPECT_FALSE(DispatchToolCommand(form.get(), &monitor, "TrendGraphForm"));
  EXPECT_EQ("000", ShownPalettes(*form));
}

TEST_F(ToolModes, ToolCommandsGoToTheActiveChildOfTheirKind) {
  // The tool has to be in its seam before a window is added. Once the events are handled, the new
  // window has brought up the palettes.
  auto circuits = std::make_shared<faketools::FakeCircuitTool>(form.get());
  seam::Install(circuits);
  faketools::FakeCircuitWindow* circuit = circuits->Add();
  QApplication::processEvents();
  EXPECT_EQ("111", ShownPalettes(*form));
  ASSERT_TRUE(form->Act("ZoomIn")->isEnabled());
  form->Act("ZoomIn")->trigger();
  form->Act("ZoomOut")->trigger();
  EXPECT_EQ((std::vector<std::string>{"ZoomIn", "ZoomOut"}), circuit->calls);

  // Palette buttons: enabled only while a loaded circuit window is in write mode.
  // (A button with a definition line: only those take clicks.)
  QAction* button = nullptr;
  // The conditional keeps the first match. The top byte of a tag is 0x70 plus the group for a
  // button with a definition line and 0 for one without; the null test skips empty slots. The cast
  // to unsigned keeps the shift from spreading a sign bit.
  for (QAction* b : form->PaletteButtons)
    if (b && (static_cast<uint32_t>(TagOf(b)) >> 24) >= 0x70) button = button ? button : b;
  ASSERT_NE(nullptr, button);
  EXPECT_FALSE(button->isEnabled());
  circuit->loaded = true;
  circuit->writeMode = true;
  // The fake window's state is set through plain fields, so the form has to be told to look at it
  // again.
  form->UpdateActions();
  EXPECT_TRUE(button->isEnabled());
  button->trigger();
  // The window receives the button's whole tag, written in decimal.
  EXPECT_EQ("Edit:" + std::to_string(TagOf(button)), circuit->calls.back());
  // The function palettes' buttons plant their blocks as the popup's block
  // menus do: a fixed block at the line end by its name, a program call or a
  // general block in the line without a name yet.
  for (const auto& [name, call] : std::vector<std::pair<QString, std::string>>{
           {"DIF", "LineEnd:" + std::to_string(edittag::CodeTag("DIF"))},
           {"SAFB", "LineEnd:" + std::to_string(edittag::CodeTag("SAF"))},
           {"HYST", "LineEnd:" + std::to_string(edittag::CodeTag("HYST"))},
           {"SUBL", "LineEnd:0"},
           {"SUBF", "InLine:0"},
           {"SBF", "InLine:0"}}) {
    SCOPED_TRACE(name.toStdString());
    // Buttons are found by object name, and the pointer is reset for each pair so that a missing
    // button cannot pass as the previous one.
    QAction* block = nullptr;
    for (QAction* b : form->PaletteButtons)
      if (b && b->objectName() == name) block = b;
    ASSERT_NE(nullptr, block);
    EXPECT_TRUE(block->isEnabled());
    block->trigger();
    // The button SAFB plants the block SAF. SUBL carries 0 like SUBF and SBF, but goes in at the
    // line end.
    EXPECT_EQ(call, circuit->calls.back());
  }
  // Write mode is still on here, so this shows that being loaded is a condition of its own.
  circuit->loaded = false;
  form->UpdateActions();
  EXPECT_FALSE(button->isEnabled());

  // The console becomes active: palettes go, zoom is disabled and reaches nobody.
  AddChild("ConMainForm");
  EXPECT_EQ("000", ShownPalettes(*form));
  EXPECT_FALSE(form->Act("ZoomIn")->isEnabled());
  size_t before = circuit->calls.size();
  // Triggering a disabled QAction does nothing, so the handler is called directly to test its own
  // routing to the active child.
  ZoomInClick(form.get());
  EXPECT_EQ(before, circuit->calls.size());
}

TEST_F(ToolModes, ConsoleAndMonitorButtonsGoThroughTheirSeams) {
  // Mode 2 turns the monitor buttons off and mode 4 turns the console group off, so each command
  // needs its mode set before it is triggered.
  SetToolMode(form.get(), 2);
  form->Act("ConNew")->trigger();
  SetToolMode(form.get(), 4);
  form->Act("MoniTre")->trigger();
  form->Act("Con")->trigger();
  // Only the last three entries are compared, whatever was recorded before them.
  EXPECT_EQ((std::vector<std::string>{"Console:ConNew", "Monitor:MoniTre", "Console:Con"}),
            std::vector<std::string>(SeamCalls().end() - 3, SeamCalls().end()));
  // With its seam open a command stays disabled whatever the mode asks.
  seam::Set(seam::kConsole, nullptr);
  SetToolMode(form.get(), 2);
  // The mode's wish is kept apart from the enabled state: mode 2 wants ConNew, but the empty seam
  // holds it disabled.
  EXPECT_TRUE(CommandWanted(form->Act("ConNew")));
  EXPECT_FALSE(form->Act("ConNew")->isEnabled());
  EXPECT_FALSE(form->Act("Con")->isEnabled());
}

TEST_F(ToolModes, ProgramListPopupOffersTheFirstHundredPrograms) {
  // 120 programs go past the limit of 100 menu entries.
  for (int i = 0; i < 120; ++i) Model(form.get()).AllTaskPrograms.push_back("PROG" + std::to_string(i));
  ProgramListMenu(form.get(), 1);
  EXPECT_EQ(100, form->ProgListPopupMenu->actions().size());
  EXPECT_TRUE(CommandWanted(form->Act("ToolButtonTrend")));
  // The second call must rebuild the menu: appending would leave 103 entries instead of 3.
  Model(form.get()).AllTaskPrograms.resize(3);
  ProgramListMenu(form.get(), 1);
  EXPECT_EQ(3, form->ProgListPopupMenu->actions().size());
  // Tag 1 (trend) opens the trend graph of the chosen program; Tags 2 and 3 open nothing.
  auto trend = std::make_shared<faketools::FakeTrendTool>();
  seam::Install(trend);
  // The same menu item is triggered each time, so only the button's tag makes the difference. It
  // must be set before the mouse-down call. If 2 or 3 opened a graph, the count below would exceed
  // one.
  for (int tag : {2, 3, 1}) {
    SetTag(form->Act("ToolButtonTrend"), tag);
    ProgramListButtonMouseDown(form.get(), form->Act("ToolButtonTrend"));
    form->ProgramListItems[0]->trigger();
  }
  ASSERT_EQ(1u, trend->opened.size());
  // The colon is included so that a longer program name, such as PROG01, would not match; what
  // follows it is left unchecked.
  EXPECT_EQ("PROG0:", trend->opened[0].substr(0, 6));
  Model(form.get()).AllTaskPrograms.clear();
  ProgramListMenu(form.get(), 1);
  EXPECT_TRUE(form->ProgListPopupMenu->actions().isEmpty());
  // With no programs to offer, the button is no longer wanted.
  EXPECT_FALSE(CommandWanted(form->Act("ToolButtonTrend")));
}


// Qt's findChild is the measure for Act and Bar: it prefers direct children to deeper ones, and
// earlier children to later ones. A remembered result must therefore give way whenever a child is
// added, renamed, moved or deleted.
TEST_F(ToolModes, ActionsAndToolBarsByNameAreWhatASearchOfTheWindowFinds) {
  TMainForm& f = *form;
  // Every name the window holds, asked twice (the second time from what the
  // first found).
  int named = 0;
  for (int round = 0; round < 2; ++round) {
    // Objects of every type are included, so for a name that belongs to no action or toolbar both
    // sides must give null.
    for (QObject* o : f.findChildren<QObject*>()) {
      const QString name = o->objectName();
      if (name.isEmpty()) continue;
      ++named;
      EXPECT_EQ(f.findChild<QAction*>(name), f.Act(name)) << name.toStdString();
      EXPECT_EQ(f.findChild<QToolBar*>(name), f.Bar(name)) << name.toStdString();
    }
  }
  // This keeps the loop from passing on a nearly empty window; names are counted in both rounds.
  EXPECT_GT(named, 200);
  EXPECT_EQ(f.ToolBarMain, f.Bar("ToolBarMain"));

  // The window's children made, renamed, moved and deleted after a lookup.
  auto make = [&f](QObject* parent, const char* name) {
    // A null parent stands for the window itself. QObject appends a new child to its parent's
    // list, so creation order is search order.
    auto* a = new QAction(parent ? parent : &f);
    a->setObjectName(name);
    return a;
  };
  // Made before "Kept", this action takes precedence once it is renamed to the same name.
  QAction* early = make(nullptr, "Early");
  QAction* kept = make(nullptr, "Kept");
  QAction* deep = make(f.MainMenuFile, "Deep");
  // The steps capture these pointers by reference, since they are filled in only when the steps
  // run.
  QAction* later = nullptr;
  QAction* own = nullptr;
  QToolBar* second = nullptr;
  const QString mainBar = f.ToolBarMain->objectName();
  // A step makes its change, then the lookup must give what expected returns. An empty name means
  // the toolbar lookup by mainBar instead of an action.
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* name;
    std::function<QObject*()> expected;
  };
  // The steps build on one another and must keep their order. For example, the later "Kept" is
  // found only after the early one is deleted and the first is renamed to "Gone".
  const std::vector<Step> steps = {
      {"own child", [] {}, "Kept", [&] { return kept; }},
      {"a later child of the same name", [&] { later = make(nullptr, "Kept"); }, "Kept", [&] { return kept; }},
      {"an earlier child renamed to it", [&] { early->setObjectName("Kept"); }, "Kept", [&] { return early; }},
      {"that one deleted", [&] { delete early; }, "Kept", [&] { return kept; }},
      {"the first renamed away", [&] { kept->setObjectName("Gone"); }, "Kept", [&] { return later; }},
      {"the new name", [] {}, "Gone", [&] { return kept; }},
      {"a deeper child", [] {}, "Deep", [&] { return deep; }},
      {"an own child beside it", [&] { own = make(nullptr, "Deep"); }, "Deep", [&] { return own; }},
      {"the own child moved deeper", [&] { own->setParent(f.MainMenuEdit); }, "Deep", [&] { return deep; }},
      {"a name not there", [] {}, "Nowhere", [] { return nullptr; }},
      {"made afterwards", [&] { make(nullptr, "Nowhere"); }, "Nowhere", [&] { return f.findChild<QAction*>("Nowhere"); }},
      {"a toolbar made later",
       [&] {
         second = new QToolBar(&f);
         second->setObjectName(mainBar);
       },
       "", [&] { return f.ToolBarMain; }},
      {"the first toolbar renamed", [&] { f.ToolBarMain->setObjectName("Renamed"); }, "",
       [&] { return second; }},
      {"and back", [&] { f.ToolBarMain->setObjectName(mainBar); }, "", [&] { return f.ToolBarMain; }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    if (*s.name) {
      // The expected object is spelled out by hand, and the next check confirms that Qt's own
      // search agrees.
      EXPECT_EQ(s.expected(), f.Act(s.name));
      EXPECT_EQ(f.findChild<QAction*>(s.name), f.Act(s.name));
    } else {
      EXPECT_EQ(s.expected(), f.Bar(mainBar));
    }
  }
  // Deleting the second toolbar must leave the first one as the answer, with no stale pointer
  // remembered.
  delete second;
  EXPECT_EQ(f.ToolBarMain, f.Bar(mainBar));
  // "Deep" appears twice because two actions bear that name by now, and each search finds just one
  // of them.
  for (const char* n : {"Kept", "Gone", "Deep", "Deep", "Nowhere"}) delete f.findChild<QAction*>(n);
  EXPECT_EQ(nullptr, f.Act("Deep"));
}
