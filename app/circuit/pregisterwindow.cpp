/*
 * Shows the P-register name file in a three-column table whose function texts can be edited, and
 * saves, exports or prints it. The first show loads the file into the table; from then on the
 * table is the only source, so export and print include edits that have not been applied to the
 * file. Row 0 holds the column headings and data starts at row 1. Printing works in whole
 * millimetres on an abstract sheet, which supplies the painter, the page size and new pages.
 */
#include "app/circuit/pregisterwindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shared/printdialog.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/toolframe.h"
#include "app/shared/toolsubwindow.h"
#include "common/workfolder.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/pregisterlist.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kColumns = 3;
// The frame from 15 to 285 mm holds 45 bands of 6 mm; the first takes the headings, which leaves
// 44 rows.
constexpr int kRowsPerPage = 44;
const char* const kHeaderCells[kColumns] = {"P register", "P area No.", "Function"};
// Left edges of the three columns' texts and frames on paper (millimetres).
constexpr int kTextX[kColumns] = {17, 37, 62};

std::string Cp(const char* utf8) { return kdtq::Utf8ToCp932(utf8); }

// A QPrinter that the print dialog confirmed: its printable area.
class PrinterSheet : public PrintSheet {
 public:
  // The painter starts on the printer here, and Active() tells whether that worked. The printer is
  // held by reference and must outlive the sheet.
  explicit PrinterSheet(QPrinter& printer) : printer_(printer), painter_(&printer) {}
  QPainter& Painter() override { return painter_; }
  bool NewPage() override { return printer_.newPage(); }
  QSize PagePixels() const override { return printer_.pageLayout().paintRectPixels(printer_.resolution()).size(); }
  QSizeF PageMillimetres() const override { return printer_.pageLayout().paintRect(QPageLayout::Millimeter).size(); }
  bool Active() const { return painter_.isActive(); }

 private:
  QPrinter& printer_;
  QPainter painter_;
};

}  // namespace

