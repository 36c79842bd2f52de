/*
 * Runs the print dialog: it builds the widgets, fills them from Print.ini, the main INI and the
 * program list files, and turns the user's choices into a print run. Five off/on radio pairs,
 * numbered 0 to 4, switch the circuit grid and the four check lists. A run copies the widgets into
 * PrintSelection and PrintJob, checks them, locks the form, runs the jobs and resets the form.
 * Stop can arrive while RunJobs is still on the stack and works through PrintJob().stop. The free
 * functions at the end give the jobs status texts and message boxes.
 */
#include "print/printform.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTableWidget>
#include <cstdlib>
#include <memory>

#include "common/programsettings.h"
#include "common/textlines.h"
#include "common/workfolder.h"
#include "painter/screentext.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/figureframe.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/programcount.h"
#include "print/printexports.h"
#include "print/printstatus.h"
#include "print/sysdefinputs.h"

namespace {

// The open dialog, set by the constructor and cleared by the destructor. While it is null the
// status helpers at the end do nothing.
TPrintForm* g_form = nullptr;

constexpr size_t kMaxListBytes = 4u << 20;

QString Ini(const char* section, const std::string& key) { return ToQ(ReadPrintIni(section, key)); }

template <class W>
W* Named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(name);
  return w;
}

// A whole number as the grid cell holds it; 0 when it is none.
int CellNumber(const std::string& text) {
  // The 0 is below the first valid circuit number, so CheckPrintSelection later reports a text
  // that is no number as a bad range.
  int v = 0;
  return ParsePrintInt(text, v) ? v : 0;
}

}  // namespace

TPrintForm* TPrintForm::Current() { return g_form; }

