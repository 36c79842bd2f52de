// Toolbars, element palettes and their saved layout.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <map>
#include <set>
#include <string>

#include "app/main/mainform.h"
#include "app/main/palettepainter.h"
#include "app/shared/seams.h"
#include "app/main/symbolpainter.h"
#include "app/main/toolbars.h"
#include "circuitfile/editops.h"
#include "platform/inifile.h"
#include "tests/app/appfixture.h"

namespace {
void PointMainIniAt(kdtq::test::TestHome& home, const char* toolBar, const char* codes, const char* defs) {
  kdtq::IniFile main(home.Path("Inie/NOLTQV.INI"));
  main.WriteString("IniFile", "ToolBar", toolBar);
  main.WriteString("IniFile", "Ccode", codes);
  main.WriteString("DefFile", "FuncFile1", defs);
}

struct DrawCall {
  uint16_t code;
  float x, y;
  int size, flag;
  QColor fore, back;
};

// Stands in for the circuit editor's cell painter: records each glyph asked for
// and fills its square in the foreground colour.
class RecordingPainter : public CellSymbolPainter {
 public:
  explicit RecordingPainter(std::vector<DrawCall>* calls) : calls_(calls) {}
  int DrawSymbol(QPainter& canvas, uint16_t code, float x, float y, int size, int flag, const QColor& fore,
                 const QColor& back) override {
    calls_->push_back({code, x, y, size, flag, fore, back});
    canvas.fillRect(QRectF(x, y, size, size), fore);
    return 24;
  }

 private:
  std::vector<DrawCall>* calls_;
};

QToolButton* ButtonOf(QToolBar* bar, QAction* a) { return qobject_cast<QToolButton*>(bar->widgetForAction(a)); }
}  // namespace

using Palettes = ProgramTest;

TEST_F(Palettes, ButtonFacesAreGlyphsDrawnByTheCellPainter) {
  // The painter comes and goes through its seam, as the circuit editor provides it.
  std::vector<DrawCall> calls;
  int freed = 0;
  seam::Set(seam::kSymbolPainter, [&](QObject* sender) {
    if (!sender)
      MainForm->Symbol = std::make_unique<RecordingPainter>(&calls);
    else if (MainForm->Symbol)
      MainForm->Symbol.reset(), ++freed;
    return 0;
  });
  auto f = Start();
  // The painter and the palettes come once the first frame is out.
  EXPECT_EQ(nullptr, f->Symbol);
  Show(*f);
  ASSERT_NE(nullptr, f->Symbol);
  QToolBar* bar = f->ToolBarLadder;
  QPalette pal = bar->palette();
  const QColor text(10, 200, 30), grey(120, 120, 120), face(250, 240, 200);
  pal.setColor(QPalette::Active, QPalette::WindowText, text);
  pal.setColor(QPalette::Disabled, QPalette::WindowText, grey);
  pal.setColor(QPalette::Active, QPalette::Window, face);
  bar->setPalette(pal);
  bar->show();
  QApplication::processEvents();

  int drawn = 0;
  for (QAction* a : f->PaletteButtons) {
    if (!a || a->isSeparator() || !bar->actions().contains(a)) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    QToolButton* b = ButtonOf(bar, a);
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, qobject_cast<PaletteToolButton*>(b));
    for (bool enabled : {false, true}) {
      a->setEnabled(enabled);
      calls.clear();
      QImage img = b->grab().toImage();
      ASSERT_EQ(1u, calls.size());
      const DrawCall& c = calls[0];
      EXPECT_EQ(static_cast<uint32_t>(TagOf(a)) & 0xFFFF, c.code);
      EXPECT_EQ(2.0f, c.x);
      EXPECT_EQ(2.0f, c.y);
      EXPECT_EQ(b->width() - 4, c.size);
      EXPECT_EQ(0, c.flag);
      EXPECT_EQ(enabled ? text : grey, c.fore);
      EXPECT_EQ(face, c.back);
      // The glyph lies over the button's own drawing.
      EXPECT_EQ((enabled ? text : grey).rgb(), img.pixelColor(img.width() / 2, img.height() / 2).rgb());
    }
    ++drawn;
  }
  EXPECT_EQ(6, drawn);  // the installed ladder palette

  // A click on the button is a click on its palette command.
  QAction* first = f->PaletteButtons[0];
  int clicks = 0;
  QObject::connect(first, &QAction::triggered, [&clicks]() { ++clicks; });
  first->setEnabled(true);
  ButtonOf(bar, first)->click();
  EXPECT_EQ(1, clicks);

  // Without the painter nothing is drawn and the button names its element.
  f->Symbol.reset();
  calls.clear();
  QToolButton* b = ButtonOf(bar, first);
  b->grab();
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(QString("C_NO"), b->text());
  EXPECT_GT(b->sizeHint().width(), 0);

  f->Symbol = std::make_unique<RecordingPainter>(&calls);
  Close(*f);
  EXPECT_EQ(nullptr, f->Symbol);
  EXPECT_EQ(1, freed);
}

