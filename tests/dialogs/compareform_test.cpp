// The project compare's window and the whole compare over the installed lists:
// two projects that differ in controller settings, a task INI value and one
// contact, the window's place, and how its grid draws circuit lines.
#include "dialogs/compareform.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/programsettings.h"
#include "dialogs/dialogexports.h"
#include "dialogs/projectcompare.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/dialogs/comparerows.h"
#include "tests/dialogs/dialogfixture.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

using Row = CompareRow;

// An open project (the work folder) and a saved one, "Saved/Old.kdpn" with its
// folder "Saved/Old/", that differ in a few places.
class ProjectCompare : public ::testing::Test {
 protected:
  void SetUp() override {
    DialogTestApp();
    home.WriteStandardRegistry(true);
    work = home.WorkDir();
    old = home.Path("Saved/Old/");
    path::MakeDirs(work);
    path::MakeDirs(old);
    WriteFile(home.Path("Saved/Old.kdpn"), "");
    // Controller settings: station, the name (words 4 to 11), definition version.
    std::vector<uint16_t> a(16, 0), m(16, 0);
    a[0] = 1, m[0] = 2;
    m[4] = 'K' | 'Q' << 8;
    a[12] = m[12] = 1;
    m[12] = 3;
    WriteFile(work + "CtrlPrm.dat", CompareWords(a));
    WriteFile(old + "CtrlPrm.dat", CompareWords(m));
    WriteFile(work + "NOLTTASK.INI", "[Boundary]\r\nM=448\r\nRMax=4112\r\n");
    WriteFile(old + "NOLTTASK.INI", "[Boundary]\r\nM=512\r\nRMax=4112\r\n");
    for (const std::string& dir : {work, old}) {
      WriteFile(dir + "Tk1List.txt", "MAIN\r\n");
      WriteRoomyParFile(dir + "MAIN.par");
    }
    // One contact on line 1 here and on line 21 there, of another operand.
    WriteProgram(work, "MAIN", {{ElementRecord().Reg(0, 2, 0, kAreaMR, 1).Bytes(), ""}});
    WriteProgram(old, "MAIN", {{ElementRecord().Reg(60, 2, 0, kAreaMR, 2).Bytes(), ""}});
  }
  std::string ComparedFile() const { return home.Path("Saved/Old.kdpn"); }

  TestHome home;
  MessageBoxRecorder boxes;
  std::string work, old;
};

TEST_F(ProjectCompare, WholeCompareOverTheInstalledLists) {
  const IniFile mainIni(path::FindCaseInsensitive(home.Path("Inie/NOLTQV.INI")));
  CompareColumns columns(mainIni.ReadString("CompareMessage", "CutList", ""));
  RunProjectCompare(columns, mainIni, ComparedFile(), "Current", work, home.Path("Inie/"));
  const std::vector<Row> rows = CompareRows(columns);
  const std::string symbol = "\x86\xA2\xEB\x9F\x86\xA2";
  ASSERT_EQ(rows.size(), 9u);
  EXPECT_EQ(rows[0], (Row{"", "", "Current", "Old(compared)"}));
  EXPECT_EQ(rows[1], (Row{"Controller settings", "Station number", "1", "2"}));
  // The name covers words 4 to 11 of the settings; the definition version on
  // word 12 is compared after it.
  EXPECT_EQ(rows[2], (Row{"", "Controller name", "", "KQ"}));
  EXPECT_EQ(rows[3], (Row{"", "Definition version", "1", "3"}));
  EXPECT_EQ(rows[4], (Row{"Memory boundaries", "Automatic register memory (units of 64)", "448", "512"}));
  EXPECT_EQ(rows[5], (Row{"MAIN", "", "", ""}));
  EXPECT_EQ(rows[6], (Row{"", "Circuit #1", "       MR0001", "       MR0002"}));
  EXPECT_EQ(rows[7], (Row{"", "", " 1 :   " + symbol, "21 :   " + symbol}));
  EXPECT_EQ(rows[8], (Row{"", "", "", ""}));
}