// Builds the widgets first, then opens the INI files, and calls FormCreate last because it needs
// both. The label texts set here are placeholders, which stay when FormCreate gives up early.
TPrintForm::TPrintForm(QWidget* parent) : QDialog(parent) {
  g_form = this;
  setObjectName("PrintForm");
  // Every caption comes from the installed captions (FormCreate).
  // Three columns: circuits with the figure frame; constants, cross reference
  // and comments; the system definition with the buttons.
  setFixedSize(788, 372);
  QFont f = font();
  f.setPixelSize(12);
  setFont(f);

  GroupBox1 = Named<QGroupBox>(this, "GroupBox1");
  GroupBox1->setGeometry(8, 4, 280, 200);
  GroupBox2 = Named<QGroupBox>(this, "GroupBox2");
  GroupBox2->setGeometry(542, 4, 238, 230);
  GroupBox3 = Named<QGroupBox>(this, "GroupBox3");
  GroupBox3->setGeometry(296, 4, 238, 100);
  GroupBox4 = Named<QGroupBox>(this, "GroupBox4");
  GroupBox4->setGeometry(296, 106, 238, 100);
  GroupBox5 = Named<QGroupBox>(this, "GroupBox5");
  GroupBox5->setGeometry(296, 208, 238, 100);
  GroupBox6 = Named<QGroupBox>(this, "GroupBox6");
  GroupBox6->setGeometry(8, 230, 280, 102);

  // Button i belongs to pair (i - 1) / 2: buttons 3 and 4 give 1, which is GroupBox2. An odd
  // number is the pair's off button, an even one its on button. Index 0 stays null so that the
  // index equals the number in the object name.
  QGroupBox* radioParents[5] = {GroupBox1, GroupBox2, GroupBox3, GroupBox4, GroupBox5};
  RadioButton[0] = nullptr;
  for (int i = 1; i <= 10; ++i) {
    QGroupBox* g = radioParents[(i - 1) / 2];
    const std::string name = "RadioButton" + std::to_string(i);
    RadioButton[i] = new QRadioButton(g);
    RadioButton[i]->setObjectName(QString::fromStdString(name));
    RadioButton[i]->setProperty("tag", i);
    RadioButton[i]->setGeometry(i % 2 ? 8 : 90, 16, 80, 18);
    // One pair per group: the two exclude each other.
    auto* pair = new QButtonGroup(g);
    // Joined at the even button, when both buttons of the pair exist.
    if (i % 2 == 0) {
      pair->addButton(RadioButton[i - 1]);
      pair->addButton(RadioButton[i]);
    }
    // Qt sends clicked for the user's action and not for setChecked, so the calls below and those
    // in ResetPrintForm set the buttons without running CategoryRadioClick.
    connect(RadioButton[i], &QRadioButton::clicked, this, [this, i] { CategoryRadioClick(i); });
  }
  RadioButton[1]->setChecked(true);
  RadioButton[3]->setChecked(true);
  RadioButton[5]->setChecked(true);
  RadioButton[7]->setChecked(true);
  RadioButton[9]->setChecked(true);

  ScrollBox1 = Named<QScrollArea>(GroupBox1, "ScrollBox1");
  ScrollBox1->setGeometry(8, 36, 264, 92);
  ScrollBox1->setWidgetResizable(true);
  StringGrid1 = Named<QTableWidget>(nullptr, "StringGrid1");
  // The scroll area becomes the owner of the grid here, which is why the grid is created without a
  // parent.
  ScrollBox1->setWidget(StringGrid1);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed);
  StringGrid1->installEventFilter(this);
  // Qt reports the row first; the handlers take the column first.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this,
          [this](int row, int col, int, int) { StringGrid1SelectCell(col, row); });
  // A press notes the cell and toggles its row, whereas a mere move of the current cell just notes
  // the position.
  connect(StringGrid1, &QTableWidget::cellPressed, this, [this](int row, int col) {
    StringGrid1SelectCell(col, row);
    StringGrid1MouseDown();
  });
  connect(StringGrid1, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // itemChanged also fires when the program itself fills a cell. Without the flag those fills
    // would be taken for typed numbers.
    if (!filling_) StringGrid1SetEditText(item->column(), item->row(), FromQ(item->text()));
  });

  Label[0] = nullptr;
  QWidget* labelParents[8] = {nullptr, GroupBox1, GroupBox1, GroupBox1, this, this, GroupBox6, GroupBox6};
  const char* labelTexts[8] = {"", "Option", "Date", "Kazu", "Zuwaku", "IOparameter", "Title", "DWG.No."};
  const QRect labelRects[8] = {{}, {8, 132, 90, 18}, {8, 154, 90, 18}, {8, 176, 90, 18}, {8, 210, 90, 20},
                               {570, 238, 200, 18}, {8, 55, 60, 18}, {8, 78, 60, 18}};
  for (int i = 1; i <= 7; ++i) {
    Label[i] = new QLabel(labelParents[i]);
    Label[i]->setObjectName(QString("Label%1").arg(i));
    Label[i]->setText(labelTexts[i]);
    Label[i]->setGeometry(labelRects[i]);
  }
  // These three belong to the circuits, which start switched off.
  Label[1]->setEnabled(false);
  Label[2]->setEnabled(false);
  Label[3]->setEnabled(false);

  ComboBox1 = Named<QComboBox>(GroupBox1, "ComboBox1");
  ComboBox1->setGeometry(100, 130, 172, 20);
  ComboBox2 = Named<QComboBox>(GroupBox1, "ComboBox2");
  ComboBox2->setGeometry(100, 152, 172, 20);
  ComboBox3 = Named<QComboBox>(GroupBox1, "ComboBox3");
  ComboBox3->setGeometry(100, 174, 172, 20);
  ComboBox4 = Named<QComboBox>(this, "ComboBox4");
  ComboBox4->setGeometry(108, 208, 180, 20);
  Label[4]->setBuddy(ComboBox4);
  // activated is sent for a choice made by the user and not for setCurrentIndex, so code that
  // changes the index has to call ComboBox4Change itself.
  connect(ComboBox4, &QComboBox::activated, this, [this](int) { ComboBox4Change(); });

  auto makeList = [this](QGroupBox* g, const char* box, const char* name) {
    auto* scroll = Named<QScrollArea>(g, box);
    scroll->setGeometry(8, 36, g->width() - 16, g->height() - 42);
    scroll->setWidgetResizable(true);
    auto* list = Named<QListWidget>(nullptr, name);
    scroll->setWidget(list);
    return list;
  };
  CheckListBox1 = makeList(GroupBox2, "ScrollBox2", "CheckListBox1");
  CheckListBox2 = makeList(GroupBox3, "ScrollBox3", "CheckListBox2");
  CheckListBox3 = makeList(GroupBox4, "ScrollBox4", "CheckListBox3");
  CheckListBox4 = makeList(GroupBox5, "ScrollBox5", "CheckListBox4");
  connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
    if (!filling_) CheckListBox1ClickCheck();
  });

  CheckBox1 = Named<QCheckBox>(this, "CheckBox1");
  CheckBox1->setGeometry(550, 238, 18, 18);
  CheckBox1->setChecked(true);
  CheckBox2 = Named<QCheckBox>(this, "CheckBox2");
  CheckBox2->setGeometry(550, 258, 200, 18);
  CheckBox2->setVisible(false);

  RadioGroup1 = Named<QGroupBox>(GroupBox6, "RadioGroup1");
  RadioGroup1->setGeometry(6, 16, 268, 36);
  for (int i = 0; i < 2; ++i) {
    RadioGroupItem[i] = new QRadioButton(RadioGroup1);
    RadioGroupItem[i]->setObjectName(QString("RadioGroup1Item%1").arg(i));
    RadioGroupItem[i]->setGeometry(8 + i * 130, 15, 124, 18);
  }
  RadioGroupItem[0]->setChecked(true);
  RadioGroup1->setEnabled(false);

  Edit2 = Named<QLineEdit>(GroupBox6, "Edit2");
  Edit2->setGeometry(72, 54, 200, 20);
  Edit2->setMaxLength(30);
  Edit1 = Named<QLineEdit>(GroupBox6, "Edit1");
  Edit1->setGeometry(72, 77, 200, 20);
  Edit1->setMaxLength(12);
  Label[6]->setBuddy(Edit2);
  Label[7]->setBuddy(Edit1);
  for (QWidget* w : {static_cast<QWidget*>(Label[6]), static_cast<QWidget*>(Label[7]),
                     static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
    w->setEnabled(false);

  // Stays off until a category is switched on; CategoryRadioClick decides that.
  Button1 = Named<QPushButton>(this, "Button1");
  Button1->setEnabled(false);
  Button2 = Named<QPushButton>(this, "Button2");
  Button3 = Named<QPushButton>(this, "Button3");
  QPushButton* buttons[3] = {Button1, Button2, Button3};
  for (int i = 0; i < 3; ++i) {
    buttons[i]->setGeometry(546 + i * 80, 300, 74, 26);
    buttons[i]->setProperty("tag", i + 1);
    // Keeps Enter in an edit field from pressing one of the buttons.
    buttons[i]->setAutoDefault(false);
    connect(buttons[i], &QPushButton::clicked, this, [this, i] { PrintButtonClick(i + 1); });
  }

  StatusBar1 = Named<QStatusBar>(this, "StatusBar1");
  StatusBar1->setGeometry(0, 350, 788, 22);
  StatusBar1->setSizeGripEnabled(false);
  const int widths[3] = {100, 200, 100};
  for (int i = 0; i < 3; ++i) {
    statusPanel_[i] = new QLabel(StatusBar1);
    statusPanel_[i]->setObjectName(QString("StatusPanel%1").arg(i));
    statusPanel_[i]->setFixedWidth(widths[i]);
    StatusBar1->addWidget(statusPanel_[i]);
  }

  // Folders and files.
  iniDir_ = IniDirPath();
  workDir_ = ReadRegStringWorkDir(nullptr, "");
  bmpDir_ = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  printIniOpen_ = OpenPrintIni();
  const std::string mainIniPath = iniDir_ + "NOLTQV.ini";
  const std::string found = kdtq::path::FindCaseInsensitive(mainIniPath);
  // Without the file the main INI is not opened, the list names are not read and FormCreate
  // returns at its first test.
  if (kdtq::path::FileExists(found)) mainIni_ = OpenMainIni();
  if (mainIni_) {
    listFile_[0] = mainIni_->ReadString("ProjectFileList", "PrintIF1", "");
    listFile_[1] = mainIni_->ReadString("ProjectFileList", "PrintIF2", "");
    listFile_[2] = mainIni_->ReadString("ProjectFileList", "PrintIF3", "");
  }
  StringGrid1->setEnabled(false);
  FormCreate();
}

// Stores the tick of CheckBox2 for the next dialog, then gives back what the constructor opened.
// The main INI object is owned through a plain pointer, so it has to be deleted here.
TPrintForm::~TPrintForm() {
  // FormDestroy.
  WriteRegString("PrintSelect", CheckBox2->isChecked() ? "1" : "0");
  delete mainIni_;
  mainIni_ = nullptr;
  ClosePrintIni();
  // If another form has registered itself in the meantime, its entry is left alone.
  if (g_form == this) g_form = nullptr;
}

// Categories 1 to 4 map to the four lists. Category 0 is the circuit grid and has no list; it
// would end in the default branch, so loops over the lists start at 1.
QListWidget* TPrintForm::CheckList(int category) const {
  switch (category) {
    case 1:
      return CheckListBox1;
    case 2:
      return CheckListBox2;
    case 3:
      return CheckListBox3;
    default:
      return CheckListBox4;
  }
}

// Holds the change handler off while it sets the ticks. It ends with filling_ false and not with
// the earlier value, so it must not be called in the middle of another fill.
void TPrintForm::SetAllChecked(QListWidget* list, bool checked) {
  filling_ = true;
  for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  filling_ = false;
}

// The visible texts double as identifiers: CheckPrintSelection compares them with the texts of
// [CheckListBox1], so they have to come back just as they were read.
std::vector<std::string> TPrintForm::CheckedTexts(QListWidget* list) const {
  std::vector<std::string> out;
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->checkState() == Qt::Checked) out.push_back(FromQ(list->item(i)->text()));
  return out;
}

