// The cross reference window: creation by mode, the searches and the grid's
// layout, drawing, hints, jumping to a circuit, and the CSV files.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"

#include "app/circuit/crossform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QMainWindow>

#include <algorithm>
#include <cstring>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/onlinethread.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/circuit/liveoperands.h"
#include "app/shared/toolframe.h"
#include "app/shared/commandstate.h"
#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/crossref.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "painter/colorvalue.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

// The window created last. Being a QPointer, it turns null by itself when that window is deleted
// on closing.
QPointer<TCrossForm> CrossForm;

int TCrossForm::monitorFirst = 0;
int TCrossForm::monitorLast = 0;

namespace {

constexpr int kColumnWidth = 80;
constexpr int kRowHeight = 24;

// Paints the cells through the window's draw-cell hook; the default drawing
// for the cells the hook leaves.
class CrossCellDelegate : public QStyledItemDelegate {
 public:
  // The delegate is a child of the form's grid and goes away with it, so form_ is a plain pointer
  // that is not owned.
  CrossCellDelegate(TCrossForm* form, QObject* parent) : QStyledItemDelegate(parent), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (form_->DrawCell(*painter, index.column(), index.row(), option.rect)) return;
    QStyledItemDelegate::paint(painter, option, index);
  }
  // The layout rules decide which cells edit, whatever the item's flags.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (!form_->CellEditable(index.column(), index.row())) return nullptr;
    return QStyledItemDelegate::createEditor(parent, option, index);
  }

 private:
  TCrossForm* form_;
};

}  // namespace

// ---- creation ---------------------------------------------------------------------------

TCrossForm::TCrossForm(QWidget* owner, const std::string& symbol)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), owner_(owner), symbol_(symbol) {
  // Closing destroys the window, so a caller must not keep a plain pointer to it past that;
  // CreateCrossForm switches this off before it deletes an empty window itself.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("CrossForm");
  // The owner's tag picks the mode, which decides the search, the buttons and the layout. Without
  // an owner the mode is 0, for which SetUpMode connects no mode handlers and FormShow runs no
  // search.
  mode_ = owner ? TagOf(owner) : 0;
  workText_ = std::make_unique<char[]>(500);
  // Both tables hold one bit a relay, 16 relays to an element: relay 35 is bit 3 of element 2 (35
  // / 16 = 2, 35 % 16 = 3). All zero means that no relay has been read yet, so a running monitor
  // first draws them hatched.
  states_.assign(kStateWords, 0);
  available_.assign(kStateWords, 0);
  storeColor_ = UserIniReadInt("CrossStoreColor", 0x00FF00);
  inColor_ = UserIniReadInt("CrossInColor", 0xC0C0C0);
  outColor_ = UserIniReadInt("CrossOutColor", 0x808080);
  // The controls must exist before SetUpMode gives them captions and connects them.
  BuildComponents();
  SetUpMode();
  setWindowTitle(MsgQ("Cross4"));
}

TCrossForm::~TCrossForm() {
  // Needed besides the stop in closeEvent: a window that is deleted directly does not pass through
  // closeEvent.
  StopMonitor();
  // An older window that goes away must not clear the pointer to a newer one.
  if (CrossForm == this) CrossForm = nullptr;
}

// Null when the owner is gone or is not a circuit window, for example when the main window is the
// owner; callers check for it.
TCircuitForm* TCrossForm::Circuit() const { return qobject_cast<TCircuitForm*>(owner_.data()); }
ToolFrame* TCrossForm::MainWindow() const {
  // The frame is found by either kind of owner: the frame's own main window, or a circuit window,
  // which knows its frame.
  if (ToolFrame* f = TheFrame(); f && owner_.data() && owner_.data() == f->FrameMainWindow()) return f;
  if (TCircuitForm* c = Circuit()) return c->Main;
  return nullptr;
}