// Every system definition list of both languages exists, names a data file and
// describes the same words in the same order.
TEST_F(ProjectCompare, InstalledSystemDefinitionListsAgreeInBothLanguages) {
  const IniFile en(path::FindCaseInsensitive(home.Path("Inie/NOLTQV.INI")));
  const IniFile ja(path::FindCaseInsensitive(home.Path("Ini/NOLTQV.INI")));
  const std::vector<std::string> keysEn = en.ReadSection("SysdefPrintList"), keysJa = ja.ReadSection("SysdefPrintList");
  ASSERT_EQ(keysEn.size(), 3u);
  ASSERT_EQ(keysJa.size(), keysEn.size());
  for (size_t k = 0; k < keysEn.size(); ++k) {
    const std::string nameEn = en.ReadString("SysdefPrintList", keysEn[k], "");
    EXPECT_EQ(ja.ReadString("SysdefPrintList", keysJa[k], ""), nameEn);
    const std::string pathEn = path::FindCaseInsensitive(home.Path("Inie/") + nameEn);
    const std::string pathJa = path::FindCaseInsensitive(home.Path("Ini/") + nameEn);
    ASSERT_TRUE(path::FileExists(pathEn)) << nameEn;
    ASSERT_TRUE(path::FileExists(pathJa)) << nameEn;
    const IniFile le(pathEn), lj(pathJa);
    EXPECT_FALSE(le.ReadString("Title", "File", "").empty()) << nameEn;
    EXPECT_EQ(le.ReadString("Title", "File", ""), lj.ReadString("Title", "File", "")) << nameEn;
    const std::vector<std::string> ie = le.ReadSection("Item"), ij = lj.ReadSection("Item");
    ASSERT_EQ(ie.size(), ij.size()) << nameEn;
    for (size_t i = 0; i < ie.size(); ++i)
      EXPECT_EQ(le.ReadString("Item", ie[i], ""), lj.ReadString("Item", ij[i], "")) << nameEn << " " << ie[i];
  }
  for (const IniFile* ini : {&en, &ja}) {
    EXPECT_FALSE(ini->ReadString("Compare", "IniFile", "").empty());
    EXPECT_EQ(ini->ReadSection("NoltCompareFile"), (std::vector<std::string>{"Tk1List.txt", "Tk2List.txt", "SubList.txt"}));
    EXPECT_EQ(ini->ReadSection("CompareIni"), (std::vector<std::string>{"NOLTTASK.INI"}));
    EXPECT_EQ(ini->ReadSection("CompareFile").size(), 4u);
  }
}

