// The cross reference window's comment list (mode 5) with its comment monitor,
// and the renaming display (mode 6).
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"

#include <QApplication>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QMainWindow>

#include <algorithm>
#include <cstring>

#include "app/circuit/circuitform.h"
#include "app/circuit/crossform.h"
#include "app/circuit/liveoperands.h"
#include "app/circuit/onlinethread.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolframe.h"
#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/crossref.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/writefailuretext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

// ---- comment list ------------------------------------------------------------------------------

void TCrossForm::ShowCommentList() {
  setWindowTitle(MsgQ("Comment1"));
  TCircuitForm* c = Circuit();
  const char* prog = c ? c->programPath.c_str() : nullptr;
  table_ = std::make_unique<CSTBL>(prog);
  comments_ = std::make_unique<CommentProcess>(prog, table_.get());
  cross_ = std::make_unique<CrossReference>(prog, nullptr, 0, table_.get(), comments_.get());
  monitorArea_ = table_->FindRegArea(symbol_.c_str());
  // The relays of the area that this window's program uses, also for an area
  // the whole project shares: the other programs' relays are theirs to list.
  if (monitorArea_ >= 0 && monitorArea_ < 27) cross_->Search(symbol_.c_str(), 0);
  filling_ = true;
  SetEditing(true);
  fixedRows_ = 1;
  fixedCols_ = 0;
  StringGrid1->setRowCount(2);
  StringGrid1->setColumnCount(10);
  for (int i = 0; i < 10; ++i) {
    char key[12];
    std::snprintf(key, sizeof key, "cmd_m%d", i % 2);
    SetCellText(i, 0, GetMsgPtr(key));
    StringGrid1->setColumnWidth(i, 60);
  }
  // Pairs of (name, comment), five to a row: each register once, none with an
  // index qualifier.
  int k = 0;
  highestListed_ = 0;
  for (int i = 0; i < cross_->Count(); ++i) {
    if (cross_->ReferenceCountAt(i) == 0 || cross_->HasQualifier(i)) continue;
    const int number = cross_->NumberAt(i);
    const int row = 1 + k / 5, col = (k % 5) * 2;
    SetCellText(col, row, cross_->OperandNameAt(i));
    SetCellText(col + 1, row, cross_->CommentTextAt(i));
    highestListed_ = std::max(highestListed_, number);
    ++k;
  }
  filling_ = false;
  resize(640, std::max(StringGrid1->rowCount(), 8) * 24 + Panel1->height() + 40);
}

void TCrossForm::OKButtonClick() {
  if (mode_ == 5) SaveComments();
}

void TCrossForm::SaveComments() {
  if (!comments_ || !table_) return;
  // A comment holds kCmtTextSize bytes: a longer one would be cut without a
  // word. The comments that do not fit are named and nothing is saved until
  // they are shortened (the rule of every road that makes a comment).
  std::string tooLong;
  int firstRow = -1, firstCol = -1;
  for (int r = 1; r < StringGrid1->rowCount(); ++r)
    for (int k = 0; k + 1 < StringGrid1->columnCount(); k += 2) {
      const std::string name = CellText(k, r), text = CellText(k + 1, r);
      if (name.empty() || !CommentTooLong(text)) continue;
      tooLong += "\n" + name + ": " + text;
      if (firstRow < 0) firstRow = r, firstCol = k + 1;
    }
  if (!tooLong.empty()) {
    kdtq::MessageBox(LookupMsgText("CommentTooLong") + tooLong, GetMsgPtr("Comment1"), kdtq::kMbIconWarning);
    StringGrid1->setCurrentCell(firstRow, firstCol);
    return;
  }
  // A program's own area is written as the list shows it. An area the whole
  // project shares keeps the comments of the relays other programs use: only
  // the listed relays' comments change, an emptied one is removed.
  const bool shared = table_->GetRegKind(symbol_.c_str()) == 1;
  if (!shared && monitorArea_ >= 0 && monitorArea_ < 26) comments_->ClearArea(symbol_.c_str(), monitorArea_);
  for (int r = 1; r < StringGrid1->rowCount(); ++r)
    for (int k = 0; k + 1 < StringGrid1->columnCount(); k += 2) {
      const std::string name = CellText(k, r), text = CellText(k + 1, r);
      if (name.empty()) continue;
      if (kdtq::Trim(text).empty())
        comments_->RemoveComment(name.c_str());
      else
        comments_->SetComment(name.c_str(), text.c_str(), 2);
    }
  if (comments_->Save() != 0) {
    kdtq::MessageBox(GetMsgPtr("MainErr18"), GetMsgPtr("AboutMsg1"), kdtq::kMbIconError);
    return;
  }
  commentsModified_ = false;
  if (TCircuitForm* c = Circuit()) c->ScrollBarPageChange();
  close();
}

