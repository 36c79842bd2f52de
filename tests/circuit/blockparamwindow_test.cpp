// Before any Qt header: the argument table has a field named as a Qt keyword.
#include "tests/circuitfile/modelfake.h"

#include "app/circuit/blockparamwindow.h"
#include "circuitfile/circuitimage.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QListWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/circuit/operanddialog.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/circuit/glyphcodes.h"
#include "tests/circuit/operandfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

using circuit_test_glyphs::kDif;
constexpr uint16_t kPidf = 0xEBEB;
constexpr int kDifKind = 113;
constexpr int kPidfKind = 120;

// A circuit window in read mode, as the current one.
class ReadModeWindow : public CircuitWindow {
 public:
  bool IsLoaded() const override { return true; }
  bool IsReadMode() const override { return true; }
  bool IsWriteMode() const override { return false; }
  bool IsDebugMode() const override { return false; }
  void ZoomIn() override {}
  void ZoomOut() override {}
  void RunEditCommand(QObject*) override {}
  void ApplyColorSettings() override {}
};
class ReadModeCircuits : public CircuitWindowTool {
 public:
  int Run(QObject*) override { return 0; }
  CircuitWindow* Of(QWidget*) override { return &window; }
  CircuitWindow* Current() override { return &window; }
  ReadModeWindow window;
};

// The installed tables, an argument table and a program's parameters behind
// a stand-in circuit model.
class BlockWindow : public OperandTest {
 protected:
  BlockWindow() {
    UseLanguage(true);
    SetModelPartsResolver(modelfake::ResolveFake);
    table = std::make_unique<CSTBL>(nullptr);
    args = std::make_unique<FunctionArgument>();
    params = std::make_unique<PrmProc>((home.WorkDir() + "PROG.smb").c_str());
    PrmAreaTable areas = params->AreaTable();
    areas.kr = 8;
    params->SetAreaTable(areas);
    params->WriteFile(params->ParPath().c_str());
    model.table = table.get();
    model.funcArgs = args.get();
    model.params = params.get();
  }
  ~BlockWindow() override {
    SetModelPartsResolver(nullptr);
    seam::ResetForTest();
  }

  ElementContext Context(uint16_t code, const char* label) {
    ElementContext c;
    std::memset(&c, 0, sizeof c);
    c.model = model.handle();
    c.row = 4;
    c.column = 10;
    c.code = code;
    std::memcpy(c.label, label, strnlen(label, 6));
    c.radix = 10;
    std::strcpy(c.programName, "PROG");
    return c;
  }
  // Arguments stored for the block at (4, 10).
  void Store(int kind, const std::vector<const char*>& names) {
    std::vector<FunctionArgSlot> s;
    for (const char* n : names)
      s.push_back(FunctionArgSlot{static_cast<uint8_t>(table->FindRegArea(n)), 0,
                                  static_cast<uint16_t>(std::stoi(n + 2, nullptr, 16)), 0, 0});
    args->SetEntry(4, 10, kind, static_cast<int>(s.size()), 0, s.data());
  }
  std::unique_ptr<TSBEditForm> Open(uint16_t code, const char* label, int mode) {
    auto w = std::make_unique<TSBEditForm>(nullptr);
    w->blockContext = Context(code, label);
    w->editMode = mode;
    w->show();
    QApplication::processEvents();
    return w;
  }
  // Every block window the installed settings offer, in either language, in
  // write mode and in monitor mode with the values beside the operands, shown
  // in turn to `check` with the block's label, the language and the mode.
  void ForEveryBlockWindow(
      const std::function<void(TSBEditForm& w, const std::string& label, bool english, bool monitor)>& check) {
    const kdtq::IniFile ini(SpbIniPath());
    std::vector<std::string> labels;
    for (const std::string& key : ini.ReadSection("SBEList"))
      if (ini.SectionExists(key + "_Form")) labels.push_back(key);
    ASSERT_EQ(28u, labels.size());  // the fixed blocks and the general blocks
    struct Mode {
      int edit;
      bool live;
    } const modes[] = {{TSBEditForm::kEditWrite, false}, {TSBEditForm::kEditMonitor, true}};
    for (bool english : {true, false}) {
      UseLanguage(english);
      args = std::make_unique<FunctionArgument>();
      model.funcArgs = args.get();
      for (const std::string& label : labels) {
        // A fixed block's glyph, else the general block's call.
        uint16_t code = circuit::kBlockCall;
        for (uint16_t c = 0xEB00; c < 0xEC00; ++c)
          if (const FunctionDefinition* d = args->DefinitionOf(FunctionArgument::KindOfCode(c)); d && label == d->name)
            code = c;
        for (const Mode& m : modes) {
          SCOPED_TRACE(label + (english ? " English" : " Japanese") + (m.live ? " monitor" : " write"));
          auto w = std::make_unique<TSBEditForm>(nullptr);
          w->blockContext = Context(code, label.c_str());
          w->editMode = m.edit;
          w->readLiveValues = m.live;
          w->show();
          QApplication::processEvents();
          ASSERT_GT(w->blockContext.count, 0);
          check(*w, label, english, m.live);
        }
      }
    }
  }
  std::string Text(QLineEdit* e) { return FromQ(e->text()); }
  std::string Par() { return ReadFile(params->ParPath()); }

