// The monitor window's controls, as a form resource would hold them: the
// settings panel with the ten channel rows and the graph controls at the top,
// the trigger and record panels beside it, the graph picture below.
#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/shared/radiogroup.h"
#include "app/shared/sidescroller.h"
#include "app/monitor/colorswatch.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"

namespace kdmon {

namespace {

QComboBox* Combo(QWidget* parent, const QString& name, int width) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(false);
  c->setMinimumWidth(width);
  // The size hint does not follow the longest item, so filling a list later does not widen the
  // panel.
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

QLineEdit* ReadOnly(QWidget* parent, const QString& name, int width) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  e->setFixedWidth(width);
  return e;
}

void ColorItems(QComboBox* box, int count) {
  for (int i = 0; i < count; ++i) {
    // The closed list shows the chosen colour as a swatch beside its number.
    QPixmap swatch(16, 12);
    // A new pixmap holds undefined pixels, so it is cleared before the swatch is drawn.
    swatch.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is made into an icon; a pixmap must not
      // be copied while a painter is active on it.
      QPainter p(&swatch);
      p.setPen(Qt::black);
      PaintColorSwatch(p, swatch.rect(), i);
    }
    // Items are added in palette order, so an item's index, its text and its colour number are the
    // same value.
    box->addItem(QIcon(swatch), QString::number(i));
  }
  box->setItemDelegate(new ColorItemDelegate(box));
  box->setMinimumWidth(64);
}

}  // namespace

// Space after a channel column's caption, in pixels.
constexpr int kHeadGap = 3;

// The unit lists show a unit or a bit's name of three full-width characters
// (過電流, 運転中) whole, as a closed list draws it in this font.
int UnitWidth(const QWidget* parent) {
  // Measures on a box that is never shown. It has no parent to inherit a font from, so the font is
  // copied from the widget the real lists will stand in.
  QComboBox probe;
  probe.setFont(parent->font());
  QStyleOptionComboBox opt;
  opt.initFrom(&probe);
  const QFontMetrics fm = probe.fontMetrics();
  const QSize text(std::max(fm.horizontalAdvance(QString::fromUtf8("過電流")), fm.horizontalAdvance("r/min")),
                   fm.height());
  // The style adds its frame and arrow to the bare text size. Four pixels are added to that and 60
  // is the floor: a styled width of 70 gives 74, one of 50 gives 60.
  return std::max(60, probe.style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, &probe).width() + 4);
}

