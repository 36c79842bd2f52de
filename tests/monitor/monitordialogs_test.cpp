// The monitor's small dialogs and the map file reader.
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "app/shared/radiogroup.h"
#include "app/monitor/channeldefs.h"
#include "app/monitor/colorswatch.h"
#include "app/monitor/mapfile.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

// Only ever lengthens: the max keeps a string that is already n characters or longer whole.
std::string Pad(std::string s, size_t n) {
  s.resize(std::max(s.size(), n), ' ');
  return s;
}
// Columns count from zero. Padding to col + text.size() first means replace always finds a full
// span to overwrite, so nothing after the field shifts and calls can be nested to fill several
// columns of one line.
std::string Put(std::string line, size_t col, const std::string& text) {
  line = Pad(line, col + text.size());
  line.replace(col, text.size(), text);
  return line;
}

// Layout A: "  _name", then a line with the address at 34 and "data" at 55.
std::string LayoutA() {
  std::string data = Put(Put("", 34, "0000F000"), 55, "data");
  std::string code = Put(Put("", 34, "00001000"), 55, "code");
  // Two of the four symbols are decoys: _lost is followed by a "code" line, and _short by a line
  // whose "data" stands at column 2 instead of 55. _Alpha has a ten-digit number, two digits wider
  // than the address field.
  return "Optimizing Linkage Editor (map)\n"
         "  _speed\n" + data + "\n"
         "  _lost\n" + code + "\n"
         "  _Alpha\n" + Put(Put("", 34, "00ABCDEF12"), 55, "data") + "\n"
         "  _short\n" + "  data\n";
}

// Layout B: "_" at 34, "H" at 71, address at 73, "D" at 92, at least 96 characters.
std::string LineB(const std::string& name, const std::string& address, size_t length = 100) {
  std::string l = Put(Put(Put(Put("", 34, "_" + name + " "), 71, "H"), 73, address), 92, "D");
  return Pad(l, length);
}

}  // namespace

TEST(MonitorMapFile, LayoutASymbolsNeedADataLineRightAfterThem) {
  auto symbols = ParseMapLines(MapFileLines(LayoutA()));
  ASSERT_EQ(symbols.size(), 2u);
  // The result is ordered by name, not by place in the file: speed comes first in the text but
  // second here.
  EXPECT_EQ(symbols[0].name, "Alpha");
  // Columns 34 to 41 hold 00ABCDEF; the trailing "12" sits at 42 and 43 and is left out.
  EXPECT_EQ(symbols[0].address, 0x00ABCDEFu) << "the number ends at column 41 at the latest";
  EXPECT_EQ(symbols[1].name, "speed");
  EXPECT_EQ(symbols[1].address, 0xF000u);
  // A symbol line followed by a line without "data" adds nothing, and the next starts afresh.
  std::string text = "Optimizing Linkage Editor\n  _a\nno data here\n  _b\n" + Put(Put("", 34, "12"), 55, "data") + "\n";
  symbols = ParseMapLines(MapFileLines(text));
  ASSERT_EQ(symbols.size(), 1u);
  EXPECT_EQ(symbols[0].name, "b");
}

TEST(MonitorMapFile, LayoutBNeedsNinetySixCharacters) {
  // The 95-character line still has its "_", "H", address and "D" in place, so length alone
  // excludes it.
  std::string text = "Linker map\n" + LineB("zeta", "0000F100") + "\n" + LineB("alpha", "F200") + "\n" +
                     LineB("short", "F300", 95).substr(0, 95) + "\n";
  auto symbols = ParseMapLines(MapFileLines(text));
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0].name, "alpha");
  EXPECT_EQ(symbols[0].address, 0xF200u);
  EXPECT_EQ(symbols[1].name, "zeta");
  // A line of 300 characters arrives in pieces of 255.
  auto pieces = MapFileLines(std::string(300, 'x') + "\r\nend");
  ASSERT_EQ(pieces.size(), 3u);
  // 300 characters split into 255 + 45, and "end" is the third piece. The 45 also shows that the
  // carriage return is not kept as part of the line.
  EXPECT_EQ(pieces[0].size(), 255u);
  EXPECT_EQ(pieces[1].size(), 45u);
}

