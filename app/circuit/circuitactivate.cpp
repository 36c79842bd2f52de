// Small handlers that keep the circuit window and the main window in step:
// activation, paging with the page bar, grid scrolling, the View menu's tool bar
// items, the number base of the shown operands, and the function palettes'
// clicks.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolBar>

#include <cstring>
#include <string>

#include "app/circuit/edittag.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/elementcontext.h"
#include "app/shared/componentnames.h"
#include "app/shared/programcommon.h"
#include "app/circuit/circuittrace.h"
#include "app/shared/commandstate.h"
#include "app/shared/toolframe.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "platform/text.h"

void TCircuitForm::FormActivate() {
  if (Main) {
    for (const char* name : {ui::Panel4, ui::InformationMemo, ui::Splitter3, ui::LeftPanel, ui::Splitter2})
      if (auto* w = qobject_cast<QWidget*>(Main->Component(name))) w->show();
    if (QAction* v = Main->Act(ui::ProjectTreeView1)) {
      v->setCheckable(true);
      v->setChecked(!Main->ProjectPanel()->isHidden());
    }
  }
  CircuitTrace("EditorFormActivate");
  if (workText) {
    const RangeEnableState s = RangeEnables();
    rangePhase = s.phase;
    SetEditItemEnabled(SelectM, s.select);
    SetEditItemEnabled(CancelM, s.cancel);
    SetEditItemEnabled(CutM, s.cut);
    SetEditItemEnabled(CopyM, s.copy);
    SetEditItemEnabled(PasteM, s.paste);
  }
}

void TCircuitForm::ScrollBarPageChange() {
  SPBList->hide();
  if (ScrollBarPage->value() != circuitNo) circuitNo = ScrollBarPage->value();
  if (circuitModel) ImConvdh(circuitModel, circuitNo, numberBase);
  RepaintVisibleCells();
  ScrollBarPage->setToolTip(ToQ(circuitNoLabel + std::to_string(circuitNo)));
  ShowCircuitCaption();
}

void TCircuitForm::ShowCircuitCaption() {
  setWindowTitle(ToQ("[" + programDisplayName + "] " + circuitNoLabel + "[" + std::to_string(circuitNo) + "] " +
                     circuitCountLabel + "[" + std::to_string(circuitCount) + "]"));
}

void TCircuitForm::CircuitGridTopLeftChanged() {
  // The list of blocks stands over the cell it was offered for: it goes when
  // that cell moves away.
  SPBList->hide();
  if (IsWriteMode()) {
    // The cursor stays on a row the grid shows whole.
    const int t = CircuitGrid->TopRow(), v = CircuitGrid->VisibleRowCount();
    if (v >= 1) {
      if (CursorRow() < t - 1) {
        SetCursorRow(t - 1);
        PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
      }
      if (CursorRow() > t + v - 2) {
        SetCursorRow(t + v - 2);
        PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
      }
    }
    PlaceEditOverCell(CursorRow(), CursorColumn(), sizeTag);
  }
  RepaintVisibleCells();
  if (rangePhase == 2) DrawRangeView();
}

void TCircuitForm::CircuitGridSelectCell(int, int row, bool& canSelect) { canSelect = row != 0; }

void TCircuitForm::ToolBarToggleClick(QAction* item) {
  if (!Main || !item) return;
  QToolBar* bars[4] = {Main->Bar(ui::ToolBarLadder), Main->Bar(ui::ToolBarCalculation), Main->Bar(ui::ToolBarFunction),
                       Main->Bar(ui::ToolBarFunction2)};
  const int i = TagOf(item);
  if (i < 0 || i > 3) return;
  bars[i]->setVisible(bars[i]->isHidden());
  Main->LayOutToolBars();  // the main window's own rules may keep a bar hidden
  item->setCheckable(true);
  item->setChecked(!bars[i]->isHidden());
}

void TCircuitForm::ToggleNumberBase(int requested) {
  if (requested == numberBase) return;
  numberBase = numberBase == 16 ? 10 : 16;
  const bool textBelow = CursorRow() % 3 == 2;
  if (textBelow) {
    SetCursorRow(CursorRow() - 1);
    PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
  }
  if (circuitModel) dechex(circuitModel, numberBase);
  if (textBelow) {
    SetCursorRow(CursorRow() + 1);
    PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
  }
  RepaintVisibleCells();
}

