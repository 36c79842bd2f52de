// Operand entry on the elements of the circuit in write mode: a double click on
// a contact or a coil opens the relay list, on a load, store or exchange the
// register list, on a function block its parameter window; right after the key
// dispatch placed an element the same lists are offered for it, and a placed
// block offers the list of blocks for its name.
//
// The operand of an element is the six-byte label on the text row above its
// glyph, from two bytes before the glyph (the start of its element slot).
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/blockinfo.h"
#include "circuitfile/circuitimage.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/circuit/blocklayout.h"
#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/entrymodel.h"
#include "app/circuit/operanddialog.h"
#include "app/shared/programcommon.h"
#include "common/cellcode.h"
#include "common/codetable.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace {

constexpr int kLabelBytes = FuncInfRecord::kNameSize;
constexpr int kRelayList = 1, kRegisterList = 0;

bool In(const int (&positions)[4], int i) { return std::find(std::begin(positions), std::end(positions), i) != std::end(positions); }

// The six label bytes of row `row` from byte `at` (cut at a zero byte), or
// empty when they would not lie inside the row's cells.
std::string LabelAt(const char* row, int at) {
  if (!row || at < 0 || at + kLabelBytes > TCircuitForm::kImageRowBytes - 1) return {};
  return std::string(row, static_cast<size_t>(at), strnlen(row + at, kLabelBytes));
}

// Writes an operand as the label at byte `at`: its first six bytes on a
// character boundary, blanks after a shorter one (a zero byte would end the
// row's texts for everything drawn right of it). Nothing is written past the
// row's last byte.
void PutLabel(char* row, int at, const std::string& operand) {
  if (!row || at < 0 || at + kLabelBytes > TCircuitForm::kImageRowBytes - 1) return;
  const size_t n = kdtq::cp932::CutPoint(operand, kLabelBytes);
  std::memset(row + at, ' ', kLabelBytes);
  std::memcpy(row + at, operand.data(), n);
}

}  // namespace

const CSTBL& TCircuitForm::CheckTable() {
  if (!checkTable) checkTable = std::make_shared<CSTBL>(nullptr);
  return *checkTable;
}

// "PLCBRK" may be chosen for an element with no label left of its own on the
// text row above (labelAt: the start of its label) in a program of the
// high-speed task.
static bool PlcbrkAllowed(TCircuitForm* w, const char* labelRow, int labelAt) {
  for (int i = 0; labelRow && i < labelAt && i < TCircuitForm::kImageRowBytes; ++i)
    if (labelRow[i] != ' ') return false;
  return w->CircuitGroup() != 1;
}

void TCircuitForm::CircuitGridDblClick() { ElementEntryAt(CursorRow(), CaretColumn()); }

void TCircuitForm::ElementEntryAt(int r, int c) {
  if (r < 1 || c < 1 || r >= kImageRows || 2 * c + 1 >= kImageRowBytes - 1) return;
  const int labelAt = 2 * c - 2;
  char* labelRow = imageRows[r - 1];
  const uint16_t code = ReadCellCode(imageRows[r], 2 * c);
  const CSTBL& table = CheckTable();
  const int i = CheckPositionOf(table, code);
  if (i >= table.ChkCount()) return;

  const bool relay = In(kRelayOperandPositions, i);
  if (relay || In(kRegisterOperandPositions, i)) {
    // The operand is chosen for, and written back to, the place the element's
    // own operand is read from: beside the glyph for an output coil, on the
    // text row above for every other element.
    const bool coil = code == circuit::kOutput;
    char* operandRow = coil ? imageRows[r] : labelRow;
    const int operandAt = coil ? 2 * c + 2 : labelAt;
    const std::string preset = LabelAt(operandRow, operandAt);
    const bool plcbrk = relay && PlcbrkAllowed(this, labelRow, labelAt);
    const OperandChoice choice = ChooseOperand(this, relay ? kRelayList : kRegisterList, preset, plcbrk);
    // A relay's label is written back however the list was closed (unchanged
    // unless 決定 closed it); a register's only after 決定.
    if (relay || choice.confirmed) {
      if (choice.operand.empty())
        ShowPlainMessage("Symbol label unsetting!");
      else
        PutLabel(operandRow, operandAt, choice.operand);
    }
    RepaintVisibleCells();
    return;
  }
  // A block call placed by name is a block as well: its window, or why not.
  const bool namedCall = IsNamedBlockCall(code);
  if (!HasParameterWindow(*table.ChkAt(i)) && !namedCall) return;
  ElementContext context{};
  InitElementContext(circuitModel, context, circuitNo, r, c, imageRowPointers, numberBase, programName.c_str(),
                     subDisplayDescriptor.c_str());
  NameFixedBlock(table, context);
  const kdtq::IniFile spb(SpbIniPath());
  if (!HasBlockForm(spb, std::string(context.label, strnlen(context.label, kLabelBytes)))) {
    ShowPlainMessage("This is not symbol name!");
    return;
  }
  if (!OpenBlockParameterWindow(this, context, TSBEditForm::kEditWrite, false, QPoint(PopupLeft(), PopupTop())))
    ShowWarningBox("BlockNoForm");
}