// ---- comment monitor ----------------------------------------------------------------------------

bool TCrossForm::SetCommentMonitor(bool down) {
  if (mode_ != 5) return false;
  if (!down) {
    StopMonitor();
    SetEditing(true);
    StringGrid1->viewport()->update();
    return true;
  }
  if (monitorRunning_) return true;
  // Only the list of a relay area has relays to watch.
  if (!table_ || monitorArea_ < 0 || monitorArea_ >= 27) return false;
  SetEditing(false);
  std::fill(available_.begin(), available_.end(), 0);
  seenBlocks_ = kNoBlockSeen;
  TakeRangeInView();
  monitorRunning_ = true;
  monitorThread_ = new TCmtReflash(false, this, [this]() { RefreshCommentMonitor(); });
  monitorThread_->SetOnTerminate([this]() { MonitorEnded(); });
  StringGrid1->viewport()->update();
  return true;
}

void TCrossForm::MonitorEnded() {
  monitorRunning_ = false;
  monitorThread_ = nullptr;
}

void TCrossForm::StopMonitor() {
  if (!monitorThread_) {
    monitorRunning_ = false;
    return;
  }
  monitorThread_->Terminate();
  // The step being handed over and the end handler both need this thread.
  while (monitorRunning_) {
    QThread::msleep(10);
    QApplication::processEvents();
  }
}

void TCrossForm::RefreshCommentMonitor() {
  if (!monitorRunning_) return;
  ToolFrame* main = MainWindow();
  if (!CanRedrawChild(main ? main->FrameMainWindow() : nullptr, this, monitorRunning_)) return;
  TCircuitForm* c = Circuit();
  if (c && c->IsMonitoring()) {
    // A new block of the circuit monitor: the drive answers, read with it.
    if (c->monitorBlocks == seenBlocks_) return;
    seenBlocks_ = c->monitorBlocks;
    ReadListedRelays();
  } else {
    // Nothing comes from the drive while the circuit window does not monitor.
    if (seenBlocks_ == kOffline) return;
    seenBlocks_ = kOffline;
    std::fill(available_.begin(), available_.end(), 0);
  }
  StringGrid1->viewport()->update();
  TakeRangeInView();
}

void TCrossForm::ReadListedRelays() {
  std::vector<std::string> names;
  std::vector<int> numbers;
  for (int r = fixedRows_; r < StringGrid1->rowCount(); ++r)
    for (int k = 0; k + 1 < StringGrid1->columnCount(); k += 2) {
      const int number = RelayNumberOf(k, r);
      if (number < monitorFirst || number > monitorLast || number / 16 >= kStateWords) continue;
      names.push_back(kdtq::Trim(CellText(k, r)));
      numbers.push_back(number);
    }
  // The addresses are looked up again only when other relays come into view.
  if (!live_) live_ = std::make_unique<LiveOperands>();
  bool same = live_->Count() == static_cast<int>(names.size());
  for (int j = 0; same && j < live_->Count(); ++j) same = live_->Name(j) == names[static_cast<size_t>(j)];
  if (!same) live_->Bind(names, *table_);
  live_->Read();
  std::fill(available_.begin(), available_.end(), 0);
  for (size_t j = 0; j < numbers.size(); ++j) {
    const size_t word = static_cast<size_t>(numbers[j] / 16);
    const uint16_t bit = static_cast<uint16_t>(1u << (numbers[j] % 16));
    const int at = static_cast<int>(j);
    if (live_->Available(at)) available_[word] |= bit;
    if (live_->RelayOn(at))
      states_[word] |= bit;
    else
      states_[word] &= static_cast<uint16_t>(~bit);
  }
}

