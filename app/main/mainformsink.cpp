#include "app/main/mainformsink.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projecttree.h"
#include "common/messages.h"
#include "common/plainmessage.h"

namespace {
const char* BoxName(CompileBox box) {
  switch (box) {
    case CompileBox::FastTime: return ui::Edit1;
    case CompileBox::Slices: return ui::Edit2;
    case CompileBox::SlowTime: return ui::Edit3;
    case CompileBox::Period: return ui::Edit4;
    case CompileBox::Load: return ui::Edit8;
  }
  return nullptr;
}
}  // namespace

void MainFormCompileSink::ShowLines(const CompileResult& result, size_t firstNew, bool keepSlot) {
  QPlainTextEdit* memo = main_->InformationMemo;
  if (!memo) return;
  const size_t count = result.memo.size();
  size_t i = std::min(firstNew, count);
  if (slot_) {
    // The line kept free at the list's end takes the first new line: that
    // line alone is laid out and drawn again (a line added after the list's
    // last one makes it lay out and draw all it shows). Without a new line,
    // the free line goes.
    slot_ = false;
    const QTextBlock last = memo->document()->lastBlock();
    if (last.isValid() && last.length() == 1 && last.blockNumber() > 0) {
      QTextCursor end(last);
      if (i < count) {
        end.insertText(ToQ(result.memo[i].text));
        ++i;
      } else if (!keepSlot) {
        end.deletePreviousChar();
      } else {
        slot_ = true;
      }
    }
  }
  const bool newSlot = keepSlot && !slot_;
  if (i >= count && !newSlot) return;
  // The new lines go in as one edit: the list lays itself out once per
  // report, not once per line.
  QString lines;
  for (size_t k = i; k < count; ++k) {
    if (k > i) lines += QLatin1Char('\n');
    lines += ToQ(result.memo[k].text);
  }
  if (newSlot && i < count) lines += QLatin1Char('\n');
  // More new lines than the list shows: scrolling to them would lay out
  // every line it passes only to move pixels that the new lines cover; the
  // list is drawn anew instead.
  const int spacing = memo->fontMetrics().lineSpacing();
  const size_t shown = spacing > 0 ? static_cast<size_t>(memo->viewport()->height() / spacing) + 1 : 0;
  const bool whole = memo->isVisible() && count - i >= shown;
  if (whole) memo->viewport()->setUpdatesEnabled(false);
  memo->appendPlainText(lines);
  if (whole) memo->viewport()->setUpdatesEnabled(true);
  slot_ = keepSlot;
}

void MainFormCompileSink::Report(const CompileResult& result, size_t firstNew) {
  if (!main_) return;
  ShowLines(result, firstNew, false);
  ShowFigures(result.figures);
}

void MainFormCompileSink::ShowFigures(const CompileFigures& figures) {
  // The boxes sit in the compile panel beside the division box.
  QWidget* panel = main_->GroupBox1 ? main_->GroupBox1->parentWidget() : nullptr;
  if (!panel) return;
  // A box that already shows its text is left alone (no new layout).
  for (const auto& [box, text] : CompileBoxTexts(figures))
    if (auto* e = panel->findChild<QLineEdit*>(QString::fromLatin1(BoxName(box)))) {
      const QString shown = ToQ(text);
      if (e->text() != shown) e->setText(shown);
    }
}

void MainFormCompileSink::ReportWhileWriting(const CompileResult& result, size_t firstNew) {
  if (!main_) return;
  // The run's last line comes once its files are on the disk: a line is kept
  // for it, and the window draws what changed while the disk takes the files.
  ShowLines(result, firstNew, true);
  ShowFigures(result.figures);
  QCoreApplication::sendPostedEvents(main_, QEvent::UpdateRequest);
}

int MainFormCompileSink::PlcBreakIndex() const {
  return main_ && main_->PLCBRK ? main_->PLCBRK->currentIndex() : 0;
}

void MainFormCompileSink::PlainBox(const std::string& text) { ShowPlainMessage(text.c_str()); }

void MainFormCompileSink::ErrorBox(const char* key) { ShowErrorBox(key); }

const ProjectModel* MainFormCompileSink::Tree() const { return main_ ? &Model(main_) : nullptr; }

int MainFormCompileSink::ParentCheck(const std::string& program) {
  return main_ ? CSParentCheck(main_, program) : -1;
}

int MainFormCompileSink::TaskGroupOf(const std::string& program) {
  return main_ ? ProgramTaskGroup(main_, program) : -1;
}