void TCrossForm::BuildComponents() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  StringGrid1 = new QTableWidget(3, 7, this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setMinimumSectionSize(8);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
  StringGrid1->horizontalHeader()->setMinimumSectionSize(8);
  StringGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  StringGrid1->setItemDelegate(new CrossCellDelegate(this, StringGrid1));
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->viewport()->installEventFilter(this);
  outer->addWidget(StringGrid1, 1);

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFixedHeight(50);
  Panel1->installEventFilter(this);
  outer->addWidget(Panel1);
  OKButton = new QPushButton(Panel1);
  OKButton->setObjectName("OKButton");
  CancelButton = new QPushButton(Panel1);
  CancelButton->setObjectName("CancelButton");
  LoadButton = new QPushButton(Panel1);
  LoadButton->setObjectName("LoadButton");
  SaveButton = new QPushButton(Panel1);
  SaveButton->setObjectName("SaveButton");
  AutoAllotment = new QToolButton(Panel1);
  AutoAllotment->setObjectName("AutoAllotment");
  AutoAllotment->setCheckable(true);
  // Hidden until mode 5 or 6 gives it a caption and a purpose; PlaceButtons leaves hidden buttons
  // out of the row.
  AutoAllotment->hide();
  GroupBox1 = new QGroupBox(Panel1);
  GroupBox1->setObjectName("GroupBox1");
  auto* range = new QHBoxLayout(GroupBox1);
  Label1 = new QLabel(GroupBox1);
  Label1->setObjectName("Label1");
  From = new QSpinBox(GroupBox1);
  From->setObjectName("From");
  Label2 = new QLabel(GroupBox1);
  Label2->setObjectName("Label2");
  To = new QSpinBox(GroupBox1);
  To->setObjectName("To");
  for (QSpinBox* s : {From, To}) {
    s->setMinimum(1);
    s->setValue(1);
    s->setMinimumWidth(80);
  }
  range->addWidget(Label1);
  range->addWidget(From);
  range->addWidget(Label2);
  range->addWidget(To);
  GroupBox1->hide();
  ForceNote = new QLabel(Panel1);
  ForceNote->setObjectName("ForceNote");
  ForceNote->setWordWrap(true);
  ForceNote->hide();
  for (QPushButton* b : {OKButton, CancelButton, LoadButton, SaveButton}) b->resize(88, 28);
  AutoAllotment->resize(88, 28);

  connect(CancelButton, &QPushButton::clicked, this, [this]() { close(); });
  connect(LoadButton, &QPushButton::clicked, this, [this]() { LoadButtonClick(); });
  connect(StringGrid1, &QTableWidget::cellChanged, this, [this](int row, int col) { OnCellChanged(row, col); });
  // Qt passes the row before the column, while CellText, UpdateLocationHint and JumpToCircuit take
  // the column first, so the two are swapped here.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { UpdateLocationHint(col, row); });
}

// Sets the captions common to all modes, then lets the mode replace some and connect its handlers.
// It runs once, from the constructor; a second run would connect the handlers again, and each
// click would act twice.
void TCrossForm::SetUpMode() {
  OKButton->setText(MsgQ("FuncWin7"));
  CancelButton->setText(MsgQ("FuncWin8"));
  LoadButton->setText(MsgQ("CommentLoad"));
  SaveButton->setText(MsgQ("CrossSave"));
  for (QWidget* b : {static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton),
                     static_cast<QWidget*>(LoadButton), static_cast<QWidget*>(SaveButton)})
    b->setToolTip(QString());
  Panel1->setFixedHeight(50);
  switch (mode_) {
    case 1:
    case 4:
      hints_ = true;
      connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { JumpToCircuit(col, row); });
      connect(OKButton, &QPushButton::clicked, this, [this]() { close(); });
      connect(SaveButton, &QPushButton::clicked, this, [this]() { SaveButtonClick(); });
      CancelButton->hide();
      LoadButton->hide();
      break;
    case 5:
      hints_ = false;
      connect(OKButton, &QPushButton::clicked, this, [this]() { OKButtonClick(); });
      connect(SaveButton, &QPushButton::clicked, this, [this]() { SaveButtonClick(); });
      AutoAllotment->setText(MsgQ("CmtMoni"));
      AutoAllotment->setToolTip(MsgQ("CmtMoniHelp"));
      AutoAllotment->show();
      // clicked gives the button's state after the toggle. When the monitor refuses to start, the
      // button is released again; setChecked does not emit clicked, so this handler is not entered
      // a second time.
      connect(AutoAllotment, &QToolButton::clicked, this, [this](bool down) {
        if (!SetCommentMonitor(down)) AutoAllotment->setChecked(false);
      });
      // Forcing a relay was offered here with the simulator: the window says
      // that it is not available.
      simulator_ = UserIniReadInt("Simulator", 0) != 0;
      if (simulator_) {
        ForceNote->setText(MsgQ("CmtMoniNoForce"));
        ForceNote->show();
      }
      break;
    case 6:
      hints_ = true;
      connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) { JumpToCircuit(col, row); });
      OKButton->setText(MsgQ("CrossClose"));
      connect(OKButton, &QPushButton::clicked, this, [this]() { close(); });
      CancelButton->hide();
      LoadButton->hide();
      SaveButton->setText(MsgQ("ChgBtn2"));
      SaveButton->setToolTip(MsgQ("ChgBtn2Help"));
      // In this mode the save button writes no file: it applies the renaming.
      connect(SaveButton, &QPushButton::clicked, this, [this]() { ApplyRenaming(); });
      Label1->setText(MsgQ("ChgFrom"));
      Label2->setText(MsgQ("ChgTo"));
      GroupBox1->setTitle(MsgQ("ChgFromTo"));
      GroupBox1->show();
      Panel1->setFixedHeight(100);
      AutoAllotment->setText(MsgQ("ChgAuto"));
      AutoAllotment->show();
      break;
    default:
      break;
  }
  // A general text to begin with; UpdateLocationHint replaces it once the current cell holds a
  // place.
  if (hints_) StringGrid1->setToolTip(MsgQ("Cross4"));
  // Comes last, because the positions depend on which buttons the mode has hidden and on the width
  // of their captions.
  PlaceButtons();
}