TEST_F(ProjectCompare, WindowPlaceAndBoundedTexts) {
  TCompareForm form;
  // Both texts are cut to their buffers, never inside a character.
  std::string name;
  for (int i = 0; i < 75; ++i) name += Sjis("名");
  const std::string file(700, 'f');
  form.SetProject(file.c_str(), name.c_str());
  EXPECT_EQ(std::string(form.ComparedFile()), file.substr(0, TCompareForm::kFileBytes - 1));
  EXPECT_EQ(std::string(form.CurrentName()), name.substr(0, 98));

  form.SetProject(ComparedFile().c_str(), "Current");
  form.show();
  EXPECT_EQ(form.windowTitle().toStdString(), "Project compare");
  ASSERT_NE(form.Columns(), nullptr);
  EXPECT_EQ(form.StringGrid1->rowCount(), form.Columns()->RowCount());
  EXPECT_EQ(form.StringGrid1->item(0, 3)->text().toStdString(), "Old(compared)");
  // A column is ten pixels a byte of its longest line.
  EXPECT_EQ(form.StringGrid1->columnWidth(3), 10 * static_cast<int>(std::string("Old(compared)").size()));
  // The window opens inside the screen, showing every column and row whole
  // (a stored smaller size from before does not cut them).
  const QRect screen = form.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(form.geometry()));
  const QWidget* view = form.StringGrid1->viewport();
  int columns = 0, rows = 0;
  for (int c = 0; c < form.StringGrid1->columnCount(); ++c) columns += form.StringGrid1->columnWidth(c);
  for (int r = 0; r < form.StringGrid1->rowCount(); ++r) rows += form.StringGrid1->rowHeight(r);
  EXPECT_GE(view->width(), std::min(columns, screen.width() - 40));
  EXPECT_GE(view->height(), std::min(rows, screen.height() - 40));

  form.move(40, 50);
  const QRect placed = form.geometry();
  form.close();
  EXPECT_EQ(UserIniReadInt("CompareTop", -1), placed.top());
  EXPECT_EQ(UserIniReadInt("CompareLeft", -1), placed.left());
  EXPECT_EQ(UserIniReadInt("CompareHeight", -1), placed.height());
  EXPECT_EQ(UserIniReadInt("CompareWidth", -1), placed.width());
  // Stored bounds too small for the content (an earlier default): the next
  // window is as large as its content again, at the stored place as far as
  // the screen leaves room.
  UserIniWriteInt("CompareWidth", 200);
  UserIniWriteInt("CompareHeight", 80);
  TCompareForm again;
  again.SetProject(ComparedFile().c_str(), "Current");
  again.show();
  EXPECT_EQ(form.geometry().size(), again.geometry().size());
  EXPECT_EQ(placed.top(), again.geometry().top());
  EXPECT_TRUE(screen.contains(again.geometry()));
}

// A line beginning with a blank or "1" is a circuit line and shows the
// symbol's glyph; a line of line number 20 or more begins with "2" and is text.
TEST_F(ProjectCompare, CircuitLinesShowGlyphs) {
  TCompareForm form;
  form.SetProject(ComparedFile().c_str(), "Current");
  form.show();
  const CompareColumns& columns = *form.Columns();
  int row = -1;
  for (int r = 0; r < columns.RowCount(); ++r)
    if (columns.Text(2, r).rfind(" 1 :", 0) == 0) row = r;
  ASSERT_GT(row, 0);
  ASSERT_EQ(columns.Text(3, row).substr(0, 2), "21");

  const QRect cell(0, 0, 200, 16);
  auto render = [&](int c) {
    QImage image(cell.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    form.StringGrid1DrawCell(&p, c, row, cell);
    return image;
  };
  const QImage circuit = render(2), text = render(3);
  // The contact's middle cell (bytes 9 and 10) drawn alone where the grid puts it.
  QImage glyph(cell.size(), QImage::Format_RGB32);
  glyph.fill(Qt::white);
  {
    QPainter p(&glyph);
    SYMBOL cells(&p);
    const int s = QFontInfo(form.StringGrid1->font()).pixelSize();
    cells.DrawSymbolCell(&p, 0xEB9F, static_cast<float>(9 * s / 2 - 11), 3.0f, s + 3, 1,
                         form.palette().color(QPalette::Text), form.palette().color(QPalette::Base));
  }
  int inked = 0, inCircuit = 0, inText = 0;
  for (int y = 0; y < cell.height(); ++y)
    for (int x = 0; x < cell.width(); ++x) {
      if (glyph.pixel(x, y) == QColor(Qt::white).rgb()) continue;
      ++inked;
      inCircuit += circuit.pixel(x, y) == glyph.pixel(x, y);
      inText += text.pixel(x, y) == glyph.pixel(x, y);
    }
  ASSERT_GT(inked, 10);
  EXPECT_EQ(inCircuit, inked);
  EXPECT_LT(inText, inked);
  form.close();
}

TEST_F(ProjectCompare, EntryPointRunsTheWindowModally) {
  bool seen = false;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* form = dynamic_cast<TCompareForm*>(w); form && form->isVisible()) {
            seen = form->Columns() && form->Columns()->RowCount() > 1;
            form->close();
          }
      },
      Qt::QueuedConnection);
  CompareCheckGrid(ComparedFile().c_str(), "Current");
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace kdtq::test
