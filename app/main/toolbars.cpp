/*
 * Fills the main window's tool bars and element palettes from INI and definition files, and keeps
 * their layout in the user INI. BuildToolBars loads the picture lists first, because the icons are
 * then assigned by index into them, and ends by restoring the saved layout. BuildPalettes joins
 * three sources by element name: the toolbar INI gives the order of the buttons, the definition
 * file their group, item and text, the code INI their symbol. Nearly all state lives in TMainForm.
 * SaveMainWindowLayout comes last, since it deletes the palette buttons.
 */
#include "app/main/toolbars.h"
#include "app/shared/componentnames.h"

#include <QAction>
#include <QImage>
#include <QBitmap>
#include <QMenu>
#include <QPixmap>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>

#include <fstream>
#include <sstream>
#include <vector>

#include "app/main/mainform.h"
#include "app/main/palettepainter.h"
#include "app/shared/programcommon.h"
#include "app/main/toolmodes.h"
#include "common/commalist.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

void SetComponentText(TMainForm* f, const QString& name, const QString& text, bool hint);

namespace {

// One entry of the group map: an element or a group of the definition file.
struct DefEntry {
  // The key that Lookup compares without regard to case: the element's own name, or one of
  // kGroupNames when the line's name field is empty.
  std::string name;
  int item = 0;
  int group = 0;
  std::string text;
  std::string code;  // a block line's code text (field 5), planted by its button
};

const char* const kGroupNames[] = {"Control", "Ladder", "Numerical", "Calculation", "Function"};

// Returns the first match in file order, so a later line with the same name has no effect. The
// pointer goes into the vector and holds only while the vector is not changed.
const DefEntry* Lookup(const std::vector<DefEntry>& map, const std::string& name) {
  for (const DefEntry& e : map)
    if (kdtq::EqualsNoCase(e.name, name)) return &e;
  return nullptr;
}

// Reads one entry per line, with the item before the group: "3,10,ABC,Text,X" gives item 3, group
// 10, name ABC, text Text and code X. A missing or unreadable file gives an empty map, and
// BuildPalettes then makes every element button one without a key.
std::vector<DefEntry> ReadDefinitions(const std::string& path) {
  std::vector<DefEntry> map;
  std::string data;
  if (!kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, data)) return map;
  std::istringstream in(data);
  std::string line;
  while (std::getline(in, line)) {
    // A file with CR LF line ends leaves the CR on the line; it would otherwise become part of the
    // last field, the text or the code.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = SplitCommaList(line);
    if (fields.size() < 4) continue;
    DefEntry e;
    e.item = IntegerOr(fields[0], 0);
    e.group = IntegerOr(fields[1], 0);
    e.text = fields[3];
    if (fields.size() > 4) e.code = fields[4];
    std::string name = fields[2];
    if (!name.empty()) {
      e.name = name;
    } else {
      // A line without a name stands for its group, and the number indexes kGroupNames, so
      // anything outside 0 to 4 is skipped. Group 1 becomes the entry "Ladder", from which
      // BuildPalettes takes a palette's title.
      if (e.group < 0 || e.group > 4) continue;
      e.name = kGroupNames[e.group];
    }
    map.push_back(e);
  }
  return map;
}

