#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTableWidget>

#include "app/main/commonparamform.h"
#include "app/main/programcommon.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using namespace kdtq::paramgrid;

namespace {
QApplication* GridApp() {
  static int argc = 1;
  static char arg0[] = "app_tests";
  static char* argv[] = {arg0, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  return static_cast<QApplication*>(QApplication::instance());
}

std::string Words(std::initializer_list<uint16_t> ws) {
  std::string s;
  for (uint16_t w : ws) {
    s.push_back(static_cast<char>(w & 0xFF));
    s.push_back(static_cast<char>(w >> 8));
  }
  return s;
}

uint16_t WordAt(const std::string& image, int i) {
  return static_cast<uint16_t>(static_cast<uint8_t>(image[2 * i]) | (static_cast<uint8_t>(image[2 * i + 1]) << 8));
}
}  // namespace

TEST(ParamGridField, ReadAndWriteBitFields) {
  const BitField mid{3, 4, 4};
  EXPECT_EQ(ReadField(0x1234, mid), 3);
  EXPECT_EQ(WriteField(0x1234, mid, TextToInt("15")), 0x12F4);
  EXPECT_EQ(WriteField(0x1234, mid, TextToInt("abc")), 0x1204);
  const BitField full{0, 0, 16};
  EXPECT_EQ(ReadField(0xFFFF, full), -1);
  EXPECT_EQ(ReadField(0x7FFF, full), 32767);
  EXPECT_EQ(WriteField(0, full, TextToInt("65535")), 0xFFFF);
  EXPECT_EQ(WriteField(0, full, TextToInt("-1")), 0xFFFF);
  EXPECT_EQ(ReadField(0x8000, BitField{0, 15, 1}), 1);  // narrow fields are unsigned
  EXPECT_EQ(TextToInt("$1F"), 31);
  EXPECT_EQ(TextToInt("12x"), 0);
  EXPECT_EQ(TextToInt("99999999999999"), 0);
  // Fields outside the table or beyond 16 bits are not used.
  EXPECT_TRUE(FieldFits(mid, 4));
  EXPECT_FALSE(FieldFits(mid, 3));
  EXPECT_FALSE(FieldFits(BitField{0, 10, 8}, 4));
  EXPECT_FALSE(FieldFits(ParseField("1,2"), 4));  // fewer than three fields: 0,0,0
}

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

TEST_F(ParamGrid, WordFileIsCutOrExtendedAndDefaultsOnlyWithoutFile) {
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nLow=0,0,16\nHigh=3,0,16\n[Default]\n3=500\n");
  {  // no file: defaults apply, 8 bytes written
    ParamGridModel m(iniDir, workDir);
    ASSERT_EQ(m.Load("Grid.ini"), kOk);
    ASSERT_EQ(m.Rows().size(), 3u);
    EXPECT_EQ(m.Rows()[1].value, "0");
    EXPECT_EQ(m.Rows()[2].value, "500");
    ASSERT_EQ(m.StoreValues(), kOk);
    EXPECT_EQ(Data(), Words({0, 0, 0, 500}));
  }
  {  // 3-byte file: one word and a half, no defaults, rewritten as 8 bytes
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
  Def("[Title]\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nLabel=0,0,0\nMode=3,0,1\n"
      "[Label]\nText=2\n[Mode]\nOff=0\nOn=1\n");
  ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", std::string("AB\0\0\0\0\x01\0", 8)));
  ParamGridModel m(iniDir, workDir);
  ASSERT_EQ(m.Load("Grid.ini"), kOk);
  EXPECT_EQ(m.Rows()[1].value, "AB");
  EXPECT_EQ(m.Rows()[2].value, "On");
  m.Rows()[1].value = "WXYZ12";  // cut to 2 words
  m.Rows()[2].value = "Maybe";   // no key: stores 0
  ASSERT_EQ(m.StoreValues(), kOk);
  EXPECT_EQ(Data(), std::string("WXYZ\0\0\0\0", 8));
}

TEST_F(ParamGrid, MissingTableAndUnreadableNamesStoreNothing) {
  Def("[Title]\nDef=A\nFile=Prm.dat\n[Item]\nName=0\nA=0,0,16\n");
  ParamGridModel m(iniDir, workDir);
  EXPECT_EQ(m.Load("Grid.ini"), kNoWordTable);
  EXPECT_EQ(m.StoreValues(), kOk);
  EXPECT_FALSE(path::FileExists(workDir + "Prm.dat"));
  Def("[Title]\nDef=A\nFile=../outside.dat\nWord=2\n[Item]\nName=0\n");
  ParamGridModel bad(iniDir, workDir);
  EXPECT_EQ(bad.Load("Grid.ini"), kReadError);
  EXPECT_EQ(bad.StoreValues(), kOk);
  EXPECT_FALSE(path::FileExists(home.Path("outside.dat")));
  ParamGridModel none(iniDir, workDir);
  EXPECT_EQ(none.Load("Missing.ini"), kNoDefinition);
}

TEST_F(ParamGrid, FormShowsEditsAndWritesBackAtClose) {
  Def("[Title]\nForm=Settings\nDef=A\nFile=Prm.dat\nWord=4\n[Item]\nName=0\nField=3,4,4\nFull=0,0,16\n");
  ASSERT_TRUE(AtomicWriteFile(workDir + "Prm.dat", Words({0xFFFF, 0, 0, 0x1234})));
  QPointer<TCommonParamForm> form = new TCommonParamForm(iniDir, workDir);
  form->DefinitionFile = "Grid.ini";
  form->show();
  EXPECT_EQ(form->windowTitle(), "Settings");
  EXPECT_EQ(form->Grid()->item(1, 1)->text(), "3");
  EXPECT_EQ(form->Grid()->item(2, 1)->text(), "-1");
  EXPECT_EQ(form->height(), 3 * 25 + 30);
  form->Grid()->setCurrentCell(1, 1);  // the drop-down lies over the cell
  ASSERT_FALSE(form->ComboBox1()->isHidden());
  form->ComboBox1()->setEditText("15");
  form->Grid()->setCurrentCell(2, 1);  // moving on commits the typed text
  EXPECT_EQ(form->Grid()->item(1, 1)->text(), "15");
  form->ComboBox1()->setEditText("65535");
  form->close();  // closing commits the open editor
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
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
  AtomicFileWriter::FailNextWriteForTest();
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(Data(), Words({0, 0, 0, 0x1234}));  // the old file is whole
  IniFile def(iniDir + "Grid.ini");
  EXPECT_TRUE(def.ValueExists("Form", "Top"));  // the bounds are still saved
}
