// The circuit window's grid on the sample project: margins, cells drawn through
// the painter, blocks with unset arguments, the function-key header, the
// mouse, paging by number, the element context, and the operand entry of
// write mode (double click and the offers after a placed element).
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/blockinfo.h"
#include "circuitfile/cellhelp.h"
#include "circuitfile/circuitimage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAction>
#include <QImage>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittexts.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/edittag.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/headercontrol.h"
#include "app/circuit/operanddialog.h"
#include "app/shared/radiogroup.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectcommands.h"
#include "app/shared/seams.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "common/cellcode.h"
#include "common/codetable.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"
#include "tests/circuit/glyphcodes.h"
#include "tests/circuit/operandfixture.h"
#include "tests/circuit/windowfixture.h"

namespace {

using circuit_test_glyphs::kContactNO;
using circuit_test_glyphs::kDif;
using circuit_test_glyphs::kLoad;

QImage Blank(int w, int h, QColor c = Qt::white) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

bool Bluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110; }
bool Dark(QRgb p) { return qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }

int Count(const QImage& img, const QRect& r, const std::function<bool(QRgb)>& is) {
  int n = 0;
  for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), img.height() - 1); ++y)
    for (int x = std::max(r.left(), 0); x <= std::min(r.right(), img.width() - 1); ++x)
      if (is(img.pixel(x, y))) ++n;
  return n;
}

std::string Bytes(const char* p, int n) { return std::string(p, static_cast<size_t>(n)); }

// Runs `act` on the modal window the next call opens and remembers its class;
// a call that opens none leaves `seen` false (the timer then finds no window).
struct ModalAnswer {
  bool seen = false;
  template <class D>
  void Arm(std::function<void(D*)> act) {
    seen = false;
    QTimer::singleShot(0, [this, act] {
      if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
        seen = true;
        act(d);
      }
    });
  }
};

class CircuitGrid : public CircuitWindowTest {
 protected:
  // The glyph tables, as the program's start loads them.
  void SetUp() override {
    CircuitWindowTest::SetUp();
    glyphs = std::make_unique<SYMBOL>(nullptr);
  }
  void TearDown() override {
    CircuitWindowTest::TearDown();
    glyphs.reset();
  }
  std::unique_ptr<SYMBOL> glyphs;

