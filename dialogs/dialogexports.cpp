// The exported entry points: each builds its form, runs it modally and deletes
// it before it returns (the form lives on the stack of the call).
#include "dialogs/dialogexports.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <string>

#include "common/messages.h"
#include "common/textcopy.h"
#include "dialogs/bitprmform.h"
#include "dialogs/compareform.h"
#include "dialogs/boundededit.h"
#include "dialogs/inputqueryform.h"
#include "dialogs/keiroform.h"
#include "dialogs/rinfform.h"
#include "dialogs/settingform.h"
#include "dialogs/treeaddform.h"
#include "dialogs/trendcsvform.h"
#include "dialogs/trendsetform.h"
#include "painter/screentext.h"

namespace {
// The OK and Cancel texts of InputQueryJE, looked up on first use; freed when
// the library is unloaded.
std::string g_okText;
std::string g_cancelText;

// Common body of the three input queries, which differ only in the button texts they pass. The
// strings are code page 932, like value.
bool RunInputQuery(const char* caption, const char* prompt, char* value, const std::string& ok,
                   const std::string& cancel) {
  TInputQueryForm form;
  form.OkButton->setText(ToQ(ok));
  form.CancelButton->setText(ToQ(cancel));
  form.setWindowTitle(ToQ(caption));
  form.Label1->setText(ToQ(prompt));
  form.Edit1->SetCp932Text(value);
  const bool accepted = form.exec() == QDialog::Accepted;
  // Copied after exec whatever its result, so a cancelled box changes value too. The buffer must
  // hold kDialogTextBytes bytes.
  if (value) CopyText(value, form.Edit1->Cp932Text().c_str(), kDialogTextBytes);
  return accepted;
}
}  // namespace

void SettingDialog() {
  TSettingForm form;
  form.exec();
}

void ResourceDialog() {
  TRInfForm form;
  form.exec();
}

// SetProject must come before exec, which does not return until the window is closed.
void CompareCheckGrid(const char* comparedFile, const char* currentName) {
  TCompareForm form;
  form.SetProject(comparedFile, currentName);
  form.exec();
}

int KeiroSettei(int captionNumber) {
  TKeiroForm form(captionNumber);
  return form.exec() == QDialog::Accepted ? 1 : 2;
}

void TrendSetDialog(const char* text, MonitorItemRecord* table) {
  // Tested before the form is built: without records there is nothing to edit and no dialog
  // appears.
  if (!table) return;
  TTrendSetForm form;
  form.SetTable(text, table);
  form.exec();
}

void TrendSetDialogRelay(const char*, MonitorItemRecord*) {}

// kind and the result share one numbering, so a result of 3 or 4 passed back as kind presets the
// same button. The result is read from the buttons after OK and not from kind, since the user may
// have changed the choice.
int TreeAddDialog(int kind, char* name, const char* caption) {
  TTreeAddForm form;
  form.setWindowTitle(ToQ(caption));
  if (kind == 3)
    form.T2RadioButton->setChecked(true);
  else if (kind == 4)
    form.SRadioButton->setChecked(true);
  else
    form.T1RadioButton->setChecked(true);
  form.Edit1->SetCp932Text(name);
  if (form.exec() != QDialog::Accepted) return 0;
  int result = 0;
  if (form.T1RadioButton->isChecked())
    result = 2;
  else if (form.T2RadioButton->isChecked())
    result = 3;
  else if (form.SRadioButton->isChecked())
    result = 4;
  // name is written only after OK with a button checked; on the other ways out it keeps its text.
  if (result != 0 && name) CopyText(name, form.Edit1->Cp932Text().c_str(), kDialogTextBytes);
  return result;
}

int TrendCsvDialog(int samples, int* start, int* count) {
  if (samples <= 0) return 2;
  TTrendCSVForm form;
  form.Setup(samples);
  if (form.exec() != QDialog::Accepted) return 2;
  // The control holds the count less one: a value of 9 returns 10 samples. Either pointer may be
  // null.
  if (count) *count = form.UpDown1->value() + 1;
  if (start) *start = form.ScrollBar1->value();
  return 1;
}

void BitPrmDialog(uint16_t* words, int wordCount, int, int first, int last, const char* caption,
                  const char* groupCaption, const char* label) {
  TBitPrmForm form;
  form.SetWords(words, wordCount, first, last);
  form.setWindowTitle(ToQ(caption));
  form.GroupBox1->setTitle(ToQ(groupCaption));
  form.Label1->setText(ToQ(label));
  form.exec();
}

// Both texts are looked up again while either is empty; after that the message files are not
// opened here. The strings own their text, so freeing the message files does not affect them.
bool InputQueryJE(const char* caption, const char* prompt, char* value) {
  if (g_okText.empty() || g_cancelText.empty()) {
    GetMsgText(g_okText, "FuncWin7");
    GetMsgText(g_cancelText, "FuncWin8");
    FreeMsgFiles();
  }
  return RunInputQuery(caption, prompt, value, g_okText, g_cancelText);
}

// The Cancel text is written as byte escapes, which keeps it independent of the source file's
// encoding.
bool InputQueryJ(const char* caption, const char* prompt, char* value) {
  // "ｷｬﾝｾﾙ" in half-width katakana.
  return RunInputQuery(caption, prompt, value, "OK", "\xB7\xAC\xDD\xBE\xD9");
}

bool InputQueryE(const char* caption, const char* prompt, char* value) {
  return RunInputQuery(caption, prompt, value, "OK", "Cancel");
}