// Creates the window's controls and arranges them; the menus come from BuildMenus. Both have to
// run before ConnectHandlers and LoadMonitorCaptions, which use the member pointers set here
// without a null test. The texts given here are the design texts, and they remain on screen when
// the caption file cannot be loaded.
void TKdMonitor::BuildControls() {
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);
  top->setSpacing(2);
  // The channel rows, the settings beside them and the record information
  // form one band, which scrolls sideways when the window is narrower than
  // it (beside the editor's project panel); the graph below takes the rest.
  auto* band = new QWidget(this);
  band->setObjectName("ControlBandControls");
  auto* bandRows = new QVBoxLayout(band);
  bandRows->setContentsMargins(0, 0, 0, 0);
  bandRows->setSpacing(2);
  auto* upper = new QHBoxLayout();
  bandRows->addLayout(upper);

  // ---- channel rows: 1-5 left, 6-10 right ---------------------------------------
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->setHorizontalSpacing(3);
  grid->setVerticalSpacing(1);
  const QStringList heads = {"Name", "Unit", "Scale/div", "0 Level", "Color", "Value"};
  QLabel** headLabels[2][6] = {{&LbName0, &Unit_Label1, &Scale_Label1, &Level_Label1, &Color_Label1, &Value_Label1},
                               {&LbName1, &Unit_Label2, &Scale_Label2, &Level_Label2, &Color_Label2, &Value_Label2}};
  const char* headNames[2][6] = {
      {"LbName0", "Unit_Label1", "Scale_Label1", "Level_Label1", "Color_Label1", "Value_Label1"},
      {"LbName1", "Unit_Label2", "Scale_Label2", "Level_Label2", "Color_Label2", "Value_Label2"}};
  for (int side = 0; side < 2; ++side)
    for (int k = 0; k < 6; ++k) {
      *headLabels[side][k] = Label(Panel1, headNames[side][k], heads[k]);
      // A caption wider than the lists below it keeps a gap to
      // the next one.
      (*headLabels[side][k])->setContentsMargins(0, 0, kHeadGap, 0);
      // Each half takes seven columns, the first for the check boxes, which have no heading, and
      // column 7 is the gap between the halves. Heading k stands in side * 8 + 1 + k: Color (k =
      // 4) of the right half is in column 13.
      grid->addWidget(*headLabels[side][k], 0, side * 8 + 1 + k);
    }
  for (int i = 0; i < kChannelCount; ++i) {
    // Five channels to a side, below the heading in row 0. For i = 6, shown as channel 7, this
    // gives side 1, row 2 and first column 8.
    const int side = i / 5, row = 1 + i % 5, col = side * 8;
    CB[i] = new QCheckBox(QString::number(i + 1), Panel1);
    CB[i]->setObjectName(QString("CB%1").arg(i));
    CB[i]->setChecked(true);
    CbName[i] = Combo(Panel1, QString("CbName%1").arg(i), 130);
    // This policy makes the list send customContextMenuRequested, which ConnectHandlers uses to
    // open PopupMenu1. The other lists of the row have no such menu.
    CbName[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    CbUnit[i] = Combo(Panel1, QString("CbUnit%1").arg(i), UnitWidth(Panel1));
    CbScale[i] = Combo(Panel1, QString("CbScale%1").arg(i), 58);
    Cb0Lvl[i] = Combo(Panel1, QString("Cb0Lvl%1").arg(i), 58);
    for (const char* t : ZeroLevelItems()) Cb0Lvl[i]->addItem(t);
    CbColr[i] = Combo(Panel1, QString("CbColr%1").arg(i), 54);
    ColorItems(CbColr[i], kPaletteSize);
    EdValue[i] = ReadOnly(Panel1, QString("EdValue%1").arg(i), 64);
    grid->addWidget(CB[i], row, col);
    grid->addWidget(CbName[i], row, col + 1);
    grid->addWidget(CbUnit[i], row, col + 2);
    grid->addWidget(CbScale[i], row, col + 3);
    grid->addWidget(Cb0Lvl[i], row, col + 4);
    grid->addWidget(CbColr[i], row, col + 5);
    grid->addWidget(EdValue[i], row, col + 6);
  }
  // The gap between the two halves gives back what the captions' gaps take, so
  // the window stays as wide as before.
  grid->setColumnMinimumWidth(7, 10 - 2 * kHeadGap);
  // The trigger panel and the run button of the storage and trend modes go
  // below the channel rows, where the record information of the trace-back
  // mode stands: the column beside the rows stays narrow and the band keeps
  // within the screen's width in either language.
  auto* left = new QVBoxLayout();
  left->setSpacing(2);
  left->addWidget(Panel1, 0, Qt::AlignLeft);
  auto* run = new QHBoxLayout();
  left->addLayout(run);
  left->addStretch(1);
  upper->addLayout(left);

  // ---- graph settings and model ----------------------------------------------------
  // One caption and its control a row, so the column is as wide as its widest
  // caption and control need in either language.
  auto* side = new QVBoxLayout();
  upper->addLayout(side);
  auto* g2 = new QGridLayout();
  side->addLayout(g2);
  // The caption file holds this text under the key MachineSel, not under the label's own name.
  Label1 = Label(this, "Label1", "Model");
  CB_Mac = Combo(this, "CB_Mac", 120);
  g2->addWidget(Label1, 0, 0);
  g2->addWidget(CB_Mac, 0, 1);
  Label18 = Label(this, "Label18", "Horiz. sec/div");
  CbHScale = Combo(this, "CbHScale", 64);
  g2->addWidget(Label18, 1, 0);
  g2->addWidget(CbHScale, 1, 1, Qt::AlignLeft);
  BackGround = Label(this, "BackGround", "Background");
  CbBkGnd = Combo(this, "CbBkGnd", 54);
  ColorItems(CbBkGnd, kGraphColorItems);
  Grid = Label(this, "Grid", "Grid");
  CbGld = Combo(this, "CbGld", 54);
  ColorItems(CbGld, kGraphColorItems);
  g2->addWidget(BackGround, 2, 0);
  g2->addWidget(CbBkGnd, 2, 1, Qt::AlignLeft);
  g2->addWidget(Grid, 3, 0);
  g2->addWidget(CbGld, 3, 1, Qt::AlignLeft);
  g2->setColumnStretch(1, 1);
  CheckFlgV = new QCheckBox("Flag Data", this);
  CheckFlgV->setObjectName("CheckFlgV");
  CheckFlgV->setChecked(true);
  g2->addWidget(CheckFlgV, 4, 0, 1, 2);
  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->Columns = 2;
  // The order of the items counts: LoadMonitorCaptions renames them by the same index, FlagWord1
  // to FlagWord4, and puts the chosen index back.
  RadioGroup1->SetItems({kFlagWordDesign[0], kFlagWordDesign[1], kFlagWordDesign[2], kFlagWordDesign[3]});
  RadioGroup1->SetItemIndex(0);
  g2->addWidget(RadioGroup1, 5, 0, 1, 2);

  Panel2 = new QFrame(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameShape(QFrame::StyledPanel);
  auto* t = new QGridLayout(Panel2);
  t->setContentsMargins(3, 3, 3, 3);
  RdStMd = new TRadioGroup(Panel2);
  RdStMd->setObjectName("RdStMd");
  RdStMd->Columns = 3;
  RdStMd->SetItems({"AUTO", "NORM", "SINGLE"});
  RdStMd->SetItemIndex(0);
  t->addWidget(RdStMd, 0, 0, 1, 4);
  TcCBx = Combo(Panel2, "TcCBx", 48);
  for (int i = 1; i <= 10; ++i) TcCBx->addItem(QString::number(i));
  // Hidden and placed in no layout, so it takes no room in the panel; the list TcCBx is what the
  // user sees for the trigger channel.
  EdTrgCh = new QLineEdit(Panel2);
  EdTrgCh->setObjectName("EdTrgCh");
  EdTrgCh->hide();
  EdTrgLvl = new QLineEdit(Panel2);
  EdTrgLvl->setObjectName("EdTrgLvl");
  EdTrgLvl->setFixedWidth(64);
  CbTrgD = Combo(Panel2, "CbTrgD", 44);
  CbTrgD->addItems({"+", "-"});
  CbTrgP = Combo(Panel2, "CbTrgP", 48);
  CbTrgP->addItems({"1", "10", "50", "90", "99"});
  EdPch = new QLineEdit(Panel2);
  EdPch->setObjectName("EdPch");
  EdPch->setFixedWidth(64);
  t->addWidget((Label20 = Label(Panel2, "Label20", "Trg.Ch")), 1, 0);
  t->addWidget(TcCBx, 1, 1);
  t->addWidget((Label21 = Label(Panel2, "Label21", "Trg.Level")), 1, 2);
  t->addWidget(EdTrgLvl, 1, 3);
  t->addWidget((Label22 = Label(Panel2, "Label22", "Trg.Dir")), 2, 0);
  t->addWidget(CbTrgD, 2, 1);
  t->addWidget((Label23 = Label(Panel2, "Label23", "Trg.Point(%)")), 2, 2);
  t->addWidget(CbTrgP, 2, 3);
  t->addWidget((Label24 = Label(Panel2, "Label24", "Pitch(ms)")), 3, 0);
  t->addWidget(EdPch, 3, 1);
  // Hidden explicitly, so that showing the window does not show it as well. BuExec is treated the
  // same way, and while both are hidden their row takes no height from the band.
  Panel2->hide();
  run->addWidget(Panel2);
  BuExec = new QPushButton("&Exec", this);
  BuExec->setObjectName("BuExec");
  BuExec->setMinimumWidth(120);
  BuExec->hide();
  run->addWidget(BuExec, 0, Qt::AlignBottom);
  run->addStretch(1);
  side->addStretch(1);

  // ---- record information and external filters ----------------------------------------
  Panel3 = new QFrame(this);
  Panel3->setObjectName("Panel3");
  Panel3->setFrameShape(QFrame::StyledPanel);
  auto* r = new QGridLayout(Panel3);
  r->setContentsMargins(3, 3, 3, 3);
  r->setVerticalSpacing(1);
  // A caption and its read-only field. The number in edit is an index into the member array Edit
  // as well as part of the object name, so it cannot be renumbered freely. The gaps in the table
  // are taken further down: 7, 8, 14 and 15 by the filters and 9 by the cursor field.
  struct Cell {
    QLabel** label;
    const char* labelName;
    const char* text;
    int edit;  // Edit<n>, 0 = EdRun
  };
  const Cell cells[] = {{&RunTime, "RunTime", "Run Time", 0}, {&Date, "Date", "Date", 1},
                        {&Time, "Time", "Time", 2},           {&Trgpoint, "Trgpoint", "Trg.Point", 3},
                        {&ROM, "ROM", "ROM Version", 4},      {&InvMode, "InvMode", "Inv Mode", 5},
                        {&Cap, "Cap", "Inv Cap", 6},          {&SetBlock, "SetBlock", "Set Blk", 10},
                        {&Counter, "Counter", "Counter", 11}, {&Machine, "Machine", "Machine", 12},
                        {&TrcPitch, "TrcPitch", "TrcbkPitch", 13}};
  int n = 0;
  for (const Cell& c : cells) {
    *c.label = Label(Panel3, c.labelName, c.text);
    QLineEdit* e = ReadOnly(Panel3, c.edit ? QString("Edit%1").arg(c.edit) : QString("EdRun"), 88);
    if (c.edit)
      Edit[c.edit] = e;
    else
      EdRun = e;
    // Cells fill the grid downwards in pairs, so their place follows from the order of the table.
    // Inv Mode (n = 5) goes to row 1, with its caption in column 4 and its field in column 5.
    r->addWidget(*c.label, n % 2, (n / 2) * 2);
    r->addWidget(e, n % 2, (n / 2) * 2 + 1);
    ++n;
  }
  const int filters[] = {7, 8, 14, 15};
  for (int k = 0; k < 4; ++k) {
    Edit[filters[k]] = ReadOnly(Panel3, QString("Edit%1").arg(filters[k]), 64);
    // The eleven cells above reach column 11, so the filters start at column 12; the table has
    // room for one more cell before the two collide. The last filter (k = 3, Edit15) stands in row
    // 1, columns 14 and 15.
    r->addWidget(Label(Panel3, QString("LbFlt%1").arg(k + 1), QString("Ext.Flt%1").arg(k + 1)), k % 2, 12 + (k / 2) * 2);
    r->addWidget(Edit[filters[k]], k % 2, 13 + (k / 2) * 2);
  }
  auto* info = new QHBoxLayout();
  info->addWidget(Panel3);
  info->addStretch(1);
  bandRows->addLayout(info);
  auto* controls = new SideScroller(band, this);
  controls->setObjectName("ControlBand");
  top->addWidget(controls);

  // ---- cursor and graph ----------------------------------------------------------------
  auto* cur = new QHBoxLayout();
  top->addLayout(cur);
  CheckBox1 = new QCheckBox("Cursor", this);
  CheckBox1->setObjectName("CheckBox1");
  TrackBar1 = new QSlider(Qt::Horizontal, this);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setEnabled(false);
  Edit[9] = ReadOnly(this, "Edit9", 90);
  cur->addWidget(CheckBox1);
  cur->addWidget(TrackBar1, 1);
  cur->addWidget(Edit[9]);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setObjectName("ScrollBox1");
  // The box leaves Image1 at the label's own size instead of fitting it to the view, so a graph
  // larger than the box is scrolled.
  ScrollBox1->setWidgetResizable(false);
  // Hidden (after Next, under the strip chart), the graph box keeps its place,
  // so the controls around it never move.
  QSizePolicy graphPolicy = ScrollBox1->sizePolicy();
  graphPolicy.setRetainSizeWhenHidden(true);
  ScrollBox1->setSizePolicy(graphPolicy);
  Image1 = new QLabel();
  Image1->setObjectName("Image1");
  Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The scroll area becomes the owner of Image1, which was created without a parent.
  ScrollBox1->setWidget(Image1);
  // No layout manages this label, so its position and size have to be set by the code that shows
  // it.
  Image2 = new QLabel(this);
  Image2->setObjectName("Image2");
  Image2->hide();
  top->addWidget(ScrollBox1, 1);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // Sets the period only, in milliseconds; the timer does not run until it is started.
  Timer1->setInterval(100);
}

// Creates the menus and their items but puts no menu into a menu bar. LoadMonitorCaptions uses the
// object names given here as its keys, except that Copy1Menu shares the key Copy1 with its item.
void TKdMonitor::BuildMenus() {
  auto act = [this](QMenu* m, const char* name, const char* text) {
    auto* a = m->addAction(text);
    a->setObjectName(name);
    return a;
  };
  auto menu = [this](const char* name, const char* text) {
    auto* m = new QMenu(text, this);
    m->setObjectName(name);
    return m;
  };
  File1 = menu("File1", "&File");
  OpenLogFile1 = act(File1, "OpenLogFile1", "&Open Log File...");
  SaveLogFile1 = act(File1, "SaveLogFile1", "&Save Log File...");
  SaveCSVFile1 = act(File1, "SaveCSVFile1", "Save &CSV File...");
  SaveCSVFileOrg1 = act(File1, "SaveCSVFileOrg1", "Save CSV File (&Raw Data)...");
  for (QAction* a : {SaveLogFile1, SaveCSVFile1, SaveCSVFileOrg1}) a->setEnabled(false);
  File1->addSeparator();
  Print = act(File1, "Print", "&Print...");
  File1->addSeparator();
  EXit1 = act(File1, "EXit1", "E&xit");
  Copy1Menu = menu("Copy1Menu", "&Copy");
  Copy1 = act(Copy1Menu, "Copy1", "&Copy");
  Data2 = menu("Data2", "&Data");
  LoadfromKdTq1 = act(Data2, "LoadfromKdTq1", "&Load from Drive");
  Mode1 = menu("Mode1", "&Mode");
  Traceback1 = act(Mode1, "Traceback1", "&Trace-back");
  Strage1 = act(Mode1, "Strage1", "&Storage");
  TRend1 = act(Mode1, "TRend1", "T&rend");
  // The mode of a mode item is its help context.
  Traceback1->setProperty("HelpContext", 0);
  Strage1->setProperty("HelpContext", 1);
  TRend1->setProperty("HelpContext", 2);
  // The three mode items carry one radio check mark.
  auto* modes = new QActionGroup(this);
  for (QAction* a : {Traceback1, Strage1, TRend1}) {
    a->setCheckable(true);
    modes->addAction(a);
  }
  Com1 = menu("Com1", "&Com");
  ComSet = act(Com1, "ComSet", "Com&set");
  Help1 = menu("Help1", "&Help");
  Help2 = act(Help1, "Help2", "&Help");
  Ver1 = act(Help1, "Ver1", "&Ver");
  PopupMenu1 = menu("PopupMenu1", "");
  ChannelInitialize1 = act(PopupMenu1, "ChannelInitialize1", "All Channel Initialize");
}

// Connects the controls and menu items, which must all exist by now. Where one handler serves
// several controls it gets the one that sent the signal: CbScale0Change takes the scale, 0 level
// and colour lists of the channels and also the horizontal scale, grid and background lists.
void TKdMonitor::ConnectHandlers() {
  connect(EXit1, &QAction::triggered, this, [this]() { EXit1Click(); });
  connect(OpenLogFile1, &QAction::triggered, this, [this]() { OpenLogFile1Click(OpenLogFile1); });
  connect(SaveLogFile1, &QAction::triggered, this, [this]() { SaveLogFile1Click(SaveLogFile1); });
  connect(SaveCSVFile1, &QAction::triggered, this, [this]() { SaveCSVFile1Click(SaveCSVFile1); });
  connect(SaveCSVFileOrg1, &QAction::triggered, this, [this]() { SaveCSVFileOrg1Click(SaveCSVFileOrg1); });
  connect(Print, &QAction::triggered, this, [this]() { PrintClick(Print); });
  connect(Copy1, &QAction::triggered, this, [this]() { Copy1Click(Copy1); });
  connect(LoadfromKdTq1, &QAction::triggered, this, [this]() { LoadfromKdTq1Click(LoadfromKdTq1); });
  // The three modes share one handler, and the action passed to it carries the mode number in its
  // HelpContext property.
  for (QAction* a : {Traceback1, Strage1, TRend1})
    connect(a, &QAction::triggered, this, [this, a]() { Traceback1Click(a); });
  connect(Com1->menuAction(), &QAction::triggered, this, [this]() { Com1Click(Com1); });
  connect(ComSet, &QAction::triggered, this, [this]() { ComSetClick(ComSet); });
  connect(Help2, &QAction::triggered, this, [this]() { Help2Click(Help2); });
  connect(Ver1, &QAction::triggered, this, [this]() { Ver1Click(Ver1); });
  connect(ChannelInitialize1, &QAction::triggered, this, [this]() { ChannelInitialize1Click(ChannelInitialize1); });
  connect(BuExec, &QPushButton::clicked, this, [this]() { BuExecClick(BuExec); });
  // The signal carries no key, so the carriage return code 13 is passed along with the edit.
  connect(EdPch, &QLineEdit::returnPressed, this, [this]() { EdPchKeyPress(EdPch, 13); });
  // Leaving the edit (Enter is handled above and keeps the focus).
  connect(EdPch, &QLineEdit::editingFinished, this, [this]() {
    // editingFinished comes on Enter as well as on loss of focus. Without this test Enter would
    // run EdPchExit in addition to EdPchKeyPress.
    if (!EdPch->hasFocus()) EdPchExit(EdPch);
  });
  connect(CheckFlgV, &QCheckBox::clicked, this, [this]() { CheckFlgVClick(CheckFlgV); });
  connect(Timer1, &QTimer::timeout, this, [this]() { Timer1Timer(); });
  // The radio group reports through this callback and not through a Qt signal. LoadMonitorCaptions
  // takes it out while it renames the items, so that a change of caption does not count as a
  // click.
  RadioGroup1->OnClick = [this]() { RadioGroup1Click(RadioGroup1); };
  for (int i = 0; i < kChannelCount; ++i) {
    // activated and clicked report what the user does, so code that fills a list or sets an index
    // or check mark starts no handler. activated also comes when the user picks the entry that is
    // already current, so a handler cannot assume a change.
    connect(CbName[i], &QComboBox::activated, this, [this, i]() { CbName0Change(CbName[i]); });
    connect(CbUnit[i], &QComboBox::activated, this, [this, i]() { CbUnit0Change(CbUnit[i]); });
    for (QComboBox* b : {CbScale[i], Cb0Lvl[i], CbColr[i]})
      connect(b, &QComboBox::activated, this, [this, b]() { CbScale0Change(b); });
    connect(CB[i], &QCheckBox::clicked, this, [this, i]() { CB0Click(CB[i]); });
    // The point in the signal is relative to the name list, while popup needs screen coordinates.
    connect(CbName[i], &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint& p) { PopupMenu1->popup(CbName[i]->mapToGlobal(p)); });
  }
  for (QComboBox* b : {CbHScale, CbGld, CbBkGnd})
    connect(b, &QComboBox::activated, this, [this, b]() { CbScale0Change(b); });
  connect(CB_Mac, &QComboBox::activated, this, [this]() { CB_MacChange(CB_Mac); });
}

}  // namespace kdmon