  std::unique_ptr<CSTBL> table;
  std::unique_ptr<FunctionArgument> args;
  std::unique_ptr<PrmProc> params;
  modelfake::FakeModel model;
};

void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// A press, a move of (dx, dy) and a release on a control.
void Drag(QWidget* w, int dx, int dy) {
  const QPoint at = w->rect().center();
  Send(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
  Send(w, QEvent::MouseMove, at + QPoint(dx, dy), Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, at + QPoint(dx, dy), Qt::NoButton);
}

}  // namespace

TEST_F(BlockWindow, BoxesOfEachArgumentAtItsLayoutPlace) {
  Store(kPidfKind, {"gr0001", "gr0002", "kr0001", "kr0002", "kr0003", "gr0003", "gr0004", "gr0005"});
  auto w = Open(kPidf, "PIDF", TSBEditForm::kEditWrite);
  ASSERT_TRUE(w->HasSettings());
  EXPECT_EQ("PIDF", FromQ(w->windowTitle()));
  EXPECT_EQ(10, w->Settings().position);
  for (int k = 0; k < 16; ++k) {
    QLineEdit* box = w->Box(k);
    ASSERT_NE(nullptr, box) << k;
    const LayoutPlace at = SpbBlockLayout[10][static_cast<size_t>(k / 2)];
    EXPECT_EQ(QRect(at.left, at.top, 50, 20), box->geometry()) << k;
    EXPECT_EQ(k % 2 == 0, box->isVisible()) << k;  // the operand boxes show
  }
  EXPECT_EQ(nullptr, w->Box(16));
  EXPECT_EQ(QRect(280, 427, 50, 20), w->Box(6)->geometry());  // row 10, argument 3
  EXPECT_EQ("kr0002", Text(w->Box(6)));
  EXPECT_EQ("IntegralTime", FromQ(w->Box(6)->toolTip()));
  EXPECT_FALSE(w->Image1->pixmap().isNull());
  EXPECT_EQ(w->Image1->pixmap().size(), w->Image1->size());
  // The window holds the picture with the buttons below it.
  EXPECT_EQ(w->Image1->width() + 25, w->width());
  EXPECT_EQ(w->Image1->height() + 50, w->height());
  EXPECT_TRUE(w->rect().contains(w->OKButton->geometry()));
  EXPECT_GT(w->OKButton->y(), w->Image1->height());
  EXPECT_FALSE(w->ApplyButton->isVisible());
}