// The buttons in a row at the panel's left; the range box below them (mode 6).
void TCrossForm::PlaceButtons() {
  int x = 8;
  for (QWidget* b : {static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton),
                     static_cast<QWidget*>(LoadButton), static_cast<QWidget*>(SaveButton),
                     static_cast<QWidget*>(AutoAllotment)}) {
    // isHidden rather than isVisible: before the window is shown isVisible is false for every
    // child, while isHidden is true only for those hidden on purpose.
    if (b->isHidden()) continue;
    // Each button as wide as its caption needs (88 at least).
    b->resize(std::max(88, b->sizeHint().width()), 28);
    b->move(x, 11);
    x += b->width() + 8;
  }
  if (!GroupBox1->isHidden()) {
    // The range box shows its numbers whole, and the panel holds it.
    const QSize need = GroupBox1->sizeHint();
    // At its least height of 54 the box ends at 44 + 54 = 98, and the panel becomes 102 high.
    GroupBox1->setGeometry(8, 44, std::max(440, need.width()), std::max(54, need.height()));
    Panel1->setFixedHeight(std::max(100, GroupBox1->y() + GroupBox1->height() + 4));
  }
  if (!ForceNote->isHidden()) {
    // The note below the buttons, across the panel.
    const int w = std::max(width(), 200) - 16;
    // The note wraps, so its height follows from the width and has to be worked out again at each
    // resize.
    ForceNote->setGeometry(8, 44, w, ForceNote->heightForWidth(w));
    Panel1->setFixedHeight(ForceNote->y() + ForceNote->height() + 6);
  }
}

void TCrossForm::Show() {
  // The search (and the renaming's question) comes first, so the window
  // appears once, at its final size, centred inside the owner's screen.
  FormShow();
  QScreen* s = nullptr;
  // The owner may have been destroyed meanwhile; the primary screen then serves, and without a
  // screen the window keeps its size and place.
  if (owner_) s = owner_->screen();
  if (!s) s = QGuiApplication::primaryScreen();
  if (s) {
    const QRect area = s->availableGeometry();
    // The size is cut to the screen before the position is worked out, since centring and clamping
    // both use the final width and height.
    resize(std::min(width(), area.width()), std::min(height(), area.height()));
    QPoint at = area.center() - QPoint(width() / 2, height() / 2);
    // QRect::right() is left + width - 1, so a window as wide as a 1920 pixel screen at 0 gives an
    // upper bound of 1919 - 1920 = -1. The inner max lifts it to the left edge, because std::clamp
    // needs its bounds in order.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    move(at);
  }
  show();
  raise();
  activateWindow();
}

// The narrowest window whose panel shows every button and the range box whole.
int TCrossForm::PanelWidth() const {
  int right = 0;
  for (const QWidget* b : {static_cast<const QWidget*>(OKButton), static_cast<const QWidget*>(CancelButton),
                           static_cast<const QWidget*>(LoadButton), static_cast<const QWidget*>(SaveButton),
                           static_cast<const QWidget*>(AutoAllotment)})
    if (!b->isHidden()) right = std::max(right, b->x() + b->width());
  if (!GroupBox1->isHidden()) right = std::max(right, GroupBox1->x() + GroupBox1->width());
  return right + 8;
}

void TCrossForm::FormShow() {
  // The search runs once in the window's life; showing the window again keeps the list and
  // whatever was typed into it.
  if (shown_) return;
  shown_ = true;
  SetHourglass(true);
  switch (mode_) {
    case 1: ShowProjectSearch(); break;
    case 4: ShowProgramSearch(); break;
    case 5: ShowCommentList(); break;
    case 6: ShowRenameDisplay(); break;
    default: break;
  }
  SetHourglass(false);
  // The window is still hidden, and Qt holds back a hidden widget's resize event until it is
  // shown, so the first fill of the grid is asked for here.
  FormResize();
  // A search of few entries shows every row the fill made (one a group).
  if ((mode_ == 1 || mode_ == 4) && cross_ && cross_->Count() > 0 && cross_->Count() < 17)
    SizeToGrid(cross_->Count(), width());
}

// This sets only how an edit may start; which cells accept one is decided by CellEditable through
// the delegate.
void TCrossForm::SetEditing(bool on) {
  StringGrid1->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
}