  TCircuitForm* OpenWrite(const char* program = "MAIN") {
    TCircuitForm* w = Open(program);
    w->WriteModeMenuClick(w->WriteModeMenu);
    EXPECT_TRUE(w->IsWriteMode());
    return w;
  }
  // A glyph at image row r, cell c with a six-byte label on the row above.
  static void Place(TCircuitForm* w, int r, int c, uint16_t code, const char* label) {
    WriteCellCode(w->imageRows[r], 2 * c, code);
    std::memset(w->imageRows[r - 1] + 2 * c - 2, ' ', 6);
    std::memcpy(w->imageRows[r - 1] + 2 * c - 2, label, std::strlen(label));
  }
  // Gives the two-argument block at image row r, cell c of circuit 1 its
  // arguments, in the model only; FuncParaSet's result.
  static int SetBlockArguments(TCircuitForm* w, int r, int c) {
    ElementContext context{};
    char names[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
    char values[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
    for (int i = 0; i < FuncInfRecord::kArgs; ++i) {
      context.names[i] = names[i];
      context.values[i] = values[i];
    }
    InitElementContext(w->circuitModel, context, 1, r, c, w->imageRowPointers, 10, "MAIN", nullptr);
    std::strcpy(names[0], "gr0001");
    std::strcpy(names[1], "gr0002");
    return FuncParaSet(context, 2);
  }
  static void Cursor(TCircuitForm* w, int r, int c) {
    w->SetCursorRow(r);
    w->SetCursorColumn(c);
  }
  // Large enough for every cell of the grid and beyond.
  static QImage Page(TCircuitForm* w) {
    return Blank((TCircuitForm::kGridCols + 5) * w->sizeTag, (TCircuitForm::kGridRows + 5) * w->sizeTag, Qt::red);
  }
  static QImage Cell(TCircuitForm* w, int column, int row) {
    QImage img = Page(w);
    QPainter canvas(&img);
    w->PrepareGridCanvas(canvas);
    w->PaintCell(canvas, column, row);
    return img;
  }
  static QImage Section(TCircuitForm* w, int section, int width = 80) {
    QImage img = Blank(width, CircuitHeaderControl::kHeight);
    QPainter canvas(&img);
    w->HeaderControlDrawSection(canvas, section, img.rect(), false);
    return img;
  }
};

// ---- margins and cells ---------------------------------------------------------------

TEST_F(CircuitGrid, MarginsNumberSlotsAndLadderLinesFromSizeTwo) {
  TCircuitForm* w = Open("MAIN");
  const QColor face = w->palette().color(QPalette::Button), shadow = w->palette().color(QPalette::Dark);
  auto drawn = [&](int column, int row) {
    const int s = w->sizeTag;
    QImage img = Blank(s, s, Qt::red);
    QPainter canvas(&img);
    w->DrawGridMargin(canvas, column, row, QRect(0, 0, s, s));
    canvas.end();
    // Anything but the face and its lines is a number.
    return Count(img, img.rect(), [&](QRgb p) { return p != face.rgb() && p != shadow.rgb(); }) > 0;
  };
  std::vector<int> numbered;
  for (int c = 1; c < TCircuitForm::kGridCols; ++c)
    if (drawn(c, 0)) numbered.push_back(c);
  EXPECT_EQ((std::vector<int>{3, 7, 11, 15, 19, 23, 27, 31, 35, 39, 43, 46, 51}), numbered);
  std::vector<int> lines;
  for (int r = 1; r < TCircuitForm::kGridRows; ++r)
    if (drawn(0, r)) lines.push_back(r);
  ASSERT_EQ(19u, lines.size());
  for (size_t k = 0; k < lines.size(); ++k) EXPECT_EQ(static_cast<int>(3 * k + 2), lines[k]);

  w->sizeTag = 1;
  w->ApplySizeTag(1);
  for (int c = 0; c < TCircuitForm::kGridCols; ++c) EXPECT_FALSE(drawn(c, 0)) << c;
  for (int r = 0; r < TCircuitForm::kGridRows; ++r) EXPECT_FALSE(drawn(0, r)) << r;
}

// What the grid shows equals the painter's own drawing of each cell at the
// place the grid gives it, also scrolled; past the grid plain fills.
TEST_F(CircuitGrid, RenderedPageIsThePaintersCells) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(700, 500);
  QApplication::processEvents();
  for (int scroll : {0, 1}) {
    w->CircuitGrid->SetLeftCol(1 + 2 * scroll);
    w->CircuitGrid->SetTopRow(1 + 3 * scroll);
    QApplication::processEvents();
    const QImage shown = w->CircuitGrid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int s = w->sizeTag, top = w->CircuitGrid->TopRow(), left = w->CircuitGrid->LeftCol();
    int compared = 0, inked = 0;
    for (int R = top; R < top + w->CircuitGrid->VisibleRowCount(); ++R) {
      const int r = R - 1;
      if (r % 3 == 2) continue;  // rows of texts below the elements are drawn by runs
      for (int C = std::max(left, 2); C < std::min(left + w->CircuitGrid->VisibleColCount(), 50); ++C) {
        QImage want = Blank(s, s, ColorFromValue(w->painter->BackColor));
        QPainter canvas(&want);
        w->painter->PrepareCanvas(&canvas);
        w->painter->DrawColumnGuide(&canvas, 0, 0, C, r, s, 0);
        w->painter->DrawCell(&canvas, ReadCellCode(w->imageRows[r], 2 * (C - 2)), 0, 0, s, 0);
        canvas.end();
        const QImage got = shown.copy((C - left + 1) * s, (R - top + 1) * s, s, s);
        ASSERT_EQ(want, got) << "grid column " << C << " row " << R << " scroll " << scroll;
        ++compared;
        if (Count(want, want.rect(), [&](QRgb p) { return p != want.pixel(0, 0); }) > 0) ++inked;
      }
    }
    EXPECT_GT(compared, 200);
    EXPECT_GT(inked, 10);  // the contacts, coils and labels are there
  }
  // Rows from 58 and columns from 57 are filled with the background.
  const QRgb back = ColorFromValue(w->painter->BackColor).rgb();
  for (auto [c, r] : {std::pair{57, 5}, std::pair{10, 58}, std::pair{60, 60}}) {
    QImage img = Page(w);
    QPainter canvas(&img);
    w->PrepareGridCanvas(canvas);
    w->PaintCell(canvas, c, r);
    canvas.end();
    const QRect cell = w->GridCellRect(c, r);
    EXPECT_EQ(cell.width() * cell.height(), Count(img, cell, [&](QRgb p) { return p == back; })) << c << "," << r;
  }
}

TEST_F(CircuitGrid, BlockWithUnsetArgumentsIsYellowUntilTheyAreStored) {
  TCircuitForm* w = Open("MAIN");
  Place(w, 4, 5, kDif, "DIF");
  const QRect cell = w->GridCellRect(7, 5);
  auto yellow = [](QRgb p) { return p == qRgb(255, 255, 0); };
  EXPECT_GT(Count(Cell(w, 7, 5), cell, yellow), 10);
  // The same block on a row of texts is no element: painted normally.
  EXPECT_EQ(0, Count(Cell(w, 7, 6), w->GridCellRect(7, 6), yellow));

  EXPECT_EQ(-1, SetBlockArguments(w, 4, 5));
  const QImage after = Cell(w, 7, 5);
  EXPECT_EQ(0, Count(after, cell, yellow));
  const QRgb font = ColorFromValue(w->painter->FontColor).rgb();
  EXPECT_GT(Count(after, cell, [&](QRgb p) { return p == font; }), 10);
}

TEST_F(CircuitGrid, ElementContextOfACell) {
  TCircuitForm* w = Open("MAIN");
  std::memcpy(w->imageRows[3] + 8, "MR0010XY", 8);
  WriteCellCode(w->imageRows[4], 10, kContactNO);
  ElementContext context{};
  std::strcpy(context.blockName, "kept");
  context.count = 5;
  context.outputs = 2;
  InitElementContext(w->circuitModel, context, 2, 5, 7, w->imageRowPointers, 16, "MAIN", "a,MAIN,b,1,2");
  EXPECT_EQ(w->circuitModel, context.model);
  EXPECT_EQ(2, context.circuit);
  EXPECT_EQ(4, context.row);
  EXPECT_EQ(10, context.column);
  EXPECT_EQ(kContactNO, context.code);
  EXPECT_EQ(Bytes("MR0010\0\0\0\0", 10), Bytes(context.label, 10));
  EXPECT_EQ(0, context.count);
  EXPECT_EQ(0, context.outputs);
  EXPECT_EQ(16, context.radix);
  EXPECT_STREQ("MAIN", context.programName);
  EXPECT_STREQ("a,MAIN,b,1,2", context.subDisplay);
  EXPECT_STREQ("kept", context.blockName);
  // Without texts the two keep theirs; the last cells stay inside the image.
  InitElementContext(w->circuitModel, context, 2, 59, 58, w->imageRowPointers, 10, nullptr, nullptr);
  EXPECT_EQ(58, context.row);
  EXPECT_EQ(114, context.column);
  EXPECT_STREQ("MAIN", context.programName);
}

// ---- header ------------------------------------------------------------------------------

TEST_F(CircuitGrid, HeaderGreysBluesAndTheFlipSection) {
  TCircuitForm* w = Open("MAIN");
  auto grey = [&](int mode, int section) {
    w->SetHeaderMode(mode);
    const QImage img = Section(w, section);
    const int inked = Count(img, img.rect(), [](QRgb p) { return p != qRgb(255, 255, 255); });
    EXPECT_GT(inked, 0) << mode << "/" << section;  // the key number at least
    return Count(img, img.rect(), Dark) == 0;
  };
  for (int s = 0; s < 10; ++s) EXPECT_EQ(s == 0 || s == 5 || s == 7, grey(0, s)) << s;
  // Mode 13: F9 (undo) grey while there is nothing to undo.
  EXPECT_TRUE(grey(13, 8));
  EXPECT_FALSE(grey(13, 7));

  // F10 shows the base in use: its first cell for 10, its third for 16.
  auto blueCells = [&](int mode, int base) {
    w->SetHeaderMode(mode);
    w->numberBase = base;
    const QImage img = Section(w, 9);
    std::vector<bool> blue;
    for (int i = 0; i < 3; ++i) blue.push_back(Count(img, QRect(10 + 16 * i, 0, 16, img.height()), Bluish) > 0);
    return blue;
  };
  for (int mode : {1, 15}) {
    EXPECT_EQ((std::vector<bool>{true, false, false}), blueCells(mode, 10)) << mode;
    EXPECT_EQ((std::vector<bool>{false, false, true}), blueCells(mode, 16)) << mode;
  }
  EXPECT_EQ((std::vector<bool>{false, false, true}), blueCells(17, 16));
  EXPECT_EQ((std::vector<bool>{false, false, false}), blueCells(17, 10));
  w->numberBase = 10;

  // "Shift" is blue on the shifted pages.
  for (int mode = 1; mode <= 16; ++mode) {
    w->SetHeaderMode(mode);
    const QImage img = Section(w, 10);
    EXPECT_EQ(mode % 2 == 0 && mode < 15, Count(img, img.rect(), Bluish) > 0) << mode;
  }
  // Nothing at all while an element window is open.
  w->SetHeaderMode(-1);
  EXPECT_EQ(0, Count(Section(w, 3), QRect(0, 0, 80, 24), [](QRgb p) { return p != qRgb(255, 255, 255); }));

  // The last section flips the header and reads as where it is.
  w->SetHeaderMode(0);
  auto* outer = static_cast<QVBoxLayout*>(w->layout());
  EXPECT_EQ("[_____]", w->HeaderSectionText(11));
  EXPECT_EQ(0, outer->indexOf(w->HeaderControl));
  w->HeaderControlSectionClick(11);
  EXPECT_EQ("[~~~~~]", w->HeaderSectionText(11));
  EXPECT_EQ(outer->count() - 1, outer->indexOf(w->HeaderControl));
  w->HeaderControlSectionClick(11);
  EXPECT_EQ("[_____]", w->HeaderSectionText(11));
  EXPECT_EQ(0, outer->indexOf(w->HeaderControl));

  // The keys the sections stand for.
  const std::vector<std::pair<int, int>> keys = {{0, 112}, {3, 115}, {9, 121}, {10, 16}, {11, 123}, {12, 0}, {-1, 0}};
  for (auto [section, key] : keys) EXPECT_EQ(key, TCircuitForm::HeaderSectionKey(section)) << section;
}

// The header shows what a fresh drawing of it shows now, whatever it showed
// before: every page, both bases, the undo key's state, the flip section on
// either side, a section held down; a state seen before is not drawn again.
TEST_F(CircuitGrid, HeaderShownIsTheHeaderAsItIsNow) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(700, 400);
  QApplication::processEvents();
  CircuitHeaderControl* header = w->HeaderControl;
  int sectionsDrawn = 0;
  auto draw = header->drawSection;
  header->drawSection = [&](QPainter& canvas, int section, const QRect& rect, bool pressed) {
    ++sectionsDrawn;
    draw(canvas, section, rect, pressed);
  };
  auto fresh = [&] {
    QImage img(header->size(), QImage::Format_RGB32);
    QPainter canvas(&img);
    header->PaintSections(canvas);
    return img;
  };
  auto shown = [&] { return header->grab().toImage().convertToFormat(QImage::Format_RGB32); };
  struct State {
    int mode, base;
    bool undoable, flipped;
  };
  std::vector<State> states;
  for (int mode = -1; mode < kFunctionKeyRows; ++mode) states.push_back({mode, 10, false, false});
  for (int mode : {1, 15, 16, 17, 1, 0}) states.push_back({mode, 16, false, false});
  states.push_back({13, 10, false, false});
  states.push_back({13, 10, true, false});
  states.push_back({0, 10, false, true});
  states.push_back({0, 10, false, false});
  for (const State& st : states) {
    w->SetHeaderMode(st.mode);
    w->numberBase = st.base;
    w->circuitModel->undoKind = st.undoable ? 1 : 0;  // what an edit leaves to undo
    if (st.flipped != w->headerAtBottom) w->HeaderControlSectionClick(11);
    QApplication::processEvents();
    EXPECT_EQ(fresh(), shown()) << st.mode << " base " << st.base << " undo " << st.undoable << " flip "
                                << st.flipped;
  }
  w->numberBase = 10;
  w->circuitModel->undoKind = 0;