struct KeyTarget {
  const char* key;
  const char* component;
  bool hint;
};
// Each row sends the message text of its key to one component; the last column is passed on as
// SetComponentText's hint argument.
const KeyTarget kToolBarTexts[] = {
    {"LineDelete", ui::LineDelete, true},
    {"ResisterMenu1", ui::HexDex, true},
    {"RelayMsg8", "RelayONOFF", true},
    {"ResisterMsg11", "ResisterChange", true},
    {"ZoomIn", ui::ZoomIn, true},
    {"ZoomOut", ui::ZoomOut, true},
    {"trend_title", ui::ToolButtonTrend, true},
    {"Relay_title", ui::ToolButtonRelay, true},
    {"Resister_title", ui::ToolButtonResister, true},
    {"TrendScrollBar->Hint", ui::TrendScrollBar, true},
    {"PauseButton->Hint", ui::PauseButton, true},
    {"KeisenButton->Hint", ui::KeisenButton, true},
    {"GraphPrintToolButton->Hint", ui::GraphPrintToolButton, true},
    {"GraphSaveToolButton->Hint", ui::GraphSaveToolButton, true},
    {"CsvSaveToolButton->Hint", ui::CsvSaveToolButton, true},
    {"SampleTime->Hint", ui::SampleTimeUpDown, true},
    {"ProjectOpen", ui::ToolButtonProjectOpen, true},
    {"ProjectSave", ui::ToolButtonProjectSave, true},
    {"Print", ui::ToolButtonPrint, true},
    {"Download", ui::ToolButtonDownLoad, true},
    {"PrmSmbDOWNLOAD", ui::ToolButtonProgramDownload, true},
    {"PLCConnect", ui::ToolButtonPLCConnect, true},
    {"ToolBar", ui::ToolBar, false},
};
// The index is shared with TMainForm::ToolBarSet and kDefaultVisible, so the three must keep the
// same order. The names also form the View action names and the keys of the saved layout; renaming
// one loses the user's saved values for that bar.
const char* const kToolBarNames[] = {"ToolBarMain", ui::ToolBarCommon, ui::ToolBarTrend, ui::ToolBarLadder,
                                     ui::ToolBarCalculation, ui::ToolBarFunction, ui::ToolBarFunction2};
const bool kDefaultVisible[] = {true, true, false, false, false, false, false};

void PlainMessage(const std::string& text) { ShowPlainMessage(text.c_str()); }

}  // namespace

// Group 1, item 2, symbol 0x34 give 0x71020034. The sum is unsigned so that it cannot overflow as
// a signed number. A symbol above 0xFFFF would carry into the item, and an item above 0xFF into
// the group. PaletteButtonClick takes the group and the symbol out again.
int32_t PaletteButtonTag(int group, int item, int symbol) {
  uint32_t v = (0x70u + static_cast<uint32_t>(group)) * (1u << 24) + static_cast<uint32_t>(item) * (1u << 16) +
               static_cast<uint32_t>(symbol);
  return static_cast<int32_t>(v);
}

// The conversion to 32-bit ARGB comes first because the loop reads each scan line as QRgb values.
// Black (0) becomes 170 and white stays 255; alpha is kept, so transparent pixels stay
// transparent.
static QPixmap DisabledPixmap(const QPixmap& pm) {
  QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const QRgb c = line[x];
      // Grey of the pixel's lightness, pulled two thirds of the way to white.
      const int g = qGray(c), light = 255 - (255 - g) / 3;
      line[x] = qRgba(light, light, light, qAlpha(c));
    }
  }
  return QPixmap::fromImage(img);
}

// The mask is set before the icon and the faded copy are made, so that both get the transparent
// background.
QIcon BitmapIcon(const std::string& path) {
  const std::string file = kdtq::path::FindCaseInsensitive(path);
  QPixmap pm;
  if (!kdtq::path::FileExists(file) || !pm.load(ToQPath(file))) return QIcon();
  pm.setMask(pm.createMaskFromColor(Qt::white));
  QIcon icon(pm);
  // A disabled button's picture is plainly different: faded to light grey.
  icon.addPixmap(DisabledPixmap(pm), QIcon::Disabled);
  return icon;
}

// The keys of the main INI's section are the file names of the pictures, relative to BmpDir. An
// unknown list name or a missing main INI leaves the lists as they were; a picture that does not
// load is reported and the loop goes on.
void LoadImageList(TMainForm* f, const char* name) {
  std::vector<QIcon>* list = nullptr;
  if (std::string(name) == "ToolButtonImage") list = &f->ToolButtonImage;
  if (std::string(name) == "ProjectImage") list = &f->ProjectImage;
  kdtq::IniFile* ini = f->Config().MainIni.get();
  if (!list || !ini) return;
  list->clear();
  std::string folder = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  int i = 0;
  for (const std::string& key : ini->ReadSection(name)) {
    const QIcon icon = BitmapIcon(folder + kdtq::path::ToSlash(key));
    if (!icon.isNull()) {
      list->push_back(icon);
    } else {
      PlainMessage(key + "not found. ix=" + std::to_string(i));
    }
    ++i;
  }
}