// Height to the grid's rows while there are fewer than 17 entries, else half
// the screen.
void TCrossForm::SizeToGrid(int entries, int width) {
  int h = 0;
  if (entries < 17) {
    // The number of entries picks the rule, but the height comes from the grid's rows: 3 rows
    // above a 50 pixel panel give 72 + 50 + 40 = 162.
    h = StringGrid1->rowCount() * kRowHeight + Panel1->height() + 40;
  } else {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    h = s ? s->availableGeometry().height() / 2 : 400;
  }
  resize(std::max(width, PanelWidth()), h);
}

void TCrossForm::ShowProgramSearch() {
  TCircuitForm* c = Circuit();
  // Here the constructor gets the path and the symbol and the count is read straight after it; the
  // project search instead builds an empty object and calls SearchProject.
  cross_ = std::make_unique<CrossReference>(c ? c->programPath.c_str() : nullptr, symbol_.c_str(), 0, nullptr,
                                            nullptr);
  const int n = cross_->Count();
  // Nothing found: title and grid stay as they are, and CreateCrossForm, seeing a count below 1,
  // deletes the window.
  if (n < 1) return;
  const std::string program = c ? c->programName : std::string();
  setWindowTitle(ToQ(FormatTextArgs(GetMsgPtr("CrossTitleProgram"), {TextArg::Text(symbol_.c_str()),
                                                                      TextArg::Text(program.c_str()), TextArg::Number(n)})));
  // The row count is a first estimate, 3 rows for 12 entries; FillGrid adds rows when the groups
  // need more.
  LayOutSearch(n, n / 5 + 1, 1);
}

// A search's grid: no editing, 7 columns, no fixed row, the fixed columns
// (the name, and the program of a project search) before the places.
void TCrossForm::LayOutSearch(int entries, int rows, int fixedCols) {
  SetEditing(false);
  StringGrid1->setRowCount(rows);
  StringGrid1->setColumnCount(7);
  fixedRows_ = 0;
  fixedCols_ = fixedCols;
  firstRefColumn_ = fixedCols;
  SizeToGrid(entries, 640);
}

void TCrossForm::ShowProjectSearch() {
  cross_ = std::make_unique<CrossReference>(nullptr, nullptr, 0, nullptr, nullptr);
  cross_->SearchProject(symbol_.c_str());
  const int n = cross_->Count();
  if (n < 1) return;
  setWindowTitle(ToQ(FormatTextArgs(GetMsgPtr("CrossTitleProject"),
                                    {TextArg::Text(symbol_.c_str()), TextArg::Number(n),
                                     TextArg::Number(cross_->ScannedCircuits())})));
  LayOutSearch(n, n / 4 + 1, 2);
  // 8 pixels for each unit of the name width, 80 at least: a width of 15 gives 120. FillGrid
  // resets the other columns but leaves this one alone in mode 1.
  StringGrid1->setColumnWidth(1, std::max(kColumnWidth, 8 * cross_->ProgramNameWidth()));
}

// ---- layout -------------------------------------------------------------------------------

int TCrossForm::ColumnCountFor(int c) const {
  // The columns follow the window's width: 640 pixels give 640 / 80 - 1 = 7. There are never fewer
  // than 2, which leaves room for the two name columns.
  int cols = width() / kColumnWidth - 1;
  if (cols < 2) cols = 2;
  if ((mode_ == 1 || mode_ == 6) && (!cross_ || cross_->Count() < 1)) cols = 2;
  (void)c;
  return cols;
}

void TCrossForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  PlaceButtons();
  // Before FormShow has started there is no list to lay out, so only the buttons are placed.
  if (shown_) FormResize();
}

void TCrossForm::FormResize() {
  // filling_ keeps a resize that arrives during a fill from starting a second fill inside the
  // first.
  if (!cross_ || filling_) return;
  if (mode_ != 1 && mode_ != 4 && mode_ != 6) return;
  const int cols = ColumnCountFor(firstRefColumn_);
  // The column count alone cannot tell whether a fill is due: LayOutSearch sets 7 columns and a
  // 640 pixel window asks for 7, so without the "filled" mark the first fill would be skipped and
  // the grid stay empty.
  if (cols == StringGrid1->columnCount() && StringGrid1->property("filled").toBool()) return;
  if (mode_ == 6 && cross_->Count() < 1) return;
  // The places begin in column 1 when only the operand's name stands before them (mode 4), else in
  // column 2. In mode 6 the names typed so far are saved first.
  FillGrid(mode_ == 4 ? 1 : 2, mode_ == 6, cols);
}

void TCrossForm::FillGrid(int c, bool copyBack) { FillGrid(c, copyBack, StringGrid1->columnCount()); }