namespace {

// A palette element is placed only in write mode and while no range is being
// selected or held.
bool PaletteClickAllowed(const TCircuitForm* w) {
  return w->IsWriteMode() && w->workText && TCircuitForm::EditItemEnabled(w->SelectM) &&
         !TCircuitForm::EditItemEnabled(w->CutM) && !TCircuitForm::EditItemEnabled(w->CopyM);
}

// The palette item's Tag (four bytes of element code, least significant first)
// into the scratch text at offset. A code shorter than four characters ("DIF")
// is padded with blanks: a zero byte in the image is no character of the name
// and would be drawn as a box after it.
void PutTag(char* text, int offset, const QObject* item) {
  edittag::CodeBytes(static_cast<uint32_t>(TagOf(item)), text + offset);
  for (int i = offset; i < offset + 4; ++i)
    if (text[i] == 0) text[i] = ' ';
}

// Both palette clicks run on the block page of the function keys, where the
// call (F2) and its closing cell (F6) are.
constexpr int kBlockPage = 11;

}  // namespace

namespace {

// The name a block menu item plants (its code text, blanks removed).
std::string PlantedName(const QObject* item) {
  char text[5] = {};
  edittag::CodeBytes(static_cast<uint32_t>(TagOf(item)), text);
  return kdtq::Trim(std::string(text, strnlen(text, 4)));
}

// The program call a block tool bar button places (in line or at the line
// end), 0 for any other item.
uint16_t ProgramCallGlyph(const QObject* item, uint16_t wanted) {
  const QVariant glyph = item ? item->property(edittag::kCallGlyphProperty) : QVariant();
  return glyph.isValid() && glyph.toUInt() == wanted ? wanted : 0;
}

}  // namespace

void TCircuitForm::PaletteOutputClick(QObject* item) {
  if (!PaletteClickAllowed(this)) return;
  // A fixed block has no line-end form: it goes into the line at the cursor
  // as its own element, whichever block menu named it.
  if (FixedBlockGlyph(CheckTable(), PlantedName(item)) != 0) {
    PaletteInlineClick(item);
    return;
  }
  const int savedKind = entryKind, savedHeader = headerMode;
  entryKind = 3;
  // A program call at the line end is placed as itself, its name left for
  // the user to type; a block call takes its block from the name planted.
  plantedBlockGlyph = ProgramCallGlyph(item, circuit::kProgCallEnd);
  std::memset(workText.get(), 0, 10);
  PutTag(workText.get(), 0, item);
  circuit::ImageView(imageRowPointers).Put(CursorRow() - 1, 81, workText.get(), 4);
  headerMode = kBlockPage;
  int key = 117;  // F6
  CircuitGridKeyDispatch(item, key, Qt::NoModifier);
  plantedBlockGlyph = 0;
  headerMode = savedHeader;
  entryKind = savedKind;
}

void TCircuitForm::PaletteInlineClick(QObject* item) {
  if (!PaletteClickAllowed(this)) return;
  const int savedKind = entryKind, savedHeader = headerMode;
  entryKind = 11;
  // A fixed block is placed as itself (its own element code), with nothing
  // above it; a program call as itself, its name left for the user to type;
  // a general block as a block call that takes its block from the name
  // planted above it.
  plantedBlockGlyph = FixedBlockGlyph(CheckTable(), PlantedName(item));
  if (plantedBlockGlyph == 0) plantedBlockGlyph = ProgramCallGlyph(item, circuit::kProgCall);
  std::memset(workText.get(), 0, 10);
  workText[0] = ' ';
  if (plantedBlockGlyph != 0)
    std::memset(workText.get(), ' ', 6);
  else
    PutTag(workText.get(), 1, item);
  // The start of the element slot under the caret.
  const int slot = 8 * (CaretColumn() / 4);
  circuit::ImageView(imageRowPointers).Put(CursorRow() - 1, slot, workText.get(), plantedBlockGlyph != 0 ? 6 : 5);
  headerMode = kBlockPage;
  int key = 113;  // F2
  CircuitGridKeyDispatch(item, key, Qt::NoModifier);
  plantedBlockGlyph = 0;
  headerMode = savedHeader;
  entryKind = savedKind;
}