// The bar's object name is the section of the main INI and the action's name the key, whose value
// is an index into ToolButtonImage. Actions with tag 0 or no name are left alone; a missing key or
// an index outside the list clears the icon.
void AssignToolButtonImages(TMainForm* f, QToolBar* bar) {
  kdtq::IniFile* ini = f->Config().MainIni.get();
  if (!bar || !ini) return;
  std::string section = bar->objectName().toStdString();
  for (QAction* a : bar->actions()) {
    if (TagOf(a) == 0 || a->objectName().isEmpty()) continue;
    int idx = ini->ReadInteger(section, a->objectName().toStdString(), -1);
    if (idx >= 0 && idx < static_cast<int>(f->ToolButtonImage.size()))
      a->setIcon(f->ToolButtonImage[idx]);
    else
      a->setIcon(QIcon());
  }
}

void BuildToolBars(TMainForm* f) {
  // 1, 2. Pictures.
  LoadImageList(f, "ToolButtonImage");
  LoadImageList(f, "ProjectImage");
  for (QToolBar* t : {f->ToolBarMain, f->ToolBarCommon, f->ToolBarTrend}) AssignToolButtonImages(f, t);
  // 3, 4. Handlers and texts.
  for (const KeyTarget& t : kToolBarTexts) SetComponentText(f, t.component, MsgQ(t.key), t.hint);
  for (int i = 0; i < TMainForm::kToolBarCount; ++i) {
    QString view = QString("View") + kToolBarNames[i];
    QString text = MsgQ(view.toUtf8().constData());
    f->ToolBarSet[i]->setWindowTitle(text);
    if (QAction* a = f->Act(view)) {
      a->setText(text);
      a->setCheckable(true);
      // Cuts an earlier connection first: with two of them one click would toggle the bar twice
      // and leave it as it was.
      QObject::disconnect(a, &QAction::triggered, f, nullptr);
      QObject::connect(a, &QAction::triggered, f, [f, a]() { ToggleToolBarClick(f, a); });
    }
  }
  // The tags become 1 for trend, 2 for relay and 3 for resister. The three buttons share one popup
  // menu, so the tag of the pressed button is what later tells OpenTrendGraph which one was meant.
  int tag = 1;
  for (const char* n : {"ToolButtonTrend", ui::ToolButtonRelay, ui::ToolButtonResister}) {
    QAction* a = f->Act(n);
    SetTag(a, tag++);
    if (auto* b = qobject_cast<QToolButton*>(f->ToolBarCommon->widgetForAction(a))) {
      b->setMenu(f->ProgListPopupMenu);
      b->setPopupMode(QToolButton::InstantPopup);
      QObject::connect(b, &QToolButton::pressed, f, [f, a]() { ProgramListButtonMouseDown(f, a); });
    }
  }
  // 10 to 12.
  ToolBarLayout(f, -9);
  std::string sample = kdtq::Trim(LookupMsgText("SampleTimeValue"));
  char* end = nullptr;
  long ms = std::strtol(sample.c_str(), &end, 10);
  // The whole trimmed text must be a number: "250" gives 250, while an empty text or "250ms" gives
  // the default of 100.
  f->SetSampleTimeValue(sample.empty() || *end ? 100 : static_cast<int>(ms));
  f->UpdateActions();
}