  // Held down: drawn sunken at once, raised again on release.
  w->SetHeaderMode(1);
  const QPoint at = header->SectionRect(2).center();
  QTest::mousePress(header, Qt::LeftButton, {}, at);
  EXPECT_EQ(fresh(), shown());
  QTest::mouseRelease(header, Qt::LeftButton, {}, at);
  EXPECT_EQ(fresh(), shown());

  // Back to a state drawn before: its picture, no section drawn.
  w->SetHeaderMode(0);
  QApplication::processEvents();
  (void)shown();
  sectionsDrawn = 0;
  w->SetHeaderMode(1);
  (void)shown();
  w->SetHeaderMode(0);
  (void)shown();
  EXPECT_EQ(0, sectionsDrawn);
}

// Going into write mode and back, the screen shows the window as a fresh
// drawing shows it, and the grid's scroll bars, which did not change, are not
// drawn again.
TEST_F(CircuitGrid, ChangesOfModeShowTheWindowAsItIs) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(700, 500);
  QWidget* top = w->window();
  top->show();
  Settle();
  struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } scrollBar;
  w->CircuitGrid->horizontalScrollBar()->installEventFilter(&scrollBar);
  // The screen as it is, then the window drawn afresh (which draws every
  // widget, the scroll bars too).
  auto compare = [&](const char* mode, int round) {
    EXPECT_EQ(0, scrollBar.paints) << mode << ", round " << round;
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(top->grab().toImage().convertToFormat(QImage::Format_RGB32), shown) << mode << ", round " << round;
    scrollBar.paints = 0;
  };
  for (int round = 0; round < 2; ++round) {
    w->WriteModeMenuClick(w->WriteModeMenu);
    Settle();
    ASSERT_TRUE(w->IsWriteMode());
    compare("write mode", round);
    w->ReadModeMenuClick(w->ReadModeMenu);
    Settle();
    ASSERT_TRUE(w->IsReadMode());
    compare("read mode", round);
  }
}

