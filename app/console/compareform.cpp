/*
 * Lets the user pick the files and runs the comparison, whose output goes through DialogRunView
 * into the console window's labels, fields and grids and into this dialog's progress bar and
 * buttons. Showing the dialog applies the captions and empties the file choice; ChooseFile then
 * fills the slots and Button1Click hands them to RunFileCompare. running_ is set for the length of
 * a run and blocks both a second run and closing through reject.
 */
#include "app/console/compareform.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/console/conmainform.h"
#include "app/console/consolefonts.h"
#include "app/console/consolestate.h"
#include "app/shared/projectstate.h"
#include "common/textlines.h"
#include "painter/screentext.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxTextFileBytes = 1u << 20;
// The heading and the file name labels when the console's texts have none.
constexpr const char* kHeading = "FileCompare";
constexpr const char* kFileNameLabel = "FileName";

// What a run writes into the console window and this dialog.
class DialogRunView : public CompareRunView {
 public:
  // Keeps plain pointers to both windows and owns neither, so the view must not outlive the run it
  // is made for.
  DialogRunView(TCompare* dialog, TConMainForm* console) : d_(dialog), c_(console) {}
  // Block 2 maps to array index 1, every other block to index 0.
  void SetHeaderLabel(int block, int i, const std::string& text) override {
    c_->Labels[block == 2 ? 1 : 0][i]->setText(ToQ(text));
  }
  void SetHeaderField(int block, int slot, const std::string& fileName) override {
    c_->Fields[block == 2 ? 1 : 0][slot]->setText(ToQ(fileName));
    // The old tooltip is removed together with the old name, so it cannot describe a file no
    // longer shown.
    c_->Fields[block == 2 ? 1 : 0][slot]->setToolTip(QString());
  }
  void SetProgressMaximum(int maximum) override { d_->ProgressBar1->setMaximum(maximum); }
  void SetProgressPosition(int position) override { d_->ProgressBar1->setValue(position); }
  // QProgressBar ignores values outside its range, so steps beyond the maximum leave the bar full.
  // The maximum therefore has to be set before the steps.
  void StepProgress() override { d_->ProgressBar1->setValue(d_->ProgressBar1->value() + 1); }
  void SetButtonsEnabled(bool enabled) override {
    d_->Button1->setEnabled(enabled);
    d_->Button2->setEnabled(enabled);
  }
  void EnableGrids() override {
    c_->StringGrid1->setEnabled(true);
    c_->StringGrid2->setEnabled(true);
  }

 private:
  TCompare* d_;
  TConMainForm* c_;
};

}  // namespace

// Builds all widgets with built-in captions, so the dialog is usable even when the console's text
// file cannot be read. Each widget has a Qt parent, which deletes it; the members are only
// references.
TCompare::TCompare(TConMainForm* owner) : QDialog(owner), console_(owner) {
  setObjectName("Compare");
  // CustomizeWindowHint switches off the default title bar hints, so the title, system menu and
  // close button must be named one by one.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setFont(ConsoleFont(ConsoleFontRole::Dialog));
  setMinimumWidth(520);
  auto* layout = new QVBoxLayout(this);

  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setFrameShadow(QFrame::Raised);
  auto* title = new QLabel(kHeading, Panel1);
  Heading = title;
  QFont titleFont = title->font();
  titleFont.setPixelSize(20);
  titleFont.setBold(true);
  titleFont.setItalic(true);
  title->setFont(titleFont);
  title->setAlignment(Qt::AlignCenter);
  auto* titleLayout = new QHBoxLayout(Panel1);
  titleLayout->addWidget(title);
  layout->addWidget(Panel1);

  for (int k = 0; k < kCompareSlots; ++k) {
    auto* box = new QGroupBox(QString("File%1").arg(k + 1), this);
    box->setObjectName(QString("GroupBox%1").arg(k + 1));
    auto* row = new QHBoxLayout(box);
    auto* label = new QLabel(kFileNameLabel, box);
    label->setObjectName(QString("Label%1").arg(k + 1));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(QString("Edit%1").arg(k + 1));
    edit->setReadOnly(true);
    auto* button = new QToolButton(box);
    button->setObjectName(QString("SpeedButton%1").arg(k + 1));
    button->setText("...");
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(button);
    // k is captured by value, which ties each button to its own slot; a reference would dangle
    // once the loop has ended.
    connect(button, &QToolButton::clicked, this, [this, k]() { ChooseFile(k); });
    layout->addWidget(box);
    GroupBox[k] = box;
    Label[k] = label;
    Edit[k] = edit;
    SpeedButton[k] = button;
  }

  auto* bottom = new QFrame(this);
  bottom->setObjectName("Panel2");
  auto* bottomLayout = new QHBoxLayout(bottom);
  bottomLayout->setContentsMargins(0, 4, 0, 0);
  ProgressBar1 = new QProgressBar(bottom);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);
  Button1 = new QPushButton(bottom);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(bottom);
  Button2->setObjectName("Button2");
  // Push buttons in a QDialog are auto-default by default. Switching this off keeps the Enter key
  // from starting a run or closing the dialog.
  Button1->setAutoDefault(false);
  Button2->setAutoDefault(false);
  bottomLayout->addWidget(ProgressBar1, 1);
  bottomLayout->addWidget(Button1);
  bottomLayout->addWidget(Button2);
  layout->addWidget(bottom);
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &TCompare::Button2Click);
  // The built-in captions until the console's texts are applied.
  setWindowTitle("Compare");
  // The literals are UTF-8 and are converted first because ToQ gets CP932 text here.
  GroupBox[0]->setTitle(ToQ(kdtq::Utf8ToCp932("File1(基準ﾌｧｲﾙ)")));
  Button1->setText(ToQ(kdtq::Utf8ToCp932("実行")));
  Button2->setText(ToQ(kdtq::Utf8ToCp932("閉じる")));
}