// Lays the entries out in blocks, one for each operand: the name in column 0, a second name in
// column 1 when c is 2, and the places from column c on, wrapped over as many rows as they need.
// groupRows_ records which entry's name stands in which row, so that the next fill can carry typed
// names back.
void TCrossForm::FillGrid(int c, bool copyBack, int cols) {
  if (!cross_) return;
  // While this is set, OnCellChanged takes no change for the user's and FormResize does nothing.
  filling_ = true;
  SetHourglass(true);
  // The top row and the current row are remembered by number and set again after the fill.
  const int top = StringGrid1->rowAt(0), left = StringGrid1->columnAt(0), row = StringGrid1->currentRow();
  // The new names typed into column 1 go back into their entries first.
  if (copyBack)
    for (const auto& [entry, r] : groupRows_)
      cross_->SetNewName(cross_->OperandNameAt(entry), CellText(1, r).c_str(), false);
  StringGrid1->setColumnCount(std::max(cols, c + 1));
  for (int r = fixedRows_; r < StringGrid1->rowCount(); ++r)
    for (int k = 0; k < StringGrid1->columnCount(); ++k)
      if (!(c == 2 && k == 1)) SetCellText(k, r, "");
  // Cleared only now: the copying back above needed the rows of the previous layout.
  groupRows_.clear();
  // With 7 columns a project search (fixedCols_ 2, c 2) gets 7 - 2 - 1 = 4 places a row, a program
  // search (1 and 1) 7 - 1 - 0 = 6. At least 1, since the divisions below use it.
  const int perRow = std::max(StringGrid1->columnCount() - fixedCols_ - (c - 1), 1);
  int blockStart = fixedRows_, k = 0, groupSize = 0;
  bool first = true;
  for (int i = 0; i < cross_->Count(); ++i) {
    // A reference count other than zero marks the first entry of an operand; the entries with zero
    // after it are further places of the same operand.
    if (cross_->ReferenceCountAt(i) != 0) {
      // The next block starts below the rows the last one filled, rounded up: 9 places at 4 a row
      // take (9 + 3) / 4 = 3 rows.
      if (!first) blockStart += (groupSize + perRow - 1) / perRow;
      first = false;
      k = 0;
      groupSize = 0;
      if (StringGrid1->rowCount() <= blockStart) StringGrid1->setRowCount(blockStart + 1);
      SetCellText(0, blockStart, cross_->OperandNameAt(i));
      // The second name (program, or new name); a name still being typed stays.
      if (c == 2 && (cross_->ProgramNameAt(i)[0] || mode_ != 6)) SetCellText(1, blockStart, cross_->ProgramNameAt(i));
      groupRows_.emplace_back(i, blockStart);
    }
    // The sixth place (k = 5) at 4 a row with c = 2 lands one row below the block's start, in
    // column 5 % 4 + 2 = 3.
    const int r = blockStart + k / perRow;
    if (StringGrid1->rowCount() <= r) StringGrid1->setRowCount(r + 1);
    SetCellText(k % perRow + c, r, cross_->LocationTextAt(i));
    ++k;
    ++groupSize;
  }
  // Column 1 was left out of the clearing above so that typed names survive. Rows without an
  // operand in column 0 now lose what an earlier layout left there.
  if (c == 2)
    for (int r = fixedRows_; r < StringGrid1->rowCount(); ++r)
      if (CellText(0, r).empty()) SetCellText(1, r, "");
  for (int k2 = 0; k2 < StringGrid1->columnCount(); ++k2)
    if (k2 != 1 || mode_ != 1) StringGrid1->setColumnWidth(k2, kColumnWidth);
  if (top >= 0 && top < StringGrid1->rowCount()) StringGrid1->scrollToItem(StringGrid1->item(top, 0));
  (void)left;
  if (row >= 0 && row < StringGrid1->rowCount()) StringGrid1->setCurrentCell(row, StringGrid1->currentColumn());
  // Read by FormResize, which from now on refills only when the number of columns changes.
  StringGrid1->setProperty("filled", true);
  SetHourglass(false);
  filling_ = false;
}

void TCrossForm::Panel1DblClick() {
  if (!cross_ || (mode_ != 1 && mode_ != 4 && mode_ != 6)) return;
  int largest = 0, run = 0;
  for (int i = 0; i < cross_->Count(); ++i) {
    if (cross_->ReferenceCountAt(i) != 0) run = 0;
    // The run restarts at each operand's first entry, so groups of 3, 8 and 2 entries give 8, and
    // the grid gets that many columns beside the fixed ones.
    largest = std::max(largest, ++run);
  }
  FillGrid(fixedCols_, mode_ == 6, fixedCols_ + largest);
}

// ---- cells ---------------------------------------------------------------------------------