// Follows a chain of names. The item text is a key of the main INI's [SysdefPrintList], its value
// names an INI in the INI folder, and the [Title] File of that one names the data file in the work
// folder. A blank name or a missing file at any link gives false.
bool TPrintForm::RedundancyDataExists(const std::string& itemText) const {
  if (!mainIni_) return false;
  const std::string defName = mainIni_->ReadString("SysdefPrintList", itemText, "");
  if (kdtq::Trim(defName).empty()) return false;
  const std::string defPath = kdtq::path::FindCaseInsensitive(iniDir_ + kdtq::path::ToSlash(kdtq::Trim(defName)));
  if (!kdtq::path::FileExists(defPath)) return false;
  const std::string file = kdtq::IniFile(defPath).ReadString("Title", "File", "");
  return !kdtq::Trim(file).empty() && kdtq::path::FileExists(workDir_ + kdtq::path::ToSlash(kdtq::Trim(file)));
}

// Fills the dialog from the INI files. When one of the two is not open it returns at once, which
// leaves the grid and Button1 disabled. ResetPrintForm comes last, because it enables a category
// by what its list or the grid holds.
void TPrintForm::FormCreate() {
  if (!printIniOpen_ || !mainIni_) return;
  StringGrid1->setEnabled(true);
  selCol_ = 0;
  selRow_ = 1;

  // System definition list.
  filling_ = true;
  const std::string redundant = ReadPrintIni("CheckListBox1", "Redundant");
  const std::string reg = ReadPrintIni("CheckListBox1", "Register");
  const std::string memory = ReadPrintIni("CheckListBox1", "Memory");
  const std::string trace = ReadPrintIni("CheckListBox1", "Trace");
  const std::string regLabel = mainIni_->ReadString("ProjectFileList", "RegLabel", "");
  for (const auto& [key, text] : ReadPrintIniSection("CheckListBox1")) {
    // Items are recognised by their text, not by their key. These four need data of the project
    // and are left out when it is missing, so they cannot be ticked.
    if (text == redundant && !RedundancyDataExists(text)) continue;
    if (text == reg && (regLabel.empty() || !kdtq::path::FileExists(workDir_ + regLabel))) continue;
    if (text == memory && !MemoryMoveDataExists()) continue;
    if (text == trace && !TraceDataExists()) continue;
    auto* item = new QListWidgetItem(ToQ(text), CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
  }
  // Program lists.
  for (int f = 0; f < 3; ++f) {
    std::vector<std::string> lines;
    if (listFile_[f].empty() || !ReadTextLines(workDir_ + listFile_[f], lines, kMaxListBytes, LineEnds::kAnyOfCrLf))
      continue;
    for (const std::string& line : lines) {
      if (kdtq::Trim(line).empty()) continue;
      for (QListWidget* list : {CheckListBox2, CheckListBox3, CheckListBox4}) {
        // Lines of the third list file are not offered in CheckListBox2; the other two lists and
        // the circuit grid take all three files.
        if (f == 2 && list == CheckListBox2) continue;
        auto* item = new QListWidgetItem(ToQ(line), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
      }
    }
  }
  filling_ = false;

  // PrintSelect.
  if (std::string(ReadRegString("PrintSelect", nullptr, "")).empty()) WriteRegString("PrintSelect", "0");
  // A stored text that is no number counts as 0 and leaves the box unticked.
  CheckBox2->setChecked(std::atoi(ReadRegString("PrintSelect", nullptr, "0")) != 0);

  // Captions.
  setWindowTitle(Ini("FormCaption", "Caption"));
  CheckBox1->setText(Ini("Label", "CheckBox1"));
  CheckBox2->setText(Ini("Label", "CheckBox2"));
  RadioGroup1->setTitle(Ini("RadioGroup", "Caption"));
  RadioGroupItem[0]->setText(Ini("RadioGroup", "Item0"));
  RadioGroupItem[1]->setText(Ini("RadioGroup", "Item1"));
  RadioGroupItem[0]->setChecked(true);
  Button1->setText(Ini("FormCaption", "Button1"));
  Button2->setText(Ini("FormCaption", "Button2"));
  Button3->setText(Ini("FormCaption", "Button3"));
  // The nine texts are shared out as 3, 2, 2 and 2 entries. SetUpPrintJob goes by the index, so
  // their order matters: index 1 of ComboBox3 means landscape, whatever its text says.
  const std::pair<QComboBox*, std::pair<int, int>> combos[4] = {
      {ComboBox1, {1, 3}}, {ComboBox2, {4, 5}}, {ComboBox3, {6, 7}}, {ComboBox4, {8, 9}}};
  for (const auto& [box, range] : combos) {
    box->clear();
    for (int k = range.first; k <= range.second; ++k) box->addItem(Ini("ComboBox", "ComboBox" + std::to_string(k)));
  }
  for (int i = 1; i <= 7; ++i) Label[i]->setText(Ini("Label", "Label" + std::to_string(i)));
  // The five pairs share the same two captions.
  for (int i = 1; i <= 10; ++i) RadioButton[i]->setText(Ini("FormCaption", i % 2 ? "RadioButton1" : "RadioButton2"));
  QGroupBox* groups[6] = {GroupBox1, GroupBox2, GroupBox3, GroupBox4, GroupBox5, GroupBox6};
  for (int i = 0; i < 6; ++i) groups[i]->setTitle(Ini("FormCaption", "GroupBox" + std::to_string(i + 1)));

  BuildCircuitGrid();
  ResetPrintForm();
}

// Rebuilds the program table and the grid together. Row r shows programs_[r - 1], as row 0 is the
// heading; the state and range vectors have an entry for row 0 too, so they are indexed by the row
// itself.
void TPrintForm::BuildCircuitGrid() {
  programs_.clear();
  size_t longest = 0;
  for (int f = 0; f < 3; ++f) {
    std::vector<std::string> lines;
    if (listFile_[f].empty() || !ReadTextLines(workDir_ + listFile_[f], lines, kMaxListBytes, LineEnds::kAnyOfCrLf))
      continue;
    for (const std::string& raw : lines) {
      const std::string name = kdtq::Trim(raw);
      if (name.empty()) continue;
      const int count = ProgramCircuitCount(name);
      // A program with -1 gets no row. One with 0 does get a row, but no range can pass
      // CheckPrintSelection for it.
      if (count == -1) continue;
      programs_.push_back({name, count});
      longest = std::max(longest, name.size());
    }
  }
  filling_ = true;
  const std::string start = ReadPrintIni("StringGrid", "Start");
  const std::string end = ReadPrintIni("StringGrid", "End");
  QFont gridFont(ToQ(ReadPrintIni("M_Box", "Font1")));
  gridFont.setPointSize(9);
  StringGrid1->setFont(gridFont);
  StringGrid1->setColumnCount(4);
  StringGrid1->setRowCount(static_cast<int>(programs_.size()) + 1);
  StringGrid1->verticalHeader()->setDefaultSectionSize(std::max(14, QFontMetrics(gridFont).height() + 2));
  StringGrid1->setShowGrid(true);
  StringGrid1->setColumnWidth(0, 14 + 4);
  // The name column shows every name whole, however wide its characters are.
  const QFontMetrics metrics(gridFont);
  // At least 9 pixels a byte and 40 in all; an 8-byte name starts with 72. The measured widths
  // below can only widen it.
  int nameWidth = std::max<int>(9 * static_cast<int>(longest), 40);
  for (const Program& p : programs_) nameWidth = std::max(nameWidth, metrics.horizontalAdvance(ToQ(p.name)) + 12);
  StringGrid1->setColumnWidth(1, nameWidth);
  StringGrid1->setColumnWidth(2, std::max<int>(10 * static_cast<int>(start.size()), 36));
  StringGrid1->setColumnWidth(3, std::max<int>(10 * static_cast<int>(end.size()), 36));
  auto fixedItem = [](const QString& text) {
    auto* item = new QTableWidgetItem(text);
    // Without ItemIsEditable the heading, state and name cells cannot be typed in. The two number
    // cells of a program row keep Qt's default flags and can.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
  };
  StringGrid1->setItem(0, 0, fixedItem(QString()));
  StringGrid1->setItem(0, 1, fixedItem(QString()));
  StringGrid1->setItem(0, 2, fixedItem(ToQ(start)));
  StringGrid1->setItem(0, 3, fixedItem(ToQ(end)));
  const size_t rows = programs_.size() + 1;
  rowState_.assign(rows, kRowNotSelectable);
  defaultFirst_.assign(rows, 1);
  defaultLast_.assign(rows, 0);
  editFirst_.assign(rows, 1);
  editLast_.assign(rows, 0);
  for (size_t i = 0; i < programs_.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    defaultFirst_[r] = 1;
    defaultLast_[r] = programs_[i].count;
    editFirst_[r] = 1;
    editLast_[r] = programs_[i].count;
    StringGrid1->setItem(r, 0, fixedItem(QString()));
    StringGrid1->setItem(r, 1, fixedItem(ToQ(programs_[i].name)));
    auto* first = new QTableWidgetItem();
    auto* last = new QTableWidgetItem();
    StringGrid1->setItem(r, 2, first);
    StringGrid1->setItem(r, 3, last);
    // Needs the cells of columns 2 and 3 in place, since it skips a cell that has no item.
    ShowRowDefaults(r);
    StringGrid1DrawCell(r);
  }
  filling_ = false;
}

// Writes the default range into the cells with the change handler held off. editFirst_ and
// editLast_ therefore stay as they are, and a caller that resets a row sets them too. The earlier
// flag is put back because BuildCircuitGrid calls this in the middle of its own fill.
void TPrintForm::ShowRowDefaults(int row) {
  const bool was = filling_;
  filling_ = true;
  if (QTableWidgetItem* it = StringGrid1->item(row, 2)) it->setText(QString::number(defaultFirst_[row]));
  if (QTableWidgetItem* it = StringGrid1->item(row, 3)) it->setText(QString::number(defaultLast_[row]));
  filling_ = was;
}

// Shows a row's state as a picture. The state's number is part of the bitmap's file name, so
// changing the value of a state constant also needs a renamed file. A bitmap that cannot be loaded
// leaves the cell without a picture; the state itself is kept in the cell's UserRole data as well.
void TPrintForm::StringGrid1DrawCell(int row) {
  if (row < 1 || row >= static_cast<int>(rowState_.size())) return;
  QTableWidgetItem* it = StringGrid1->item(row, 0);
  if (!it) return;
  const bool was = filling_;
  filling_ = true;
  const QImage icon(ToQPath(bmpDir_ + "PrintRow" + std::to_string(rowState_[row]) + ".bmp"));
  it->setData(Qt::DecorationRole, icon.isNull() ? QVariant() : QVariant(QPixmap::fromImage(icon)));
  it->setData(Qt::UserRole, rowState_[row]);
  filling_ = was;
}

void TPrintForm::StringGrid1SelectCell(int col, int row) {
  // Qt gives -1 when there is no current cell; the last valid position is kept then.
  if (col < 0 || row < 0) return;
  selCol_ = col;
  selRow_ = row;
}

// Toggles the noted row between offered and selected, and does so on the state and name cells
// alone, so that working in a number cell does not change the choice. A row that is not selectable
// keeps its state.
void TPrintForm::StringGrid1MouseDown() {
  if (selCol_ > 1 || selRow_ < 1 || selRow_ >= static_cast<int>(rowState_.size())) return;
  int& s = rowState_[selRow_];
  if (s == kRowOffered)
    s = kRowSelected;
  else if (s == kRowSelected)
    s = kRowOffered;
  StringGrid1DrawCell(selRow_);
}

// Takes over a typed number without judging it; the range is checked when the run is started. The
// heading row and the first two columns are ignored.
void TPrintForm::StringGrid1SetEditText(int col, int row, const std::string& text) {
  if (row < 1 || row >= static_cast<int>(rowState_.size())) return;
  if (col == 2) editFirst_[row] = CellNumber(text);
  if (col == 3) editLast_[row] = CellNumber(text);
}

bool TPrintForm::eventFilter(QObject* watched, QEvent* e) {
  // The keyboard's way to toggle a row: Space on its state or name cell.
  if (watched == StringGrid1 && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space && StringGrid1->currentColumn() <= 1) {
    StringGrid1SelectCell(StringGrid1->currentColumn(), StringGrid1->currentRow());
    StringGrid1MouseDown();
    // The key ends here, so the grid does not handle it a second time.
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

// Brings the form to its starting state, after loading and after a run. It undoes LockPrintForm
// and takes the Stop caption off Button2. Row states are left alone: both BuildCircuitGrid and
// LockPrintForm have already made the rows not selectable.
void TPrintForm::ResetPrintForm() {
  for (int c = 1; c <= 4; ++c) {
    CheckList(c)->setEnabled(false);
    SetAllChecked(CheckList(c), true);
  }
  for (int c = 0; c < 5; ++c) {
    QRadioButton* off = RadioButton[2 * c + 1];
    QRadioButton* on = RadioButton[2 * c + 2];
    off->setChecked(true);
    on->setChecked(false);
    // A category with nothing to print cannot be switched on, as both of its buttons are disabled.
    const bool something = c == 0 ? !programs_.empty() : CheckList(c)->count() > 0;
    off->setEnabled(something);
    on->setEnabled(something);
  }
  for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) {
    b->setCurrentIndex(b->count() > 0 ? 0 : -1);
    b->setEnabled(false);
  }
  ComboBox4->setEnabled(true);
  // Label 4 goes with ComboBox4, which stays usable while the categories are off.
  for (int i = 1; i <= 7; ++i) Label[i]->setEnabled(i == 4);
  CheckBox1->setEnabled(false);
  CheckBox2->setEnabled(true);
  Button1->setEnabled(false);
  Button2->setEnabled(true);
  Button2->setText(Ini("FormCaption", "Button2"));
  // A Print.ini without this caption would otherwise leave the button blank.
  if (Button2->text().isEmpty()) Button2->setText("Close");
  Button3->setEnabled(true);
  StringGrid1->setEnabled(false);
  for (int r = 1; r < static_cast<int>(rowState_.size()); ++r) {
    ShowRowDefaults(r);
    editFirst_[r] = defaultFirst_[r];
    editLast_[r] = defaultLast_[r];
  }
}

// Disables the input for the length of a run, except Button2, which serves as Stop. SetUpPrintJob
// must have run before, since it reads the enabled state of the lists and the selected rows, and
// both are wiped here. The radio buttons keep their checks, which RunJobs still reads.
void TPrintForm::LockPrintForm() {
  for (int i = 1; i <= 10; ++i) RadioButton[i]->setEnabled(false);
  for (int c = 1; c <= 4; ++c) CheckList(c)->setEnabled(false);
  for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3, ComboBox4}) b->setEnabled(false);
  for (int i = 1; i <= 7; ++i) Label[i]->setEnabled(false);
  CheckBox1->setEnabled(false);
  CheckBox2->setEnabled(false);
  Button3->setEnabled(false);
  StringGrid1->setEnabled(false);
  for (int r = 1; r < static_cast<int>(rowState_.size()); ++r) {
    rowState_[r] = kRowNotSelectable;
    StringGrid1DrawCell(r);
  }
}

// An odd tag switches a category off and restores its defaults; an even one opens it for choosing.
// CheckBox2 sets the starting point: unticked, everything starts chosen, and ticked, nothing does.
// After the switch, Button1 and the fields that depend on the frame are settled for all categories
// together.
void TPrintForm::CategoryRadioClick(int tag) {
  switch (tag) {
    case 1:
      StringGrid1->setCurrentCell(StringGrid1->rowCount() > 1 ? 1 : 0, 0);
      selCol_ = 0;
      selRow_ = 1;
      StringGrid1->setEnabled(false);
      for (int i = 1; i <= 3; ++i) Label[i]->setEnabled(false);
      for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) {
        b->setEnabled(false);
        b->setCurrentIndex(b->count() > 0 ? 0 : -1);
      }
      for (int r = 1; r < static_cast<int>(rowState_.size()); ++r) {
        rowState_[r] = kRowNotSelectable;
        StringGrid1DrawCell(r);
        ShowRowDefaults(r);
        editFirst_[r] = defaultFirst_[r];
        editLast_[r] = defaultLast_[r];
      }
      break;
    case 2:
      StringGrid1->setEnabled(true);
      for (int i = 1; i <= 7; ++i) Label[i]->setEnabled(true);
      for (QComboBox* b : {ComboBox1, ComboBox2, ComboBox3}) b->setEnabled(true);
      for (int r = 1; r < static_cast<int>(rowState_.size()); ++r) {
        rowState_[r] = CheckBox2->isChecked() ? kRowOffered : kRowSelected;
        StringGrid1DrawCell(r);
        editFirst_[r] = defaultFirst_[r];
        editLast_[r] = defaultLast_[r];
      }
      RadioGroup1->setEnabled(true);
      break;
    case 3:
      CheckListBox1->setEnabled(false);
      SetAllChecked(CheckListBox1, true);
      CheckBox1->setEnabled(false);
      CheckBox1->setChecked(true);
      Label[5]->setEnabled(false);
      break;
    case 4:
      CheckListBox1->setEnabled(true);
      if (CheckBox2->isChecked()) {
        SetAllChecked(CheckListBox1, false);
        CheckBox1->setEnabled(false);
        Label[5]->setEnabled(false);
      }
      // Comes after the unticking above, so with CheckBox2 ticked nothing is found and CheckBox1
      // stays disabled until its item is ticked.
      for (const std::string& t : CheckedTexts(CheckListBox1))
        if (t == ReadPrintIni("CheckListBox1", "SysConf")) {
          CheckBox1->setEnabled(true);
          Label[5]->setEnabled(true);
        }
      break;
    case 5:
    case 7:
    case 9:
      // Tags 5, 7 and 9 give lists 2, 3 and 4. The even tags need one less to reach the same
      // lists: 7 / 2 = 3 and 8 / 2 - 1 = 3.
      CheckList(tag / 2)->setEnabled(false);
      SetAllChecked(CheckList(tag / 2), true);
      break;
    case 6:
    case 8:
    case 10:
      CheckList(tag / 2 - 1)->setEnabled(true);
      if (CheckBox2->isChecked()) SetAllChecked(CheckList(tag / 2 - 1), false);
      break;
    default:
      break;
  }
  Button1->setEnabled(RadioButton[2]->isChecked() || RadioButton[4]->isChecked() || RadioButton[6]->isChecked() ||
                      RadioButton[8]->isChecked() || RadioButton[10]->isChecked());
  // Case 2 enables the frame's fields and ComboBox3 whatever the frame choice is; this call brings
  // them back in line with it.
  ComboBox4Change();
}