// The window speaks the user's language: a fixed block's argument names come
// from the language's definition file, a general block's title and names from
// its argument file's texts in that language, and the names are written at
// the boxes over the picture (which carries none itself).
TEST_F(BlockWindow, TitlesAndArgumentNamesInTheUsersLanguage) {
  struct Case {
    bool english;
    const char* pidfFirst;  // PIDF's first argument
    const char* pid1Title;
    const char* pid1Seventh;
  } cases[] = {{true, "SetValue", "PID1 PID controller", "Feed forward"},
               {false, "目標値", "PID1 PID調節", "フィードフォワード"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    UseLanguage(c.english);
    // The argument table reads the language's definitions when it is made.
    args = std::make_unique<FunctionArgument>();
    model.funcArgs = args.get();
    Store(kPidfKind, {"gr0001", "gr0002", "kr0001", "kr0002", "kr0003", "gr0003", "gr0004", "gr0005"});
    auto w = Open(kPidf, "PIDF", TSBEditForm::kEditWrite);
    EXPECT_EQ(Sjis(c.pidfFirst), FromQ(w->Box(0)->toolTip()));
    // Written above the first box's mark (the picture carries no names).
    QLabel* name = w->ArgumentName(0);
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("1 " + Sjis(c.pidfFirst), FromQ(name->text()));
    const QRect mark = w->Box(0)->geometry().adjusted(-3, -3, 3, 3);
    EXPECT_EQ(mark.left(), name->x());
    EXPECT_EQ(mark.top() - 1, name->geometry().bottom() + 1);
    auto general = Open(circuit::kBlockCall, "PID1", TSBEditForm::kEditWrite);
    EXPECT_EQ(Sjis(c.pid1Title), FromQ(general->windowTitle()));
    ASSERT_NE(nullptr, general->Box(12));
    EXPECT_EQ(Sjis(c.pid1Seventh), FromQ(general->Box(12)->toolTip()));
  }
}

// Every block window the installed settings offer, in either language, in
// write mode and in monitor mode with the values beside the operands: each
// argument's name shows whole (not cut, in a font that holds it) and no two
// of the names, boxes and buttons meet.
TEST_F(BlockWindow, EveryBlockWindowShowsItsNamesAndBoxesWholeAndApart) {
  ForEveryBlockWindow([](TSBEditForm& w, const std::string&, bool, bool) {
    std::vector<std::pair<std::string, QRect>> shown;
    for (int k = 0; k < 2 * w.blockContext.count; ++k)
      if (w.Box(k)->isVisible()) shown.emplace_back(FromQ(w.Box(k)->objectName()), w.Box(k)->geometry());
    for (QPushButton* b : {w.OKButton, w.CancelButton}) shown.emplace_back(FromQ(b->text()), b->geometry());
    for (int j = 0; j < w.blockContext.count; ++j) {
      QLabel* name = w.ArgumentName(j);
      ASSERT_NE(nullptr, name) << j;
      EXPECT_TRUE(name->isVisible()) << j;
      const std::string text = std::to_string(j + 1) + " " + w.blockContext.labels[j];
      EXPECT_EQ(text, FromQ(name->text()));
      const QFontMetrics fm(name->font());
      EXPECT_LE(fm.horizontalAdvance(name->text()), name->width()) << text;
      EXPECT_LE(fm.height(), name->height()) << text;
      EXPECT_GE(name->font().pixelSize(), 8) << text;
      shown.emplace_back(text, name->geometry());
    }
    for (size_t a = 0; a < shown.size(); ++a) {
      EXPECT_TRUE(w.rect().contains(shown[a].second)) << shown[a].first;
      for (size_t b = a + 1; b < shown.size(); ++b)
        EXPECT_FALSE(shown[a].second.intersects(shown[b].second)) << shown[a].first << " / " << shown[b].first;
    }
  });
}

namespace {

// The pixels of the block's picture that draw something (of another colour
// than its corner, the background) under r.
int InkUnder(const QImage& picture, const QRect& r) {
  const QRect under = r.intersected(picture.rect());
  int inked = 0;
  for (int y = under.top(); y <= under.bottom(); ++y)
    for (int x = under.left(); x <= under.right(); ++x) inked += picture.pixel(x, y) != picture.pixel(0, 0);
  return inked;
}

}  // namespace

// Every block window with a picture, in either language, in write mode and in
// monitor mode (values beside the operands): no argument's name covers what
// the picture draws (the block, its lines), and each name stands next to its
// own box (at most three pixels off it, no other argument's box as near and
// facing more of the name), never shrunk to keep off the drawing.
TEST_F(BlockWindow, EveryArgumentNameStandsOffTheDrawingAtItsOwnBox) {
  // The names whose pictures leave no place free of the drawing next to their
  // box in their size (a line runs past the box's corner): they keep the place
  // the names always had. And two names of the monitor that stand at their value box
  // as near to a neighbour's box.
  struct Known {
    const char* block;
    bool english, monitor;
    int argument;  // 1-based, as the name shows it
    bool covers;   // the drawing, else stands as near to another box
  } const known[] = {
      {"LIMT", true, false, 2, true},  {"PIDF", true, true, 5, true},   {"PIF", false, true, 3, true},
      {"SAF", false, true, 2, true},   {"XPTN", true, true, 2, true},   {"XPTN", true, true, 3, true},
      {"XPTN", false, true, 2, true},  {"PIDF", true, true, 6, false},  {"XPTN", false, true, 3, false},
  };
  auto isKnown = [&known](const std::string& block, bool english, bool monitor, int j, bool covers) {
    return std::any_of(std::begin(known), std::end(known), [&](const Known& k) {
      return block == k.block && english == k.english && monitor == k.monitor && j + 1 == k.argument &&
             covers == k.covers;
    });
  };
  int pictured = 0;
  ForEveryBlockWindow([&](TSBEditForm& w, const std::string& label, bool english, bool monitor) {
    const QImage picture = w.Image1->pixmap().toImage();
    if (InkUnder(picture, picture.rect()) == 0) return;  // no picture installed
    pictured += english && !monitor;
    std::vector<QRect> marks;  // argument j's boxes at 2j and 2j+1, as the picture frames them
    for (int k = 0; k < 2 * w.blockContext.count; ++k)
      marks.push_back(w.Box(k)->isVisible() ? w.Box(k)->geometry().adjusted(-3, -3, 3, 3) : QRect());
    for (int j = 0; j < w.blockContext.count; ++j) {
      QLabel* name = w.ArgumentName(j);
      ASSERT_NE(nullptr, name) << j;
      const QRect r = name->geometry();
      const std::string text = FromQ(name->text());
      EXPECT_EQ(isKnown(label, english, monitor, j, true), InkUnder(picture, r) > 0) << text;
      // A size below the first only where the first finds no place at all.
      EXPECT_GE(name->font().pixelSize(), 10) << text;
      int gap = 1 << 20, facing = 0;
      for (int k : {2 * j, 2 * j + 1})
        if (const QRect& mark = marks[static_cast<size_t>(k)]; !mark.isNull() && RectGap(r, mark) < gap) {
          gap = RectGap(r, mark);
          facing = RectFacing(r, mark);
        }
      EXPECT_LE(gap, 3) << text;
      bool beside = false;
      for (int k = 0; k < static_cast<int>(marks.size()); ++k)
        if (const QRect& mark = marks[static_cast<size_t>(k)]; k / 2 != j && !mark.isNull())
          beside |= RectGap(r, mark) <= gap && RectFacing(r, mark) > facing;
      EXPECT_EQ(isKnown(label, english, monitor, j, false), beside) << text;
    }
  });
  EXPECT_GT(pictured, 20);
}

TEST_F(BlockWindow, OperandNamesShowWholeInTheirBoxes) {
  // A box keeps the size of its mark in the picture; an operand name of two
  // letters and four digits must show whole in it (frame, margins and caret
  // take nine pixels), in either language.
  for (bool english : {true, false}) {
    UseLanguage(english);
    Store(kPidfKind, {"gr0001", "gr0002", "kr0001", "kr0002", "kr0003", "gr0003", "gr0004", "gr0005"});
    auto w = Open(kPidf, "PIDF", TSBEditForm::kEditWrite);
    for (int k = 0; k < 16; ++k) {
      QLineEdit* box = w->Box(k);
      ASSERT_NE(nullptr, box) << k;
      for (const char* operand : {"MW0000", "MR0004", "p0000D", "gr0014"})
        EXPECT_LE(QFontMetrics(box->font()).horizontalAdvance(QString(operand)), box->width() - 9)
            << english << " box " << k << " " << operand;
      EXPECT_EQ(QSize(50, 20), box->size()) << k;
    }
  }
}

TEST_F(BlockWindow, EditingFollowsTheModeAndTheCircuitWindow) {
  Store(kDifKind, {"gr0001", "gr0002"});
  struct Case {
    int mode;
    bool readModeCircuit;
    bool operandEditable, valueEditable;
  } cases[] = {{TSBEditForm::kEditWrite, false, true, true},
               {TSBEditForm::kEditMonitor, false, false, false},
               {TSBEditForm::kEditWrite, true, false, false}};
  for (const Case& c : cases) {
    if (c.readModeCircuit) seam::Install(std::make_shared<ReadModeCircuits>());
    auto w = Open(kDif, "DIF", c.mode);
    EXPECT_EQ(!c.operandEditable, w->Box(0)->isReadOnly()) << c.mode << c.readModeCircuit;
    EXPECT_EQ(!c.valueEditable, w->Box(1)->isReadOnly()) << c.mode << c.readModeCircuit;
    // A read-only box shows the window's background, an editable one the base.
    for (int k : {0, 1}) {
      const QPalette& p = w->Box(k)->palette();
      const QColor expected = w->Box(k)->isReadOnly() ? w->palette().color(QPalette::Window)
                                                      : w->palette().color(QPalette::Base);
      EXPECT_EQ(expected, p.color(QPalette::Base)) << c.mode << c.readModeCircuit << k;
    }
  }
}

TEST_F(BlockWindow, AWrongAreaKeepsTheWindowOpen) {
  Store(kDifKind, {"gr0001", "gr0002"});
  auto w = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  w->Box(2)->setText("g00003");  // an integer register for a real argument
  Click(w->OKButton);
  ASSERT_EQ(1u, boxes.boxes().size());
  // The message names the argument whose operand is of the wrong kind.
  const std::string kind = LookupMsgText("FuncWinErr5"), stored = LookupMsgText("FuncWinErr3");
  EXPECT_EQ(std::string(LookupMsgText("FuncWinErr1")) + "\n2 " + FromQ(w->Box(2)->toolTip()) + ": g00003 (" + kind +
                ")\n    Output takes a real operand: gr, mr, ir, or, rr, kr, f0-f9, fr, fx, if, of, cr, v0-v2, fs, fy\n" +
                stored,
            boxes.boxes()[0].text);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CancelButton->isEnabled());
  EXPECT_EQ(w->Box(2), w->focusWidget());
  FunctionArgSlot out[20];
  ASSERT_EQ(2, args->GetEntry(4, 10, out, nullptr));  // stored as entered
  EXPECT_EQ(table->FindRegArea("g00003"), out[1].area);

  w->Box(2)->setText("gr0007");
  Click(w->OKButton);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(1u, boxes.boxes().size());
  ASSERT_EQ(2, args->GetEntry(4, 10, out, nullptr));
  EXPECT_EQ(7, out[1].address);

  // A mistyped name (no operand at all) keeps the window open on its box too,
  // and nothing is stored: the block keeps what it had.
  auto again = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  again->Box(2)->setText("zz0007");
  Click(again->OKButton);
  ASSERT_EQ(2u, boxes.boxes().size());
  const std::string noOperand = std::string("zz0007 (") + LookupMsgText("FuncWinErr2") + ")";
  EXPECT_NE(std::string::npos, boxes.boxes()[1].text.find(noOperand));
  EXPECT_NE(std::string::npos, boxes.boxes()[1].text.find(LookupMsgText("FuncWinErr4")));
  EXPECT_TRUE(again->isVisible());
  EXPECT_EQ(again->Box(2), again->focusWidget());
  ASSERT_EQ(2, args->GetEntry(4, 10, out, nullptr));
  EXPECT_EQ(7, out[1].address);
}