std::string TCrossForm::CellText(int col, int row) const {
  // A cell outside the grid reads as empty, and so does one never written, for which QTableWidget
  // holds no item; callers need no range check of their own.
  if (row < 0 || col < 0 || row >= StringGrid1->rowCount() || col >= StringGrid1->columnCount()) return {};
  const QTableWidgetItem* item = StringGrid1->item(row, col);
  return item ? FromQ(item->text()) : std::string();
}

void TCrossForm::SetCellText(int col, int row, const std::string& cp932) {
  if (row < 0 || col < 0) return;
  if (row >= StringGrid1->rowCount()) StringGrid1->setRowCount(row + 1);
  if (col >= StringGrid1->columnCount()) StringGrid1->setColumnCount(col + 1);
  // Signals are blocked so that text set by the program does not reach OnCellChanged as an edit by
  // the user. The earlier state is put back rather than plain false, in case a caller had blocked
  // them already.
  const bool old = StringGrid1->blockSignals(true);
  QTableWidgetItem* item = StringGrid1->item(row, col);
  if (!item) {
    // An empty text creates no item, which keeps clearing a large grid cheap; an existing item is
    // emptied below.
    if (cp932.empty()) {
      StringGrid1->blockSignals(old);
      return;
    }
    item = new QTableWidgetItem();
    StringGrid1->setItem(row, col, item);
  }
  item->setText(ToQ(cp932));
  StringGrid1->blockSignals(old);
}

bool TCrossForm::CellEditable(int col, int row) const {
  if (row < fixedRows_ || col < fixedCols_) return false;
  // The comment list is locked while the monitor runs, because the name cells then tell DrawCell
  // which relay to colour.
  if (mode_ == 5) return !monitorRunning_;
  if (mode_ != 6 || !cross_) return false;
  // Mode 6: the new names of the listed operands; without a list the user
  // types the old and the new names into the two columns.
  if (cross_->Count() > 0) return col == 1;
  return col == 0 || col == 1;
}

// True when the cell was painted here; false leaves it to the delegate's default drawing, which
// also shows the selection.
bool TCrossForm::DrawCell(QPainter& canvas, int col, int row, const QRect& rect) {
  const bool fixed = row < fixedRows_ || col < fixedCols_;
  const std::string text = CellText(col, row);
  auto fill = [&](int32_t colour, Qt::BrushStyle style = Qt::SolidPattern) {
    canvas.save();
    canvas.fillRect(rect, QBrush(ColorFromValue(colour), style));
    canvas.setPen(palette().color(QPalette::Text));
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(text));
    canvas.restore();
    return true;
  };
  if (fixed) {
    canvas.save();
    canvas.fillRect(rect, palette().color(QPalette::Window));
    canvas.setPen(palette().color(QPalette::Mid));
    // One pixel less to the right and below, since drawRect with a one pixel pen reaches one pixel
    // beyond the rectangle and would run into the next cell.
    canvas.drawRect(rect.adjusted(0, 0, -1, -1));
    canvas.setPen(palette().color(QPalette::WindowText));
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, ToQ(text));
    canvas.restore();
    return true;
  }
  if (hints_) {
    if (text.size() < 2) return false;
    // The kind is the letter before the closing parenthesis: in "0012-05(S)" it is the S, which
    // takes the store colour.
    switch (text[text.size() - 2]) {
      case 'S': return fill(storeColor_);
      case 'I': return fill(inColor_);
      case 'O': return fill(outColor_);
      default: return false;
    }
  }
  if (monitorRunning_ && mode_ == 5) {
    // Columns go in pairs, and the even one holds the relay's name: column 3 is coloured by the
    // name in column 2, so both cells of a pair look alike.
    const int even = col - col % 2;
    if (CellText(even, row).empty()) return false;
    const int number = RelayNumberOf(col, row);
    if (number < 0) return false;
    // Not read: hatched in the out colour.
    if (!RelayAvailable(number)) return fill(outColor_, Qt::BDiagPattern);
    // A relay that was read and is off falls through to the default drawing.
    if (RelayOn(number)) return fill(storeColor_);
  }
  return false;
}

// Skips the first two bytes and reads hexadecimal digits, 8 at most, up to the first other
// character: "AB012" gives 18 with 3 digits. The digit count lets the caller tell a number 0 from
// no number at all.
int TCrossForm::HexNumber(const std::string& text, int* digits) {
  int value = 0, n = 0;
  for (size_t i = 2; i < text.size() && n < 8; ++i) {
    const char c = text[i];
    const int d = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                         : -1;
    if (d < 0) break;
    value = value * 16 + d;
    ++n;
  }
  if (digits) *digits = n;
  return value;
}

int TCrossForm::RelayNumberOf(int col, int row) const {
  const int even = col - col % 2;
  const std::string name = CellText(even, row);
  // Two bytes of prefix and at least one digit are needed; -1 means that the cell names no relay,
  // and DrawCell then leaves it alone.
  if (name.size() < 3) return -1;
  int digits = 0;
  const int n = HexNumber(name, &digits);
  return digits > 0 ? n : -1;
}