// Leaving write mode draws the rows the store and the change of mode alter,
// and the rows changed since the grid last drew them, whatever changed them:
// the screen is what a fresh drawing of the window shows.
TEST_F(CircuitGrid, LeavingWriteModeShowsTheCircuitAsItIsNow) {
  struct Case {
    const char* what;
    std::function<void(TCircuitForm*)> change;  // in write mode, after the window has drawn itself
  };
  const std::vector<Case> cases = {
      {"nothing changed", [](TCircuitForm*) {}},
      {"an operand changed in the picture, not drawn",
       [](TCircuitForm* w) {
         // The first label of the first line to another relay, as the
         // engine's picture holds it, with no drawing asked for.
         char* label = w->imageRows[0];
         label[5] = label[5] == '9' ? '8' : '9';
       }},
      {"a block placed, not drawn", [](TCircuitForm* w) { Place(w, 4, 5, kDif, "DIF"); }},
      {"text typed in the caret box", [](TCircuitForm* w) { QTest::keyClicks(w->Edit, "gr0003"); }},
      {"the view scrolled to the texts", [](TCircuitForm* w) { w->CircuitGrid->SetLeftCol(30); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCircuitForm* w = Open("MAIN");
    w->SubWindow()->resize(700, 500);
    QWidget* top = w->window();
    top->show();
    w->WriteModeMenuClick(w->WriteModeMenu);
    Settle();
    ASSERT_TRUE(w->IsWriteMode());
    c.change(w);
    w->ReadModeMenuClick(w->ReadModeMenu);
    Settle();
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(top->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
    CloseAll();
  }
}

// A block whose arguments were set since the grid drew it yellow counts as a
// changed row, its bytes the same.
TEST_F(CircuitGrid, ABlockWhoseArgumentsWereSetIsAChangedRow) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(700, 500);
  QWidget* top = w->window();
  top->show();
  Place(w, 4, 5, kDif, "DIF");
  w->RepaintImageRow(3);
  w->RepaintImageRow(4);
  Settle();
  auto shownIsFresh = [&] {
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    return top->grab().toImage().convertToFormat(QImage::Format_RGB32) == shown;
  };
  ASSERT_TRUE(shownIsFresh());
  ASSERT_TRUE(w->DrawsUnsetBlock(4, 7));
  SetBlockArguments(w, 4, 5);
  ASSERT_FALSE(w->DrawsUnsetBlock(4, 7));
  w->DrawChangedRows();
  Settle();
  EXPECT_TRUE(shownIsFresh());
}

// A leave that changes no row draws the cells the cursor and the caret box
// leave, not the grid; a row changed without being drawn is drawn whole.
TEST_F(CircuitGrid, LeavingWriteModeDrawsOnlyWhatChanged) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(700, 500);
  w->window()->show();
  Settle();
  std::vector<std::pair<int, int>> drawn;  // (grid column, grid row)
  const auto draw = w->CircuitGrid->drawCell;
  w->CircuitGrid->drawCell = [&](QPainter& canvas, int col, int row, const QRect& rect) {
    drawn.emplace_back(col, row);
    draw(canvas, col, row, rect);
  };
  // The label row of the second line (image row 3, grid row 4).
  auto ofLabelRow = [&] {
    return static_cast<size_t>(
        std::count_if(drawn.begin(), drawn.end(), [](const std::pair<int, int>& cell) { return cell.second == 4; }));
  };
  w->CircuitGrid->viewport()->repaint();
  const size_t whole = drawn.size(), wholeRow = ofLabelRow();
  ASSERT_GT(whole, 300u);
  ASSERT_GT(wholeRow, 20u);
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "a label changed" : "nothing changed");
    w->WriteModeMenuClick(w->WriteModeMenu);
    Settle();
    // The second line's contact to another relay, as the engine's picture
    // holds it, with no drawing asked for.
    ASSERT_EQ("MR0002", Bytes(w->imageRows[3], 6));
    if (changed) w->imageRows[3][5] = '3';
    drawn.clear();
    w->ReadModeMenuClick(w->ReadModeMenu);
    Settle();
    ASSERT_TRUE(w->IsReadMode());
    EXPECT_LT(drawn.size(), whole / 4);
    if (changed)
      EXPECT_EQ(wholeRow, ofLabelRow());
    else
      EXPECT_EQ(0u, ofLabelRow());
  }
}

// Under a style that shows the focus in a frame, the grid's frame is drawn
// again as the focus comes and goes.
TEST_F(CircuitGrid, AFrameThatShowsTheFocusFollowsIt) {
  TCircuitForm* w = Open("MAIN");
  QWidget* top = w->window();
  top->show();
  class FocusFrameStyle : public QProxyStyle {
   public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* canvas,
                     const QWidget* widget) const override {
      QProxyStyle::drawControl(element, option, canvas, widget);
      if (element == CE_ShapedFrame && (option->state & State_HasFocus)) {
        canvas->setPen(Qt::red);
        canvas->drawRect(option->rect.adjusted(0, 0, -1, -1));
      }
    }
  };
  auto* style = new FocusFrameStyle;
  w->CircuitGrid->setStyle(style);
  Settle();
  for (bool focus : {true, false, true}) {
    if (focus)
      w->CircuitGrid->setFocus();
    else
      w->CircuitGrid->clearFocus();
    Settle();
    ASSERT_EQ(focus, w->CircuitGrid->hasFocus());
    const QImage shown = top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(top->grab().toImage().convertToFormat(QImage::Format_RGB32), shown) << focus;
  }
  w->CircuitGrid->setStyle(nullptr);
  delete style;
}

// ---- mouse and paging ----------------------------------------------------------------