// Goes by the first item of the list, while CategoryRadioClick looks for the SysConf text, so this
// one depends on the order of the section in Print.ini.
void TPrintForm::CheckListBox1ClickCheck() {
  const bool first = CheckListBox1->count() > 0 && CheckListBox1->item(0)->checkState() == Qt::Checked;
  CheckBox1->setEnabled(first);
  Label[5]->setEnabled(first);
}

// A frame goes with landscape, so the second entry of ComboBox3 is chosen and held while a frame
// is on. Without one the frame's own fields are emptied, and ComboBox3 is free again just while
// the circuits are switched on.
void TPrintForm::ComboBox4Change() {
  const bool frame = ComboBox4->currentIndex() > 0;
  for (QWidget* w : {static_cast<QWidget*>(RadioGroup1), static_cast<QWidget*>(Label[6]),
                     static_cast<QWidget*>(Label[7]), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2)})
    w->setEnabled(frame);
  if (frame) {
    ComboBox3->setCurrentIndex(ComboBox3->count() > 1 ? 1 : ComboBox3->currentIndex());
    ComboBox3->setEnabled(false);
  } else {
    RadioGroupItem[0]->setChecked(true);
    Edit1->clear();
    Edit2->clear();
    ComboBox3->setEnabled(RadioButton[2]->isChecked());
  }
}