TEST(MonitorDefinitions, SplitAndUserSignalTable) {
  std::vector<std::string> f;
  // The return value is the index of the last field, not the count: a, empty, b"c, d" and empty
  // give 4. Quotes do not protect a comma, and a trailing comma yields one more empty field.
  EXPECT_EQ(SplitCommaText("a,,b\"c,d\",", f), 4);
  EXPECT_EQ(f[2], "b\"c");
  EXPECT_EQ(f[4], "");
  EXPECT_EQ(SplitCommaText("", f), 0);
  // With a limit of 2 the last index is 1, where the unlimited split of the same text would reach
  // 3.
  EXPECT_EQ(SplitCommaText("1,2,3,4", f, 2), 1);
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    uint32_t address;
  };
  // An accepted text has one slash, a name without comma or equals sign, and one to eight hex
  // digits. FFFFFFFF is the largest address that fits in 32 bits; a ninth digit is refused.
  const Case cases[] = {{"Speed/0000A010", true, "Speed", 0xA010}, {"x/FFFFFFFF", true, "x", 0xFFFFFFFF},
                        {"a/b/1", false, "", 0},                   {"a,b/12", false, "", 0},
                        {"a=b/12", false, "", 0},                  {"nos", false, "", 0},
                        {"n/123456789", false, "", 0},             {"n/", false, "", 0},
                        {"n/12G", false, "", 0}};
  for (const Case& c : cases) {
    std::string name;
    uint32_t a = 0;
    EXPECT_EQ(ParseUserSignal(c.text, name, a), c.ok) << c.text;
    // Name and address are compared only on success, so their contents after a refusal are left
    // open.
    if (c.ok) {
      EXPECT_EQ(name, c.name);
      EXPECT_EQ(a, c.address);
    }
  }
}

TEST_F(MonitorTest, UserSignalDialogWritesEightDigitsOrRefuses) {
  TForm4 d(nullptr);
  EXPECT_FALSE(d.Button1->isEnabled());
  QTest::mouseClick(d.Edit1, Qt::LeftButton);
  EXPECT_TRUE(d.Button1->isEnabled());
  d.Edit1->setText(QString::fromUtf8("入力フラグ/1234"));
  d.Button1Click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // The accepted text is written back with the address padded to eight digits: 1234 becomes
  // 00001234.
  EXPECT_EQ(d.Edit1->text().toStdString(), "入力フラグ/00001234");
  // The earlier acceptance would otherwise still be in result(), and the loop could not tell that
  // a refusal leaves the dialog unaccepted.
  d.setResult(QDialog::Rejected);
  struct Case {
    const char* text;
    const char* message;
  };
  // A missing slash gets the format message; a text that has a slash but fails otherwise gets the
  // address message.
  const Case refused[] = {{"a/b/1", "番地(HEX)を正しく入力してください"},
                          {"a,b/12", "番地(HEX)を正しく入力してください"},
                          {"no slash", "「変数名/番地(HEX)」の書式としてください"}};
  home.WriteStandardRegistry(false);
  for (const Case& c : refused) {
    boxes.Clear();
    d.Edit1->setText(QString::fromUtf8(c.text));
    d.Button1Click();
    EXPECT_EQ(d.result(), QDialog::Rejected) << c.text;
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, kdtq::test::Sjis(c.message)) << c.text;
    EXPECT_EQ(boxes.boxes()[0].caption, "Error message");
    EXPECT_EQ(d.Edit1->text().toStdString(), c.text);
  }
}