TEST_F(CircuitGrid, ClicksMoveTheCursorOnlyInsideTheImage) {
  TCircuitForm* w = OpenWrite();
  const int s = w->sizeTag;
  Cursor(w, 4, 6);
  for (QPoint p : {QPoint(5, 100), QPoint(2 * s - 1, 100), QPoint(100, 5), QPoint(100, s - 1),
                   QPoint(100 * s, 100), QPoint(100, 100 * s)}) {
    w->GridMouseAction(Qt::LeftButton, p.x(), p.y());
    EXPECT_EQ(4, w->CursorRow()) << p.x() << "," << p.y();
    EXPECT_EQ(6, w->CursorColumn()) << p.x() << "," << p.y();
  }
  // Grid column x / s + left - 1 and image cell two less; grid row y / s + top - 1
  // and image row one less.
  w->GridMouseAction(Qt::LeftButton, 5 * s + 3, 8 * s + 3);
  EXPECT_EQ(8 - 1, w->CursorRow());
  EXPECT_EQ(5 - 2, w->CursorColumn());
  // Read mode: clicks do nothing.
  w->ReadModeMenuClick(nullptr);
  ASSERT_TRUE(w->IsReadMode());
  Cursor(w, 4, 6);
  w->GridMouseAction(Qt::LeftButton, 5 * s + 3, 8 * s + 3);
  EXPECT_EQ(4, w->CursorRow());
}

TEST_F(CircuitGrid, HintUnderTheMouseIsTheCellsHelp) {
  TCircuitForm* w = Open("MAIN");
  const int s = w->sizeTag;
  ASSERT_EQ(kContactNO, ReadCellCode(w->imageRows[1], 2));
  QWidget* view = w->CircuitGrid->viewport();
  // Image row 1, cell 1: grid row 2, grid column 3.
  w->CircuitGridMouseMove(Qt::NoButton, 3 * s + 4, 2 * s + 4);
  const char* help = CrctHelpGet(w->circuitModel, w->imageRowPointers, 1, 1);
  ASSERT_NE(nullptr, help);
  ASSERT_STRNE("", help);
  EXPECT_EQ(help, FromQ(view->toolTip()));
  // A blank place far right and the margins have none.
  w->CircuitGridMouseMove(Qt::NoButton, 40 * s + 4, 30 * s + 4);
  EXPECT_EQ("", FromQ(view->toolTip()));
  w->CircuitGridMouseMove(Qt::NoButton, 2, 2);
  EXPECT_EQ("", FromQ(view->toolTip()));
}

TEST_F(CircuitGrid, PageChangeByNumber) {
  TCircuitForm* w = Open("MAIN");
  std::vector<std::string> answers;
  std::vector<std::string> asked;
  bool ok = true;
  Services().inputQuery = [&](const std::string& caption, const std::string& prompt, std::string& value) {
    asked.push_back(caption + "|" + prompt + "|" + value);
    value = answers.front();
    answers.erase(answers.begin());
    return ok;
  };
  for (const char* keep : {"0", "abc", ""}) {
    answers = {keep};
    w->PageChangeClick();
    EXPECT_EQ(1, w->circuitNo) << keep;
    EXPECT_EQ(1, w->ScrollBarPage->value()) << keep;
  }
  EXPECT_EQ(Msg("PageChange") + "|" + Msg("PageChangeMsg1") + "|1", asked.front());
  answers = {"3"};
  w->PageChangeClick();
  EXPECT_EQ(3, w->circuitNo);
  EXPECT_EQ(3, w->ScrollBarPage->value());
  EXPECT_EQ("MR0004", Bytes(w->imageRows[0], 6));
  // Beyond the last circuit: the last one; cancelled: nothing.
  answers = {"99"};
  w->PageChangeClick();
  EXPECT_EQ(3, w->circuitNo);
  ok = false;
  answers = {"1"};
  w->PageChangeClick();
  EXPECT_EQ(3, w->circuitNo);
  ResetProjectServices();
}

TEST_F(CircuitGrid, SmallGridHidesTheCaretBoxInWriteMode) {
  TCircuitForm* w = OpenWrite();
  ASSERT_TRUE(w->Edit->isVisible());
  w->SubWindow()->resize(600, w->SubWindow()->height() - w->CircuitGrid->viewport()->height() + 4 * w->sizeTag);
  QApplication::processEvents();
  ASSERT_LE(w->CircuitGrid->VisibleRowCount(), 3);
  EXPECT_FALSE(w->Edit->isVisible());
  w->SubWindow()->resize(700, 500);
  QApplication::processEvents();
  EXPECT_TRUE(w->Edit->isVisible());
  // The cursor is on a row the grid shows.
  EXPECT_GE(w->CursorRow() + 1, w->CircuitGrid->TopRow());
  EXPECT_LT(w->CursorRow() + 1, w->CircuitGrid->TopRow() + w->CircuitGrid->VisibleRowCount());
}

// ---- operand entry ---------------------------------------------------------------------

TEST_F(CircuitGrid, DoubleClickOnAContactOrALoad) {
  TCircuitForm* w = OpenWrite();
  ModalAnswer modal;
  // The first row or the first cell column: nothing.
  for (auto [r, c] : {std::pair{0, 3}, std::pair{4, 0}}) {
    Cursor(w, r, c);
    modal.Arm<TSPB_Input>([](TSPB_Input* d) { d->reject(); });
    w->CircuitGridDblClick();
    QApplication::processEvents();
    EXPECT_FALSE(modal.seen) << r << "," << c;
  }

  // A contact: the relay list with its label; 閉じる writes the label back unchanged.
  ASSERT_EQ(kContactNO, ReadCellCode(w->imageRows[1], 2));
  ASSERT_EQ("MR0001", Bytes(w->imageRows[0], 6));
  Cursor(w, 1, 1);
  std::string preset;
  bool plcbrk = false;
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    preset = FromQ(d->Edit1->text());
    plcbrk = d->CheckBox1->isEnabled();
    Click(d->Cancel);
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_EQ("MR0001", preset);
  EXPECT_TRUE(plcbrk);  // nothing left of it, a high-speed program
  EXPECT_EQ("MR0001", Bytes(w->imageRows[0], 6));
  // 決定 writes the choice.
  modal.Arm<TSPB_Input>([](TSPB_Input* d) {
    ClickRow(d->ListBox1, 64);
    Click(d->Exec);
  });
  w->CircuitGridDblClick();
  EXPECT_EQ("YR0000", Bytes(w->imageRows[0], 6));

  // A contact with a label left of it: no PLCBRK.
  Place(w, 1, 5, kContactNO, "MR0002");
  Cursor(w, 1, 5);
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    plcbrk = d->CheckBox1->isEnabled();
    Click(d->Cancel);
  });
  w->CircuitGridDblClick();
  EXPECT_FALSE(plcbrk);
  EXPECT_EQ("MR0002", Bytes(w->imageRows[0] + 8, 6));

  // A load: written only after 決定, PLCBRK never.
  Place(w, 4, 5, kLoad, "gr0005");
  Cursor(w, 4, 5);
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    plcbrk = d->CheckBox1->isEnabled();
    ClickRow(d->ListBox1, 1);
    Click(d->Cancel);
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_FALSE(plcbrk);
  EXPECT_EQ("gr0005", Bytes(w->imageRows[3] + 8, 6));
  modal.Arm<TSPB_Input>([](TSPB_Input* d) {
    ClickRow(d->ListBox1, 1);
    Click(d->Exec);
  });
  w->CircuitGridDblClick();
  EXPECT_EQ("iw0001", Bytes(w->imageRows[3] + 8, 6));
  EXPECT_TRUE(boxes.boxes().empty());
}