// Covers every way the dialog can end, including its destruction without Button2Click.
TCompare::~TCompare() { ConsoleState.SetOpen = false; }

// The captions and the emptied slots are set before the base class handles the event.
void TCompare::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// If the text file cannot be read, the present captions stay, but the slots are emptied all the
// same.
void TCompare::FormShow() {
  std::vector<std::string> lines;
  if (ReadTextLines(ConsoleTextFile(), lines, kMaxTextFileBytes)) {
    setWindowTitle(ToQ(ConsoleCaption(lines, "FileCompForm")));
    GroupBox[0]->setTitle(ToQ(ConsoleCaption(lines, "Fc_GB1")));
    // Boxes 2 to 4 keep their built-in title when the text file has no caption for them: k = 1
    // looks up Fc_GB2 and otherwise stays "File2".
    for (int k = 1; k < 4; ++k) {
      const std::string title = ConsoleCaption(lines, "Fc_GB" + std::to_string(k + 1));
      if (!title.empty()) GroupBox[k]->setTitle(ToQ(title));
    }
    Button1->setText(ToQ(ConsoleCaption(lines, "Fc_Button1")));
    Button2->setText(ToQ(ConsoleCaption(lines, "Fc_Button2")));
    Heading->setText(ToQ(ConsoleCaptionOr(lines, "Fc_Title", kHeading)));
    for (QLabel* label : Label) label->setText(ToQ(ConsoleCaptionOr(lines, "Fc_FileName", kFileNameLabel)));
  }
  for (int k = 0; k < kCompareSlots; ++k) {
    // The path and its edit are cleared together, since the run uses CompareFilePaths and the user
    // sees only the edit.
    CompareFilePaths[static_cast<size_t>(k)].clear();
    Edit[k]->clear();
  }
}

void TCompare::ChooseFile(int slot) {
  FileDialogRequest req;
  req.filter = "*.cds|*.cds";
  std::string path;
  // Without a file dialog service, or when it returns false, the slot keeps its earlier file.
  if (!Services().fileDialog || !Services().fileDialog(req, path)) return;
  CompareFilePaths[static_cast<size_t>(slot)] = path;
  Edit[slot]->setText(ToQPath(path));
}

// A call during a run returns kRefused at once. The view lives on the stack, which is enough
// because running_ is cleared only after RunFileCompare has returned.
CompareRunEnd TCompare::Button1Click() {
  if (running_) return CompareRunEnd::kRefused;
  running_ = true;
  DialogRunView view(this, console_);
  const CompareRunEnd end = RunFileCompare(CompareFilePaths, console_->Pages(), console_->Info(), view);
  running_ = false;
  return end;
}

void TCompare::Button2Click() {
  ConsoleState.SetOpen = false;
  // done is called directly because reject is overridden to call this method; calling reject here
  // would recurse without end.
  done(QDialog::Rejected);
}

// QDialog also sends the window's close button through reject, so neither it nor Esc can close the
// dialog while a run works.
void TCompare::reject() {
  if (running_) return;
  Button2Click();
}

// The dialog is created anew for each call and exec blocks until it closes, so no file choice
// carries over to the next one.
void InstallFileCompare() {
  Hooks().compare = [](TConMainForm* console) {
    TCompare dialog(console);
    dialog.exec();
  };
}