void TCircuitForm::AfterElementPlaced(int position, int row, int column) {
  const CSTBL& table = CheckTable();
  if (position < 0 || position >= table.ChkCount()) return;
  // The cursor stands on the new element's operand (on the first line and in
  // the first slot too); a block call leaves it on its name, on the text row
  // above the element row: on the first line that is image row 0.
  if (row < 0 || row >= kImageRows || column < 0 || 2 * column + 1 >= kImageRowBytes - 1) return;
  const Chk& entry = *table.ChkAt(position);
  if (HasParameterWindow(entry)) {
    ElementContext context{};
    InitElementContext(circuitModel, context, circuitNo, row, column, imageRowPointers, numberBase,
                       programName.c_str(), subDisplayDescriptor.c_str());
    // The blocks to choose the new block's name from.
    listedBlockRow = context.row;
    listedBlockColumn = context.column / 2;
    SPBList->clear();
    if (std::unique_ptr<kdtq::IniFile> mainIni{OpenMainIni()})
      for (const std::string& line : mainIni->ReadSectionLines("SBEList")) SPBList->addItem(ToQ(line));
    SPBList->setCurrentIndex(-1);
    SPBList->setPlaceholderText(MsgQ("SPBSlt"));
    SPBList->adjustSize();
    SPBList->move(Edit->x(), std::max(Edit->y() - 5 - SPBList->height(), 0));
    SPBList->show();
    SPBList->raise();
    Edit->setFocus();
    // A block with arguments: its parameter window at once, as a double
    // click on the block's glyph opens it (the cursor stands after a fixed
    // block, on the name of a block call).
    if (FuncParaCheck(context, 1) != 0 && CursorColumn() != 0) {
      ElementEntryAt(context.row, context.column / 2);
      // Its arguments given, the block is the one the user wanted: the list
      // goes. A window closed without them leaves the list for another block.
      if (FuncParaExist(context)) SPBList->hide();
    }
    return;
  }
  // Only an element without an operand yet: the box holds its blank field.
  if (FromQ(Edit->text()) != std::string(kLabelBytes, ' ')) return;
  const OperandKind kind = OperandKindOf(entry);
  if (kind == OperandKind::kNone) return;
  const int elementRow = row / 3 * 3 + 1;
  if (elementRow >= kImageRows) return;
  const int labelAt = 2 * (column / 4 * 4);
  const bool relay = kind == OperandKind::kRelay;
  const bool plcbrk = relay && PlcbrkAllowed(this, imageRows[elementRow - 1], labelAt);
  const OperandChoice choice = ChooseOperand(this, relay ? kRelayList : kRegisterList, std::string(), plcbrk);
  if (choice.confirmed) Edit->setText(ToQ(choice.operand));
  Edit->setFocus();
}