// Without the toolbar INI there is nothing to build, and the method stops after its message. A
// missing code INI is reported too, but the buttons are still made, with symbol 0.
void BuildPalettes(TMainForm* f) {
  // 5. The files.
  kdtq::IniFile* ini = f->Config().MainIni.get();
  std::string iniDir = f->Config().IniDir;
  std::string toolBarIni = ini ? kdtq::path::ToSlash(ini->ReadString("IniFile", "ToolBar", "")) : "";
  std::string codeIni = ini ? kdtq::path::ToSlash(ini->ReadString("IniFile", "Ccode", "")) : "";
  std::string defFile = ini ? kdtq::path::ToSlash(ini->ReadString("DefFile", "FuncFile1", "")) : "";
  std::string toolBarPath = kdtq::path::FindCaseInsensitive(iniDir + toolBarIni);
  if (toolBarIni.empty() || !kdtq::path::FileExists(toolBarPath)) {
    PlainMessage("Can't find File ToolBarIni");
    return;
  }
  std::string codePath = kdtq::path::FindCaseInsensitive(iniDir + codeIni);
  bool haveCodes = !codeIni.empty() && kdtq::path::FileExists(codePath);
  if (!haveCodes) PlainMessage("Can't find CCODE.INI");
  kdtq::IniFile toolBars(toolBarPath);
  kdtq::IniFile codes(haveCodes ? codePath : std::string());
  // 6. Group map.
  std::vector<DefEntry> map;
  if (!defFile.empty()) map = ReadDefinitions(kdtq::path::FindCaseInsensitive(iniDir + defFile));
  // 7, 8. Palettes and their buttons.
  const char* groupOf[4] = {"Ladder", "Calculation", "Function", "Function"};
  // Runs parallel to groupOf: both function bars take the title of the "Function" group.
  QToolBar* bars[4] = {f->ToolBarLadder, f->ToolBarCalculation, f->ToolBarFunction, f->ToolBarFunction2};
  int slot = 0;
  for (int p = 0; p < 4; ++p) {
    QToolBar* bar = bars[p];
    f->PaletteBars[p] = bar;
    std::vector<std::string> keys = toolBars.ReadSection(bar->objectName().toStdString());
    // Counts 25 for each key, separators included: 8 keys give 200.
    bar->setProperty("PaletteWidth", 25 * static_cast<int>(keys.size()));
    if (const DefEntry* g = Lookup(map, groupOf[p])) bar->setWindowTitle(ToQ(g->text));
    for (const std::string& key : keys) {
      // The slot number runs on across all four bars. Once kPaletteSlots are used, the remaining
      // keys get no button, which keeps the writes inside PaletteButtons.
      if (slot >= TMainForm::kPaletteSlots) break;
      // The key must be spelled exactly like this in the toolbar INI to make a separator; any
      // other spelling makes an ordinary button.
      const bool separator = key == "Sepaarator";
      QAction* b = separator ? new QAction(bar) : new PaletteAction(f, bar);
      b->setObjectName(ToQ(key));
      // Separators take a slot as well, so that SaveMainWindowLayout deletes them with the
      // buttons.
      f->PaletteButtons[slot++] = b;
      if (separator) {
        b->setSeparator(true);
        bar->addAction(b);
        continue;
      }
      int symbol = haveCodes ? codes.ReadInteger("SYMBOL", key, 0) : 0;
      if (const DefEntry* e = Lookup(map, key)) {
        SetTag(b, PaletteButtonTag(e->group, e->item, symbol));
        // A block button plants its block as the popup's block menu of its
        // group does.
        if (IsBlockMenuGroup(e->group)) b->setProperty(kBlockCodeProperty, ToQ(e->code));
        b->setToolTip(ToQ(e->text));
        b->setStatusTip(ToQ(e->text));
        QObject::connect(b, &QAction::triggered, f, [f, b]() { PaletteButtonClick(f, b); });
      } else {
        // No line of the function file gives this element a key: the button
        // stays disabled and says why.
        SetTag(b, symbol);
        b->setProperty(kPaletteWithoutKey, true);
        b->setStatusTip(MsgQ("PaletteNoKey"));
      }
      // The button's face is the element's glyph while the cell painter exists;
      // without it the name shows.
      b->setText(ToQ(key));
      SetCommandEnabled(b, false);
      bar->addAction(b);
    }
  }
  // The buttons take the enabled state of the active window.
  f->UpdateActions();
}

// The member keeps the full value, while the spin box gets only the low 16 bits: 70000 is stored
// as such but shown as 4464, subject to the box's own range.
void TMainForm::SetSampleTimeValue(int ms) {
  SampleTimeMs = ms;
  SampleTimeUpDown->setValue(ms & 0xFFFF);
}