// Copies the widgets into the shared selection and job options that the checks and the jobs work
// from. It can run twice in one start, so it replaces the earlier contents and adds nothing to
// them.
void TPrintForm::SetUpPrintJob() {
  PrintSelections& sel = PrintSelection();
  sel.circuits.clear();
  for (int r = 1; r < static_cast<int>(rowState_.size()); ++r)
    if (rowState_[r] == kRowSelected) sel.circuits.push_back({programs_[r - 1].name, editFirst_[r], editLast_[r]});
  // A category that is off keeps its items ticked, so the ticks alone would print it; the enabled
  // state of the list tells whether it is on.
  for (int c = 1; c <= 4; ++c)
    sel.items[c - 1] = CheckList(c)->isEnabled() ? CheckedTexts(CheckList(c)) : std::vector<std::string>{};
  sel.ioParameters = CheckBox1->isChecked();

  PrintJobOptions& o = PrintJob();
  // An empty combo box has index -1, which becomes 0 here.
  o.jumpOption = std::max(0, ComboBox1->currentIndex());
  o.numberBase = ComboBox2->currentIndex() == 1 ? 16 : 10;
  o.landscapeWanted = ComboBox3->currentIndex() == 1;
  // CheckPrintSelection compares this with 16 to learn that a frame is wanted.
  o.figureFrame = ComboBox4->currentIndex() == 1 ? 16 : 10;
  o.frameVariant = RadioGroupItem[1]->isChecked() ? 1 : 0;
  PrinterChooser& printer = CurrentPrinterChooser();
  // With circuits the dialog's orientation is passed to the printer; without them the printer's
  // own setting is taken over. The page size is read after that is settled.
  if (RadioButton[2]->isChecked()) {
    printer.SetLandscape(o.landscapeWanted);
    o.landscape = o.landscapeWanted;
  } else {
    o.landscape = printer.Landscape();
  }
  const QSize page = printer.PageSize();
  o.pageWidth = page.width();
  o.pageHeight = page.height();
}

