/*
 * Edits one cell of a circuit image in memory, with the wires around it when needed, then stores
 * the circuit through Scrct. contact_main flips a contact first and asks afterwards, and on Yes it
 * hands over to imbuf_exchange, which writes operand text and stores. SymbolAddition collects its
 * cell changes in a Plan, applies them once no refusal is left, then asks and stores. The image is
 * the caller's array of rows; a cell is two bytes wide and element lines lie three rows apart.
 */
#include "circuitfile/debugedit.h"

#include <cstring>
#include <string>

#include "circuitfile/circuitimage.h"
#include "circuitfile/circuitengine.h"
#include "common/messages.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

using namespace circuit;

namespace {

constexpr unsigned kAskYesNo = kdtq::kMbYesNo | kdtq::kMbIconInformation;
constexpr unsigned kAskYesNoCancel = kdtq::kMbYesNoCancel | kdtq::kMbIconInformation;

// Stores the engine's image as circuitNo, staying on it: 0 or -1.
int StoreHere(S_ANALYS* e, int row, int col, int circuitNo) {
  // Scrct takes the position and circuit number by pointer, so it gets copies and anything it
  // writes there does not reach the caller.
  int r = row, c = col, n = circuitNo;
  return Scrct(e, 0, &r, &c, &n, nullptr) == 0 ? 0 : -1;
}

// Yes 0, No -1, Cancel -12.
int AskStore(const char* key) {
  // Any answer other than Yes or No counts as Cancel, so closing the box gives -12 too.
  const int id = ShowMsgBox(key, "Debuger", kAskYesNoCancel);
  if (id == kdtq::kIdYes) return 0;
  return id == kdtq::kIdNo ? -1 : -12;
}

// Overwrites exactly six bytes: "X1" is padded with four spaces, which erases the rest of a longer
// old name. Null or "" blanks the field, and longer text is cut at six.
void PutField(const ImageView& img, int r, int c, const char* text) {
  char field[7];
  std::memset(field, ' ', 6);
  field[6] = 0;
  if (text) std::memcpy(field, text, strnlen(text, 6));
  img.Put(r, c, field, 6);
}

bool TrimmedEmpty(const char* name) {
  if (!name) return true;
  for (const char* p = name; *p; ++p)
    if (*p != ' ') return false;
  return true;
}

uint16_t SymbolOfKind(int kind) {
  switch (kind) {
    case 1: return kContactNO;
    case 2: return kContactNC;
    case 3: return kNot;
    case 4: return kStoreJoined;
    case 5: return kWireH;
    default: return kBlank;
  }
}

// One planned cell change; SymbolAddition applies its changes only once the
// whole edit is known to be possible.
struct Change {
  int r, c;
  uint16_t code;
};

// Changes are applied in the order they were set, so a later one for the same cell wins. The
// largest edit here needs 11 entries (four per side and three in the row), well inside kMax; Set
// ignores anything beyond it.
class Plan {
 public:
  void Set(int r, int c, uint16_t code) {
    if (n_ < kMax) changes_[n_++] = Change{r, c, code};
  }
  void Apply(const ImageView& img) const {
    for (int i = 0; i < n_; ++i) img.SetCell(changes_[i].r, changes_[i].c, changes_[i].code);
  }