// A refusal says what each refused argument takes, from the block's
// definition, in the window's language: the value type and the areas an
// operand of that type is written in. A relay, an integer register and a name
// of no operand alike, for real, bit and integer arguments.
TEST_F(BlockWindow, ARefusalNamesTheKindsTheArgumentTakes) {
  constexpr uint16_t kPuls = 0xEBEE, kXptn = 0xEBEF;
  const std::string real = "gr, mr, ir, or, rr, kr, f0-f9, fr, fx, if, of, cr, v0-v2, fs, fy";
  const std::string bit =
      "MR, MH, XR, XE, YR, BR, LS, LC, US, UC, DS, DC, LR, TS, TD, TR, TC, NR, NP, NC, NU, ND, SE, RB, SM";
  struct Case {
    bool english;
    uint16_t code;
    const char* label;
    int argument;  // 0-based
    const char* typed;
    std::string takes;  // the line under the argument's
  } const cases[] = {
      {true, kDif, "DIF", 0, "mi0000", "Input takes a real operand: " + real},
      {true, kDif, "DIF", 1, "MR0010", "Output takes a real operand: " + real},
      {true, kDif, "DIF", 1, "zz0007", "Output takes a real operand: " + real},
      {true, kPuls, "PULS", 0, "gr0001", "Start takes a bit operand: " + bit},
      {false, kDif, "DIF", 0, "mi0000", Sjis("入力には実数のオペランドを指定します: ") + real},
      {false, kDif, "DIF", 1, "MR0010", Sjis("出力には実数のオペランドを指定します: ") + real},
      {false, kPuls, "PULS", 3, "g00001", Sjis("出力にはビットのオペランドを指定します: ") + bit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " " + c.typed + (c.english ? " English" : " Japanese"));
    UseLanguage(c.english);
    args = std::make_unique<FunctionArgument>();
    model.funcArgs = args.get();
    boxes.Clear();
    auto w = Open(c.code, c.label, TSBEditForm::kEditWrite);
    w->Box(2 * c.argument)->setText(c.typed);
    Click(w->OKButton);
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string& text = boxes.boxes()[0].text;
    const std::string argument = std::to_string(c.argument + 1) + " " + w->blockContext.labels[c.argument] + ": " +
                                 c.typed;
    EXPECT_NE(std::string::npos, text.find("\n" + argument + " (")) << text;
    EXPECT_NE(std::string::npos, text.find(")\n    " + c.takes + "\n")) << text;
    EXPECT_TRUE(w->isVisible());
  }
  // An integer argument names the integer areas.
  UseLanguage(true);
  args = std::make_unique<FunctionArgument>();
  model.funcArgs = args.get();
  boxes.Clear();
  auto w = Open(kXptn, "XPTN", TSBEditForm::kEditWrite);
  w->Box(2)->setText("gr0001");
  Click(w->OKButton);
  ASSERT_EQ(1u, boxes.boxes().size());
  const std::string& text = boxes.boxes()[0].text;
  EXPECT_NE(std::string::npos, text.find("\n    TableStart takes a 16-bit integer operand: g0, xw, yw, yo, bw, "))
      << text;
  for (const char* areas : {", mi, iw, ri, ki, q0-q9, tb, ", ", e0-e7, u0-u3, sw\n"})
    EXPECT_NE(std::string::npos, text.find(areas)) << text;
  EXPECT_EQ(std::string::npos, text.find(", gr,")) << text;
}