TEST_F(MonitorTest, MapFileDialogGivesTheSymbolPlusOffset) {
  const std::string map = home.Path("program.map");
  kdtq::test::WriteFile(map, LayoutA());
  State().Settings = std::make_unique<SettingsList>();
  State().Settings->SetValue("MAPFILE", map);
  // Static storage lets the captureless lambda below read the value that the loop sets before each
  // run.
  static std::string offset;
  // Stands in for the modal exec(), so the steps a user would take, including FormShow, are called
  // by hand in order. Returning Accepted makes the caller take over the chosen symbol.
  TForm4::RunMapDialog = [](TForm5& m) {
    m.FormShow();
    EXPECT_FALSE(m.Button3->isEnabled()) << "no symbol before Update";
    m.Button2Click();
    EXPECT_TRUE(m.Button3->isEnabled());
    m.ComboBox1->setCurrentIndex(m.ComboBox1->findText("speed"));
    m.Edit2->setText(QString::fromStdString(offset));
    return int(QDialog::Accepted);
  };
  TForm4 d(nullptr);
  // The offset is read as hex: F000 + 10 gives F010. A zero or unreadable offset adds nothing and
  // also drops the "+" part from the name.
  const std::pair<const char*, const char*> cases[] = {
      {"10", "speed+10/0000F010"}, {"0", "speed/0000F000"}, {"zz", "speed/0000F000"}};
  for (const auto& [off, expected] : cases) {
    offset = off;
    d.FormMapFile1Click();
    EXPECT_EQ(d.Edit1->text().toStdString(), expected) << off;
  }
  // The hook is static and outlives this test, so the modal call is put back for whatever runs
  // next.
  TForm4::RunMapDialog = [](TForm5& m) { return m.exec(); };
  // A file that cannot be opened leaves the list as it was.
  TForm5 m(nullptr);
  m.Edit1->setText("/no/such/file.map");
  m.Button2Click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "The File cannot be opened.");
  // This dialog never loaded a map, so its single entry was there before the failed read.
  EXPECT_EQ(m.ComboBox1->count(), 1);
}

TEST_F(MonitorTest, ZeroLevelDialogTakesWholeNumbersOnly) {
  TForm0Level d(nullptr);
  // Level has to be set before FormShow, which copies it into the edit field.
  d.Level = 7;
  d.FormShow();
  EXPECT_EQ(d.Edit1->text().toStdString(), "7");
  EXPECT_EQ(d.Edit1->maxLength(), 6);
  // "123456" fills the six-character limit exactly; a minus sign uses up one of the six places.
  for (const auto& [text, level] : std::vector<std::pair<const char*, int>>{{"-100", -100}, {"123456", 123456}}) {
    d.Edit1->setText(text);
    d.Button1Click();
    EXPECT_EQ(d.Level, level);
    EXPECT_EQ(d.result(), QDialog::Accepted);
  }
  d.setResult(QDialog::Rejected);
  d.Edit1->setText("1.5");
  // The Return key goes through the same check as the button, and a refused text leaves Level at
  // the last accepted value, 123456.
  QTest::keyClick(d.Edit1, Qt::Key_Return);
  EXPECT_EQ(d.Level, 123456);
  EXPECT_EQ(d.result(), QDialog::Rejected);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Input data is not numeral.");
}

TEST_F(MonitorTest, BlockListDialogHasItsControls) {
  TForm3 d(nullptr);
  EXPECT_EQ(d.objectName().toStdString(), "Form3");
  d.RadioGroup1->SetItems({"Block 1", "Block 2"});
  // The index counts from zero, so 1 selects "Block 2"; the items must exist before one can be
  // selected.
  d.RadioGroup1->SetItemIndex(1);
  d.Button1->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.RadioGroup1->ItemIndex(), 1);
}

TEST(MonitorColours, ASwatchIsOnePixelInsideTheItem) {
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The enclosing braces end the painter before the image's pixels are read.
    QPainter p(&img);
    p.setPen(Qt::black);
    // The item covers x 5 to 34 and y 2 to 17, so an outline one pixel inside runs along x 6 and
    // 33 and y 3 and 16.
    PaintColorSwatch(p, QRect(5, 2, 30, 16), 4);  // red
  }
  EXPECT_EQ(img.pixelColor(5, 10), QColor(Qt::white)) << "the item's own edge stays";
  EXPECT_EQ(img.pixelColor(6, 10), QColor(Qt::black)) << "outline one pixel inside";
  EXPECT_EQ(img.pixelColor(7, 10), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(33, 10), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(34, 10), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(20, 3), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(20, 16), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(20, 17), QColor(Qt::white));
}
