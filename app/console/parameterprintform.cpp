/*
 * Builds the modal print dialog and turns its state into one printout. Showing it loads the
 * captions from the console's text file and copies the read-only fields from the console window,
 * while the ticked boxes and typed texts stay in the controls. Printing first turns the ticks into
 * row ranges, then makes sure there is a printer, snapshots the controls into a job and hands both
 * to the printout. A flag set for the length of that run blocks a second print and the closing of
 * the dialog. The printer object outlives the dialog, so its settings carry over to the next one.
 */
#include "app/console/parameterprintform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/console/conmainform.h"
#include "app/console/consolefonts.h"
#include "app/console/consolestate.h"
#include "app/console/parameterset.h"
#include "app/console/writemodeform.h"
#include "common/plainmessage.h"
#include "common/textlines.h"
#include "painter/printsurface.h"
#include "painter/screentext.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace console {

namespace {

// Upper limit handed to the text file reader, 1048576 bytes; when the read fails FormShow goes on
// with an empty list.
constexpr size_t kMaxTextFileBytes = 1u << 20;
// These two texts are state as well as hints: CheckBox20MouseUp compares the tooltip with kClear
// to decide what a click does, so translating the tooltip would break the toggle.
constexpr char kAllCheck[] = "All check";
constexpr char kClear[] = "Clear";

// Source literals are UTF-8 but ToQ is fed CP932 here, hence the conversion first.
QString Sj(const char* utf8) { return ToQ(kdtq::Utf8ToCp932(utf8)); }

// A function-local static is built on first use, so a setup can be installed at any point of
// start-up. An empty function means Qt's own dialog.
PrinterSetup& Setup() {
  static PrinterSetup setup;
  return setup;
}

bool RunPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

// The block's text without its surrounding blanks (tab captions are padded).
std::string Trimmed(const QString& text) { return FromQ(text.trimmed()); }

}  // namespace

// The first call creates the printer, so it has to come after the application object exists.
// Callers share this one object and must not delete it.
QPrinter& ParameterPrinter() {
  // Kept to the end of the process: a printer must not outlive the
  // application object in a static destructor.
  static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
  return *printer;
}

void SetParameterPrinterSetup(PrinterSetup setup) { Setup() = std::move(setup); }