 private:
  static constexpr int kMax = 32;
  Change changes_[kMax] = {};
  int n_ = 0;
};

// Joins the new parallel contact at (row, col) to the wires on one side
// (dir -1 left, +1 right); false when it cannot be joined.
bool JoinSide(const ImageView& img, Plan& plan, int row, int col, int dir) {
  // The wire columns lie four bytes either side of the element: for col 10 they are 6 and 14.
  const int x = col + 4 * dir;
  const uint16_t v = img.Cell(row, x);
  const bool left = dir < 0;
  if (left) {
    // Each case adds the arm that points at the contact and keeps the existing ones: on the left
    // an up-down wire gains a right arm, on the right it gains a left arm.
    if (v == kWireV) return plan.Set(row, x, kTeeUDR), true;
    if (v == kCornerUL) return plan.Set(row, x, kTeeLRU), true;
    if (v == kTeeUDL) return plan.Set(row, x, kCross), true;
  } else {
    if (v == kCornerUR) return plan.Set(row, x, kTeeLRU), true;
    if (v == kTeeUDR) return plan.Set(row, x, kCross), true;
    if (v == kWireV) return plan.Set(row, x, kTeeUDL), true;
  }
  // Any other symbol already in the wire column is taken as connected and stays as it is.
  if (!img.IsBlank(row, x)) return true;
  // With nothing in the wire column, a new vertical has to hang from the line three rows up, so
  // the cell there must be one that can take a downward arm; otherwise the join is refused.
  const uint16_t top = img.Cell(row - 3, x);
  uint16_t to;
  if (top == kWireH) to = kTeeLRD;
  else if (left && top == kCornerUR) to = kTeeUDR;
  else if (!left && top == kCornerUL) to = kTeeUDL;
  else if (top == kTeeLRU) to = kCross;
  else return false;
  plan.Set(row - 3, x, to);
  plan.Set(row - 2, x, kWireV);
  plan.Set(row - 1, x, kWireV);
  plan.Set(row, x, left ? kCornerUR : kCornerUL);
  return true;
}

// Removes the vertical of a parallel contact on one side.
void ClearSide(const ImageView& img, Plan& plan, int row, int col, int dir) {
  const int x = col + 4 * dir;
  const uint16_t v = img.Cell(row, x);
  const uint16_t top = img.Cell(row - 3, x);
  const uint16_t corner = dir < 0 ? kCornerUR : kCornerUL;
  // A corner means the vertical ends at this contact, so it goes completely: the cell three rows
  // up loses its downward arm and the three cells below that are blanked.
  if (v == corner) {
    if (top == kTeeLRD) plan.Set(row - 3, x, kWireH);
    else if (top == kCross) plan.Set(row - 3, x, kTeeLRU);
    else if (dir < 0 && top == kTeeUDR) plan.Set(row - 3, x, kCornerUR);
    else if (dir > 0 && top == kTeeUDL) plan.Set(row - 3, x, kCornerUL);
    for (int r = row - 2; r <= row; ++r) plan.Set(r, x, kBlank);
    return;
  }
  // Otherwise the vertical serves other lines too and stays; only the arm towards the removed
  // contact is taken off, for example a cross on the left becomes up-down-left.
  if (dir < 0) {
    if (v == kCross) plan.Set(row, x, kTeeUDL);
    else if (v == kTeeLRU) plan.Set(row, x, kCornerUL);
    else if (v == kTeeUDR) plan.Set(row, x, kWireV);
  } else {
    if (v == kTeeUDL) plan.Set(row, x, kWireV);
    else if (v == kCross) plan.Set(row, x, kTeeUDR);
    else if (v == kTeeLRU) plan.Set(row, x, kCornerUR);
  }
}

}  // namespace

int srh_contact(int row, int col, char** image) {
  const uint16_t v = ImageView(image).Cell(row, col);
  if (v == kContactNO || v == kEdgeUp || v == kSetRelay) return kContactOpen;
  if (v == kContactNC || v == kEdgeDown || v == kResetRelay) return kContactClosed;
  return 0;
}

int contact_main(S_ANALYS* e, int row, int col, int circuitNo, char** image) {
  ImageView img(image);
  const int kind = srh_contact(row, col, image);
  if (kind == 0) {
    ShowErrorBox("err_m[14]");
    return -1;
  }
  const uint16_t old = img.Cell(row, col);
  uint16_t partner = 0;
  switch (old) {
    case kContactNO: partner = kContactNC; break;
    case kEdgeUp: partner = kEdgeDown; break;
    case kSetRelay: partner = kResetRelay; break;
    case kContactNC: partner = kContactNO; break;
    case kEdgeDown: partner = kEdgeUp; break;
    // srh_contact has let only six symbols through, so kResetRelay is the one left here.
    default: partner = kSetRelay; break;
  }
  // The flipped symbol is in the image while the question is open; the old one is kept so that No
  // can restore it.
  img.SetCell(row, col, partner);
  const char* question = kind == kContactClosed ? "SettenMsg0" : "SettenMsg1";
  if (ShowMsgBox(question, "Debuger", kAskYesNo) == kdtq::kIdYes) imbuf_exchange(e, nullptr, row, col, circuitNo, image, false);
  else img.SetCell(row, col, old);
  return 0;
}