void TPrintForm::ShowRangeError(int number, const std::string& program) {
  const std::string text = ReadPrintIni("StringGrid", "Name") + " [" + program + "] " +
                           ReadPrintIni("StringGrid", number == 1 ? "ErrorMessage1" : "ErrorMessage2");
  ShowPrintInfo(text, ReadPrintIni("StringGrid", "ErrorMsgTitle"), kdtq::kMbOk);
}

// Returns 0 when the run may start. Another number means that the user has been shown a message,
// or has cancelled; PrintButtonClick tests just for 0. It judges what SetUpPrintJob has stored, so
// that has to come first.
int TPrintForm::CheckPrintSelection() {
  const PrintSelections& sel = PrintSelection();
  const std::string title = ReadPrintIni("M_Box", "ErrorMsgTitle");
  for (int j = 0; j < 5; ++j) {
    if (!OnRadio(j)->isChecked()) continue;
    const bool empty = j == 0 ? sel.circuits.empty() : sel.items[j - 1].empty();
    if (!empty) continue;
    // Each category has its own text: an empty circuit choice shows ErrorMsg0, an empty first list
    // ErrorMsg1, and so on to ErrorMsg4.
    ShowPrintInfo(ReadPrintIni("M_Box", "ErrorMsg" + std::to_string(j)), title, kdtq::kMbOk);
    OnRadio(j)->setFocus();
    return 1;
  }
  const PrintJobOptions& o = PrintJob();
  if (RadioButton[2]->isChecked()) {
    if (!o.landscapeWanted && o.figureFrame == 16) {
      ShowPrintInfo(ReadPrintIni("M_Box", "ErrorMsg5"), title, kdtq::kMbOk);
      return 2;
    }
    for (int r = 1; r < static_cast<int>(rowState_.size()); ++r) {
      if (rowState_[r] != kRowSelected) continue;
      const int first = editFirst_[r], last = editLast_[r];
      // For a program with 12 circuits, 3 to 12 passes, 0 to 5 and 8 to 3 get the first message,
      // and 3 to 13 gets the second.
      if (first < 1 || last < first) {
        ShowRangeError(1, programs_[r - 1].name);
        StringGrid1->setFocus();
        return 4;
      }
      if (last > programs_[r - 1].count) {
        ShowRangeError(2, programs_[r - 1].name);
        StringGrid1->setFocus();
        return 5;
      }
    }
    // A run with circuits is decided here. The tests below apply to runs without them, where
    // o.landscape is the printer's own setting.
    return 0;
  }
  if (!o.landscape && o.figureFrame == 16) {
    ShowPrintInfo(ReadPrintIni("M_Box", "Zuwaku"), title, kdtq::kMbOk);
    return 3;
  }
  const std::vector<std::string>& items = sel.items[0];
  auto checked = [&](const char* key) {
    const std::string text = ReadPrintIni("CheckListBox1", key);
    return std::find(items.begin(), items.end(), text) != items.end();
  };
  // The data was there when the list was filled, but files can change while the dialog is open. OK
  // goes on with the run, Cancel gives it up.
  if (checked("Memory") && !MemoryMoveDataExists()) {
    if (ShowPrintInfo(ReadPrintIni("M_Box", "Memory"), ReadPrintIni("M_Box", "MemoryError"), kdtq::kMbOkCancel) !=
        kdtq::kIdOk) {
      Button2->setText(Ini("FormCaption", "Button2"));
      Button1->setEnabled(true);
      return 6;
    }
  }
  if (checked("Trace") && !TraceDataExists()) {
    if (ShowPrintInfo(ReadPrintIni("M_Box", "Trace"), ReadPrintIni("M_Box", "TraceError"), kdtq::kMbOkCancel) !=
        kdtq::kIdOk) {
      Button2->setText(Ini("FormCaption", "Button2"));
      Button1->setEnabled(true);
      return 7;
    }
  }
  return 0;
}