TPrintForm::TPrintForm(TConMainForm* owner) : QDialog(owner), console_(owner) {
  setObjectName("PrintForm");
  setWindowTitle(Sj("印刷"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto label = [this](const char* name, const char* utf8) {
    auto* l = new QLabel(Sj(utf8), this);
    l->setObjectName(name);
    return l;
  };
  // The length limit also cuts text set from code, so it applies to the read-only fields that
  // FormShow fills.
  auto edit = [this](const char* name, int maxLength, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setReadOnly(readOnly);
    return e;
  };
  Label1 = label("Label1", "タイトル：");
  Label11 = label("Label11", "日付：");
  Label12 = label("Label12", "作成者：");
  Label6 = label("Label6", "QC No.");
  Label2 = label("Label2", "機種：");
  Label7 = label("Label7", "第一設定ブロック：");
  Label9 = label("Label9", "第二設定ブロック：");
  Label8 = label("Label8", "容量：");
  Label10 = label("Label10", "ROMバージョン：");
  Label3 = label("Label3", "Memo欄");
  Edit1 = edit("Edit1", 40, false);
  Edit11 = edit("Edit11", 50, false);
  Edit12 = edit("Edit12", 50, false);
  Edit6 = edit("Edit6", 20, false);
  Edit2 = edit("Edit2", 50, true);
  Edit7 = edit("Edit7", 50, true);
  Edit8 = edit("Edit8", 20, true);
  Edit9 = edit("Edit9", 50, true);
  Edit10 = edit("Edit10", 50, true);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setMinimumSize(465, 129);
  Memo1->setTabChangesFocus(true);

  GroupBox2 = new QGroupBox(Sj("プリントエリア"), this);
  GroupBox2->setObjectName("GroupBox2");
  auto* areas = new QGridLayout(GroupBox2);
  // Placeholder captions until FormShow replaces them. The letters K and M do not occur, so an
  // area's number must come from its position, not from its letter: box 11 is the J area.
  const char* const kDesign[15] = {"Fund.",  "A area", "B area", "C area", "D area", "E area", "F area", "G area",
                                   "H area", "I area", "J area", "L area", "N area", "O area", "P area"};
  for (int k = 1; k <= 15; ++k) {
    auto* box = new QCheckBox(kDesign[k - 1], GroupBox2);
    box->setObjectName(QString("CheckBox%1").arg(k));
    box->setProperty("tag", k - 1);
    // Eight rows per column: box 8 lands in row 7 of column 0, box 9 in row 0 of column 1 and box
    // 15 in row 6, which leaves row 7 of column 1 for "All check".
    areas->addWidget(box, (k - 1) % 8, (k - 1) / 8);
    // clicked reports user clicks and not setChecked, so ticking the areas from CheckBox20MouseUp
    // does not come back here and untick "All check".
    connect(box, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
    CheckBox[k] = box;
  }
  CheckBox[20] = new QCheckBox(kAllCheck, GroupBox2);
  CheckBox[20]->setObjectName("CheckBox20");
  CheckBox[20]->setToolTip(kAllCheck);
  areas->addWidget(CheckBox[20], 7, 1);
  // A click (mouse release or the space bar) runs the mouse-up reaction.
  connect(CheckBox[20], &QCheckBox::clicked, this, [this] { CheckBox20MouseUp(); });

  RadioGroup1 = new TWriteRadioGroup(Sj("印刷設定"),
                                     {Sj("両方"), Sj("第一設定ブロックのみ"), Sj("第二設定ブロックのみ")}, this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->SetItemIndex(0);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  auto* pageNumbers = new QVBoxLayout(GroupBox1);
  // Slots 17 to 19 of CheckBox, like slot 0, stay null; loops over the array must keep to 1..15.
  CheckBox[16] = new QCheckBox(Sj("ページ番号の非表示"), GroupBox1);
  CheckBox[16]->setObjectName("CheckBox16");
  pageNumbers->addWidget(CheckBox[16]);

  auto button = [this](const char* name, const char* utf8) {
    auto* b = new QPushButton(Sj(utf8), this);
    b->setObjectName(name);
    // Push buttons in a QDialog are auto-default otherwise, and Enter in a cover field would press
    // one of them.
    b->setAutoDefault(false);
    return b;
  };
  Button3 = button("Button3", "プリンタ設定");
  Button1 = button("Button1", "印刷実行");
  Button2 = button("Button2", "閉じる");
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &TPrintForm::Button2Click);

  // Left: the cover fields; right: areas, blocks, page numbers and the buttons.
  auto* fields = new QGridLayout;
  int row = 0;
  // Places a label in column 0 and its field across columns 1 to 3. Date and author are placed by
  // hand below because they share one row.
  auto pair = [&](QLabel* l, QWidget* w) {
    fields->addWidget(l, row, 0);
    fields->addWidget(w, row, 1, 1, 3);
    ++row;
  };
  pair(Label1, Edit1);
  fields->addWidget(Label11, row, 0);
  fields->addWidget(Edit11, row, 1);
  fields->addWidget(Label12, row, 2);
  fields->addWidget(Edit12, row, 3);
  ++row;
  pair(Label6, Edit6);
  pair(Label2, Edit2);
  pair(Label7, Edit7);
  // The numbers cross here: Label9 belongs to Edit8 and Label8 to Edit9. FormShow and MakeJob rely
  // on the same pairing.
  pair(Label9, Edit8);
  pair(Label8, Edit9);
  pair(Label10, Edit10);
  fields->addWidget(Label3, row++, 0, 1, 4);
  fields->addWidget(Memo1, row++, 0, 1, 4);
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(GroupBox2);
  right->addWidget(RadioGroup1);
  right->addWidget(GroupBox1);
  right->addStretch(1);
  for (QPushButton* b : {Button3, Button1, Button2}) right->addWidget(b);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addLayout(right);
  layout->setSizeConstraint(QLayout::SetFixedSize);  // fixed single border
  // Has to come last, since it enables and disables the check boxes created above.
  PrintFormCreate();
}

TPrintForm::~TPrintForm() = default;

// Decides at construction whether areas beyond the first three can be ticked: either the console
// shows a comparison, or the key Apply of [info] is 1.
bool TPrintForm::FullChoice() const {
  return ConsoleState.CompareView || console_->Info().ReadInteger("info", "Apply", 0) == 1;
}

void TPrintForm::PrintFormCreate() {
  // The console's face, so the dialog follows the console's language.
  QFont font(ConsoleFont(ConsoleFontRole::Window).family());
  font.setPixelSize(12);
  setFont(font);
  const bool full = FullChoice();
  // Without the full choice just boxes 1 to 3 (Fund., A and B) can be clicked. "All check" is
  // disabled along with the rest, because its handler ticks all 15 boxes whether they are enabled
  // or not.
  for (int k = 1; k <= 15; ++k) CheckBox[k]->setEnabled(full || k <= 3);
  CheckBox[20]->setEnabled(full);
}

// Fills the dialog before the base class handles the event. It can run more than once in a
// dialog's life; FormShow leaves the title, date, author, QC number, memo and ticks alone, so
// input survives.
void TPrintForm::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

std::string TPrintForm::Caption(const std::string& key) const { return ConsoleCaption(printTexts_, key); }

void TPrintForm::FormShow() {
  const std::string path = ConsoleTextFile();
  // Clearing on failure keeps captions from being looked up in lines of an earlier or partial
  // read.
  if (!ReadTextLines(path, printTexts_, kMaxTextFileBytes)) printTexts_.clear();
  auto caption = [this](const std::string& key) { return ToQ(Caption(key)); };
  setWindowTitle(caption("PrintForm"));
  for (int k = 1; k <= 15; ++k) CheckBox[k]->setText(caption(kAreaCaptionKeys[k - 1]));
  const std::pair<QLabel*, const char*> labels[] = {
      {Label1, "P_Label1"}, {Label2, "P_Label2"}, {Label3, "P_Label3"},   {Label6, "P_Label6"},   {Label7, "P_Label7"},
      {Label8, "P_Label8"}, {Label9, "P_Label9"}, {Label10, "P_Label10"}, {Label11, "P_Label11"}, {Label12, "P_Label12"}};
  for (const auto& [l, key] : labels) l->setText(caption(key));
  Button1->setText(caption("P_Button1"));
  Button2->setText(caption("P_Button2"));
  Button3->setText(caption("P_Button3"));
  GroupBox2->setTitle(caption("P_GB2"));
  CheckBox[16]->setText(caption("P_CB16"));
  RadioGroup1->Box()->setTitle(caption("P_RG1"));
  // Undoes the hiding done for the compare view at the end, in case the same dialog is shown again
  // in the normal view.
  for (QWidget* w : std::initializer_list<QWidget*>{Label6, Edit6, Edit10, Label10}) w->setVisible(true);

  QLineEdit* const* f = console_->Fields[0];  // mac_1, mode_1, cap_1, aply_1, rom_1
  QLineEdit* const* g = console_->Fields[1];
  Edit2->setText(f[0]->text() + " " + f[3]->text());
  const int machine = ModelSelection.Machine;
  // For these three machine positions the control modes come from the fields' visible text, for
  // the others from their tooltips. The compare view overwrites both below.
  if (machine == 3 || machine == 19 || machine == 20) {
    Edit7->setText(f[1]->text());
    Edit8->setText(g[1]->text());
  } else {
    Edit7->setText(f[1]->toolTip());
    Edit8->setText(g[1]->toolTip());
  }
  Edit9->setText(f[2]->text());
  Edit10->setText(f[4]->text());
  // The block choices are the key names of [P_RG1]; keys past the three items
  // are ignored, missing ones leave an item's caption.
  const std::vector<std::string> items = kdtq::IniFile(path).ReadSection("P_RG1");
  for (int i = 0; i < RadioGroup1->Count() && i < static_cast<int>(items.size()); ++i)
    RadioGroup1->Button(i)->setText(ToQ(items[static_cast<size_t>(i)]));

  // Must follow the general filling, because it replaces captions and values set above. The first
  // four console fields then go to File1 to File4 in order, so the third one lands in Edit8 next
  // to Label9.
  if (ConsoleState.CompareView) {
    Label2->setText("File1:");
    Label7->setText("File2:");
    Label9->setText("File3:");
    Label8->setText("File4:");
    Edit2->setText(f[0]->text());
    Edit7->setText(f[1]->text());
    Edit8->setText(f[2]->text());
    Edit9->setText(f[3]->text());
    for (QWidget* w : std::initializer_list<QWidget*>{Label10, Edit10, Label6, Edit6}) w->setVisible(false);
  }
}

// The tooltip is left as it is: after "All check" has ticked everything and one area is then
// unticked by hand, the hint still reads "Clear" and the next click on "All check" unticks all
// areas.
void TPrintForm::CheckBox1Click() {
  if (CheckBox[20]->isChecked()) CheckBox[20]->setChecked(false);
}

void TPrintForm::CheckBox20MouseUp() {
  // The tooltip is asked instead of the check mark, because Qt has already toggled the mark when
  // clicked arrives.
  const bool clear = CheckBox[20]->toolTip() == kClear;
  for (int k = 1; k <= 15; ++k) CheckBox[k]->setChecked(!clear);
  // Sets the mark explicitly so that it agrees with the areas, whatever the toggle made of it.
  CheckBox[20]->setChecked(!clear);
  CheckBox[20]->setToolTip(clear ? kAllCheck : kClear);
}

// Also called by Button1Click when output would go to a file that has no name yet, so the result
// must tell acceptance from cancelling.
bool TPrintForm::Button3Click() {
  QPrinter& printer = ParameterPrinter();
  return Setup() ? Setup()(printer, this) : RunPrintDialog(printer, this);
}

void TPrintForm::Button2Click() { close(); }

bool TPrintForm::PrintFormCloseQuery() { return !printing_; }

void TPrintForm::closeEvent(QCloseEvent* e) {
  if (!PrintFormCloseQuery()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Esc reaches a QDialog as reject() without a close event, so the check in closeEvent alone would
// not keep the dialog open during a printout.
void TPrintForm::reject() {
  if (PrintFormCloseQuery()) QDialog::reject();
}

// Packs the ticked areas without gaps: with boxes 1 and 4 ticked, slot 0 holds area 0, slot 1
// holds area 3 and count is 2. An area without a range still takes a slot, so a count of 0 means
// that no box is ticked.
ParameterPrintRanges TPrintForm::AreaRanges(std::vector<std::string>* missing) {
  ParameterPrintRanges r;
  InfoIni& info = console_->Info();
  const int modes[2] = {info.ReadInteger("info", "CMode1", 0), info.ReadInteger("info", "CMode2", 0)};
  for (int i = 1; i <= 15; ++i) {
    if (!CheckBox[i]->isChecked()) continue;
    const int k = r.count++;
    if (ConsoleState.CompareView) {
      // The compare laid the grids out by File1's area pair and left it in the
      // console's area table: the same rows for both blocks.
      const AreaPair& zero = AreaPairNumber(ModelRowOf(0).AreaPair);
      // Falls back to the table of model row 0 while no area table is set.
      const int32_t* first = AreaFirst ? AreaFirst : zero.First.data();
      const int32_t* last = AreaLast ? AreaLast : zero.Last.data();
      r.first1[k] = r.first2[k] = first[i - 1];
      r.last1[k] = r.last2[k] = last[i - 1];
      continue;
    }
    for (int b = 0; b < 2; ++b) {
      // References into the result arrays, so the lookup below writes its range straight into the
      // slot of this block.
      int& f = b == 0 ? r.first1[k] : r.first2[k];
      int& l = b == 0 ? r.last1[k] : r.last2[k];
      if (DefinitionAreaRange(console_->CpfLines, modes[b], i - 1, f, l)) continue;
      // First above last marks the range as empty; the other block's range in the same slot stays
      // usable.
      f = 1;  // an empty range: nothing of this area in this block
      l = 0;
      if (missing)
        missing->push_back(Caption("P_NoRangeMsg") + " " + FromQ(CheckBox[i]->text()) + " - " +
                           Trimmed(console_->PageControl1->tabText(b)));
    }
  }
  return r;
}

// Copies the controls' present state. The printable size is not set here; Button1Click adds it
// from the printer.
ParameterPrintJob TPrintForm::MakeJob() const {
  ParameterPrintJob job;
  ParameterPrintTexts& t = job.texts;
  t.label1 = FromQ(Label1->text());
  t.edit1 = FromQ(Edit1->text());
  t.label2 = FromQ(Label2->text());
  t.edit2 = FromQ(Edit2->text());
  t.label6 = FromQ(Label6->text());
  t.edit6 = FromQ(Edit6->text());
  t.label7 = FromQ(Label7->text());
  t.edit7 = FromQ(Edit7->text());
  t.label9 = FromQ(Label9->text());
  t.edit8 = FromQ(Edit8->text());
  t.label8 = FromQ(Label8->text());
  t.edit9 = FromQ(Edit9->text());
  t.label10 = FromQ(Label10->text());
  t.edit10 = FromQ(Edit10->text());
  t.edit11 = FromQ(Edit11->text());
  t.edit12 = FromQ(Edit12->text());
  const QString memo = Memo1->toPlainText();
  // Splitting an empty string gives one empty line, so the test keeps an empty memo at zero lines.
  // Blank lines inside a memo are kept.
  if (!memo.isEmpty())
    for (const QString& line : memo.split('\n')) t.memo.push_back(FromQ(line));
  t.pTitle = Caption("P_Title");
  t.pLabel = Caption("P_Label");
  t.tab1 = FromQ(console_->PageControl1->tabText(0));
  t.tab2 = FromQ(console_->PageControl1->tabText(1));
  PageContext& pages = console_->Pages();
  job.grid1 = pages.StringGrid1;
  job.grid2 = pages.StringGrid2;
  job.blockChoice = RadioGroup1->ItemIndex();
  job.hidePageNumbers = CheckBox[16]->isChecked();
  job.jAreaTicked = CheckBox[11]->isChecked();
  job.compareView = ConsoleState.CompareView;
  job.applicationMode = console_->Info().ReadInteger("info", "Apply", 0);
  job.fontFamily = FromQ(ConsoleFont(ConsoleFontRole::Printout).family());
  return job;
}

int TPrintForm::Button1Click() {
  // A click that arrives while a printout is running ends here without a message.
  if (printing_) return -1;
  std::vector<std::string> missing;
  const ParameterPrintRanges ranges = AreaRanges(&missing);
  if (ranges.count == 0) {
    ShowPlainMessage(Caption("P_NoAreaMsg").c_str());
    return 1;
  }
  QPrinter& printer = ParameterPrinter();
  // Without a printer on the desktop Qt prints to a file: ask for it first.
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty() && !Button3Click()) return 2;
  for (const std::string& line : missing) console_->AddMemoLine(line);
  ParameterPrintJob job = MakeJob();
  // Size and orientation are read after the printer choice, which may have changed the paper.
  const QSize mm = PrintableMillimetres(printer);
  job.printableWidthMm = mm.width();
  job.printableHeightMm = mm.height();
  const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  printing_ = true;
  int rc;
  {
    PrinterSurface surface(printer);
    ParameterPrintout printout(surface, job, landscape);
    rc = printout.PrintParameterPages(ranges);
  }
  printing_ = false;
  if (rc != 0) {
    ShowPlainMessage(Caption("P_PrinterMsg").c_str());
    return -1;
  }
  return 0;
}

}  // namespace console

// Each print request gets a new dialog on the stack, so the cover fields start empty every time.
// exec() blocks until it closes, which keeps the local object alive long enough.
void InstallParameterPrint() {
  Hooks().print = [](TConMainForm* owner) {
    console::TPrintForm dialog(owner);
    dialog.exec();
  };
}