TP_RegLst::TP_RegLst(QWidget* parent) : QWidget(parent) {
  setObjectName("P_RegLst");
  // The widget deletes itself on closing, so a pointer to it is valid only until then.
  setAttribute(Qt::WA_DeleteOnClose);
  StringGrid1 = new QTableWidget(this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setColumnCount(kColumns);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  StringGrid1->setColumnWidth(0, 90);
  StringGrid1->setColumnWidth(1, 90);
  StringGrid1->setColumnWidth(2, 450);
  StringGrid1->setRowCount(1);

  Apply = new QPushButton(this);
  Apply->setObjectName("Apply");
  CloseButton = new QPushButton(this);
  CloseButton->setObjectName("CloseButton");
  Print = new QPushButton(this);
  Print->setObjectName("Print");
  Button1 = new QPushButton(this);
  Button1->setObjectName("Button1");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {Apply, Print, Button1, CloseButton}) buttons->addWidget(b);
  auto* all = new QVBoxLayout(this);
  all->addWidget(StringGrid1, 1);
  all->addLayout(buttons);
  resize(680, 420);

  connect(Apply, &QPushButton::clicked, this, [this] { ApplyClick(); });
  connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButtonClick(); });
  connect(Print, &QPushButton::clicked, this, [this] { PrintClick(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  FormCreate();
}

void TP_RegLst::FormCreate() {
  WorkDir = ReadRegStringWorkDir(nullptr, "");
  Apply->setText(MsgQ("P-list_apply"));
  Print->setText(MsgQ("P-list_print"));
  CloseButton->setText(MsgQ("P-list_close"));
  Button1->setText(MsgQ("P-list_CSV"));
  setWindowTitle(MsgQ("P-list"));
}

// Plain concatenation: no separator is added between the folder and the file name.
std::string TP_RegLst::NameFile() const { return WorkDir + pregs::kFileName; }

int TP_RegLst::RowCount() const { return StringGrid1->rowCount(); }

std::string TP_RegLst::Cells(int col, int row) const {
  const QTableWidgetItem* item = StringGrid1->item(row, col);
  return item ? FromQ(item->text()) : std::string();
}

// Creates the cell's item on first use, and the edit flags are set only then; the table owns the
// item afterwards.
void TP_RegLst::SetCells(int col, int row, const std::string& text) {
  QTableWidgetItem* item = StringGrid1->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    // The header row and the two name columns are fixed; the texts are edited.
    if (row == 0 || col < 2) {
      item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      item->setBackground(palette().button());
    }
    StringGrid1->setItem(row, col, item);
  }
  item->setText(ToQ(text));
}

void TP_RegLst::closeEvent(QCloseEvent* e) {
  QWidget::closeEvent(e);
  // The menu entry goes while the window still exists, and the slot is reset so that a second
  // close event does not remove it again.
  if (TheFrame() && WindowMenuSlot > 0) TheFrame()->RemoveWindowMenuEntry(this, WindowMenuSlot);
  WindowMenuSlot = -1;
}

void TP_RegLst::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Show events can come again later; loading again would overwrite edits that were not applied.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TP_RegLst::FormShow() {
  // The headings come before the file is read, because export and print take them from row 0 even
  // when loading fails.
  for (int c = 0; c < kColumns; ++c) SetCells(c, 0, kHeaderCells[c]);
  pregs::PRegisterList list;
  const int read = list.Load(NameFile());
  if (read != pregs::kOk) {
    ShowPlainMessage(MsgTextOr("P-list_NoFileShow", Cp("P_registerList.csvがないため表示できません。")).c_str());
    return;
  }
  const size_t n = list.Count();
  if (n == 0) {
    StringGrid1->setRowCount(2);
    return;
  }
  if (list.Line(0) == pregs::kTitleLine) {
    StringGrid1->setRowCount(static_cast<int>(n));
    return;
  }
  // Sorts whole lines without regard to case, equal ones staying in file order. Only the list in
  // memory is sorted, but ApplyClick saves the rows in this order.
  std::vector<std::string> lines = list.Lines();
  std::stable_sort(lines.begin(), lines.end(),
                   [](const std::string& a, const std::string& b) { return kdtq::CompareNoCase(a, b) < 0; });
  list.SetLines(std::move(lines));
  StringGrid1->setRowCount(static_cast<int>(n) + 1);
  for (size_t i = 0; i < n; ++i) {
    // Line i belongs to row i + 1, so a line with too few fields leaves its row blank instead of
    // moving the later ones up.
    if (list.FieldCount(i) < 3) continue;
    const pregs::Entry e = list.EntryAt(i);
    const int row = static_cast<int>(i) + 1;
    SetCells(0, row, e.name);
    SetCells(1, row, e.pNumber);
    SetCells(2, row, e.text);
  }
}

void TP_RegLst::ApplyClick() {
  if (!kdtq::path::FileExists(NameFile())) {
    ShowPlainMessage(MsgTextOr("P-list_NoFileApply", Cp("P_registerList.csvがないため適用できません。")).c_str());
    return;
  }
  // Without a name in the first data row, as after loading an empty file, nothing is saved and the
  // file keeps its content.
  if (Cells(0, 1).empty()) return;
  pregs::PRegisterList list;
  // Rows with an empty function text are left out, so clearing a text removes that register from
  // the file.
  for (int row = 1; row < RowCount(); ++row)
    if (!Cells(2, row).empty()) list.Append({Cells(0, row), Cells(1, row), Cells(2, row)});
  if (list.Save(NameFile()) != pregs::kOk) ShowErrorBox("MainErr18");
}

// In the MDI area the parent is the sub-window, and closing that takes the frame along; without
// such a parent the widget closes itself.
void TP_RegLst::CloseButtonClick() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TP_RegLst::Button1Click() {
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.filter = "CSV File(*.csv)|*.csv";
  req.save = true;
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  // The chosen extension is replaced: "list.txt" is written as "list.CSV".
  const std::string path = kdtq::path::ChangeExt(chosen, ".CSV");
  std::string data;
  for (int row = 0; row < RowCount(); ++row)
    data += pregs::JoinLine({Cells(0, row), Cells(1, row), Cells(2, row)}) + "\r\n";
  if (!kdtq::AtomicWriteFile(path, data)) ShowErrorBox("MainErr18");
}

void TP_RegLst::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  if (!PrinterDialog() || !PrinterDialog()(printer, this)) {
    ShowPlainMessage("Print Error!");
    return;
  }
  PrinterSheet sheet(printer);
  if (!sheet.Active()) {
    ShowPlainMessage("Print Error!");
    return;
  }
  PrintList(sheet);
}

