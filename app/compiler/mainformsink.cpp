/*
 * Passes the compiler's messages, edit fields and questions on to the main window's widgets and
 * project functions. The window pointer is only borrowed, and most calls accept a missing window
 * by doing nothing or returning a neutral value; the message boxes do not need it.
 */
#include "app/compiler/mainformsink.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/main/mainform.h"
#include "app/main/programcommon.h"
#include "app/main/projecttree.h"
#include "common/messages.h"
#include "common/plainmessage.h"

namespace {
QLineEdit* EditField(TMainForm* f, int n) {
  // The fields are found by object name, 3 giving "Edit3", so renaming a widget cuts it off
  // without an error.
  return f ? f->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(n)) : nullptr;
}
}  // namespace

void MainFormCompileSink::MemoAdd(const std::string& line) {
  if (main_ && main_->InformationMemo) main_->InformationMemo->appendPlainText(ToQ(line));
}

void MainFormCompileSink::SetEdit(int n, const std::string& text) {
  if (QLineEdit* e = EditField(main_, n)) e->setText(ToQ(text));
}

std::string MainFormCompileSink::EditText(int n) const {
  QLineEdit* e = EditField(main_, n);
  return e ? FromQ(e->text()) : std::string();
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
