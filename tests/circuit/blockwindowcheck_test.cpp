// A block's parameter window as the user meets it right after placing the
// block from the editor's popup: every OK checks every argument the same way,
// one message names each argument whose operand does not fit (stored as
// entered when it is of another kind, nothing stored when a name names no
// operand), and Cancel is always there.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/blockinfo.h"
#include "circuitfile/circuitimage.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "app/circuit/blocklayout.h"
#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/main/editormenus.h"
#include "app/circuit/edittag.h"
#include "app/circuit/elementcontext.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "tests/circuit/windowfixture.h"

namespace blockwindowcheck_test {

// The item of the popup's in-line block menu that places `block`.
QAction* InlineMenuItem(TMainForm* f, const char* block) {
  // The items carry the block's code text in their Tag (the names go to the
  // line-end menu's items, which come first).
  const int tag = static_cast<int>(edittag::CodeTag(block));
  for (QAction* top : f->PopupPaletteItems)
    if (top && top->objectName() == "FbInline" && top->menu())
      for (QAction* a : top->menu()->actions())
        if (TagOf(a) == tag) return a;
  return nullptr;
}

// What the user does in the block window the next placement or double click
// opens, step by step, while it is open.
struct InWindow {
  std::function<void(TSBEditForm*)> steps;
  bool opened = false;
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* w = dynamic_cast<TSBEditForm*>(QApplication::activeModalWidget());
      if (!w) return;
      opened = true;
      steps(w);
      if (w->isVisible()) w->reject();
    });
  }
};

void Type(QLineEdit* box, const char* text) {
  box->selectAll();
  QTest::keyClicks(box, text);
}

class BlockWindowCheck : public CircuitEditorTest {
 protected:
  TCircuitForm* WriteWindow() {
    TCircuitForm* w = Open("SUB");
    w->WriteModeMenuClick(w->WriteModeMenu);
    EXPECT_TRUE(w->IsWriteMode());
    if (!main->PopupPaletteItems[0]) BuildEditorMenus(main.get());
    return w;
  }
  // The block of the popup's in-line menu placed at element row r, cell c.
  void PlaceFromPopup(TCircuitForm* w, int r, int c, const char* block) {
    QAction* item = InlineMenuItem(main.get(), block);
    ASSERT_NE(nullptr, item) << block;
    w->PlaceSymbolAtCursor(r, c, 0);
    item->trigger();
    w->SPBList->hide();
  }
  // The operands stored for the block whose glyph is at row r, image byte
  // column col (the arguments without one left out).
  std::vector<std::string> Stored(TCircuitForm* w, int r, int col) {
    ElementContext c{};
    InitElementContext(w->circuitModel, c, w->circuitNo, r, col / 2, w->imageRowPointers, 10, w->programName.c_str(),
                       nullptr);
    char names[20][FuncInfRecord::kArgTextSize] = {};
    char values[20][FuncInfRecord::kArgTextSize] = {};
    for (int j = 0; j < 20; ++j) c.names[j] = names[j], c.values[j] = values[j];
    c = FuncInfGet(c);
    std::vector<std::string> out;
    for (int j = 0; j < c.count; ++j)
      if (names[j][0]) out.push_back(names[j]);
    return out;
  }
  // The lines of the message on one argument: the argument, what was typed,
  // why it does not fit, and what the argument takes (real or integer).
  std::string ArgumentLine(int j, const char* label, const char* operand, bool real, bool unknown = false) {
    static const std::string kReal = "a real operand: gr, mr, ir, or, rr, kr, f0-f9, fr, fx, if, of, cr, v0-v2, fs, fy";
    static const std::string kInteger =
        "a 16-bit integer operand: g0, xw, yw, yo, bw, ls, lc, lr, us, uc, ds, dc, ts, td, tv, tr, tc, tu, nr, np, nc, "
        "nu, nd, nv, ow, mi, iw, ri, ki, q0-q9, tb, fi, p0, t0, ia, oa, cw, ck, ce, e0-e7, u0-u3, sw";
    return "\n" + std::to_string(j) + " " + label + ": " + operand + " (" + Msg(unknown ? "FuncWinErr2" : "FuncWinErr5") +
           ")\n    " + label + " takes " + (real ? kReal : kInteger);
  }
};