// With the program's own painter in the seam, every ladder palette button shows
// its element's glyph from the installed tables: the pixels that the glyph sets at
// the button's size are the toolbar's text colour in the button's picture.
TEST_F(Palettes, ButtonsShowGlyphsOfTheInstalledTables) {
  InstallSymbolPainterSeam();
  auto f = Start();
  Show(*f);
  ASSERT_NE(nullptr, f->Symbol);
  QToolBar* bar = f->ToolBarLadder;
  QPalette pal = bar->palette();
  const QColor text(10, 200, 30), face(250, 240, 200);
  pal.setColor(QPalette::Active, QPalette::WindowText, text);
  pal.setColor(QPalette::Active, QPalette::Window, face);
  bar->setPalette(pal);
  bar->show();
  QApplication::processEvents();
  std::set<QRgb> seen;
  int checked = 0;
  for (QAction* a : f->PaletteButtons) {
    if (!a || a->isSeparator() || !bar->actions().contains(a)) continue;
    SCOPED_TRACE(a->objectName().toStdString());
    a->setEnabled(true);
    QToolButton* b = ButtonOf(bar, a);
    ASSERT_NE(nullptr, b);
    const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The glyph alone, drawn by the same painter on a white image.
    QImage glyph(img.size(), QImage::Format_RGB32);
    glyph.fill(Qt::white);
    {
      QPainter p(&glyph);
      f->Symbol->DrawSymbol(p, static_cast<uint16_t>(static_cast<uint32_t>(TagOf(a)) & 0xFFFF), 2.0f, 2.0f,
                            b->width() - 4, 0, Qt::black, Qt::white);
    }
    int ink = 0;
    uint64_t hash = 0;
    for (int y = 0; y < glyph.height(); ++y)
      for (int x = 0; x < glyph.width(); ++x)
        if (glyph.pixel(x, y) == qRgb(0, 0, 0)) {
          ++ink;
          hash = hash * 31 + static_cast<uint64_t>(y * 64 + x);
          ASSERT_EQ(text.rgb(), img.pixel(x, y)) << x << "," << y;
        }
    EXPECT_GT(ink, 8);
    seen.insert(static_cast<QRgb>(hash));
    ++checked;
  }
  EXPECT_EQ(6, checked);
  EXPECT_EQ(6u, seen.size());  // six different glyphs
  Close(*f);
  EXPECT_EQ(nullptr, f->Symbol);
}