// The operand list opened on an element shows the kind of the operand it
// lists: an output's list has the outputs' kind checked, not the list's
// first kind, and a click on an entry of another kind checks that kind.
TEST_F(CircuitGrid, TheOperandListChecksTheKindOfTheOperandItLists) {
  TCircuitForm* w = OpenWrite();
  WriteCellCode(w->imageRows[7], 86, circuit::kOutput);
  std::memcpy(w->imageRows[7] + 88, "YR0003", 6);
  WriteCellCode(w->imageRows[7], 94, circuit::kOutputEnd);
  Cursor(w, 7, 43);
  ModalAnswer modal;
  int checked = -1, listedRow = -1, checkedAfterClick = -1;
  std::string kindShown;
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    checked = d->RadioGroup1->ItemIndex();
    listedRow = d->ListBox1->currentRow();
    if (QRadioButton* b = d->RadioGroup1->Button(checked)) kindShown = FromQ(b->text());
    ClickRow(d->ListBox1, 2);  // an external input
    checkedAfterClick = d->RadioGroup1->ItemIndex();
    Click(d->Cancel);
  });
  w->CircuitGridDblClick();
  ASSERT_TRUE(modal.seen);
  EXPECT_EQ(64 + 3, listedRow);  // YR0003 among the outputs
  EXPECT_EQ(1, checked);
  EXPECT_EQ("ExtOut", kindShown);
  EXPECT_EQ(0, checkedAfterClick);
}

TEST_F(CircuitGrid, EmptyChoiceKeepsTheLabel) {
  TCircuitForm* w = OpenWrite();
  Cursor(w, 1, 1);
  ModalAnswer modal;
  // PLCBRK ticked and cleared again: the dialog gives no operand.
  modal.Arm<TSPB_Input>([](TSPB_Input* d) {
    Click(d->CheckBox1);
    Click(d->CheckBox1);
    Click(d->Exec);
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_TRUE(BoxShown("Symbol label unsetting!"));
  EXPECT_EQ("MR0001", Bytes(w->imageRows[0], 6));
}

TEST_F(CircuitGrid, PlcbrkNeverInALowSpeedProgram) {
  TCircuitForm* w = OpenWrite("SUB");
  Place(w, 4, 1, kContactNO, "SE0001");
  Cursor(w, 4, 1);
  ModalAnswer modal;
  bool plcbrk = true;
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    plcbrk = d->CheckBox1->isEnabled();
    Click(d->Cancel);
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_FALSE(plcbrk);
}

TEST_F(CircuitGrid, DoubleClickOnABlock) {
  TCircuitForm* w = OpenWrite();
  Place(w, 4, 5, kDif, "DIF");
  Cursor(w, 4, 5);
  ModalAnswer modal;
  int mode = 0;
  modal.Arm<TSBEditForm>([&](TSBEditForm* d) {
    mode = d->editMode;
    EXPECT_TRUE(d->isModal());
    d->reject();
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_EQ(TSBEditForm::kEditWrite, mode);
  EXPECT_TRUE(boxes.boxes().empty());
  // A block whose label is no block of the settings file.
  Place(w, 4, 5, kDif, "XYZ");
  modal.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->CircuitGridDblClick();
  QApplication::processEvents();
  EXPECT_FALSE(modal.seen);
  EXPECT_TRUE(BoxShown("This is not symbol name!"));
}

TEST_F(CircuitGrid, OffersAfterAPlacedElement) {
  TCircuitForm* w = OpenWrite();
  CSTBL table(nullptr);
  // A block: the list of blocks from the main INI; a line gives its first four characters.
  Place(w, 4, 5, kDif, "");
  Cursor(w, 4, 7);
  boxes.Clear();
  ModalAnswer window;
  window.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->AfterElementPlaced(table.FindChkCode(kDif), 4, 5);
  // The fixed blocks, then the general blocks.
  ASSERT_EQ(28, w->SPBList->count());
  EXPECT_EQ("DIF =", FromQ(w->SPBList->itemText(0)).substr(0, 5));
  EXPECT_EQ("ARC =", FromQ(w->SPBList->itemText(1)).substr(0, 5));
  EXPECT_EQ("PIDF=", FromQ(w->SPBList->itemText(6)).substr(0, 5));
  EXPECT_EQ("MCA1=", FromQ(w->SPBList->itemText(14)).substr(0, 5));
  EXPECT_EQ("CMP1=", FromQ(w->SPBList->itemText(27)).substr(0, 5));
  EXPECT_FALSE(w->SPBList->isHidden());
  EXPECT_EQ(Msg("SPBSlt"), FromQ(w->SPBList->placeholderText()));
  EXPECT_EQ(w->Edit->x(), w->SPBList->x());
  EXPECT_EQ(w->Edit->y() - 5, w->SPBList->y() + w->SPBList->height());
  // The block has arguments: its window opens at once; a fixed block is known
  // by its glyph before any name stands above it.
  EXPECT_TRUE(window.seen);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_EQ(7, w->CursorColumn());
  // The key dispatch leaves the cursor on the block's label. Choosing PIDF
  // makes the block PIDF (its own glyph, nothing above it) and opens its window.
  w->storeRow = 3;
  w->PlaceSymbolAtCursor(3, 4, 0);
  ModalAnswer chosen;
  chosen.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->SPBListSelect(6);
  EXPECT_TRUE(w->SPBList->isHidden());
  EXPECT_TRUE(chosen.seen);
  EXPECT_EQ(0xEBEB, ReadCellCode(w->imageRows[4], 10));
  EXPECT_EQ("      ", Bytes(w->imageRows[3] + 8, 6));

  // A contact without an operand: the relay list, 決定 fills the caret box.
  Place(w, 7, 5, kContactNO, "");
  Cursor(w, 7, 5);
  w->Edit->setText("      ");
  ModalAnswer modal;
  std::string preset = "x";
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    preset = FromQ(d->Edit1->text());
    ClickRow(d->ListBox1, 64);
    Click(d->Exec);
  });
  w->AfterElementPlaced(14, 7, 5);
  EXPECT_TRUE(modal.seen);
  EXPECT_EQ("", preset);
  EXPECT_EQ("YR0000", FromQ(w->Edit->text()));
  // With an operand typed already: nothing offered.
  modal.Arm<TSPB_Input>([](TSPB_Input* d) { d->reject(); });
  w->AfterElementPlaced(14, 7, 5);
  QApplication::processEvents();
  EXPECT_FALSE(modal.seen);
  // A position outside the table: nothing.
  w->AfterElementPlaced(table.ChkCount(), 7, 5);
}

// The coil's operand stands beside it on its own row: the list opens with it,
// and the choice goes there, never onto the text row above. The list's box
// shows the choice and takes no typing.
TEST_F(CircuitGrid, DoubleClickOnACoilChoosesItsOwnOperand) {
  TCircuitForm* w = OpenWrite();
  WriteCellCode(w->imageRows[7], 86, circuit::kOutput);
  std::memcpy(w->imageRows[7] + 88, "YR0000", 6);
  WriteCellCode(w->imageRows[7], 94, circuit::kOutputEnd);
  const std::string above = Bytes(w->imageRows[6], 118);
  Cursor(w, 7, 43);
  ModalAnswer modal;
  std::string preset, typed, chosen;
  bool plainlyReadOnly = false;
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    preset = FromQ(d->Edit1->text());
    plainlyReadOnly = d->Edit1->isReadOnly() && d->Edit1->focusPolicy() == Qt::NoFocus &&
                      d->Edit1->palette().color(QPalette::Base) == d->palette().color(QPalette::Window);
    QTest::keyClicks(d->Edit1, "XR0007");
    typed = FromQ(d->Edit1->text());
    ClickRow(d->ListBox1, 65);
    chosen = FromQ(d->Edit1->text());
    Click(d->Exec);
  });
  w->CircuitGridDblClick();
  ASSERT_TRUE(modal.seen);
  EXPECT_EQ("YR0000", preset);
  EXPECT_TRUE(plainlyReadOnly);
  EXPECT_EQ("YR0000", typed);
  ASSERT_NE("YR0000", chosen);
  EXPECT_EQ(chosen, Bytes(w->imageRows[7] + 88, 6));
  EXPECT_EQ(circuit::kOutputEnd, ReadCellCode(w->imageRows[7], 94));
  EXPECT_EQ(above, Bytes(w->imageRows[6], 118));
  // A coil without an operand: an empty box, the choice beside the coil.
  std::memset(w->imageRows[7] + 88, ' ', 6);
  modal.Arm<TSPB_Input>([&](TSPB_Input* d) {
    preset = FromQ(d->Edit1->text());
    ClickRow(d->ListBox1, 64);
    Click(d->Exec);
  });
  w->CircuitGridDblClick();
  EXPECT_EQ("      ", preset);
  EXPECT_EQ("YR0000", Bytes(w->imageRows[7] + 88, 6));
  EXPECT_EQ(above, Bytes(w->imageRows[6], 118));
}