// Converts millimetres to pixels: on a page 2100 pixels and 210 mm wide, x = 15 gives 150.
// Multiplying before the integer division keeps the precision, and the minimum of 1 prevents a
// division by zero on an empty page size.
QPoint TP_RegLst::At(const PrintSheet& sheet, int x, int y) const {
  const QSize px = sheet.PagePixels();
  const QSizeF mm = sheet.PageMillimetres();
  const int mmW = std::max(1, static_cast<int>(mm.width()));
  const int mmH = std::max(1, static_cast<int>(mm.height()));
  return QPoint(px.width() * x / mmW, px.height() * y / mmH);
}

void TP_RegLst::TextAt(PrintSheet& sheet, int x, int y, const std::string& text) {
  const QPoint p = At(sheet, x, y);
  // The one-pixel rectangle only fixes the top left corner; with TextDontClip the text runs on
  // past it at full length.
  sheet.Painter().drawText(QRect(p, QSize(1, 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, ToQ(text));
}

void TP_RegLst::RectMm(PrintSheet& sheet, int x0, int y0, int x1, int y1) {
  sheet.Painter().drawRect(QRect(At(sheet, x0, y0), At(sheet, x1, y1)));
}

void TP_RegLst::PrintPageFrame(PrintSheet& sheet) {
  QFont f = sheet.Painter().font();
  f.setPointSize(10);
  sheet.Painter().setFont(f);
  RectMm(sheet, 15, 15, 195, 285);
  RectMm(sheet, 15, 15, 35, 285);
  RectMm(sheet, 35, 15, 60, 285);
  RectMm(sheet, 60, 15, 195, 285);
}

void TP_RegLst::PrintPageHeader(PrintSheet& sheet, int page) {
  QPainter& p = sheet.Painter();
  QFont f = p.font();
  f.setPointSize(11);
  p.setFont(f);
  const std::string mot = ReadRegString("MOTpath", nullptr, "");
  // A path ending in "line1.mot" gives "line1.kdpn - P register list".
  const std::string title = kdtq::path::FileNameOf(kdtq::path::ChangeExt(mot, ".kdpn")) + " - P register list";
  kdtq::FormatBounded(titleText_, sizeof titleText_, "%s", title.c_str());
  kdtq::FormatBounded(pageText_, sizeof pageText_, "PAGE : %2d", page);
  TextAt(sheet, 15, 10, titleText_);
  TextAt(sheet, 175, 10, pageText_);
  for (int c = 0; c < kColumns; ++c) TextAt(sheet, kTextX[c], 16, Cells(c, 0));
}

void TP_RegLst::PrintList(PrintSheet& sheet) {
  QPainter& p = sheet.Painter();
  QPen pen(Qt::black);
  pen.setStyle(Qt::SolidLine);
  // Width 0 is Qt's cosmetic pen, one device pixel wide at whatever resolution.
  pen.setWidth(0);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  QFont font(QStringLiteral("Times New Roman"));
  font.setStyleHint(QFont::Serif);
  font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("serif")});
  p.setFont(font);

  int page = 1;
  PrintPageFrame(sheet);
  PrintPageHeader(sheet, page);
  int line = 1;
  // Every row is printed: a long list goes on over further pages.
  for (int row = 1; row < RowCount(); ++row) {
    if (line > kRowsPerPage) {
      if (!sheet.NewPage()) return;
      ++page;
      PrintPageFrame(sheet);
      PrintPageHeader(sheet, page);
      line = 1;
    }
    // The page header leaves the font at 11 points, so the row size is set again.
    QFont f = p.font();
    f.setPointSize(10);
    p.setFont(f);
    RectMm(sheet, 15, 15 + 6 * line, 195, 21 + 6 * line);
    for (int c = 0; c < kColumns; ++c) TextAt(sheet, kTextX[c], 16 + 6 * line, Cells(c, row));
    ++line;
  }
}

TP_RegLst* OpenPRegisterList() {
  ToolFrame* f = TheFrame();
  if (!f) return nullptr;
  auto* window = new TP_RegLst;
  // No border icons: the window's own button closes it.
  QMdiSubWindow* sub = AddToolSubWindow(f->MdiArea(), window, Qt::SubWindow | Qt::WindowTitleHint);
  sub->resize(720, 460);
  // The menu slot is stored in the window itself, where closeEvent finds it to remove the entry.
  f->AddWindowMenuEntry(window, &window->WindowMenuSlot);
  window->show();
  return window;
}