bool TCircuitForm::OperandFieldAt(int row, int column, int* elementRowOut, int* elementByteOut) {
  if (row < 0 || row + 1 >= kImageRows) return false;
  const bool output = row % 3 == 1 && column == 44;
  if (!output && (row % 3 != 0 || column >= circuitentry::kOutputCell || column % 4 != 0)) return false;
  const int elementRow = output ? row : row + 1;
  const int elementByte = output ? 2 * column - 2 : 2 * column + 2;
  const uint16_t code = ReadCellCode(imageRows[elementRow], elementByte);
  if (output != (code == circuit::kOutput)) return false;
  const CSTBL& table = CheckTable();
  const int i = CheckPositionOf(table, code);
  if (i >= table.ChkCount() || OperandKindOf(*table.ChkAt(i)) == OperandKind::kNone) return false;
  if (elementRowOut) *elementRowOut = elementRow;
  if (elementByteOut) *elementByteOut = elementByte;
  return true;
}

bool TCircuitForm::TakeOperandEntry(int row, int column) {
  if (!workText) return true;
  // The element row left of an output's name holds elements only: a text
  // typed there (where an operation without operand left the cursor) is
  // refused with its place named, not stored as cells of no element.
  if (row >= 0 && row < kImageRows && row % 3 == 1 && column >= 0 && column < 44) {
    const std::string entry(workText.get(), strnlen(workText.get(), kWorkTextBytes));
    const std::string typed = kdtq::Trim(entry);
    const size_t at = static_cast<size_t>(2 * column);
    const std::string there(imageRows[row] + at, std::min(entry.size(), static_cast<size_t>(circuitentry::kCellBytes) - at));
    if (!typed.empty() && entry != there) {
      Edit->clear();
      std::string text = CellPlaceText(row, 2 * column) + " \"" + typed + "\" ";
      text += LookupMsgText("TypedTextNoField");
      kdtq::MessageBox(text, LookupMsgText("AboutMsg1"), kdtq::kMbOk | kdtq::kMbIconWarning);
      std::memset(workText.get(), 0, kWorkTextBytes);
      return true;
    }
  }
  int elementRow = 0;
  if (!OperandFieldAt(row, column, &elementRow)) return true;
  const bool output = elementRow == row;
  const CSTBL& table = CheckTable();
  const std::string typed = kdtq::Trim(std::string_view(workText.get(), strnlen(workText.get(), kWorkTextBytes)));
  if (typed.empty() || table.IsOperandName(typed, output)) {
    std::memset(workText.get(), 0, kWorkTextBytes);
    std::memset(workText.get(), ' ', kLabelBytes);
    std::memcpy(workText.get(), typed.data(), typed.size());
    return true;
  }
  Edit->SetBytes(LabelAt(imageRows[row], 2 * column));
  Edit->setCursorPosition(0);
  // The place first: it looks its word up in the buffer the text is looked up in.
  std::string text = CellPlaceText(elementRow, 2 * column) + " \"" + typed + "\" ";
  text += LookupMsgText("OperandRefused");
  kdtq::MessageBox(text, LookupMsgText("AboutMsg1"), kdtq::kMbOk | kdtq::kMbIconWarning);
  return false;
}

bool TCircuitForm::ReplaceListedBlock(const std::string& name) {
  const int r = listedBlockRow, c = listedBlockColumn;
  if (r < 1 || r >= kImageRows || c < 1 || 2 * c + 4 > kImageRowBytes) return false;
  const uint16_t shown = ReadCellCode(imageRows[r], 2 * c);
  const bool fixedShown = IsFixedBlock(shown);
  const uint16_t fixed = FixedBlockGlyph(CheckTable(), name);
  // A fixed block stands in the line (it has no line-end form); a general
  // block is a call that takes its block from the name above it.
  if (!fixedShown && (fixed == 0 || shown != circuit::kBlockCall)) return false;
  std::string label(6, ' ');
  if (fixed == 0) label.replace(1, std::min<size_t>(name.size(), 5), name.substr(0, 5));
  WriteCellCode(imageRows[r], 2 * c, fixed != 0 ? fixed : circuit::kBlockCall);
  std::memcpy(imageRows[r - 1] + 2 * c - 2, label.data(), label.size());
  // The new block starts without the old one's arguments, as a block just placed.
  ElementContext context{};
  InitElementContext(circuitModel, context, circuitNo, r, c, imageRowPointers, numberBase, programName.c_str(),
                     subDisplayDescriptor.c_str());
  FuncParaSet(context, 0);
  RepaintVisibleCells();
  // The new block's arguments, as when it is placed.
  ElementEntryAt(r, c);
  return true;
}