// Every installed palette button either places its own element or does nothing: a
// button with a click presses, on its page of the circuit editor, the function key
// that places the glyph it shows, and has a hint; a button without one carries its
// glyph alone. Ladder buttons press keys of the ladder pages only (connectors,
// contacts, coil, wires), so none of them offers an element of instruction lines.
TEST_F(Palettes, InstalledButtonsPressTheKeyThatPlacesTheirElement) {
  auto f = Start();
  Show(*f);
  EXPECT_EQ(QString("Ladder"), f->ToolBarLadder->windowTitle());
  EXPECT_EQ(QString("Calculation"), f->ToolBarCalculation->windowTitle());
  std::map<std::string, int> clicks, glyphsOnly;
  for (QToolBar* bar : f->PaletteBars) {
    const std::string palette = bar->objectName().toStdString();
    for (QAction* a : bar->actions()) {
      if (a->isSeparator()) continue;
      SCOPED_TRACE(palette + " " + a->objectName().toStdString());
      const uint32_t tag = static_cast<uint32_t>(TagOf(a));
      const uint16_t glyph = tag & 0xFFFF;
      EXPECT_NE(0u, glyph);
      if ((tag >> 24) == 0) {
        EXPECT_EQ(0u, (tag >> 16) & 0xFF);
        EXPECT_TRUE(a->toolTip().isEmpty() || a->toolTip() == a->objectName());
        ++glyphsOnly[palette];
        continue;
      }
      if (IsBlockMenuGroup(static_cast<int>(tag >> 24) - 0x70)) {
        // A block button: the fixed block's name (from its instruction code),
        // or nothing for a call and a general block, named afterwards.
        const int code = (tag >> 16) & 0xFF;
        const std::string name = a->property(kBlockCodeProperty).toString().toStdString();
        if (code >= 113 && code <= 126) {
          EXPECT_EQ(a->objectName() == "SAFB" ? "SAF" : a->objectName().toStdString(), name);
        } else {
          EXPECT_TRUE(code >= 127 && code <= 129) << code;
          EXPECT_EQ("", name);
        }
        EXPECT_FALSE(a->toolTip().isEmpty());
        ++clicks[palette];
        continue;
      }
      const int page = (tag >> 16) & 0xFF;
      const circuit::KeyElement e = circuit::KeyElementOf(page, tag >> 24);
      ASSERT_NE(0, e.width) << "page " << page << " key " << std::hex << (tag >> 24);
      EXPECT_TRUE(e.cells[0] == glyph || e.cells[1] == glyph) << std::hex << e.cells[0] << " " << e.cells[1];
      if (bar == f->ToolBarLadder) { EXPECT_LE(page, 4); }
      EXPECT_FALSE(a->toolTip().isEmpty());
      EXPECT_NE(a->objectName(), a->toolTip());
      ++clicks[palette];
    }
  }
  EXPECT_EQ((std::map<std::string, int>{{"ToolBarLadder", 6},
                                        {"ToolBarCalculation", 11},
                                        {"ToolBarFunction", 14},
                                        {"ToolBarFunction2", 3}}),
            clicks);
  EXPECT_TRUE(glyphsOnly.empty());
  Close(*f);
}

TEST_F(Palettes, ButtonsCarryGroupItemAndSymbolInTheirTags) {
  EXPECT_EQ(0x74FFFFFF, PaletteButtonTag(4, 255, 0xFFFF));
  EXPECT_EQ(0x700C0000, PaletteButtonTag(0, 12, 0));
  kdtq::test::WriteFile(home.Path("Inie/PalTest.ini"),
                        "[ToolBarLadder]\r\nLD=\r\nSepaarator=\r\nXX=\r\nOUT=\r\nEND=\r\n"
                        "[ToolBarCalculation]\r\nADD=\r\n[ToolBarFunction]\r\n[ToolBarFunction2]\r\n");
  kdtq::test::WriteFile(home.Path("Inie/PalCodes.ini"), "[SYMBOL]\r\nLD=0x0123\r\nXX=0x0456\r\nOUT=0xEBA2\r\nADD=0xEBAD\r\n");
  kdtq::test::WriteFile(home.Path("Inie/PalDefs.def"),
                        "0,1,,\"Ladder elements\"\r\n12,1,LD,\"Normally open, contact\"\r\n3,1,out,Coil\r\n"
                        "1,3,ADD,Add\r\n0,3,,Calculation\r\nshort,line\r\n0,9,,Nothing\r\n");
  PointMainIniAt(home, "PalTest.ini", "PalCodes.ini", "PalDefs.def");
  auto f = Start();
  Show(*f);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(QString("Ladder elements"), f->ToolBarLadder->windowTitle());
  EXPECT_EQ(QString("Calculation"), f->ToolBarCalculation->windowTitle());
  EXPECT_EQ(125, f->ToolBarLadder->property("PaletteWidth").toInt());
  QAction* ld = f->PaletteButtons[0];
  ASSERT_NE(nullptr, ld);
  uint32_t tag = static_cast<uint32_t>(TagOf(ld));
  EXPECT_EQ(0x71u, tag >> 24);
  EXPECT_EQ(12u, (tag >> 16) & 0xFF);
  EXPECT_EQ(0x0123u, tag & 0xFFFF);
  EXPECT_EQ(QString("Normally open, contact"), ld->toolTip());
  EXPECT_TRUE(f->PaletteButtons[1]->isSeparator());
  // A key without a definition line: the symbol code alone, no hint.
  EXPECT_EQ(0x0456, TagOf(f->PaletteButtons[2]));
  EXPECT_TRUE(f->PaletteButtons[2]->toolTip().isEmpty() || f->PaletteButtons[2]->toolTip() == "XX");
  // Names are looked up ignoring case; a key missing from the code INI has symbol 0.
  EXPECT_EQ(PaletteButtonTag(1, 3, 0xEBA2), TagOf(f->PaletteButtons[3]));
  EXPECT_EQ(0, TagOf(f->PaletteButtons[4]));
  EXPECT_EQ(PaletteButtonTag(3, 1, 0xEBAD), TagOf(f->PaletteButtons[5]));
  EXPECT_EQ(nullptr, f->PaletteButtons[6]);
  // Palette buttons are disabled while no circuit window writes.
  EXPECT_FALSE(ld->isEnabled());
  Close(*f);
}