// In monitor mode every argument shows its value box beside its operand box
// (the settings show only the operands); the window grows to hold them. With
// no drive answering every value is not available. OK stores nothing.
TEST_F(BlockWindow, MonitorModeShowsValuesBesideOperandsAndOkStoresNothing) {
  Store(kPidfKind, {"gr0001", "gr0002", "kr0001", "kr0002", "kr0003", "gr0003", "gr0004", "gr0005"});
  char text[kPrmTextSize] = "2.5";
  ASSERT_EQ(0, params->ValueText(71, 1, text, 1));
  params->Save();
  const std::string before = Par();
  auto w = std::make_unique<TSBEditForm>(nullptr);
  w->blockContext = Context(kPidf, "PIDF");
  w->editMode = TSBEditForm::kEditMonitor;
  w->readLiveValues = true;
  w->show();
  QApplication::processEvents();
  std::vector<QRect> shown;
  for (int k = 0; k < 16; ++k) {
    ASSERT_TRUE(w->Box(k)->isVisible()) << k;
    EXPECT_TRUE(w->Box(k)->isReadOnly()) << k;
    EXPECT_TRUE(w->rect().contains(w->Box(k)->geometry())) << k;
    shown.push_back(w->Box(k)->geometry());
  }
  for (int k = 1; k < 16; k += 2)
    for (int other = 0; other < 16; ++other)
      if (other != k) EXPECT_FALSE(shown[k].intersects(shown[other])) << k << " " << other;
  for (QPushButton* b : {w->OKButton, w->CancelButton})
    for (const QRect& r : shown) EXPECT_FALSE(b->geometry().intersects(r));
  EXPECT_EQ("kr0001", Text(w->Box(4)));
  EXPECT_EQ("??????", Text(w->Box(5)));
  EXPECT_EQ("ProportionalGain [??????]", FromQ(w->Box(5)->toolTip()));
  Click(w->OKButton);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(before, Par());
  EXPECT_TRUE(boxes.boxes().empty());
}