void TCrossForm::TakeRangeInView() {
  const int top = std::max(StringGrid1->rowAt(0), 1), left = std::max(StringGrid1->columnAt(0), 0);
  const std::string firstName = CellText(left - left % 2, top);
  int digits = 0;
  const int first = firstName.size() > 2 ? HexNumber(firstName, &digits) : 0;
  monitorFirst = digits > 0 ? first : 0;
  monitorLast = highestListed_;
  const int below = StringGrid1->rowAt(StringGrid1->viewport()->height() - 1);
  if (below >= 0 && below + 1 < StringGrid1->rowCount()) {
    for (int col : {8, 6, 4, 2, 0}) {
      const std::string name = CellText(col, below + 1);
      const int n = name.size() > 2 ? HexNumber(name, &digits) : 0;
      if (name.size() > 2 && digits == 4) {
        monitorLast = n;
        break;
      }
    }
  }
}

// ---- renaming ------------------------------------------------------------------------------------

void TCrossForm::ShowRenameDisplay() {
  const bool all = kdtq::MessageBox(GetMsgPtr("ChgMsg1"), GetMsgPtr("Cross5"),
                                    kdtq::kMbYesNo | kdtq::kMbIconQuestion | kdtq::kMbDefButton2) == kdtq::kIdYes;
  TCircuitForm* c = Circuit();
  const std::string program = c ? c->programName : std::string();
  if (!all) {
    hints_ = false;
    StringGrid1->setToolTip(QString());
  }
  const char* prog = c ? c->programPath.c_str() : nullptr;
  table_ = std::make_unique<CSTBL>(prog);
  comments_ = std::make_unique<CommentProcess>(prog, table_.get());
  cross_ = std::make_unique<CrossReference>(prog, all ? "All" : "", 0, table_.get(), comments_.get());
  const int n = cross_->Count();
  filling_ = true;
  SetEditing(true);
  fixedRows_ = 1;
  fixedCols_ = 0;
  StringGrid1->setColumnCount(2);
  StringGrid1->setRowCount(n / 4 + 2);
  SetCellText(0, 0, GetMsgPtr("ChgCol0"));
  SetCellText(1, 0, GetMsgPtr("ChgCol1"));
  if (n > 0) {
    StringGrid1->setColumnCount(5);
    fixedCols_ = 1;
    SetCellText(2, 0, GetMsgPtr("ChgCol2"));
  } else {
    StringGrid1->setRowCount(11);
  }
  firstRefColumn_ = 2;
  // The window names the program whose operands it lists and how many.
  std::string caption = GetMsgPtr("Cross5");
  if (all)
    caption = FormatTextArgs(GetMsgPtr("CrossTitleRename"), {TextArg::Text(program.c_str()), TextArg::Number(n)});
  else if (n > 0)
    caption = FormatTextArgs(GetMsgPtr("CrossTitleRenameCount"), {TextArg::Number(n)});
  setWindowTitle(ToQ(caption));
  const int circuits = c ? std::max(c->circuitCount, 1) : 1;
  for (QSpinBox* s : {From, To}) s->setRange(1, circuits);
  From->setValue(1);
  To->setValue(circuits);
  for (int k = 0; k < StringGrid1->columnCount(); ++k) StringGrid1->setColumnWidth(k, 80);
  filling_ = false;
  SizeToGrid(n, 500);
}