TEST_F(Palettes, MissingFilesAreReported) {
  PointMainIniAt(home, "NoSuchBar.ini", "NOLTTASK.INI", "");
  auto f = Start();
  Show(*f);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Can't find File ToolBarIni", boxes.boxes()[0].text);
  EXPECT_EQ(nullptr, f->PaletteButtons[0]);
  Close(*f);

  kdtq::test::WriteFile(home.Path("Inie/PalTest.ini"), "[ToolBarLadder]\r\nLD=\r\n");
  PointMainIniAt(home, "PalTest.ini", "NoCodes.ini", "");
  kdtq::test::TestHome::ResetProcessState();
  boxes.Clear();
  auto g = Start();
  Show(*g);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Can't find CCODE.INI", boxes.boxes()[0].text);
  ASSERT_NE(nullptr, g->PaletteButtons[0]);
  EXPECT_EQ(0, TagOf(g->PaletteButtons[0]));
  Close(*g);
}

TEST_F(Palettes, FirstRunShowsOnlyTheCommonToolBarAndWritesTheLayoutKeys) {
  auto f = Start();
  Show(*f);
  for (QToolBar* t : f->ToolBarSet) EXPECT_EQ(t == f->ToolBarCommon, t->isVisible()) << t->objectName().toStdString();
  EXPECT_EQ("1", UserIni("ToolBarSave", "VisibleToolBarMain"));
  EXPECT_EQ("0", UserIni("ToolBarSave", "VisibleToolBarLadder"));
  EXPECT_EQ(100, f->SampleTimeMs);
  Close(*f);
  EXPECT_EQ("0", UserIni("ToolBarSave", "VisibleToolBarMain"));
  EXPECT_EQ("1", UserIni("ToolBarSave", "VisibleToolBarCommon"));
  EXPECT_EQ("0", UserIni("Floating", "ToolBarCommon"));
}

TEST_F(Palettes, HiddenAndFloatingToolBarsComeBackAsTheyWere) {
  {
    auto f = Start();
    Show(*f);
    f->Act("ViewToolBarCommon")->trigger();  // hide the tool bar from the View menu
    EXPECT_FALSE(f->ToolBarCommon->isVisible());
    EXPECT_FALSE(f->Act("ViewToolBarCommon")->isChecked());
    Close(*f);
  }
  EXPECT_EQ("0", UserIni("ToolBarSave", "VisibleToolBarCommon"));
  {
    auto f = Start();
    Show(*f);
    EXPECT_FALSE(f->ToolBarCommon->isVisible());
    f->Act("ViewToolBarCommon")->trigger();
    EXPECT_TRUE(f->ToolBarCommon->isVisible());
    Close(*f);
  }
  kdtq::IniFile user(home.WorkDir() + "User.ini");
  user.WriteInteger("Floating", "ToolBarCommon", 1);
  user.WriteInteger("ToolBarSave", "LeftToolBarCommon", 300);
  user.WriteInteger("ToolBarSave", "TopToolBarCommon", 200);
  kdtq::test::TestHome::ResetProcessState();  // the program's user INI object reads it afresh
  {
    auto f = Start();
    Show(*f);
    EXPECT_TRUE(f->ToolBarCommon->isFloating());
    EXPECT_EQ(QPoint(300, 200), f->ToolBarCommon->pos());
    Close(*f);
  }
  EXPECT_EQ("1", UserIni("Floating", "ToolBarCommon"));
  EXPECT_EQ("300", UserIni("ToolBarSave", "LeftToolBarCommon"));
  EXPECT_EQ("200", UserIni("ToolBarSave", "TopToolBarCommon"));
}