// A value box beside its operand box keeps clear of every box of the
// block's layout row and of the value boxes placed before it.
TEST(BlockLayout, ValueBoxesBesideTheirOperandsStayClear) {
  constexpr int kW = 50, kH = 20;
  auto clear = [](const LayoutPlace& a, const LayoutPlace& b) {
    return a.left >= b.left + kW + kBoxGap || b.left >= a.left + kW + kBoxGap || a.top >= b.top + kH + kBoxGap ||
           b.top >= a.top + kH + kBoxGap;
  };
  for (int row = 0; row < kLayoutRows; ++row) {
    std::vector<LayoutPlace> taken;
    for (const LayoutPlace& at : SpbBlockLayout[static_cast<size_t>(row)])
      if (at.top != 0 || at.left != 0) taken.push_back(at);
    const size_t operands = taken.size();
    for (size_t j = 0; j < operands; ++j) {
      const LayoutPlace value = BesidePlace(taken[j], kW, kH, taken);
      EXPECT_GE(value.top, 0) << row << " " << j;
      EXPECT_GE(value.left, 0) << row << " " << j;
      for (const LayoutPlace& other : taken) EXPECT_TRUE(clear(value, other)) << row << " " << j;
      // Beside it: sharing a row or a column with its operand box.
      EXPECT_TRUE(value.top == taken[j].top || value.left == taken[j].left) << row << " " << j;
      taken.push_back(value);
    }
  }
}