void TCrossForm::RenameEntry(int row) {
  // Without a list the typed pairs stay in the grid as they are.
  if (mode_ != 6 || !cross_ || filling_ || cross_->Count() < 1) return;
  const std::string name = CellText(1, row);
  if (name.size() != 6) return;
  const std::string old = CellText(0, row);
  if (old.empty()) return;
  cross_->SetNewName(old.c_str(), name.c_str(), AutoAllotment->isChecked());
  FillGrid(2, false, StringGrid1->columnCount());
}

int TCrossForm::ApplyRenaming() {
  if (mode_ != 6 || !cross_ || !table_) return -1;
  raise();
  if (kdtq::MessageBox(GetMsgPtr("ChgMsg4"), GetMsgPtr("Cross5"), kdtq::kMbYesNo | kdtq::kMbIconQuestion) !=
      kdtq::kIdYes)
    return -1;
  SetHourglass(true);
  // Names typed into the grid are put in the code table's spelling: the new
  // names always, the old ones when the user typed them (no list).
  const bool typedOld = cross_->Count() < 1;
  auto normalised = [&](int col, int r) {
    std::string text = CellText(col, r);
    if (text.empty()) return text;
    char name[16] = {};
    std::strncpy(name, text.c_str(), sizeof name - 1);
    table_->NormalizeRegName(name, -1, sizeof name);
    text = name;
    SetCellText(col, r, text);
    return text;
  };
  std::vector<CrossRename> pairs;
  for (int r = 1; r < StringGrid1->rowCount() && r <= CrossReference::kMaxEntries; ++r) {
    const std::string fresh = normalised(1, r);
    const std::string old = typedOld ? normalised(0, r) : CellText(0, r);
    if (!old.empty() && !fresh.empty() && old.size() < 10 && fresh.size() < 10) pairs.emplace_back(old, fresh);
  }
  kdtq::ClearWriteFailure();
  const int changes = cross_->RenameOperands(pairs, From->value(), To->value(), -1, -1);
  SetHourglass(false);
  char text[300];
  if (changes >= 0) {
    FormatOneInt(text, sizeof text, GetMsgPtr("ChgMsg2"), changes);
    std::string report = text;
    FormatOneInt(text, sizeof text, GetMsgPtr("ChgMsg6"), cross_->RewrittenCircuits());
    report += std::string("\n") + text;
    kdtq::MessageBox(report, GetMsgPtr("Cross5"), kdtq::kMbIconInformation);
  } else if (!cross_->FailedFile().empty()) {
    // The program's files change together: one that could not be read whole
    // or written leaves all of them as they were (a write with the system's
    // reason).
    const std::string file = kdtq::path::FileNameOf(cross_->FailedFile());
    const char* key = cross_->FailedFileUnreadable() ? "ChgErr6" : "ChgErr5";
    std::string report = FormatTextArgs(GetMsgPtr(key), {TextArg::Text(file.c_str())}) + "\n" + GetMsgPtr("ChgErr4");
    if (!cross_->FailedFileUnreadable()) report = WithWriteFailure(report);
    kdtq::MessageBox(report, GetMsgPtr("Cross5"), kdtq::kMbIconError);
  } else if (cross_->FailedCircuit() > 0) {
    // Stopped at a circuit: which one, and what stays changed.
    FormatOneInt(text, sizeof text, GetMsgPtr("ChgErr2"), cross_->FailedCircuit());
    std::string report = text;
    const int kept = cross_->RewrittenCircuits();
    if (kept > 0) {
      FormatOneInt(text, sizeof text, GetMsgPtr("ChgErr3"), kept);
      report += std::string("\n") + text;
    } else {
      report += std::string("\n") + GetMsgPtr("ChgErr4");
    }
    kdtq::MessageBox(report, GetMsgPtr("Cross5"), kdtq::kMbIconError);
  }
  // A renaming refused for a file changed nothing: the circuit stays as drawn.
  if (TCircuitForm* c = Circuit(); c && cross_->FailedFile().empty()) c->ScrollBarPageChange();
  return changes;
}