// Removes system items that lack a file from the stored selection and names them in one message, a
// line each. The ticks in the dialog are not touched. True means that the message was shown, which
// keeps PrintButtonClick from adding that there was nothing to print.
bool TPrintForm::LeaveOutItemsWithoutFiles() {
  if (!OnRadio(1)->isChecked()) return false;
  std::vector<std::string>& items = PrintSelection().items[kPrintSystemDefinition - 1];
  std::string text;
  std::vector<std::string> kept;
  for (const std::string& item : items) {
    const std::string missing = MissingSystemItemFile(item);
    if (missing.empty()) {
      kept.push_back(item);
      continue;
    }
    if (!text.empty()) text += "\n";
    text += item + ": " + ReadPrintIni("M_Box", "MissingFile") + " " + missing;
  }
  if (text.empty()) return false;
  items = std::move(kept);
  ShowPrintInfo(text, ReadPrintIni("M_Box", "ErrorMsgTitle"), kdtq::kMbOk);
  return true;
}

// Hands the checked categories to RunPrintJobs, with a callback that shows a category's caption in
// the status bar. Categories count from 0 and group boxes from 1, so category 0 takes the caption
// of GroupBox1.
bool TPrintForm::RunJobs() {
  bool on[kPrintCategoryCount];
  for (int c = 0; c < kPrintCategoryCount; ++c) on[c] = OnRadio(c)->isChecked();
  return RunPrintJobs(on, [this](PrintCategory c) {
    show();
    ClearStatus();
    SetStatus(ReadPrintIni("FormCaption", "GroupBox" + std::to_string(static_cast<int>(c) + 1)), "", "");
  });
}