void ToolBarLayout(TMainForm* f, int operation) {
  UserIniBatch settings;  // the keys a first start misses go out in one write
  if (operation == -9) {
    for (int i = 0; i < TMainForm::kToolBarCount; ++i) {
      QToolBar* t = f->ToolBarSet[i];
      std::string name = kToolBarNames[i];
      int top = UserIniReadSectionInt("ToolBarSave", ("Top" + name).c_str(), t->y());
      int left = UserIniReadSectionInt("ToolBarSave", ("Left" + name).c_str(), t->x());
      (void)top;
      (void)left;
      t->setHidden(UserIniReadSectionInt("ToolBarSave", ("Visible" + name).c_str(), kDefaultVisible[i] ? 1 : 0) == 0);
    }
    // A second pass, after visibility is settled, because only visible bars are made to float.
    // Here the saved position is applied.
    for (int i = 0; i < TMainForm::kToolBarCount; ++i) {
      QToolBar* t = f->ToolBarSet[i];
      std::string name = kToolBarNames[i];
      if (t->isHidden() || UserIniReadSectionInt("Floating", name.c_str(), 0) == 0) continue;
      int left = UserIniReadSectionInt("ToolBarSave", ("Left" + name).c_str(), t->x());
      int top = UserIniReadSectionInt("ToolBarSave", ("Top" + name).c_str(), t->y());
      QSize size = t->size();
      // Changing the window flags hides a widget in Qt and makes the bar a window of its own, so
      // the size is read beforehand and position, size and show() follow.
      t->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
      t->move(left, top);
      t->resize(size);
      t->show();
    }
  } else if (operation == -10) {
    for (int i = 0; i < TMainForm::kToolBarCount; ++i) {
      QToolBar* t = f->ToolBarSet[i];
      std::string name = kToolBarNames[i];
      // isHidden() asks for the bar's own state; isVisible() would also be false whenever the main
      // window itself is not shown.
      bool visible = !t->isHidden();
      UserIniWriteSectionInt("ToolBarSave", ("Visible" + name).c_str(), visible ? 1 : 0);
      // A hidden bar is saved as not floating, whatever it was before it was hidden.
      bool floating = visible && t->isFloating();
      QPoint pos = t->pos();
      UserIniWriteSectionInt("ToolBarSave", ("Top" + name).c_str(), pos.y());
      UserIniWriteSectionInt("ToolBarSave", ("Left" + name).c_str(), pos.x());
      UserIniWriteSectionInt("Floating", name.c_str(), floating ? 1 : 0);
    }
  } else if (operation == 0) {
    for (const char* n : {"ViewToolBarCommon", ui::ViewToolBarLadder, ui::ViewToolBarCalculation, ui::ViewToolBarFunction}) {
      QAction* a = f->Act(n);
      a->setCheckable(true);
      if (QToolBar* t = FindToolBarFor(f, a)) a->setChecked(!t->isHidden());
    }
  }
  // Runs after every operation, so these three bars and their View entries stay hidden whatever
  // the user INI says.
  for (const char* n : {"ViewToolBarMain", ui::ViewToolBarTrend, ui::ViewToolBarFunction2}) f->Act(n)->setVisible(false);
  for (QToolBar* t : {f->ToolBarMain, f->ToolBarTrend, f->ToolBarFunction2}) t->hide();
}

void SaveMainWindowLayout(TMainForm* f) {
  UserIniBatch settings;  // the whole layout reaches the disk in one write
  // The position of the frame and the size of the window, as they are restored.
  UserIniWriteInt("MainTop", f->y());
  UserIniWriteInt("MainLeft", f->x());
  UserIniWriteInt("MainHeight", f->height());
  UserIniWriteInt("MainWidth", f->width());
  UserIniWriteInt("LeftPanelWidth", f->LeftPanelWidth());
  ToolBarLayout(f, -10);
  for (QToolBar* t : f->ToolBarSet) t->setEnabled(false);
  // The loop takes references so that the slots themselves become null; UpdateActions skips null
  // slots and may still run afterwards.
  for (QAction*& b : f->PaletteButtons) {
    delete b;
    b = nullptr;
  }
}