// A fixed block just placed has no stored arguments yet: its first OK checks
// them as every later one does (a relay for a real input used to close the
// window without a word). An operand of another kind is stored as entered,
// and the message says so; Cancel then closes the window.
TEST_F(BlockWindowCheck, AFixedBlockJustPlacedIsCheckedAtItsFirstOk) {
  TCircuitForm* w = WriteWindow();
  InWindow user;
  std::string title;
  user.steps = [&](TSBEditForm* d) {
    title = FromQ(d->windowTitle());
    Type(d->Box(0), "MR0001");  // a relay for the real input
    Click(d->OKButton);
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(d->CancelButton->isEnabled());
    EXPECT_EQ(d->Box(0), d->focusWidget());
    Click(d->CancelButton);
    EXPECT_FALSE(d->isVisible());
  };
  user.Arm();
  PlaceFromPopup(w, 4, 4, "LIMT");
  ASSERT_TRUE(user.opened) << "no window for LIMT";
  EXPECT_EQ("LIMT", title);
  ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ(Msg("FuncWinErr1") + ArgumentLine(1, "Input", "MR0001", true) + "\n" + Msg("FuncWinErr3"),
            boxes.boxes()[0].text);
  EXPECT_EQ(std::vector<std::string>{"MR0001"}, Stored(w, 4, 10));
}

// Every argument that does not fit is named in one message, at every OK the
// same; with a name that names no operand nothing is stored, Cancel stays at
// hand and leaves the block as it was; once all fit, OK stores them. The
// block stands on the first line, whose block call leaves the cursor on its
// name in the circuit's first image row.
TEST_F(BlockWindowCheck, OneMessageNamesEveryMisfitAndCancelLeavesTheBlock) {
  TCircuitForm* w = WriteWindow();
  InWindow user;
  int oks = 0;
  user.steps = [&](TSBEditForm* d) {
    ASSERT_EQ(d->Box(19) != nullptr, true);
    const char* typed[10] = {"MR0001", "iw0003", "p00001", "p00002", "p00003", "p00004", "zz0007", "MR0002",
                             "MR0010", "MR0011"};
    for (int j = 0; j < 10; ++j) Type(d->Box(2 * j), typed[j]);
    for (oks = 0; oks < 2; ++oks) {
      Click(d->OKButton);
      EXPECT_TRUE(d->isVisible());
      EXPECT_TRUE(d->CancelButton->isEnabled());
      EXPECT_EQ(d->Box(0), d->focusWidget());
    }
    Click(d->CancelButton);
  };
  user.Arm();
  PlaceFromPopup(w, 1, 4, "PID1");
  ASSERT_TRUE(user.opened) << "no window for PID1";
  EXPECT_EQ(2, oks);
  const std::string expected = Msg("FuncWinErr1") + ArgumentLine(1, "Set value", "MR0001", false) +
                               ArgumentLine(7, "Feed forward", "zz0007", false, true) +
                               ArgumentLine(8, "Output", "MR0002", false) + "\n" + Msg("FuncWinErr4");
  ASSERT_EQ(2u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ(expected, boxes.boxes()[0].text);
  EXPECT_EQ(expected, boxes.boxes()[1].text);
  EXPECT_EQ(std::vector<std::string>{}, Stored(w, 1, 10));

  // The same window again by double click: mended, OK stores and closes.
  boxes.Clear();
  InWindow again;
  again.steps = [&](TSBEditForm* d) {
    const char* typed[10] = {"iw0002", "iw0003", "p00001", "p00002", "p00003", "p00004", "iw0004", "ow0005",
                             "MR0010", "MR0011"};
    for (int j = 0; j < 10; ++j) Type(d->Box(2 * j), typed[j]);
    Click(d->OKButton);
    EXPECT_FALSE(d->isVisible());
  };
  again.Arm();
  w->PlaceSymbolAtCursor(1, 5, 0);
  w->CircuitGridDblClick();
  ASSERT_TRUE(again.opened);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_EQ((std::vector<std::string>{"iw0002", "iw0003", "p00001", "p00002", "p00003", "p00004", "iw0004", "ow0005",
                                      "MR0010", "MR0011"}),
            Stored(w, 1, 10));
}

// A general block chosen from the popup opens its window at once, as a fixed
// block does, on the first line as on any other.
TEST_F(BlockWindowCheck, AGeneralBlockFromThePopupOpensItsWindowOnEveryLine) {
  TCircuitForm* w = WriteWindow();
  for (int line : {1, 2, 5}) {
    SCOPED_TRACE(line);
    InWindow user;
    int boxesShown = 0;
    user.steps = [&](TSBEditForm* d) {
      for (int k = 0; k < kArgumentBoxes; ++k) boxesShown += d->Box(k) != nullptr;
      Click(d->CancelButton);
    };
    user.Arm();
    const int row = 3 * (line - 1) + 1;
    PlaceFromPopup(w, row, 4, "PID1");
    EXPECT_EQ(circuit::kBlockCall, ReadCellCode(w->imageRows[row], 10));
    EXPECT_TRUE(user.opened);
    EXPECT_EQ(20, boxesShown);
  }
}

}  // namespace blockwindowcheck_test