TEST_F(BlockWindow, LayoutEditingDragsWithoutClicking) {
  Store(kDifKind, {"gr0001", "gr0002"});
  auto w = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  EXPECT_FALSE(w->layoutEditing);
  EXPECT_TRUE(LayoutEditingRequested({"/opt/kdtq/bin/KdTqWorkdesk", "/Ed"}));
  EXPECT_FALSE(LayoutEditingRequested({"/opt/kdtq/bin/KdTqWorkdesk", "/ed", "x/Ed"}));
  w->layoutEditing = true;
  const QPoint ok = w->OKButton->pos();
  Drag(w->OKButton, -30, -12);
  EXPECT_EQ(ok + QPoint(-30, -12), w->OKButton->pos());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(w->CancelButton->isEnabled());  // no apply either
  // Kept inside the window.
  Drag(w->Box(0), -2000, 5000);
  EXPECT_EQ(QPoint(0, w->height() - 20), w->Box(0)->pos());
  // Without "/Ed" nothing moves and the press is a click.
  w->layoutEditing = false;
  Drag(w->OKButton, 3, 0);
  EXPECT_EQ(ok + QPoint(-30, -12), w->OKButton->pos());
  EXPECT_FALSE(w->isVisible());
}

TEST_F(BlockWindow, EnglishWindowIsFivePixelsWider) {
  Store(kDifKind, {"gr0001", "gr0002"});
  auto en = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  EXPECT_EQ(QSize(65, 23), en->OKButton->size());
  UseLanguage(false);
  auto ja = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  EXPECT_EQ(QSize(75, 25), ja->OKButton->size());
  EXPECT_EQ(en->width(), ja->width() + 5);
  EXPECT_EQ(ja->Image1->width() + 20, ja->width());
  EXPECT_EQ(Sjis("キャンセル"), FromQ(ja->CancelButton->text()));
}

TEST_F(BlockWindow, PopupChoosesClearsAndDescribes) {
  Store(kDifKind, {"gr0001", "gr0002"});
  auto w = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  Click(w->Box(2));
  EXPECT_EQ("Edit2", w->popupTargetName);
  EXPECT_EQ("gr0002", w->popupTargetText);
  EXPECT_EQ(2, w->popupTargetIndex);
  EXPECT_EQ(0, w->popupTargetKind);
  // 入力: the register list opens with the box's operand; 決定 takes the choice.
  QTimer::singleShot(0, [] {
    auto* d = dynamic_cast<TSPB_Input*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(0, d->Kind());
    EXPECT_FALSE(d->CheckBox1->isVisible());
    ClickRow(d->ListBox1, 1);
    Click(d->Exec);
  });
  w->N1->trigger();
  EXPECT_EQ("iw0001", Text(w->Box(2)));
  w->Info->trigger();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Output", boxes.boxes()[0].text);
  w->Clear->trigger();
  EXPECT_EQ("", Text(w->Box(2)));
  EXPECT_EQ("gr0001", Text(w->Box(0)));
}

