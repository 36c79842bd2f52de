// The circuit window's Find (stepping through the uses of a name in the
// program) and the commands that open the cross reference window.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"

#include <QAction>
#include <QScrollBar>

#include <cstdio>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/crossform.h"
#include "app/circuit/finddialog.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/circuit/circuittrace.h"
#include "app/shared/toolframe.h"
#include "app/shared/commandstate.h"
#include "common/crossref.h"
#include "common/messages.h"
#include "platform/msgbox.h"

// Steps through the hits of a name search in the program and opens the cross reference window for
// its commands. Showing the dialog builds findSearch and leaves findHit at -1; a Find moves
// findHit by one hit, or builds a new search when the text has changed, and then turns the hit's
// circuit, line and slot into a page and a grid cell. findHit is an index into findSearch, so the
// two are reset together when the dialog closes. lastFindText carries the text over to the next
// dialog and to the search prompt.
void TCircuitForm::FindClick() {
  if (!FindDialog) {
    FindDialog = new TFindDialog(this);
    FindDialog->onShow = [this]() { FindDialogShow(); };
    FindDialog->onFind = [this]() { FindDialogFind(); };
    FindDialog->onClose = [this]() { FindDialogClose(); };
  }
  if (FindDialog->isVisible()) {
    FindDialog->raise();
    FindDialog->activateWindow();
    return;
  }
  FindDialog->SetFindText(ToQ(lastFindText));
  FindDialog->show();
}

void TCircuitForm::FindDialogShow() {
  const std::string text = FromQ(FindDialog->FindText());
  findSearch = std::make_shared<CrossReference>(programPath.c_str(), text.c_str(), 4, nullptr, nullptr);
  // No hit shown yet: the first Find Next shows the first one.
  findHit = -1;
  lastFindText = text;
  SetCursorBlink(true, false);
  CircuitTrace("FindDialogShow");
}

// The search's mode decides which of its two lists holds the hits; an index outside the hits, such
// as findHit at -1, gives 0.
int TCircuitForm::HitCircuit(int i) const {
  if (!findSearch || i < 0 || i >= findSearch->Count()) return 0;
  return findSearch->Mode() == 1 ? findSearch->RegEntries()[i].circuit : findSearch->NameEntries()[i].circuit;
}

int TCircuitForm::HitLine(int i) const {
  if (!findSearch || i < 0 || i >= findSearch->Count()) return 0;
  return findSearch->Mode() == 1 ? findSearch->RegEntries()[i].line : findSearch->NameEntries()[i].line;
}

int TCircuitForm::HitSlot(int i) const {
  if (!findSearch || i < 0 || i >= findSearch->Count()) return 0;
  return findSearch->Mode() == 1 ? findSearch->RegEntries()[i].column : findSearch->NameEntries()[i].column;
}

void TCircuitForm::FindDialogFind() {
  if (!FindDialog) return;
  const std::string text = FromQ(FindDialog->FindText());
  // A changed text starts a new search at its first hit, without a further step.
  if (!findSearch || text != lastFindText) {
    lastFindText = text;
    findSearch = std::make_shared<CrossReference>(programPath.c_str(), text.c_str(), 4, nullptr, nullptr);
    findHit = 0;
  } else if (findSearch->Count() > 0) {
    // With three hits last is 2: from -1 either direction leads to 0, and going down from 2 gives
    // the message and shows hit 2 again.
    const int last = findSearch->Count() - 1;
    if (FindDialog->SearchDown() && findHit < last) {
      ++findHit;
    } else if (!FindDialog->SearchDown() && findHit > 0) {
      --findHit;
    } else if (findHit < 0) {
      findHit = 0;
    } else {
      kdtq::MessageBox(GetMsgPtr("FindDialogMsg1"), GetMsgPtr("FindTitle"), kdtq::kMbIconInformation);
    }
  }
  if (findSearch->Count() < 1) {
    kdtq::MessageBox(GetMsgPtr("FindDialogMsg2"), GetMsgPtr("FindTitle"), kdtq::kMbIconInformation);
    return;
  }
  const int line = HitLine(findHit), slot = HitSlot(findHit);
  // The page goes first, because a changed value runs the mode's page handler before the grid is
  // moved.
  ScrollBarPage->setValue(HitCircuit(findHit));
  char trace[64];
  std::snprintf(trace, sizeof trace, "Find Line %d Clmn %d", line, slot);
  CircuitTrace(trace);
  CircuitGrid->SetTopRow((line - 1) * 3 + 1);
  CircuitGrid->SetCell((slot - 1) * 4 + 3, (line - 1) * 3 + 2);
  if (circuitModel) RepaintVisibleCells();
}

void TCircuitForm::FindDialogClose() {
  findSearch.reset();
  findHit = -1;
  if (!circuitModel) return;
  SetCursorBlink(false, false);
  RepaintVisibleCells();
  CircuitTrace("FindDialogClose");
}

void TCircuitForm::ReplaceClick() { OpenCrossReference(); }

void TCircuitForm::OpenCrossReference() {
  SetTag(this, 6);
  CreateCrossForm(this, std::string(), false);
}

void TCircuitForm::CrossReferenceSearch() {
  if (!Services().inputQuery) return;
  std::string text = lastFindText;
  if (!Services().inputQuery(GetMsgPtr("ProgCross1"), GetMsgPtr("Cross2"), text)) return;
  // A cancelled or empty answer leaves lastFindText as it was.
  if (text.size() > 51) text.resize(51);
  if (text.empty()) return;
  lastFindText = text;
  SetTag(this, 4);
  CreateCrossForm(this, text, true);
}

void TCircuitForm::CommentClick() {
  if (!Services().inputQuery) return;
  std::string symbol;
  if (!Services().inputQuery(GetMsgPtr("Comment1"), GetMsgPtr("Comment2"), symbol)) return;
  if (symbol.size() > 51) symbol.resize(51);
  if (symbol.empty()) return;
  SetTag(this, 5);
  CreateCrossForm(this, symbol, true);
}