int imbuf_exchange(S_ANALYS* e, const char* text, int row, int col, int circuitNo, char** image, bool ask) {
  // Asking comes before any write, so a declined change leaves the image untouched.
  if (ask) {
    const int a = AskStore("SettenMsg2");
    if (a != 0) return a;
  }
  ImageView img(image);
  if (text) {
    const uint16_t v = img.Cell(row, col);
    // The operand field depends on the element: constants show their value in the row below,
    // column 90 has its name in the same row at columns 88 to 93, and the rest carry the name in
    // the row above.
    if (v == kConstInt || v == kConstReal) {
      PutField(img, row + 1, col - 2, text);
    } else if (col == 90) {
      PutField(img, row, col - 2, text);
    } else {
      PutField(img, row - 1, col - 2, text);
      // The field under a contact shows the comment of its operand, which no longer fits once the
      // operand changes.
      if (v == kContactNO || v == kEdgeUp || v == kContactNC || v == kEdgeDown) PutField(img, row + 1, col - 2, "");
    }
  }
  return StoreHere(e, row, col, circuitNo);
}

int SymbolAddition(S_ANALYS* e, int kind, const char* name, int row, int col, int circuitNo, char** image) {
  if (col <= 4 || kind < 0 || kind > 5) return -1;
  // Only invert and wire do without an operand name.
  if (TrimmedEmpty(name) && kind != 3 && kind != 5) return -1;
  ImageView img(image);
  const uint16_t sym = SymbolOfKind(kind);
  const uint16_t cell = img.Cell(row, col);
  Plan plan;
  bool named = false;
  // On a plain wire the symbol simply takes the cell over, as the line already runs on both sides.
  if (cell == kWireH) {
    plan.Set(row, col, sym);
    named = kind != 3;
  } else if (img.IsBlank(row, col) && kind != 4) {
    // On a blank cell the contact becomes a parallel branch, so both sides must find something to
    // join before anything is written.
    if (col != 2 && (!JoinSide(img, plan, row, col, -1))) return -1;
    if (!JoinSide(img, plan, row, col, +1)) return -1;
    plan.Set(row, col - 2, kWireH);
    plan.Set(row, col + 2, kWireH);
    plan.Set(row, col, sym);
    named = kind != 3;
  } else {
    if (kind != 5 || cell == kLoad) return -1;
    const uint16_t left = img.Cell(row, col - 4);
    // A horizontal line on the left means the element sits in series; a wire takes its place so
    // the line stays closed.
    if (left == kWireH || left == kTeeLRD) {
      plan.Set(row, col, kWireH);
    } else if (left == kCornerUR || left == kTeeUDR || left == kTeeLRU || left == kCross || col == 2) {
      // A vertical joint on the left marks a parallel branch, which is removed whole: both sides
      // and the three cells between them.
      ClearSide(img, plan, row, col, -1);
      for (int x = col - 2; x <= col + 2; x += 2) plan.Set(row, x, kBlank);
      ClearSide(img, plan, row, col, +1);
    } else if (img.Cell(row, col - 2) == kWireH || img.Cell(row, col + 2) == kWireH) {
      plan.Set(row, col, kWireH);
    } else {
      return -1;
    }
  }
  // Up to this point only the plan has changed, so every earlier return leaves the image as it
  // was.
  plan.Apply(img);
  if (named) PutField(img, row - 1, col - 2, name);
  const int a = AskStore(kind == 5 ? "SettenMsg8" : "SettenMsg7");
  if (a != 0) return a;
  return StoreHere(e, row, col, circuitNo);
}

int ChangeExtCodeEdit(S_ANALYS* e, const char* extension) {
  if (!e || !extension || std::strlen(extension) > 4) return -1;
  std::string& p = e->smbPath;
  // The path is changed in the engine itself, so the next ImConv reads its elements from the new
  // file.
  p = kdtq::path::ChangeExt(p, extension);
  return 0;
}
