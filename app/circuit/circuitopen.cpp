// Binding the circuit window to its program, the cell size (the Magnification
// items) and the zoom steps.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"
#include "common/workfolder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittexts.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/toolframe.h"
#include "app/shared/commandstate.h"
#include "common/intformat.h"
#include "common/messages.h"

// Loads the program named by the main window's project state and ties its image rows and page bar
// to the new model. The return value is the engine's own count, which may be zero or less, while
// circuitCount is raised to at least 1 for the page bar.
int TCircuitForm::OpenCircuitContext() {
  SetHourglass(true);
  subDisplayDescriptor.clear();
  std::string descriptor;
  // Without a main window, -1 stands for no store index and the descriptor stays empty.
  int storeMode = -1;
  if (Main) {
    const ProjectState& st = Main->FrameProject();
    descriptor = st.CircuitProgramName;
    storeMode = st.CircuitProgramGroup4Index;
  }
  indexedStore = storeMode != -1;
  const std::vector<std::string> items = SplitDescriptor(descriptor);
  // With two or more items the second is the program name, so "A,PROG" gives "PROG"; a descriptor
  // without a comma is the name itself.
  programName = items.size() >= 2 ? items[1] : descriptor;
  programDisplayName = programName;
  if (items.size() >= 5) {
    // A sub-display: the caption's text comes from the message files; its places
    // are filled in order by kind, never read as a format.
    programDisplayName =
        FormatTextArgs(GetMsgPtr("SubDisplayCaption"),
                       {TextArg::Text(items[0].c_str()), TextArg::Text(circuitNoLabel.c_str()),
                        TextArg::Text(items[2].c_str()), TextArg::Number(IntegerOr(items[3], 0)),
                        TextArg::Number(IntegerOr(items[4], 0)), TextArg::Text(items[1].c_str())});
    indexedStore = false;
    subDisplayDescriptor = descriptor;
  }
  // The buffer is at least one byte long, and programPath takes only the text before the first
  // NUL, not the padding.
  std::string path(static_cast<size_t>(std::max(FileNameCreateSize(programName.c_str(), ""), 1)), '\0');
  FileNameCreateCopy(path.data(), programName.c_str(), "");
  programPath = path.c_str();
  circuitNo = 1;
  // The old model goes first, because the next line overwrites the only pointer to it used here.
  CircuitProcessingDelete(&circuitModel);
  circuitModel = CircuitProcessingNew(programPath.c_str(), &circuitCount, storeMode);
  // The rows belong to the form, so each new model has to be given them again.
  for (int i = 0; i < kImageRows; ++i) Circuitimbuf_set(circuitModel, imageRows[i], i);
  const int result = circuitCount;
  if (circuitCount <= 0) circuitCount = 1;
  ScrollBarPage->setRange(1, circuitCount);
  ScrollBarPage->setValue(circuitNo);
  ScrollBarPage->setToolTip(ToQ(circuitNoLabel + std::to_string(circuitNo)));
  SetHourglass(false);
  return result;
}

// A null sender restores savedSizeTag and ticks the item with that Tag, if there is one; an item
// makes its Tag the new size and saves it.
void TCircuitForm::MagnificationClick(QAction* sender) {
  if (!sender) {
    checkedSizeItem = nullptr;
    sizeTag = savedSizeTag;
    for (QAction* a : SizeItems) {
      a->setChecked(TagOf(a) == sizeTag);
      if (TagOf(a) == sizeTag) checkedSizeItem = a;
    }
    // Sizes whose glyphs a non-Japanese system cannot show well.
    if (IsNonJapaneseSystem())
      for (int i : {1, 2, 4, 5, 7}) SizeItems[i]->setEnabled(false);
  } else {
    sizeTag = TagOf(sender);
    savedSizeTag = sizeTag;
    // Unticking comes before ticking, so choosing the current item again leaves it ticked.
    if (checkedSizeItem) checkedSizeItem->setChecked(false);
    sender->setChecked(true);
    checkedSizeItem = sender;
  }
  ApplySizeTag(sizeTag);
  QFont f = Edit->font();
  f.setPixelSize(std::max(sizeTag, 1));
  Edit->setFont(f);
  // This replaces the one-cell height set by ApplySizeTag: online, size 16 gives a field of 64 by
  // 24 pixels.
  if (IsOnline())
    Edit->setFixedSize(sizeTag * 4, static_cast<int>(sizeTag * 1.5));
  else
    Edit->setFixedHeight(std::max(sizeTag, 1));
  PlaceEditOverCell(CursorRow(), CursorColumn(), sizeTag);
  if (circuitModel && handlers_.topLeftChanged) (this->*handlers_.topLeftChanged)();
}

// Derives the fonts and widths from one cell size. Size 16 gives an 8 point grid font, a 16 pixel
// edit font, 11 point lists (11.2 cut down), combo boxes 160 pixels wide and a SubSelect of 112.
void TCircuitForm::ApplySizeTag(int size) {
  const int cell = std::max(size, 1);
  QFont gridFont = CircuitGrid->font();
  gridFont.setPointSize(std::max(size / 2, 1));
  CircuitGrid->setFont(gridFont);
  QFont editFont = Edit->font();
  editFont.setPixelSize(cell);
  Edit->setFont(editFont);
  Edit->setFixedHeight(cell);
  Edit->cellSize = cell;
  CircuitGrid->SetCellSize(cell);
  const int small = std::max(static_cast<int>(size * 0.7), 1);
  for (QComboBox* c : {ComboBox1, ComboBox2}) {
    QFont cf = c->font();
    cf.setPointSize(small);
    c->setFont(cf);
    c->setFixedWidth(cell * 10);
  }
  QFont sf = SubSelect->font();
  sf.setPointSize(small);
  SubSelect->setFont(sf);
  SubSelect->setFixedWidth(cell * 7);
}

namespace {

// The size ladder of the zoom steps.
const std::vector<int>& ZoomLadder() {
  static const std::vector<int> japanese = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24};
  static const std::vector<int> other = {1, 8, 14, 18, 20, 22, 24};
  return IsNonJapaneseSystem() ? other : japanese;
}

}  // namespace

// Moves by position in the ladder, not by pixels: from 14 a step up gives 16 on the Japanese
// ladder and 18 on the other. A size missing from the ladder, or a step past either end, changes
// nothing.
static void ZoomStep(TCircuitForm* w, int step) {
  const std::vector<int>& ladder = ZoomLadder();
  auto it = std::find(ladder.begin(), ladder.end(), w->sizeTag);
  if (it == ladder.end()) return;
  const long next = (it - ladder.begin()) + step;
  if (next < 0 || next >= static_cast<long>(ladder.size())) return;
  // Going through the item's click keeps the tick, the saved size and the layout in step.
  for (QAction* a : w->SizeItems)
    if (TagOf(a) == ladder[static_cast<size_t>(next)]) return w->MagnificationClick(a);
}

void TCircuitForm::ZoomIn() { ZoomStep(this, 1); }
void TCircuitForm::ZoomOut() { ZoomStep(this, -1); }

void TCircuitForm::ShowCircuitCountStatus(int n) {
  if (!Main) return;
  std::string text = std::string(GetMsgPtr("Sym_Msg15")) + " " + std::to_string(n) + " " + GetMsgPtr("Sym_Msg16");
  if (text.size() > 499) text.resize(499);
  Main->SetStatusPanelText(text, 1);
}
