/*
 * Tests the parameter grid at three levels: the bit-field helpers, the ParamGridModel that loads
 * and stores values, and the TCommonParamForm window over it. A test writes a definition to
 * Grid.ini and often a data file, loads them through the model or a window, changes values, stores
 * or closes, and then compares the bytes on disk. Data files are word tables or text lines; words
 * can also be lent by the caller. The bit dialog is a process-wide hook, so the tests that install
 * one take it out again at their end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QLineEdit>
#include <QToolButton>
#include <QTableWidget>
#include <QTimer>

#include <cstring>

#include "app/main/commonparamform.h"
#include "app/shared/programcommon.h"
#include "app/main/shareddialogs.h"
#include "dialogs/bitprmform.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using namespace kdtq::paramgrid;

namespace {
// Reuses an application that already exists, since Qt allows only one per process.
QApplication* GridApp() {
  static int argc = 1;
  static char arg0[] = "app_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return static_cast<QApplication*>(QApplication::instance());
}

// Builds the byte image of a word table, low byte first: 0x1234 becomes the bytes 34 12. Expected
// file contents are written with it, so the tests state the byte order on disk independently of
// the model.
std::string Words(std::initializer_list<uint16_t> ws) {
  std::string s;
  for (uint16_t w : ws) {
    s.push_back(static_cast<char>(w & 0xFF));
    s.push_back(static_cast<char>(w >> 8));
  }
  return s;
}

// Reads word i back from such an image. The bytes go through uint8_t because a plain char may be
// signed, and a byte such as 0xF4 would then spread ones into the high half. The image must hold
// at least 2 * i + 2 bytes.
uint16_t WordAt(const std::string& image, int i) {
  return static_cast<uint16_t>(static_cast<uint8_t>(image[2 * i]) | (static_cast<uint8_t>(image[2 * i + 1]) << 8));
}
}  // namespace

TEST(ParamGridField, ReadAndWriteBitFields) {
  // A field is word number, lowest bit, width. This one covers bits 4 to 7 of word 3, the digit 3
  // in 0x1234; writing 15 changes only that digit and gives 0x12F4.
  const BitField mid{3, 4, 4};
  EXPECT_EQ(ReadField(0x1234, mid), 3);
  EXPECT_EQ(WriteField(0x1234, mid, TextToInt("15")), 0x12F4);
  EXPECT_EQ(WriteField(0x1234, mid, TextToInt("abc")), 0x1204);
  // A field of the full 16 bits reads as signed, so 0xFFFF is -1, yet writing takes both forms:
  // 65535 and -1 leave the same bits.
  const BitField full{0, 0, 16};
  EXPECT_EQ(ReadField(0xFFFF, full), -1);
  EXPECT_EQ(ReadField(0x7FFF, full), 32767);
  EXPECT_EQ(WriteField(0, full, TextToInt("65535")), 0xFFFF);
  EXPECT_EQ(WriteField(0, full, TextToInt("-1")), 0xFFFF);
  EXPECT_EQ(ReadField(0x8000, BitField{0, 15, 1}), 1);  // narrow fields are unsigned
  EXPECT_EQ(TextToInt("$1F"), 31);
  // Text that is not wholly a number, or is too large for an int, counts as 0; the leading 12 is
  // not kept.
  EXPECT_EQ(TextToInt("12x"), 0);
  EXPECT_EQ(TextToInt("99999999999999"), 0);
  // Fields outside the table or beyond 16 bits are not used.
  EXPECT_TRUE(FieldFits(mid, 4));
  // Word 3 needs a table of at least four words, and bit 10 with width 8 would end at bit 18 of a
  // 16-bit word.
  EXPECT_FALSE(FieldFits(mid, 3));
  EXPECT_FALSE(FieldFits(BitField{0, 10, 8}, 4));
  EXPECT_FALSE(FieldFits(ParseField("1,2"), 4));  // fewer than three fields: 0,0,0
}

// Gives each test its own definition and work directories, so that files left by one test cannot
// act as existing data in the next. The helpers fix the names: definitions go to Grid.ini, word
// data is read from Prm.dat.
class ParamGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    GridApp();
    home.WriteStandardRegistry(true);
    iniDir = home.Path("pgini/");
    workDir = home.Path("pgwork/");
    path::MakeDirs(iniDir);
    path::MakeDirs(workDir);
  }
  // ASSERT_TRUE returns only from this helper. After a failed write the test is marked as failed
  // but still runs on.
  void Def(const std::string& text) { ASSERT_TRUE(AtomicWriteFile(iniDir + "Grid.ini", text)); }
  std::string Data() {
    std::string s;
    ReadWholeFile(workDir + "Prm.dat", s);
    return s;
  }
  test::TestHome home;
  test::MessageBoxRecorder boxes;
  std::string iniDir, workDir;
};

// Word=4 sets the table to four words, so the stored file is 8 bytes whatever length was read. An
// existing file switches the defaults off even for words it does not reach.
TEST_F(ParamGrid, WordFileIsCutOrExtendedAndDefaultsOnlyWithoutFile) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nLow=0,0,16\nHigh=3,0,16\n[Default]\n3=500\n");
  {  // no file: defaults apply, 8 bytes written
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk);
    // Two items give three rows, because row 0 holds the headings; item values start at row 1.
    ASSERT_EQ(m.Rows().size(), 3u);
    EXPECT_EQ(m.Rows()[1].value, "0");
    EXPECT_EQ(m.Rows()[2].value, "500");
    ASSERT_EQ(m.StoreValues(), kOk);
    EXPECT_EQ(Data(), Words({0, 0, 0, 500}));
  }
  {  // 3-byte file: one word and a half, no defaults, rewritten as 8 bytes
    // The length is passed explicitly. The bytes 34 12 form word 0, the lone 56 becomes 0x0056
    // with a zero high byte, and words 2 and 3 are filled with zeros, so High shows 0 and not its
    // default of 500.
    ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", std::string("\x34\x12\x56", 3)));
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk);
    EXPECT_EQ(m.Rows()[1].value, std::to_string(0x1234));
    EXPECT_EQ(m.Rows()[2].value, "0");
    ASSERT_EQ(m.StoreValues(), kOk);
    EXPECT_EQ(Data(), Words({0x1234, 0x0056, 0, 0}));
  }
}

TEST_F(ParamGrid, TextAndValueListItems) {
  // Text=2 makes Label a text of two words, that is 4 bytes, starting at word 0. Mode is bit 0 of
  // word 3 and its section maps the shown names to the stored numbers.
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nLabel=0,0,0\nMode=3,0,1\n"
      "[Label]\nText=2\n[Mode]\nOff=0\nOn=1\n");
  // The explicit length of 8 keeps the embedded zero bytes, which would otherwise end the string
  // after AB. Byte 6 is the low byte of word 3, so Mode reads 1 and shows On.
  ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", std::string("AB\0\0\0\0\x01\0", 8)));
  ParamGridModel m(iniDir, workDir);
  ASSERT_EQ(m.Load("Grid.ini"), kOk);
  EXPECT_EQ(m.Rows()[1].value, "AB");
  EXPECT_EQ(m.Rows()[2].value, "On");
  m.Rows()[1].value = "WXYZ12";  // cut to 2 words
  m.Rows()[2].value = "Maybe";   // no key: stores 0
  ASSERT_EQ(m.StoreValues(), kOk);
  // Only WXYZ fits into the 4 bytes of Label; the rest must not run over into word 2. The unknown
  // name clears Mode's bit.
  EXPECT_EQ(Data(), std::string("WXYZ\0\0\0\0", 8));
}

TEST_F(ParamGrid, MissingTableAndUnreadableNamesStoreNothing) {
  // There is no Word entry, so the table has no size. Storing after such a load still returns kOk
  // but creates no file: a failed load must not lead to a write.
  Def("[Title]\nDef=A\nFile=Prm.dat\n[Item]\nName=0\nA=0,0,16\n");
  ParamGridModel m(iniDir, workDir);
  EXPECT_EQ(m.Load("Grid.ini"), kNoWordTable);
  EXPECT_EQ(m.StoreValues(), kOk);
  EXPECT_FALSE(path::FileExists(workDir + "Prm.dat"));
  // A data file name with a path in it is refused at load, so nothing can be written outside the
  // work directory.
  Def("[Title]\nDef=A\nFile=../outside.dat\nWord=2\n[Item]\nName=0\n");
  ParamGridModel bad(iniDir, workDir);
  EXPECT_EQ(bad.Load("Grid.ini"), kReadError);
  EXPECT_EQ(bad.StoreValues(), kOk);
  EXPECT_FALSE(path::FileExists(home.Path("outside.dat")));
  ParamGridModel none(iniDir, workDir);
  EXPECT_EQ(none.Load("Missing.ini"), kNoDefinition);
}

// Follows one window through its life: load at show, editing through the overlaid drop-down,
// commit on moving to another cell, then storing and saving the bounds at close.
TEST_F(ParamGrid, FormShowsEditsAndWritesBackAtClose) {
  Def("[Title]\nForm=Settings\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nField=3,4,4\nFull=0,0,16\n");
  ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", Words({0xFFFF, 0, 0, 0x1234})));
  // The form deletes itself after closing. QPointer turns null then, which lets the test check the
  // deletion without touching a dead object.
  QPointer<TCommonParamForm> form = new TCommonParamForm(iniDir, workDir);
  // The definition has to be named before show(), which is when the grid is loaded.
  form->DefinitionFile = "Grid.ini";
  form->show();
  EXPECT_EQ(form->windowTitle(), "Settings");
  EXPECT_EQ(form->Grid()->item(1, 1)->text(), "3");
  EXPECT_EQ(form->Grid()->item(2, 1)->text(), "-1");
  // Three rows of 25 pixels, headings included, plus 30 give a height of 105. The definition has
  // no saved height that could override it.
  EXPECT_EQ(form->height(), 3 * 25 + 30);
  form->Grid()->setCurrentCell(1, 1);  // the drop-down lies over the cell
  ASSERT_FALSE(form->ComboBox1()->isHidden());
  form->ComboBox1()->setEditText("15");
  form->Grid()->setCurrentCell(2, 1);  // moving on commits the typed text
  EXPECT_EQ(form->Grid()->item(1, 1)->text(), "15");
  form->ComboBox1()->setEditText("65535");
  form->close();  // closing commits the open editor
  // The deletion is only posted by close(). No event loop runs here to carry it out, so the test
  // delivers it by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  // Word 3 goes from 0x1234 to 0x12F4 through the 4-bit field. Word 0 stays 0xFFFF, since the
  // typed 65535 and the -1 shown before have the same bits.
  EXPECT_EQ(Data(), Words({0xFFFF, 0, 0, 0x12F4}));
  IniFile def(iniDir + "Grid.ini");
  EXPECT_EQ(def.ReadInteger("Form", "Height", 0), 3 * 25 + 30);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ParamGrid, WriteErrorIsReportedAndTheWindowStillCloses) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nField=3,4,4\n");
  ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", Words({0, 0, 0, 0x1234})));
  QPointer<TCommonParamForm> form = new TCommonParamForm(iniDir, workDir);
  form->DefinitionFile = "Grid.ini";
  form->show();
  form->Grid()->item(1, 1)->setText("abc");
  // Armed just before closing so that it hits the data file. The bounds go into the definition
  // file by a later write, which succeeds.
  AtomicFileWriter::FailNextWriteForTest();
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  // A single message reports the failure, and the window does not stay open for another try.
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(Data(), Words({0, 0, 0, 0x1234}));  // the old file is whole
  IniFile def(iniDir + "Grid.ini");
  EXPECT_TRUE(def.ValueExists("Form", "Top"));  // the bounds are still saved
}

TEST_F(ParamGrid, TextDataFilesFollowTheirDefaultSections) {
  // For File=TextRead the numbered File entries name the data files. An item gives file number,
  // line number and kind: Text takes the whole line, Values takes the part after the equals sign
  // and looks it up in the item's list. Past, Third and Bad point at a missing line, an unused
  // file and a file number with no entry.
  Def("[Title]\nDef=A\nFile=TextRead\nFile1=One.txt\nFile3=Three.txt\n"
      "[Item]\nName=\nSpeed=1,2,Text\nMode=1,3,Values,Mode\nPast=1,4,Text\nThird=3,1,Text\nBad=9,1,Text\n"
      "[Mode]\nFast=F\nSlow=S\nNone=\n"
      "[Default1]\nHeader\nSpeed 100\n  Mode = S\n[Default3]\nx\n");
  {  // no file yet: the defaults of file 1 are shown; Default2 is missing, so file 3 is not in use
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk);
    EXPECT_EQ(m.Mode(), DataMode::kTextData);
    ASSERT_NE(m.TextFile(1), nullptr);
    EXPECT_EQ(m.TextFile(3), nullptr);
    const char* shown[] = {"Speed 100", "Slow", "", "", ""};
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(m.Rows()[r].value, shown[r - 1]) << m.Rows()[r].name;
    m.Rows()[1].value = "Speed 50";
    m.Rows()[2].value = "Fast";
    // Row 4 belongs to file 3, which is not in use, so its text has nowhere to go and Three.txt is
    // not created.
    m.Rows()[4].value = "ignored";
    ASSERT_EQ(m.StoreValues(), kOk);
    // Lines are written back with CR LF whatever they were read with, and an entry line is rebuilt
    // as key=value without its blanks.
    EXPECT_EQ(test::ReadFile(workDir + "One.txt"), "Header\r\nSpeed 50\r\nMode=F\r\n");
    EXPECT_FALSE(path::FileExists(workDir + "Three.txt"));
  }
  {  // an existing file replaces the defaults; a missing entry matches only an empty value
    // Both kinds of line end occur in this file, and its last line has none. It still counts as
    // three lines.
    test::WriteFile(workDir + "One.txt", "A\nB\r\nOther=1");
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk);
    EXPECT_EQ(m.Rows()[1].value, "B");
    EXPECT_EQ(m.Rows()[2].value, "None");
    EXPECT_EQ(m.Rows()[3].value, "");  // line 4 of a 3-line file
    m.Rows()[2].value = "Maybe";        // no key: empty value
    ASSERT_EQ(m.StoreValues(), kOk);
    // Storing replaces the whole third line with the item's own key, so Other=1 is gone.
    EXPECT_EQ(test::ReadFile(workDir + "One.txt"), "A\r\nB\r\nMode=\r\n");
  }
}

TEST_F(ParamGrid, TextDataErrorsKeepTheFiles) {
  Def("[Title]\nDef=A\nFile=TextRead\nFile1=../Out.txt\nFile2=Two.txt\n"
      "[Item]\nName=\nOne=1,1,Text\nTwo=2,1,Text\n[Default1]\na\n[Default2]\nb\n");
  ParamGridModel m(iniDir, workDir);
  // The error is returned, but it does not stop the load: the other file is read and can still be
  // stored.
  EXPECT_EQ(m.Load("Grid.ini"), kReadError);  // file 1 is no plain name: not used, file 2 still is
  EXPECT_EQ(m.Rows()[1].value, "");
  EXPECT_EQ(m.Rows()[2].value, "b");
  // This file appears only after the load, which is why row 2 shows the default b above. It now
  // stands for older content that a failed write has to leave whole.
  test::WriteFile(workDir + "Two.txt", "old\r\n");
  // File 1 is not used, so the next write is the one for Two.txt.
  AtomicFileWriter::FailNextWriteForTest();
  EXPECT_EQ(m.StoreValues(), kWriteError);
  EXPECT_EQ(test::ReadFile(workDir + "Two.txt"), "old\r\n");
  EXPECT_FALSE(path::FileExists(home.Path("Out.txt")));
}

// The values live in the caller's own variables here, and no File entry names a data file. A
// default fills a word only where that word is 0.
TEST_F(ParamGrid, LentWordsTakeDefaultsWhereZeroAndAreWrittenBack) {
  Def("[Title]\nDef=A\n[Item]\nName=\nA=0,0,16\nB=1,4,4\nC=2,0,16\n[Default]\n0=7\n1=9\n2=5\n");
  uint16_t w0 = 0, w1 = 0x0010;
  ParamGridModel m(iniDir, workDir);
  // The words must be lent before Load, which reads the values and applies the defaults through
  // these pointers.
  m.LentWords[0] = &w0;
  m.LentWords[1] = &w1;
  m.LentWordCount = 3;  // the third reference is null
  ASSERT_EQ(m.Load("Grid.ini"), kOk);
  EXPECT_EQ(m.Mode(), DataMode::kLentWords);
  // A is 0 and takes its default 7. B's word is 0x0010, not 0, so the default 9 is passed over and
  // bits 4 to 7 show 1. C has no word behind it and shows its default 5.
  EXPECT_EQ(m.Rows()[1].value, "7");
  EXPECT_EQ(m.Rows()[2].value, "1");
  EXPECT_EQ(m.Rows()[3].value, "5");
  m.Rows()[2].value = "3";
  ASSERT_EQ(m.StoreValues(), kOk);
  EXPECT_EQ(w0, 7);
  // Only bits 4 to 7 change, from 1 to 3.
  EXPECT_EQ(w1, 0x0030);
  // Storing also gives the words back: the pointers are cleared, so the model cannot write through
  // them once the caller's variables are gone.
  EXPECT_EQ(m.LentWords[0], nullptr);
  EXPECT_EQ(m.LentWords[1], nullptr);
}

namespace {
// Opens a window on Grid.ini for a test and reads its cells and choices. The definition and data
// files must be written before it is built, since the constructor shows the form and so loads
// them.
struct Grid {
  QPointer<TCommonParamForm> form;
  Grid(const std::string& iniDir, const std::string& workDir) {
    form = new TCommonParamForm(iniDir, workDir);
    form->DefinitionFile = "Grid.ini";
    form->show();
    QCoreApplication::processEvents();
  }
  // Closing is what writes the values, so a test calls this before it compares the data file. The
  // form is deleted here as well; the other helpers must not be used afterwards.
  void Close() {
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString Cell(int r, int c) {
    auto* i = form->Grid()->item(r, c);
    // A cell without an item reads as empty text.
    return i ? i->text() : QString();
  }
  QStringList Choices() {
    QStringList l;
    for (int i = 0; i < form->ComboBox1()->count(); ++i) l << form->ComboBox1()->itemText(i);
    return l;
  }
};
}  // namespace

TEST_F(ParamGrid, EditorFollowsTheItemSection) {
  // The item's own section decides the editor: MaxMin gives the number box with arrows, NotEdit
  // gives none, a list gives a drop-down with its names, and an item with no section or with Text
  // gets a drop-down without choices. Ro and Txt share word 1 to show the same bits as a number
  // and as text.
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=\nLim=0,0,16\nRo=1,0,16\nFree=2,0,16\nPick=3,0,2\nTxt=1,0,0\n"
      "[Lim]\nMaxMin=0,10\n[Ro]\nNotEdit=\n[Pick]\nLow=0\nMid=1\nHigh=2\n[Txt]\nText=1\n");
  // 0x4241 is stored as the bytes 41 42, which are the letters AB.
  test::WriteFile(workDir + "Prm.dat", Words({5, 0x4241, 0, 1}));
  Grid g(iniDir, workDir);
  struct Case {
    int row;
    bool combo, spin;
    QStringList choices;
  } cases[] = {
      {1, false, true, {}},
      {2, false, false, {}},
      {3, true, false, {}},
      {4, true, false, {"Low", "Mid", "High"}},
      {5, true, false, {}},  // "Text": free text
  };
  for (const Case& c : cases) {
    // Moving to the next row also commits the editor of the row before. The texts are unchanged,
    // so the cells keep their values through the loop.
    g.form->Grid()->setCurrentCell(c.row, 1);
    EXPECT_EQ(!g.form->ComboBox1()->isHidden(), c.combo) << c.row;
    EXPECT_EQ(!g.form->Edit1()->isHidden(), c.spin) << c.row;
    if (c.combo) {
      EXPECT_EQ(g.Choices(), c.choices) << c.row;
      EXPECT_EQ(g.form->ComboBox1()->currentText(), g.Cell(c.row, 1)) << c.row;
    }
  }
  EXPECT_EQ(g.Cell(4, 1), "Mid");
  EXPECT_EQ(g.Cell(5, 1), "AB");  // a "Text" item shows its text
  g.form->Grid()->setCurrentCell(1, 1);
  EXPECT_EQ(g.form->Edit1()->text(), "5");
  EXPECT_FALSE(g.form->UpDown1()->isHidden());
  // The limits bound the arrows and show beside the value.
  EXPECT_EQ(g.form->Edit1()->toolTip(), "0 ... 10");
  // Eight steps up from 5 would reach 13; the arrows stop at the upper limit 10.
  for (int i = 0; i < 8; ++i) g.form->UpDown1()->UpButton()->click();
  EXPECT_EQ(g.form->Edit1()->text(), "10");
  g.form->Edit1()->setText("25");
  g.form->UpDown1()->DownButton()->click();
  // The typed 25 is above the limit. The arrow works from the limit 10, not from 25, and so ends
  // at 9.
  EXPECT_EQ(g.form->Edit1()->text(), "9");
  // A typed value outside the limits, or no number, is refused with a message:
  // the cell keeps its value.
  for (const char* typed : {"25", "abc", "-1", "7x"}) {
    g.form->Grid()->setCurrentCell(1, 1);
    g.form->Edit1()->setText(typed);
    // Cleared after typing and before moving on, so that the count below covers just the commit of
    // this value.
    boxes.Clear();
    g.form->Grid()->setCurrentCell(2, 1);  // NotEdit: no editor
    EXPECT_EQ(g.Cell(1, 1), "5") << typed;
    ASSERT_EQ(boxes.boxes().size(), 1u) << typed;
    // The message has to name the upper limit, so the user learns what is accepted.
    EXPECT_NE(boxes.boxes()[0].text.find("10"), std::string::npos) << typed;
  }
  g.form->Grid()->setCurrentCell(1, 1);
  g.form->Edit1()->setText("7");
  g.form->Grid()->setCurrentCell(2, 1);
  EXPECT_EQ(g.Cell(1, 1), "7");
  EXPECT_TRUE(g.form->Edit1()->isHidden());
  EXPECT_EQ(g.Cell(2, 1), QString::number(0x4241));
  g.Close();
  EXPECT_EQ(Data(), Words({7, 0x4241, 0, 1}));
}

// Every changed value is checked against what its item stores as written: a
// number against the item's limits within its field, a list value against the
// list, a text against its field's length in bytes. A refused value leaves the
// cell as it was and the box says what the item takes; a value the file held
// before is kept as it is when the editor passes over it.
TEST_F(ParamGrid, AChangedValueItsItemCannotStoreIsRefusedWithWhatItTakes) {
  // Byte has no limits of its own, so its 8-bit field sets 0 to 255. Station also has 8 bits but
  // MaxMin narrows it to 31. Label takes Text=4 words, that is 8 bytes, from word 3 to word 6, and
  // Full starts right behind it at word 7.
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=8\n[Item]\nName=\nByte=0,0,8\nStation=1,0,8\nMode=2,0,2\nLabel=3,0,0\n"
      "Full=7,0,16\n[Station]\nMaxMin=0,31\n[Mode]\nLow=0\nMid=1\nHigh=2\n[Label]\nText=4\n");
  test::WriteFile(workDir + "Prm.dat", Words({7, 50, 1, 0, 0, 0, 0, 0}));
  Grid g(iniDir, workDir);
  // Types into whichever editor the row opened, then moves to column 0 to commit. The boxes are
  // cleared in between, so afterwards they hold only what this commit reported.
  auto type = [&](int row, const QString& text) {
    g.form->Grid()->setCurrentCell(row, 1);
    if (!g.form->Edit1()->isHidden())
      g.form->Edit1()->setText(text);
    else
      g.form->ComboBox1()->setEditText(text);
    boxes.Clear();
    g.form->Grid()->setCurrentCell(row, 0);  // the fixed column: the editor commits and closes
  };
  // Station holds 50 from before (above its limit): passing over it keeps it, without a box.
  type(2, "50");
  // The typed text equals the cell's, so nothing has changed and the limits are not applied to it.
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(g.Cell(2, 1), "50");
  g.form->Grid()->setCurrentCell(1, 1);
  // With no MaxMin the range shown comes from the width of the field: 8 bits give 0 to 255.
  EXPECT_EQ(g.form->ComboBox1()->toolTip(), "0 ... 255");
  g.form->Grid()->setCurrentCell(2, 1);
  EXPECT_EQ(g.form->Edit1()->toolTip(), "0 ... 31");
  g.form->Grid()->setCurrentCell(4, 1);
  EXPECT_NE(g.form->ComboBox1()->toolTip().indexOf("8 bytes"), -1);
  struct Case {
    int row;
    QString typed;
    // In the table, "high" is taken although the list says High, as the lookup ignores case. Three
    // Japanese characters take 6 bytes in code page 932 and fit, five take 10 and do not. Full
    // accepts -32768 to 65535 because its 16 bits can be meant as signed or unsigned.
    const char* says;  // the box's text holds this; null: taken
  } cases[] = {
      {1, "999", "Byte: enter a number from 0 to 255."},  // an 8-bit field would keep 231
      {1, "abc", "Byte: enter a number from 0 to 255."},
      {1, "-1", "Byte: enter a number from 0 to 255."},
      {1, "255", nullptr},
      {2, "32", "Station: enter a number from 0 to 31."},
      {2, "abc", "from 0 to 31"},
      {2, "31", nullptr},
      {3, "Maybe", "Mode: choose one of the listed values."},
      {3, "high", nullptr},
      {4, "ABCDEFGHI", "Label: enter at most 8 bytes"},
      {4, QString::fromUtf8("日本語です"), "at most 8 bytes"},  // 10 bytes in code page 932
      {4, QString::fromUtf8("日本語"), nullptr},
      {5, "65536", "Full: enter a number from -32768 to 65535."},
      {5, "-32769", "from -32768 to 65535"},
      {5, "65535", nullptr},
  };
  // The cases build on each other: a refused value must leave what the last accepted one put
  // there, and the last accepted value of each row is what the file holds at the end.
  for (const Case& c : cases) {
    const QString before = g.Cell(c.row, 1);
    type(c.row, c.typed);
    if (c.says) {
      ASSERT_EQ(boxes.boxes().size(), 1u) << c.typed.toStdString();
      EXPECT_NE(boxes.boxes()[0].text.find(c.says), std::string::npos) << boxes.boxes()[0].text;
      EXPECT_EQ(g.Cell(c.row, 1), before) << c.typed.toStdString();
    } else {
      EXPECT_TRUE(boxes.boxes().empty()) << c.typed.toStdString();
      // The cell shows the text as typed, so "high" stays in lower case while the number stored
      // for it is 2.
      EXPECT_EQ(g.Cell(c.row, 1), c.typed);
    }
  }
  g.Close();
  const std::string label = test::Sjis("日本語");
  // The 6 bytes of the label fill words 3 to 5, first byte of each pair low. Word 6, the unused
  // rest of the text, is 0. The earlier 50 in word 1 has become 31.
  EXPECT_EQ(Data(), Words({255, 31, 2, static_cast<uint16_t>(static_cast<uint8_t>(label[0]) | static_cast<uint8_t>(label[1]) << 8),
                           static_cast<uint16_t>(static_cast<uint8_t>(label[2]) | static_cast<uint8_t>(label[3]) << 8),
                           static_cast<uint16_t>(static_cast<uint8_t>(label[4]) | static_cast<uint8_t>(label[5]) << 8), 0,
                           0xFFFF}));
}

// A "Values" entry of a text data file takes only the keys of its list.
TEST_F(ParamGrid, ATextDataValueTakesOnlyItsListedChoices) {
  // The fourth part of Speed names the key in the line, here in lower case: the line speed=1 gives
  // 1, which the list shows as Slow.
  Def("[Title]\nDef=A\nFile=TextRead\nFile1=Set.txt\n[Item]\nName=\nSpeed=1,1,Values,speed\nNote=1,2,Text\n"
      "[Speed]\nSlow=1\nFast=2\n[Default1]\nspeed=1\nfree text\n");
  Grid g(iniDir, workDir);
  EXPECT_EQ(g.Cell(1, 1), "Slow");
  g.form->Grid()->setCurrentCell(1, 1);
  g.form->ComboBox1()->setEditText("Medium");
  boxes.Clear();
  // Leaving the cell triggers the check. The move itself goes through, so row 2 is now the one
  // being edited although row 1 was refused.
  g.form->Grid()->setCurrentCell(2, 1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("Speed: choose one"), std::string::npos);
  EXPECT_EQ(g.Cell(1, 1), "Slow");
  g.form->ComboBox1()->setEditText("anything at all");  // a whole line is free text
  g.form->Grid()->setCurrentCell(1, 1);
  g.form->ComboBox1()->setEditText("Fast");
  boxes.Clear();
  // Fast is still only in the open editor; closing has to commit it before the file is written.
  g.Close();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(test::ReadFile(workDir + "Set.txt"), "speed=2\r\nanything at all\r\n");
}

TEST_F(ParamGrid, ScrollingCommitsAndHidesTheEditor) {
  // A saved height of 120 is too small for 30 items, so the grid gets a scroll range. The 40 words
  // leave room for every item's own word.
  std::string def = "[Title]\nDef=A\nFile=Prm.dat\nWord=40\n[Form]\nHeight=120\n[Item]\nName=\n";
  for (int i = 0; i < 30; ++i) def += "Item" + std::to_string(i) + "=" + std::to_string(i) + ",0,16\n";
  Def(def);
  Grid g(iniDir, workDir);
  g.form->Grid()->setCurrentCell(1, 1);
  ASSERT_FALSE(g.form->ComboBox1()->isHidden());
  g.form->ComboBox1()->setEditText("77");
  ASSERT_GT(g.form->Grid()->verticalScrollBar()->maximum(), 0);
  // The editor is a separate widget lying over the cell. Were it to stay while the rows move, it
  // would cover another item, so the text is committed first and the editor then hidden.
  g.form->Grid()->verticalScrollBar()->setValue(5);
  EXPECT_EQ(g.Cell(1, 1), "77");
  EXPECT_TRUE(g.form->ComboBox1()->isHidden());
  EXPECT_TRUE(g.form->Edit1()->isHidden());
  g.Close();
  EXPECT_EQ(WordAt(Data(), 0), 77);
}

TEST_F(ParamGrid, LayoutBHeadingsRowNumbersAndColumnChoices) {
  // Def=B turns the layout round: the items become columns and the rows are numbered records. The
  // first column carries the row numbers, and the Dir section supplies the choices for its whole
  // column.
  Def("[Title]\nDef=B\nFile=Prm.dat\nWord=2\n[Item]\nNo=\nSpeedMode=\nDir=\n[Dir]\nFwd=0\nRev=1\nStop=2\n");
  Grid g(iniDir, workDir);
  ASSERT_EQ(g.form->Grid()->columnCount(), 3);
  EXPECT_EQ(g.form->Grid()->rowCount(), kDesignRows);
  const char* headings[] = {"No", "SpeedMode", "Dir"};
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(g.Cell(0, c), headings[c]);
    // The width follows the heading, 9 pixels a character plus 10: No gives 28, SpeedMode 91, Dir
    // 37.
    EXPECT_EQ(g.form->Grid()->columnWidth(c), static_cast<int>(std::strlen(headings[c])) * 9 + 10);
  }
  // Row 0 holds the headings, so numbering starts with 0 in row 1.
  for (int r = 1; r < kDesignRows; ++r) EXPECT_EQ(g.Cell(r, 0), QString::number(r - 1));
  g.form->Grid()->setCurrentCell(2, 2);
  ASSERT_FALSE(g.form->ComboBox1()->isHidden());
  EXPECT_EQ(g.Choices(), QStringList({"Fwd", "Rev", "Stop"}));
  g.Close();
}

TEST_F(ParamGrid, BitButtonOpensTheSharedBitDialogAndWritesTheBitsBack) {
  // The Button entry lists kind, button text, word count, first bit, last bit, group and label.
  // Starting from the item's word 1, a count of 2 covers words 1 and 2.
  Def("[Title]\nForm=Bits page\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=\nBits=1,0,16\n"
      "[Bits]\nButton=BIN,Edit,2,0,16,Group,Label\n");
  test::WriteFile(workDir + "Prm.dat", Words({0, 0x0001, 0x0002, 0}));
  // Comes before the window is built, because a button is enabled only when a dialog is installed.
  InstallSharedDialogs();
  Grid g(iniDir, workDir);
  ASSERT_TRUE(g.form->ItemButton(1)->isEnabled());
  bool shown = false;
  // The click below does not return while the modal dialog is open. This callback is queued
  // beforehand and runs inside the dialog's own event loop, where it checks the dialog and closes
  // it.
  QTimer::singleShot(0, [&]() {
    auto* d = dynamic_cast<TBitPrmForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    // An assertion that fails in here leaves just the callback, so the flag tells the test that
    // the steps were reached.
    shown = true;
    EXPECT_EQ(d->windowTitle(), "Bits page");
    ASSERT_NE(nullptr, d->buttons[31]);  // two words, every bit
    EXPECT_TRUE(d->buttons[0]->isChecked());
    d->buttons[0]->click();   // word 1 bit 0 off
    d->buttons[20]->click();  // word 2 bit 4 on
    d->Button1->click();
  });
  g.form->ItemButton(1)->click();
  EXPECT_TRUE(shown);
  g.Close();
  // Button 0 clears bit 0 of word 1, 0x0001 to 0. Button 20 is 16 + 4, bit 4 of word 2, which
  // turns 0x0002 into 0x0012. Words 0 and 3 stay as they were.
  EXPECT_EQ(Data(), Words({0, 0x0000, 0x0012, 0}));
  SetBitPrmDialog(nullptr);
}

TEST_F(ParamGrid, ItemButtonsRunTheBitDialogOnTheirWords) {
  // One usable button and three that must do nothing: Short has too few parts, Blank is not of
  // kind BIN, and Edge asks for two words from word 3, one past the end of the four-word table.
  Def("[Title]\nForm=Bits page\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=\nBits=1,0,16\nShort=0,0,16\nBlank=0,0,16\n"
      "Edge=3,0,16\n[Bits]\nButton=BIN,Edit,2,0,16,Group,Label\n[Short]\nButton=BIN,X,1,0\n"
      "[Blank]\nButton=HEX,Y,1,0,16,G,L\n[Edge]\nButton=BIN,E,2,0,16,G,L\n");
  test::WriteFile(workDir + "Prm.dat", Words({0, 0x0001, 0x0002, 0}));
  struct Call {
    int count, width, first, last;
    std::string caption, group, label;
    uint16_t w0, w1;
  };
  std::vector<Call> calls;
  SetBitPrmDialog([&](uint16_t* w, int count, int width, int first, int last, const std::string& caption,
                      const std::string& group, const std::string& label) {
    calls.push_back({count, width, first, last, caption, group, label, w[0], w[1]});
    w[0] = 0x8000;
    w[1] = 0x00FF;
  });
  Grid g(iniDir, workDir);
  ASSERT_NE(g.form->ItemButton(1), nullptr);
  EXPECT_EQ(g.form->ItemButton(1)->text(), "Edit");
  EXPECT_TRUE(g.form->ItemButton(1)->isEnabled());
  EXPECT_EQ(g.form->ItemButton(3)->text(), "");  // not "BIN": a blank button
  g.form->ItemButton(1)->click();
  g.form->ItemButton(2)->click();  // fewer than seven fields
  g.form->ItemButton(3)->click();
  g.form->ItemButton(4)->click();  // two words from word 3 leave the table
  // Four clicks, one call: the last three were dropped before they reached the dialog.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].count, 2);
  EXPECT_EQ(calls[0].width, 16);
  EXPECT_EQ(calls[0].first, 0);
  EXPECT_EQ(calls[0].last, 16);
  EXPECT_EQ(calls[0].caption, "Bits page");
  EXPECT_EQ(calls[0].group, "Group");
  EXPECT_EQ(calls[0].label, "Label");
  EXPECT_EQ(calls[0].w0, 0x0001);
  EXPECT_EQ(calls[0].w1, 0x0002);
  g.Close();
  EXPECT_EQ(Data(), Words({0, 0x8000, 0x00FF, 0}));
  // The hook outlives this test, and the installed function refers to the local calls, so it must
  // be removed before they go. The second window then shows the state without a dialog.
  SetBitPrmDialog(nullptr);
  Grid without(iniDir, workDir);
  EXPECT_FALSE(without.form->ItemButton(1)->isEnabled());  // no dialog yet: the button waits for it
  without.Close();
}

// Here the texts are set on the cells directly, past the editors and their checks, so storing has
// to cope with text that is no number.
TEST_F(ParamGrid, CellTextsAreStoredIntoTheirFieldsAtClose) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=\nField=3,4,4\nFull=0,0,16\n");
  struct Case {
    const char* field;
    const char* full;
    uint16_t word3, word0;
  } cases[] = {
      {"15", "65535", 0x12F4, 0xFFFF},
      {"abc", "-1", 0x1204, 0xFFFF},
      {"3", "-32768", 0x1234, 0x8000},
  };
  // The file is written anew for each case, so that every result starts from the same words. "abc"
  // stores 0 in the field, 0x1234 to 0x1204, and -32768 gives the bits 0x8000.
  for (const Case& c : cases) {
    test::WriteFile(workDir + "Prm.dat", Words({0xFFFF, 0, 0, 0x1234}));
    Grid g(iniDir, workDir);
    EXPECT_EQ(g.Cell(1, 1), "3");
    EXPECT_EQ(g.Cell(2, 1), "-1");
    g.form->Grid()->item(1, 1)->setText(c.field);
    g.form->Grid()->item(2, 1)->setText(c.full);
    g.Close();
    EXPECT_EQ(Data(), Words({c.word0, 0, 0, c.word3})) << c.field << " " << c.full;
  }
}

TEST_F(ParamGrid, AWindowLeftOpenKeepsItsValuesWhenItsOwnerGoes) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=1\n[Item]\nName=\nA=0,0,16\n");
  auto* owner = new QWidget;
  auto* form = new TCommonParamForm(iniDir, workDir, owner);
  form->DefinitionFile = "Grid.ini";
  form->show();
  form->Grid()->item(1, 1)->setText("42");
  // Deleting the owner deletes the form as its child, without a close(). The values and the bounds
  // must be written on that path too.
  delete owner;  // the program ends with the window open
  EXPECT_EQ(Data(), Words({42}));
  EXPECT_TRUE(IniFile(iniDir + "Grid.ini").ValueExists("Form", "Top"));
}

// Word numbers, counts and bit positions at the ends of the integer range leave
// the word table alone: no field, text or bit dialog reaches past it.
TEST_F(ParamGrid, ExtremeNumbersInTheDefinitionStayInsideTheWordTable) {
  // Adding the width to 2147483647 would overflow an int, so a plain sum could come out negative
  // and pass as inside the word. The second field does the same with the word number.
  EXPECT_FALSE(FieldFits(BitField{0, 2147483647, 1}, 4));
  EXPECT_FALSE(FieldFits(BitField{2147483647, 0, 16}, 4));
  struct Case {
    const char* what;
    const char* def;    // [Item] and item sections after the title
    const char* shown;  // the row's value
  } cases[] = {
      {"text at the last word number", "[Item]\nName=\nT=2147483647,0,0\n[T]\nText=4\n", ""},
      {"bit button at the last word number",
       "[Item]\nName=\nB=2147483647,0,16\n[B]\nButton=BIN,E,2,0,16,G,L\n", ""},
      {"bit button with the largest count", "[Item]\nName=\nB=0,0,16\n[B]\nButton=BIN,E,2147483647,0,16,G,L\n",
       "1"},
      {"bit button with the widest toggle span",
       "[Item]\nName=\nB=0,0,16\n[B]\nButton=BIN,E,1,-2147483647,2147483647,G,L\n", "1"},
  };
  int calls = 0;
  // Would leave a clear mark, 0xBEEF in the table and a count above 0, if one of these buttons ran
  // it.
  SetBitPrmDialog([&](uint16_t* w, int, int, int, int, const std::string&, const std::string&, const std::string&) {
    ++calls;
    w[0] = 0xBEEF;
  });
  for (const Case& c : cases) {
    Def(std::string("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n") + c.def);
    test::WriteFile(workDir + "Prm.dat", Words({1, 2, 3, 4}));
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk) << c.what;
    // An item outside the table shows nothing. The last two items lie on word 0 and show its 1;
    // only their button is out of range.
    EXPECT_EQ(m.Rows()[1].value, c.shown) << c.what;
    EXPECT_FALSE(m.RunBitButton(1, "page")) << c.what;
    m.Rows()[1].value = "ABCDEFGH";
    ASSERT_EQ(m.StoreValues(), kOk) << c.what;
    // The row's text was replaced before storing, yet all four words stay. For the items on word 0
    // this also shows that the text of a row with a bit button is not written into its word.
    EXPECT_EQ(Data(), Words({1, 2, 3, 4})) << c.what;
  }
  EXPECT_EQ(calls, 0);
  SetBitPrmDialog(nullptr);
}

TEST_F(ParamGrid, ABitButtonWaitingForItsDialogSaysSo) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=2\n[Item]\nName=\nBits=1,0,16\n[Bits]\nButton=BIN,Set...,1,0,16,G,L\n");
  test::WriteFile(workDir + "Prm.dat", Words({0, 0}));
  // Removed before the window is built, since the button takes its state from the hook at that
  // time.
  SetBitPrmDialog(nullptr);
  Grid g(iniDir, workDir);
  ASSERT_NE(g.form->ItemButton(1), nullptr);
  EXPECT_FALSE(g.form->ItemButton(1)->isEnabled());
  // A disabled button has to give its reason in the tooltip.
  EXPECT_FALSE(g.form->ItemButton(1)->toolTip().isEmpty());
}

TEST_F(ParamGrid, InstalledItemWhoseSectionEndsInTrailByte5DShowsItsChoice) {
  // 電源投入時の運転 ends in 転 (93 5D): its section was cut at the trail byte, and
  // the item showed "0" with no choices.
  std::string def;
  ASSERT_TRUE(ReadWholeFile(path::FindCaseInsensitive(std::string(KDTQ_TEST_DATA_DIR) + "Ini/CtrlParam.ini"), def));
  // The definition is copied into the test's directory. The window saves its bounds into its
  // definition file, and the shared test data must not change.
  Def(def);
  std::string words(32, '\0');
  words[4] = 1;  // word 2, bit 0: run at power-on
  test::WriteFile(workDir + "CtrlPrm.dat", words);
  Grid g(iniDir, workDir);
  const QString item = QString::fromUtf8("電源投入時の運転");
  int row = -1;
  // The item is found by its name, so the test does not depend on its place in the definition. Row
  // 0 is the headings; -1 remains if the name is absent.
  for (int r = 1; r < g.form->Grid()->rowCount(); ++r)
    if (g.Cell(r, 0) == item) row = r;
  ASSERT_GE(row, 1);
  EXPECT_EQ(g.Cell(row, 1), QString::fromUtf8("運転"));
  g.form->Grid()->setCurrentCell(row, 1);
  // The cell alone could be right by chance, so the list is compared too: it is present only when
  // the section was found under its full name.
  EXPECT_EQ(g.Choices(), QStringList({QString::fromUtf8("停止"), QString::fromUtf8("運転")}));
  g.Close();
}