bool TCrossForm::RelayOn(int number) const {
  // A number beyond the table counts as off here and as not read in RelayAvailable, so such a
  // relay is drawn hatched instead of reading past the end.
  if (number < 0 || number / 16 >= static_cast<int>(states_.size())) return false;
  return (states_[static_cast<size_t>(number / 16)] >> (number % 16)) & 1;
}

bool TCrossForm::RelayAvailable(int number) const {
  if (number < 0 || number / 16 >= static_cast<int>(available_.size())) return false;
  return (available_[static_cast<size_t>(number / 16)] >> (number % 16)) & 1;
}

// For "0012-05(S)" the message gets circuit "0012" and line "05", and "(S)" is appended. A text of
// another shape gives an empty hint.
std::string TCrossForm::LocationHint(const std::string& cell) {
  // "cccc-ll(k)": circuit, line and the kind in parentheses.
  if (cell.size() < 10 || cell[4] != '-' || cell[7] != '(') return {};
  const std::string circuit = cell.substr(0, 4), line = cell.substr(5, 2);
  return FormatTextArgs(GetMsgPtr("CrossHint"), {TextArg::Text(circuit.c_str()), TextArg::Text(line.c_str())}) +
         cell.substr(7);
}

void TCrossForm::UpdateLocationHint(int col, int row) {
  if (!hints_) return;
  const std::string hint = LocationHint(CellText(col, row));
  // A cell without a place leaves the last hint standing instead of blanking it.
  if (!hint.empty()) StringGrid1->setToolTip(ToQ(hint));
}

void TCrossForm::JumpToCircuit(int col, int row) {
  if (!cross_) return;
  const std::string text = CellText(col, row);
  if (text.empty()) return;
  TCircuitForm* target = nullptr;
  int entry = -1;
  if (mode_ == 1) {
    std::string program;
    // The program's name stands only in the first row of a block, so from a wrapped row the search
    // goes upwards to the nearest name.
    for (int r = row; r >= 0 && program.empty(); --r) program = CellText(1, r);
    ToolFrame* main = MainWindow();
    if (!main || program.empty()) return;
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList(QMdiArea::CreationOrder)) {
      TCircuitForm* w = CircuitFormOf(sub);
      if (w && w->programName == program) {
        target = w;
        break;
      }
    }
    // The jump reaches only programs whose circuit window is open; for others the double click
    // does nothing.
    if (!target) return;
    // The text of a place is matched together with the program, because the same circuit and line
    // can occur in several programs. The first match is taken.
    for (int i = 0; i < cross_->Count() && entry < 0; ++i)
      if (text == cross_->LocationTextAt(i) && program == cross_->ProgramNameAt(i)) entry = i;
  } else {
    target = Circuit();
    for (int i = 0; i < cross_->Count() && entry < 0; ++i)
      if (text == cross_->LocationTextAt(i)) entry = i;
  }
  if (!target || entry < 0) return;
  int circuit = 0, line = 1;
  // This is the mode of the cross reference object, not the window's mode_: it tells which of the
  // two entry lists the index belongs to.
  if (cross_->Mode() == 1) {
    circuit = cross_->RegEntries()[entry].circuit;
    line = cross_->RegEntries()[entry].line;
  } else {
    circuit = cross_->NameEntries()[entry].circuit;
    line = cross_->NameEntries()[entry].line;
  }
  target->ScrollBarPage->setValue(circuit);
  target->CircuitGrid->SetRow((line - 1) * 3 + 1);
}

// ---- files -----------------------------------------------------------------------------------

bool TCrossForm::LoadCsv(const std::string& path) {
  std::string text;
  if (!kdtq::ReadWholeFile(path, text)) return false;
  const crosscsv::Table rows = crosscsv::ReadTable(text);
  // Keeps the changes below from being taken for typing; in mode 5 the list is marked as modified
  // once, after the load.
  filling_ = true;
  // At least one row remains below the fixed ones, even for an empty file.
  StringGrid1->setRowCount(std::max<int>(static_cast<int>(rows.size()), fixedRows_ + 1));
  size_t widest = 0;
  for (const auto& r : rows) widest = std::max(widest, r.size());
  // Columns are only added: a narrower file keeps the grid's width, and the cells it does not
  // cover are emptied below.
  if (static_cast<int>(widest) > StringGrid1->columnCount()) StringGrid1->setColumnCount(static_cast<int>(widest));
  for (int r = 0; r < StringGrid1->rowCount(); ++r)
    for (int k = 0; k < StringGrid1->columnCount(); ++k)
      SetCellText(k, r, r < static_cast<int>(rows.size()) && k < static_cast<int>(rows[r].size()) ? rows[r][k] : "");
  filling_ = false;
  if (mode_ == 5) commentsModified_ = true;
  StringGrid1->viewport()->update();
  return true;
}

