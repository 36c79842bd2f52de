/*
 * Runs one conversion from a dialog. The chosen path is kept in oldFile_, and Button3Click packs
 * it with the two radio choices and the rule messages into a request that ConvertOldSeriesFile
 * works through before returning. The outcome comes back as a result number, log lines and perhaps
 * a detail, which are shown here. Paths, texts and log lines are held as std::string in the
 * system's encoding and pass through ToQ for display. The constructor applies the built-in texts,
 * and the first show replaces them with those loaded from the data home.
 */
#include "convert/convertform.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "common/exampledata.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "convert/oldseriesconversion.h"
#include "painter/screentext.h"
#include "platform/atomicfile.h"
#include "platform/datahome.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

// "CSLファイル" (CP932).
constexpr const char* kCslFilter = "CSL\x83\x74\x83\x40\x83\x43\x83\x8b (*.csl)";
constexpr const char* kTextFilter = "Text File (*.txt)";
constexpr const char* kFileOpenError = "File open error.";

// One set of dialog functions for the whole process, created empty on first use. An empty function
// means the real Qt dialog is opened.
ConvertFileDialogs& Dialogs() {
  static ConvertFileDialogs d;
  return d;
}

// A replaced dialog function takes precedence over Qt. A cancelled dialog gives an empty string,
// which callers must test before using the name.
std::string AskOldFile(QWidget* parent) {
  if (Dialogs().openOldFile) return Dialogs().openOldFile(parent);
  const QString name = QFileDialog::getOpenFileName(parent, QString(), QString(), ToQ(kCslFilter));
  return name.isEmpty() ? std::string() : FromQPath(name);
}

std::string AskLogFile(QWidget* parent) {
  if (Dialogs().saveLog) return Dialogs().saveLog(parent);
  const QString name = QFileDialog::getSaveFileName(parent, QString(), QString(), kTextFilter);
  return name.isEmpty() ? std::string() : FromQPath(name);
}

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression without a cast.
template <class W>
W* Placed(W* w, const char* name, int x, int y, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(x, y, width, height);
  return w;
}