// Tag 1 prints, tag 2 stops or closes, tag 3 opens the printer set-up. Tag 2 can come in while tag
// 1 is still inside RunJobs, and printing_ tells its two meanings apart.
void TPrintForm::PrintButtonClick(int tag) {
  switch (tag) {
    case 1: {
      PrintJobOptions& o = PrintJob();
      // A flag left from a stopped run would make the jobs return at once.
      o.stop = false;
      o.landscape = false;
      o.pageCounter = 0;
      ClearStatus();
      try {
        // The figure frame's title and number for this run, only with the frame.
        o.frameTitle.clear();
        o.frameNumber.clear();
        // Taken while Edit1 and Edit2 still hold the texts; after a finished run the
        // ComboBox4Change below empties them.
        if (ComboBox4->currentIndex() > 0) QvPrintFigureFrame();
        // Qt keeps override cursors on a stack, so each way out of the run has to take off what
        // was put on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SetUpPrintJob();
        if (CheckPrintSelection() != 0) {
          QApplication::restoreOverrideCursor();
          ComboBox4Change();
          return;
        }
        // Without a printer on the desktop the output file is chosen first;
        // the choice may change the paper, so the page set-up is taken again.
        if (CurrentPrinterChooser().NeedsChoice()) {
          QApplication::restoreOverrideCursor();
          if (!CurrentPrinterChooser().Setup(this)) {
            ComboBox4Change();
            return;
          }
          QApplication::setOverrideCursor(Qt::WaitCursor);
          SetUpPrintJob();
        }
        const bool told = LeaveOutItemsWithoutFiles();
        // If no category is on, printed stays true and the message about nothing to print is left
        // out.
        bool any = false, printed = true;
        for (int c = 0; c < 5; ++c) any = any || OnRadio(c)->isChecked();
        if (any) {
          Button1->setEnabled(false);
          Button2->setText(Ini("M_Box", "Stop"));
          LockPrintForm();
          // Set around RunJobs alone. While it is true the dialog refuses to close and Button2
          // asks about stopping.
          printing_ = true;
          printed = RunJobs();
          printing_ = false;
        }
        ResetPrintForm();
        // Nothing to print is said (on the dialog ready again), never a blank
        // sheet or an empty file.
        if (!printed && !o.stop && !told) {
          while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
          ShowPrintInfo(ReadPrintIni("M_Box", "NothingToPrint"), ReadPrintIni("M_Box", "ErrorMsgTitle"), kdtq::kMbOk);
        }
      } catch (...) {
        // An exception leaves RunJobs with the flag still set, and the dialog could not be closed
        // then.
        printing_ = false;
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        ShowPrintWarning(ReadPrintIni("PrinterError", "ErrorMessage1"), ReadPrintIni("PrinterError", "ErrorMessage"));
        ResetPrintForm();
      }
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
      // ResetPrintForm has moved ComboBox4 back to its first entry without a signal, so the
      // frame's fields have to follow here.
      ComboBox4Change();
      raise();
      activateWindow();
      break;
    }
    case 2:
      if (printing_) {
        if (ShowPrintInfo(ReadPrintIni("M_Box", "IsStop"), ReadPrintIni("M_Box", "Print"), kdtq::kMbOkCancel) ==
                kdtq::kIdOk &&
            ShowPrintInfo(ReadPrintIni("M_Box", "Wait"), ReadPrintIni("M_Box", "Print"), kdtq::kMbOk) ==
                kdtq::kIdOk) {
          // Nothing is broken off here: the jobs look at the flag themselves, as PrintMemoryMap
          // does at a page break. The button stays off until ResetPrintForm, so a stop is not
          // asked for twice.
          Button2->setEnabled(false);
          PrintJob().stop = true;
        }
      } else {
        close();
      }
      break;
    case 3:
      try {
        CurrentPrinterChooser().Setup(this);
      } catch (...) {
        ShowPrintWarning(ReadPrintIni("PrinterError", "ErrorMessage2"), ReadPrintIni("PrinterError", "ErrorMessage"));
      }
      break;
    default:
      break;
  }
}

void TPrintForm::closeEvent(QCloseEvent* e) {
  // PrintFormCloseQuery: never while the printer prints.
  if (printing_) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// Escape ends a QDialog through reject and does not pass closeEvent, so the guard is needed in
// both places.
void TPrintForm::reject() {
  if (printing_) return;
  QDialog::reject();
}

void TPrintForm::ClearStatus() {
  for (QLabel* p : statusPanel_) p->clear();
}

// Replaces all three panels, so an empty text blanks its panel.
void TPrintForm::SetStatus(const std::string& t0, const std::string& t1, const std::string& t2) {
  statusPanel_[0]->setText(ToQ(t0));
  statusPanel_[1]->setText(ToQ(t1));
  statusPanel_[2]->setText(ToQ(t2));
}

std::string TPrintForm::StatusText(int panel) const {
  return panel >= 0 && panel < 3 ? FromQ(statusPanel_[panel]->text()) : std::string();
}

// ---- helpers of the jobs -----------------------------------------------------------

void ClearPrintStatus() {
  // Without an open dialog there is no status bar, and the call does nothing.
  if (TPrintForm* f = TPrintForm::Current()) f->ClearStatus();
}

void SetPrintStatus(const std::string& text0, const std::string& text1, const std::string& text2) {
  if (TPrintForm* f = TPrintForm::Current()) f->SetStatus(text0, text1, text2);
}

int ShowPrintInfo(const std::string& text, const std::string& caption, unsigned buttons) {
  // The low four bits, which choose the buttons, are taken from the caller, and the icon is fixed
  // here. The result is the button pressed, which callers compare with kIdOk.
  return kdtq::MessageBox(text, caption, (buttons & 0x0F) | kdtq::kMbIconInformation);
}

void ShowPrintWarning(const std::string& text, const std::string& caption) {
  kdtq::MessageBox(text, caption, kdtq::kMbOk | kdtq::kMbIconWarning);
}