TEST_F(BlockWindow, MissingPictureBadTypesAndNoLayoutRow) {
  // A block of its own settings: no picture, a type that is no number, and no
  // key in [SBEList].
  kdtq::path::RemoveFile(home.Dir() + "Bmp/DIF_Form.bmp");
  kdtq::IniFile ini(home.Dir() + "cbEditor/SPB.ini");
  ini.WriteString("DIF_Form", "EditType", "x,1,2");
  ini.DeleteKey("SBEList", "DIF");
  Store(kDifKind, {"gr0001", "gr0002"});
  auto w = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  EXPECT_EQ(-1, w->Settings().position);
  EXPECT_EQ(0, w->Box(0)->property("Tag").toInt());
  EXPECT_EQ(1, w->Box(1)->property("Tag").toInt());
  EXPECT_EQ(2, w->Box(2)->property("Tag").toInt());
  // An empty picture, one column of boxes beside it.
  EXPECT_FALSE(w->Image1->pixmap().isNull());
  const int x = w->Image1->width() + 8;
  EXPECT_EQ(QRect(x, 8, 50, 20), w->Box(0)->geometry());
  EXPECT_EQ(QRect(x, 32, 50, 20), w->Box(2)->geometry());
  EXPECT_TRUE(w->rect().contains(w->Box(2)->geometry()));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(BlockWindow, PictureFolderWithAJapaneseNameIsFound) {
  // The picture folder as the registry holds it (code page 932), named in UTF-8 on disk.
  const std::string bmp = home.Dir() + Sjis("画像") + "/";
  ASSERT_TRUE(kdtq::path::MakeDirs(bmp));
  ASSERT_TRUE(kdtq::path::CopyFile(home.Dir() + "Bmp/DIF_Form.bmp", bmp + "DIF_Form.bmp", true));
  kdtq::path::RemoveFile(home.Dir() + "Bmp/DIF_Form.bmp");
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "BmpDir", bmp);
  Store(kDifKind, {"gr0001", "gr0002"});
  auto w = Open(kDif, "DIF", TSBEditForm::kEditWrite);
  const QImage picture(QString::fromUtf8((home.Dir() + "画像/DIF_Form.bmp").c_str()));
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.size(), w->Image1->pixmap().size());
}

TEST_F(BlockWindow, WithoutSettingsTheWindowIsNeverShown) {
  kdtq::path::RemoveFile(home.Dir() + "cbEditor/SPB.ini");
  EXPECT_FALSE(OpenBlockParameterWindow(nullptr, Context(kDif, "DIF"), TSBEditForm::kEditWrite, false, QPoint()));
  EXPECT_TRUE(BoxShown(Sjis("SPB.iniが無い！")));
}

TEST_F(BlockWindow, InstalledFormsFitTheirBlocks) {
  // Every block of [SBEList] has a picture whose marks lie under its boxes and
  // a type per box; the circuit window finds blocks by label in any case.
  kdtq::IniFile ini(SpbIniPath());
  EXPECT_TRUE(HasBlockForm(ini, "pidf  "));
  EXPECT_TRUE(HasBlockForm(ini, "mca1"));
  EXPECT_FALSE(HasBlockForm(ini, "MCA"));
  // The fixed blocks, then the general blocks (element code 128).
  const char* blocks[] = {"DIF",  "LDF",  "PIF",  "ARC",  "SAF",  "AVRG", "FILT", "PIDF", "LAGF", "DLEY",
                          "PULS", "XPTN", "LIMT", "HYST", "MCA1", "FUN1", "FNC1", "DSE1", "ASR1", "PID1",
                          "RMP1", "TMR1", "CNT1", "MUX1", "AVG1", "LIM1", "SEQ1", "CMP1"};
  for (const char* label : blocks) {
    SCOPED_TRACE(label);
    const BlockFormSettings s = ReadBlockForm(ini, label);
    ASSERT_TRUE(s.HasLayoutRow());
    const QImage picture(QString::fromStdString(home.Dir() + "Bmp/" + label + "_Form.bmp"));
    ASSERT_FALSE(picture.isNull());
    const std::vector<std::string> types = [&] {
      std::vector<std::string> t;
      for (const QString& v : QString::fromStdString(ini.ReadString(std::string(label) + "_Form", "EditType", ""))
                                  .split(','))
        t.push_back(v.toStdString());
      return t;
    }();
    ASSERT_EQ(0u, types.size() % 2);
    for (size_t j = 0; j < types.size() / 2; ++j) {
      const LayoutPlace at = SpbBlockLayout[static_cast<size_t>(s.position)][j];
      // The mark's frame, 3 pixels around the box, inside the picture.
      ASSERT_TRUE(picture.rect().contains(QRect(at.left - 3, at.top - 3, 56, 26))) << j;
      const QRgb frame = picture.pixel(at.left - 3, at.top + 10);
      EXPECT_EQ(frame, picture.pixel(at.left + 52, at.top + 10)) << j;
      EXPECT_NE(picture.pixel(2, picture.height() - 2), frame) << j;
      EXPECT_EQ(qRgb(255, 255, 255), picture.pixel(at.left + 25, at.top + 10)) << j;
    }
    EXPECT_EQ(picture.height() + 12, s.ok.top);
  }
}