QLabel* SunkenText(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* l = Placed(new QLabel(parent), name, x, y, w, h);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

void SetConvertFileDialogsForTest(ConvertFileDialogs dialogs) { Dialogs() = std::move(dialogs); }

TRadioGroup::TRadioGroup(QWidget* parent, const char* name, const std::vector<std::string>& items, int chosen)
    : QGroupBox(parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  SetItems(items);
  SetItemIndex(chosen);
}

// Rebuilds the buttons but keeps the chosen index. The index has to be read first, because
// deleting the checked button leaves the group with none checked. With index 1 chosen, two new
// captions leave the second button chosen. If the new list is too short for the old index, no
// button is checked and ItemIndex gives -1.
void TRadioGroup::SetItems(const std::vector<std::string>& items) {
  const int chosen = ItemIndex();
  // Deleting a button also takes it out of its parent and its button group, so only the vector
  // needs clearing afterwards.
  for (QRadioButton* b : buttons_) delete b;
  buttons_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(ToQ(items[i]), this);
    b->setGeometry(12, 22 + static_cast<int>(i) * 24, 200, 20);
    // The id equals the position in buttons_, which is what lets ItemIndex and SetItemIndex use
    // the same numbers.
    group_->addButton(b, static_cast<int>(i));
    b->setVisible(true);  // a group already on screen shows its new items too
    buttons_.push_back(b);
  }
  SetItemIndex(chosen);
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

// An index out of range is ignored and the present choice stays. The constructor relies on this:
// its SetItems call finds no buttons yet, carries over -1 and checks nothing until the real choice
// is set.
void TRadioGroup::SetItemIndex(int i) {
  if (i >= 0 && static_cast<size_t>(i) < buttons_.size()) buttons_[static_cast<size_t>(i)]->setChecked(true);
}

TConvertForm::TConvertForm(QWidget* parent) : QDialog(parent) {
  setObjectName("ConvertForm");
  setFixedSize(560, 560);
  Panel1 = Placed(new QLabel(QString(), this), "Panel1", 0, 0, 560, 36);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QFont big = Panel1->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  Panel1->setFont(big);

  GroupBox1 = Placed(new QGroupBox(this), "GroupBox1", 8, 44, 544, 64);
  Label1 = Placed(new QLabel(GroupBox1), "Label1", 10, 28, 96, 22);
  StaticText1 = SunkenText(GroupBox1, "StaticText1", 108, 26, 340, 26);
  Button2 = Placed(new QPushButton(GroupBox1), "Button2", 456, 26, 78, 26);

  RadioGroup1 = new TRadioGroup(this, "RadioGroup1", {"KdTqA", "KdTqB", "KdTqC"}, 1);
  RadioGroup1->setGeometry(8, 116, 268, 100);
  RadioGroup2 = new TRadioGroup(this, "RadioGroup2", {"Simple Mode", "Full Mode"}, 1);
  RadioGroup2->setGeometry(284, 116, 268, 100);

  GroupBox2 = Placed(new QGroupBox(this), "GroupBox2", 8, 224, 544, 64);
  KdTqLLabel = Placed(new QLabel(GroupBox2), "KdTqLLabel", 10, 28, 120, 22);
  StaticText2 = SunkenText(GroupBox2, "StaticText2", 132, 26, 402, 26);

  Label2 = Placed(new QLabel(this), "Label2", 10, 296, 300, 20);
  KdTqList = Placed(new QPlainTextEdit(this), "KdTqList", 8, 318, 544, 186);
  KdTqList->setReadOnly(true);
  KdTqList->setLineWrapMode(QPlainTextEdit::NoWrap);

  CmtSave = Placed(new QPushButton(this), "CmtSave", 8, 516, 90, 30);
  Clear = Placed(new QPushButton(this), "Clear", 106, 516, 90, 30);
  Button3 = Placed(new QPushButton(this), "Button3", 364, 516, 90, 30);
  Button4 = Placed(new QPushButton(this), "Button4", 462, 516, 90, 30);
  Button3->setDefault(true);

  connect(Button2, &QPushButton::clicked, this, [this]() { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this]() { Button3Click(); });
  connect(CmtSave, &QPushButton::clicked, this, [this]() { CmtSaveClick(); });
  connect(Clear, &QPushButton::clicked, this, [this]() { ClearClick(); });
  connect(Button4, &QPushButton::clicked, this, [this]() { Button4Click(); });

  // The texts before the captions are read: the window's own.
  texts_ = DefaultConvertTexts(false);
  ApplyTexts();
}

// Show events can come more than once in a window's life. The flag limits FormShow to the first,
// so the texts are not loaded again and the line about a missing caption file is not logged twice.
void TConvertForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TConvertForm::closeEvent(QCloseEvent* e) {
  FormClose();
  QDialog::closeEvent(e);
}

// Can be called again at any time. Caption numbers start at 1, and SetItems keeps the operation
// mode already chosen while its two labels change.
void TConvertForm::ApplyTexts() {
  setWindowTitle(ToQ(texts_.title));
  Panel1->setText(ToQ(texts_.title));
  GroupBox1->setTitle(ToQ(texts_.Caption(1)));
  Label1->setText(ToQ(texts_.Caption(2)));
  Button2->setText(ToQ(texts_.Caption(3)));
  RadioGroup1->setTitle(ToQ(texts_.Caption(4)));
  RadioGroup2->setTitle(ToQ(texts_.Caption(5)));
  RadioGroup2->SetItems({texts_.Caption(6), texts_.Caption(7)});
  GroupBox2->setTitle(ToQ(texts_.Caption(8)));
  KdTqLLabel->setText(ToQ(texts_.Caption(9)));
  CmtSave->setText(ToQ(texts_.Caption(10)));
  Clear->setText(ToQ(texts_.Caption(11)));
  Button3->setText(ToQ(texts_.Caption(12)));
  Button4->setText(ToQ(texts_.Caption(13)));
  Label2->setText(ToQ(texts_.Caption(14)));
}

void TConvertForm::FormShow() {
  // The language of the program's texts; a missing or unreadable flag counts as 0.
  texts_ = LoadConvertTexts(kdtq::DataHome(), UseEnglishTexts());
  if (!texts_.fileFound) AddLog(kCaptionFileMissing);
  ApplyTexts();
}

// Keeps the path in its original bytes for opening the file; the label only shows a converted
// copy.
void TConvertForm::SetOldFile(const std::string& path) {
  oldFile_ = path;
  StaticText1->setText(ToQ(path));
}

void TConvertForm::Button2Click() {
  const std::string name = AskOldFile(this);
  if (name.empty()) {
    ShowPlainMessage(kFileOpenError);
    return;
  }
  SetOldFile(name);
}

// Runs the conversion on the window's thread and sorts the outcome into three cases: cancelled
// shows nothing, done shows the path and log, and the rest log the reason.
void TConvertForm::Button3Click() {
  ConversionRequest rq;
  rq.home = kdtq::DataHome();
  rq.oldPath = oldFile_;
  rq.machine = RadioGroup1->ItemIndex();
  rq.apply = RadioGroup2->ItemIndex();
  // Only a pointer is handed over. It stays valid because texts_ belongs to the form and the
  // conversion has finished before this method returns.
  rq.messages = &texts_.messages;
  rq.confirmWrite = [](const std::vector<std::string>& files) {
    return kdtq::example::ConfirmConversionWrite(files, UseEnglishTexts());
  };
  // A set an earlier run wrote may hold the user's edits: replaced only on a Yes.
  rq.confirmReplace = [this](const std::string& cdsPath) {
    // The second button is the default, so pressing Enter at once does not replace the existing
    // set.
    return kdtq::MessageBox(cdsPath + "\n" + texts_.replaceQuestion, texts_.title,
                            kdtq::kMbYesNo | kdtq::kMbIconQuestion | kdtq::kMbDefButton2) == kdtq::kIdYes;
  };
  const ConversionOutcome out = ConvertOldSeriesFile(rq);
  if (out.result == kConvertCancelled) return;  // the user chose not to write
  if (out.result == kConvertDone) {
    StaticText2->setText(ToQ(out.cdsPath));
    for (const std::string& line : out.log) AddLog(line);
    return;
  }
  // The count is the number of parameters finished before the failure. It is 0 when the run
  // stopped before the first one, for example on a definition file with fewer than three lines.
  if (out.result == kConvertFailed) ShowPlainMessageF("Converted parameters: %d", out.converted);
  // The detail names the file and line at fault, so it goes above the general text of the result
  // number.
  if (!out.detail.empty()) AddLog(out.detail);
  AddLog(texts_.ResultText(out.result));
}

void TConvertForm::CmtSaveClick() {
  const std::string chosen = AskLogFile(this);
  if (chosen.empty()) return;
  const std::string name = kdtq::path::ChangeExt(chosen, ".txt");
  std::string text;
  // Built from log_ rather than from the memo, so the lines keep their stored bytes. Each line
  // ends in CR LF, the last one included, and an empty log gives an empty file.
  for (const std::string& line : log_) text += line + "\r\n";
  if (!kdtq::AtomicWriteFile(name, text)) ShowPlainMessage((name + " cannot be written.").c_str());
}

// Also forgets the old file, so the next run ends with kConvertNoOldFile until a file is chosen
// again. The radio choices stay as they are.
void TConvertForm::ClearClick() {
  oldFile_.clear();
  StaticText1->clear();
  StaticText2->clear();
  log_.clear();
  KdTqList->clear();
}

void TConvertForm::Button4Click() { close(); }

void TConvertForm::FormClose() {}

// Adds to the stored log and the memo together. CmtSaveClick writes the stored one, so a line put
// straight into the memo would not be saved.
void TConvertForm::AddLog(const std::string& line) {
  log_.push_back(line);
  KdTqList->appendPlainText(ToQ(line));
  // Scrolls to the bottom so that the newest line is in view.
  KdTqList->verticalScrollBar()->setValue(KdTqList->verticalScrollBar()->maximum());
}