bool TCrossForm::SaveCsv(const std::string& path) {
  crosscsv::Table rows;
  // The fixed rows and columns are written too, so that a later LoadCsv puts each cell back in its
  // place.
  for (int r = 0; r < StringGrid1->rowCount(); ++r) {
    std::vector<std::string> cells;
    for (int k = 0; k < StringGrid1->columnCount(); ++k) cells.push_back(CellText(k, r));
    rows.push_back(std::move(cells));
  }
  // A failed write is reported here, whereas LoadCsv leaves the message to its caller. Saving does
  // not reset commentsModified_, so the comment list still asks on closing.
  if (kdtq::AtomicWriteFile(path, crosscsv::WriteTable(rows))) return true;
  kdtq::MessageBox(GetMsgPtr("MainErr18"), GetMsgPtr("AboutMsg1"), kdtq::kMbIconError);
  return false;
}

void TCrossForm::LoadButtonClick() {
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.filter = GetMsgPtr("CsvFilter");
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  if (!LoadCsv(chosen)) kdtq::MessageBox(GetMsgPtr("MainErr18"), GetMsgPtr("AboutMsg1"), kdtq::kMbIconError);
}

void TCrossForm::SaveButtonClick() {
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.filter = GetMsgPtr("CsvFilter");
  req.save = true;
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  // Only a name without an extension gets one: "list" becomes "list.csv", "list.txt" stays.
  if (kdtq::path::ExtOf(chosen).empty()) chosen += ".csv";
  SaveCsv(chosen);
}

// ---- events ---------------------------------------------------------------------------------

bool TCrossForm::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Panel1 && e->type() == QEvent::MouseButtonDblClick && (mode_ == 1 || mode_ == 4)) {
    Panel1DblClick();
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TCrossForm::OnCellChanged(int row, int col) {
  // Changes made while a fill or a load runs are not the user's.
  if (filling_) return;
  if (mode_ == 5) commentsModified_ = true;
  if (mode_ == 6 && col == 1) RenameEntry(row);
}

bool TCrossForm::FormCloseQuery() {
  // Only an edited comment list asks; any answer but yes keeps the window open.
  if (mode_ != 5 || !commentsModified_) return true;
  return kdtq::MessageBox(GetMsgPtr("CommentMsg1"), GetMsgPtr("Comment"), kdtq::kMbYesNo | kdtq::kMbIconQuestion) ==
         kdtq::kIdYes;
}

void TCrossForm::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  // Reached only once closing is settled: a refused close leaves the monitor running.
  StopMonitor();
  e->accept();
}

// ---- creation by the owners -------------------------------------------------------------------

int CreateCrossForm(QWidget* owner, const std::string& symbol, bool unusedMessage) {
  auto* w = new TCrossForm(owner, symbol);
  CrossForm = w;
  // Show runs the search before it returns, so the count is ready below.
  w->Show();
  const int n = w->Cross() ? w->Cross()->Count() : 0;
  // An empty renaming window stays open, since without a list the user can type old and new names
  // into it.
  if (n < 1 && w->Mode() != 6) {
    // A circuit window's search looks through its own program only.
    const bool program = w->Mode() == 4;
    // From here w is gone; the message below uses only the symbol and the flag taken beforehand.
    // The deletion also clears CrossForm.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    delete w;
    if (unusedMessage) {
      const std::string text = symbol + " " + GetMsgPtr(program ? "ProgCross3" : "Cross3");
      kdtq::MessageBox(text, GetMsgPtr(program ? "ProgCross1" : "Cross1"), kdtq::kMbIconInformation);
    }
    return 0;
  }
  // Also 0 for a renaming window left open with an empty list, so 0 alone does not tell that no
  // window exists.
  return n;
}

namespace {

class CrossReferenceWindows : public CrossReferenceTool {
 public:
  explicit CrossReferenceWindows(ToolFrame* f) : f_(f) {}
  int Run(QObject*) override { return -1; }
  int CreateCrossForm(const std::string& symbol) override {
    // Without a frame of its own the tool asks for the program's main window at each call, so it
    // may be installed before that window exists.
    ToolFrame* f = f_ ? f_ : TheFrame();
    if (!f) return -1;
    // The :: is needed because this method hides the function of the same name. No message is
    // shown here; the caller gets 0 for nothing found and -1 for no main window.
    return ::CreateCrossForm(f->FrameMainWindow(), symbol, false);
  }

 private:
  ToolFrame* f_;
};

}  // namespace

void InstallCrossReferenceSeam(ToolFrame* f) {
  seam::Install<CrossReferenceTool>(std::make_shared<CrossReferenceWindows>(f));
}