// A block taken from the popup's block menu by name: its name has no stray
// byte after it, a fixed block is placed as itself (either menu, nothing above
// it, as a stored circuit draws it) and a general block as a block call, a
// double click opens its window, and a name that is
// no block is drawn as a block whose arguments are missing and is refused with
// a word.
TEST_F(CircuitGrid, BlockPlacedByNameFromThePopup) {
  TCircuitForm* w = OpenWrite();
  QAction item(nullptr);
  SetTag(&item, static_cast<int>(edittag::CodeTag("DIF")));
  w->PlaceSymbolAtCursor(10, 8, 0);
  ModalAnswer modal;
  modal.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->PaletteInlineClick(&item);
  EXPECT_TRUE(modal.seen);
  ASSERT_EQ(kDif, ReadCellCode(w->imageRows[10], 18));
  EXPECT_EQ("      ", Bytes(w->imageRows[9] + 16, 6));
  EXPECT_EQ(std::string::npos, Bytes(w->imageRows[9], 118).find('\0'));
  // The line-end menu puts a fixed block into the line as well.
  SetTag(&item, static_cast<int>(edittag::CodeTag("HYST")));
  w->PlaceSymbolAtCursor(13, 8, 0);
  modal.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->PaletteOutputClick(&item);
  EXPECT_TRUE(modal.seen);
  EXPECT_EQ(0xEBF1, ReadCellCode(w->imageRows[13], 18));
  // A general block: a block call with the block's name above it.
  SetTag(&item, static_cast<int>(edittag::CodeTag("CMP1")));
  w->PlaceSymbolAtCursor(16, 8, 0);
  modal.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->PaletteInlineClick(&item);
  EXPECT_TRUE(modal.seen);
  EXPECT_EQ(circuit::kBlockCall, ReadCellCode(w->imageRows[16], 18));
  EXPECT_EQ(" CMP1 ", Bytes(w->imageRows[15] + 16, 6));
  EXPECT_EQ(std::string::npos, Bytes(w->imageRows[15], 118).find('\0'));

  boxes.Clear();
  Cursor(w, 10, 9);
  bool opened = false;
  std::string title;
  modal.Arm<TSBEditForm>([&](TSBEditForm* d) {
    opened = d->editMode == TSBEditForm::kEditWrite;
    title = FromQ(d->windowTitle());
    d->reject();
  });
  w->CircuitGridDblClick();
  EXPECT_TRUE(modal.seen);
  EXPECT_TRUE(opened);
  EXPECT_EQ("DIF", title);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();

  // A block call whose name is no block.
  WriteCellCode(w->imageRows[10], 18, circuit::kBlockCall);
  std::memcpy(w->imageRows[9] + 16, " LMT  ", 6);
  boxes.Clear();
  modal.Arm<TSBEditForm>([](TSBEditForm* d) { d->reject(); });
  w->CircuitGridDblClick();
  QApplication::processEvents();
  EXPECT_FALSE(modal.seen);
  EXPECT_TRUE(BoxShown("This is not symbol name!"));
  auto yellow = [](QRgb p) { return p == qRgb(255, 255, 0); };
  EXPECT_GT(Count(Cell(w, 11, 11), w->GridCellRect(11, 11), yellow), 10);
}

