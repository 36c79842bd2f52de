#include "app/main/mainformsink.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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

void MainFormCompileSink::Report(const CompileResult& result, size_t firstNew) {
  if (!main_) return;
  // The new lines go in as one edit: the list lays itself out once per
  // report, not once per line.
  if (QPlainTextEdit* memo = main_->InformationMemo; memo && firstNew < result.memo.size()) {
    QString lines;
    for (size_t i = firstNew; i < result.memo.size(); ++i) {
      if (i > firstNew) lines += QLatin1Char('\n');
      lines += ToQ(result.memo[i].text);
    }
    // More new lines than the list shows: scrolling to them would lay out
    // every line it passes only to move pixels that the new lines cover; the
    // list is drawn anew instead.
    const int spacing = memo->fontMetrics().lineSpacing();
    const size_t shown = spacing > 0 ? static_cast<size_t>(memo->viewport()->height() / spacing) + 1 : 0;
    const bool whole = memo->isVisible() && result.memo.size() - firstNew >= shown;
    if (whole) memo->viewport()->setUpdatesEnabled(false);
    memo->appendPlainText(lines);
    if (whole) memo->viewport()->setUpdatesEnabled(true);
  }
  // The boxes sit in the compile panel beside the division box.
  QWidget* panel = main_->GroupBox1 ? main_->GroupBox1->parentWidget() : nullptr;
  if (!panel) return;
  // A box that already shows its text is left alone (no new layout).
  for (const auto& [box, text] : CompileBoxTexts(result.figures))
    if (auto* e = panel->findChild<QLineEdit*>(QString::fromLatin1(BoxName(box)))) {
      const QString shown = ToQ(text);
      if (e->text() != shown) e->setText(shown);
    }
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