// Read mode answers a double click as monitor mode does, with no drive
// attached: a program call offers the called program.
TEST_F(CircuitGrid, ReadModeDoubleClickFollowsAProgramCall) {
  TCircuitForm* w = Open("MAIN");
  ASSERT_TRUE(w->IsReadMode());
  EXPECT_EQ(&TCircuitForm::MonitorDblClick, w->CurrentHandlers().dblClick);

  // A program call: the choice, and its second item opens the called program.
  Place(w, 7, 5, circuit::kProgCall, "SUB");
  Cursor(w, 7, 5);
  QTest::mouseDClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, w->GridCellRect(7, 8).center());
  ASSERT_TRUE(w->SubSelect->isVisible());
  w->SubSelect->setCurrentRow(1);
  QTest::keyClick(w->SubSelect, Qt::Key_Return);
  EXPECT_FALSE(w->SubSelect->isVisible());
  EXPECT_EQ("MAIN,SUB,1,3,2", Project(main.get()).CircuitProgramName);
}

// Read mode shows a block's arguments in its parameter window, read-only and
// without a drive. The window is no modal one: the double click waits until
// it hides, whether by its Cancel or by a plain hide from elsewhere.
TEST_F(CircuitGrid, ReadModeDoubleClickShowsTheBlocksArgumentsReadOnly) {
  TCircuitForm* w = Open("MAIN");
  ASSERT_TRUE(w->IsReadMode());
  Place(w, 10, 9, kDif, " DIF  ");
  Cursor(w, 10, 9);
  for (const bool byCancel : {true, false}) {
    SCOPED_TRACE(byCancel ? "Cancel" : "hidden");
    bool seen = false, readOnly = false, modal = true;
    int mode = -1, boxesShown = 0;
    // Looks for the shown window until it is there (a window that never
    // shows leaves nothing waiting).
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      TSBEditForm* d = nullptr;
      for (TSBEditForm* f : w->findChildren<TSBEditForm*>())
        if (f->isVisible()) d = f;
      if (!d) return;
      look.stop();
      seen = true;
      mode = d->editMode;
      modal = d->isModal() || QApplication::activeModalWidget() == d;
      readOnly = true;
      for (int k = 0; d->Box(k); ++k, ++boxesShown) readOnly = readOnly && d->Box(k)->isReadOnly();
      if (byCancel)
        Click(d->CancelButton);
      else
        d->hide();
    });
    look.start(5);
    QTest::mouseDClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, w->GridCellRect(11, 11).center());
    EXPECT_TRUE(seen);
    EXPECT_EQ(TSBEditForm::kEditMonitor, mode);
    EXPECT_FALSE(modal);
    EXPECT_EQ(4, boxesShown);  // DIF: input and output, operand and value box each
    EXPECT_TRUE(readOnly);
    EXPECT_TRUE(w->IsReadMode());
  }
}

// ---- used as its user would -------------------------------------------------------------

TEST_F(CircuitGrid, GuiProgramNodeOpensItsDrawnWindow) {
  // The program's own seams: the circuit windows fill theirs.
  seam::ResetForTest();
  InstallProjectSeams();
  InstallCircuitWindowSeam();
  const std::vector<std::string> open = seam::OpenNames();
  EXPECT_EQ(open.end(), std::find(open.begin(), open.end(), "CircuitWindow"));
  AttachProjectCommands(main.get());
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

  QTreeWidget* tree = main->ProjectTree;
  const QList<QTreeWidgetItem*> found = tree->findItems("MAIN", Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(1, found.size());
  tree->setCurrentItem(found[0]);
  // The tree's double click on the node (its own signal: the panel is laid out
  // too small offscreen for a pointer to find the item).
  Q_EMIT tree->itemDoubleClicked(found[0], 0);
  QApplication::processEvents();
  QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
  TCircuitForm* w = sub ? CircuitFormOf(sub) : nullptr;
  ASSERT_NE(nullptr, w);
  EXPECT_EQ("MAIN", w->programName);
  sub->resize(800, 560);
  QApplication::processEvents();

  // Drawn: the contact of the first line stands in its cell.
  const int s = w->sizeTag;
  QWidget* view = w->CircuitGrid->viewport();
  const QImage shown = view->grab().toImage();
  const QRgb back = ColorFromValue(w->painter->BackColor).rgb();
  EXPECT_GT(Count(shown, QRect(3 * s, 2 * s, s, s), [&](QRgb p) { return p != back; }), 10);

  // The hint under the mouse.
  QTest::mouseMove(view, QPoint(3 * s + 5, 2 * s + 5));
  QApplication::processEvents();
  EXPECT_EQ(CrctHelpGet(w->circuitModel, w->imageRowPointers, 1, 1), FromQ(view->toolTip()));

  // The header's last section moves it to the bottom.
  auto* outer = static_cast<QVBoxLayout*>(w->layout());
  QTest::mouseClick(w->HeaderControl, Qt::LeftButton, {}, w->HeaderControl->SectionRect(11).center());
  EXPECT_EQ(outer->count() - 1, outer->indexOf(w->HeaderControl));
  QTest::mouseClick(w->HeaderControl, Qt::LeftButton, {}, w->HeaderControl->SectionRect(11).center());
  EXPECT_EQ(0, outer->indexOf(w->HeaderControl));

  // The page-change box answered with 2.
  std::string caption;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, box);
    caption = FromQ(box->windowTitle());
    auto* line = box->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, line);
    line->selectAll();
    QTest::keyClicks(line, "2");
    QTest::keyClick(line, Qt::Key_Return);
  });
  w->PageChange->trigger();
  EXPECT_EQ(Msg("PageChange"), caption);
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_EQ("PUMP ON", Bytes(w->imageRows[1] + 96, 7));
}

}  // namespace
