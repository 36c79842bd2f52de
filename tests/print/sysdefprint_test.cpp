// The system configuration and the operation pages on paper: the tree with
// each unit's parameter page from the project's IO definition table, text and
// word pages of the installed definition files and of small fixtures.
#include <algorithm>
#include <cstring>

#include "ctrllink/qvdll.h"
#include "ctrllink/sysdef.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include <QListWidget>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>

#include "painter/screentext.h"
#include "print/printform.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/projectprint.h"
#include "print/sysdefprint.h"
#include "tests/print/printfixture.h"

using Op = RecordingSurface::Op;
using kdtq::test::WriteFile;

namespace {

class SysdefPrint : public PrintTest {
 protected:
  SysdefPrint() {
    WriteProjectTree("Line 3");
    LoaderOpen();  // the controller link reads the project's file names from the main INI
    records.assign(kIODefRecords, IODefRecord{});
  }
  ~SysdefPrint() override { QVDLLShut(); }

  // The project's IO configuration tree (lines joined with CR LF).
  void WriteTree(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    WriteFile(home.WorkDir() + "IOTree.txt", text);
  }
  // Record r with its parameter words (word 18 on of the 118-word record).
  void SetRecord(int r, std::initializer_list<uint16_t> params) {
    IODefRecord& rec = records[static_cast<size_t>(r)];
    rec.marker = kIODefMarker;
    rec.paramWords = static_cast<uint32_t>(params.size());
    size_t i = 0;
    for (uint16_t p : params) rec.params[i++] = p;
  }
  void WriteRecords() {
    // Records are stored up to the first without the marker.
    for (auto& r : records)
      if (r.marker != kIODefMarker) r.marker = kIODefMarker;
    IODefSetGet(records.data(), kIODefWrite, home.WorkDir().c_str());
  }
  // A definition file of the INI folder.
  void WriteDefinition(const std::string& name, const std::string& text) { WriteFile(IniDir() + name, text); }
  // Prints onto a fresh recording.
  void Print(const std::vector<std::string>& items, bool ioParameters = true, bool both = false) {
    if (surface.IsOpen()) surface.End();
    surface.Clear();
    OpenRecording(4960, 7016, landscape);
    PrintDocument doc(surface);
    pProject p(doc, items, ioParameters, both);
  }
  // The texts printed, in order.
  std::vector<RecordingSurface::Call> Texts() const { return surface.Texts(); }
  // The first printed text call with this text (each answer kept for the test).
  const RecordingSurface::Call* Find(const std::string& text) {
    for (const auto& t : surface.Texts())
      if (t.text == text) return &found_.emplace_back(t);
    return nullptr;
  }
  std::deque<RecordingSurface::Call> found_;
  int CountOf(const std::string& text) const {
    int n = 0;
    for (const auto& t : surface.Texts()) n += t.text == text;
    return n;
  }
  std::vector<RecordingSurface::Call> Boxes() const {
    std::vector<RecordingSurface::Call> out;
    for (const auto& c : surface.Calls())
      if (c.op == Op::kRectangle) out.push_back(c);
    return out;
  }
  static int X(double x) { return PrintPixelX(x); }
  static int Y(int row) { return PrintPixelY(row * 2 + 14); }

  std::vector<IODefRecord> records;
  bool landscape = false;
};

}  // namespace

// Both operation pages checked: the system operation items from row 0 of the
// page headed "System and CPU operation", the CPU items from row 8 of the same
// page (installed lists and their default words).
TEST_F(SysdefPrint, BothOperationPagesShareOnePageFromRowEight) {
  WriteTree({"Line 3"});
  Print({"System operation", "CPU operation"}, true, true);
  EXPECT_EQ(surface.Pages(), 1);
  ASSERT_TRUE(Find("System and CPU operation"));
  const auto* scan = Find("Scan time (ms)");
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->x1, X(5));
  EXPECT_EQ(scan->y1, Y(0));
  const auto* station = Find("Station number");
  ASSERT_TRUE(station);
  EXPECT_EQ(station->y1, Y(8));
  EXPECT_EQ(station->x1, X(5));
  EXPECT_FALSE(Find("Item"));  // the heading item is not printed

  // Checked alone, each has its own page and title.
  Print({"System operation", "CPU operation"}, true, false);
  EXPECT_EQ(surface.Pages(), 2);
  ASSERT_TRUE(Find("CPU operation"));
  EXPECT_EQ(Find("Station number")->y1, Y(0));
  EXPECT_EQ(Find("Station number")->page, 2);
}

// The configuration tree: each line at 5 x depth + 5, 40 rows a page, each
// unit followed by its parameter page read from its record (line i: record
// i - 1); the Button item of the remote IO master prints 0..31 in two rows with
// a box on each set bit; a unit past the table has no parameter page.
TEST_F(SysdefPrint, ConfigurationTreeWithEachUnitsParameterPage) {
  std::vector<std::string> tree = {"#KDTQ SYSTEM", "\tTQBASE", "\t\tTQRM1 remote IO", "\t\tTQAI4"};
  SetRecord(1, {2, 0x0007, 0x8001, 0x0002, 1});  // TQRM1: 2.5 Mbps, last station 7, stations 0, 15, 17
  SetRecord(2, {0x000F, 4, 0, 0, 0, 16});          // TQAI4: channels 1..4, a range, averaging 16
  WriteRecords();
  WriteTree(tree);
  Print({"System configuration"});
  ASSERT_TRUE(Find("System configuration"));
  const auto* master = Find("TQRM1 remote IO");
  ASSERT_TRUE(master);
  EXPECT_EQ(master->x1, X(15));
  EXPECT_EQ(master->y1, Y(2));
  // Record 1 belongs to line 2: its page follows the line, at depth 2.
  const auto* speed = Find("Transmission speed");
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->x1, X(20));
  EXPECT_EQ(speed->y1, Y(3));
  EXPECT_EQ(Find("2.5 Mbps")->x1, X(20 + 50));
  EXPECT_EQ(Find("Last station")->y1, Y(4));
  const auto* stations = Find("Stations in use");
  ASSERT_TRUE(stations);
  EXPECT_EQ(stations->y1, Y(5));
  for (int m = 0; m < 32; ++m) {
    const auto* n = Find(std::to_string(m));
    ASSERT_TRUE(n) << m;
  }
  // Numbers 0..15 on the next row, 16..31 on the row after, 4 apart from 5d + 15.
  const auto texts = Texts();
  auto at = [&](const std::string& t, int row) {
    return std::count_if(texts.begin(), texts.end(), [&](const auto& c) { return c.text == t && c.y1 == Y(row); });
  };
  EXPECT_EQ(at("0", 6), 1);
  EXPECT_EQ(at("15", 6), 1);
  EXPECT_EQ(at("16", 7), 1);
  EXPECT_EQ(at("31", 7), 1);
  const auto boxes = Boxes();
  ASSERT_EQ(boxes.size(), 3u + 4u);  // 0, 15, 17; the analog unit's channels 1..4
  EXPECT_EQ(boxes[0].x1, PrintPixelX(5 * 2 + 15, false));
  EXPECT_EQ(boxes[0].x2, PrintPixelX(5 * 2 + 16, false));      // one digit: one unit wide
  EXPECT_EQ(boxes[1].x1, PrintPixelX(5 * 2 + 4 * 15 + 15, false));
  EXPECT_EQ(boxes[1].x2, PrintPixelX(5 * 2 + 4 * 15 + 17, false));  // two digits
  EXPECT_EQ(boxes[2].y1, PrintPixelY(2 * 7 + 14, false));
  EXPECT_EQ(boxes[2].y2, PrintPixelY(2 * 7 + 15.5, false));
  EXPECT_EQ(Find("Stop on link error")->y1, Y(8));
  EXPECT_EQ(Find("On")->y1, Y(8));
  // The analog input unit after it: its line, then its page.
  EXPECT_EQ(Find("TQAI4")->y1, Y(11));
  EXPECT_EQ(Find("Channels in use")->y1, Y(12));
  EXPECT_EQ(Find("Averaging (samples)")->x1, X(20));
  EXPECT_EQ(Find("4 to 20 mA")->y1, Y(14));
  // The base has no parameter page (operation 0).
  EXPECT_EQ(Find("TQBASE")->y1, Y(1));

  // Without IO parameters: only the lines.
  Print({"System configuration"}, false);
  EXPECT_EQ(CountOf("TQRM1 remote IO"), 1);
  EXPECT_FALSE(Find("Transmission speed"));
  EXPECT_EQ(Find("TQAI4")->y1, Y(3));
}

// Lines past row 39 go on on a new page with the header; a unit past the 256
// records of the table prints its line without a parameter page.
TEST_F(SysdefPrint, LongTreesBreakPagesAndUnitsPastTheTableHaveNoPage) {
  std::vector<std::string> tree = {"#KDTQ SYSTEM"};
  for (int i = 1; i <= 300; ++i) tree.push_back("\t\tTQDO16 unit " + std::to_string(i));
  tree[256] = "\t\tTQRM1 unit 256";  // record 255: the last of the table
  tree[300] = "\t\tTQRM1 unit 300";
  SetRecord(255, {1, 3, 0, 0, 0, 0, 0});
  WriteRecords();
  WriteTree(tree);
  Print({"System configuration"}, true);
  const auto* last = Find("TQRM1 unit 256");
  ASSERT_TRUE(last);
  EXPECT_EQ(CountOf("Transmission speed"), 1);
  EXPECT_EQ(Find("625 kbps")->page, last->page);
  const auto* past = Find("TQRM1 unit 300");
  ASSERT_TRUE(past);
  EXPECT_FALSE(Find("10 Mbps"));
  // 301 lines + the master's page (6 rows and the button's two): 40 rows a page.
  EXPECT_EQ(surface.Pages(), (301 + 8 + 39) / 40);
  EXPECT_EQ(CountOf("System configuration"), surface.Pages());
  EXPECT_EQ(Find("\t\tTQDO16 unit 40"), nullptr);
  const auto* row40 = Find("TQDO16 unit 40");
  ASSERT_TRUE(row40);
  EXPECT_EQ(row40->page, 2);
  EXPECT_EQ(row40->y1, Y(0));
}

// Word pages: "3,4,2" prints (word 3 >> 4) & 3; a word outside the page's
// words, a text reaching past them and a button on words past them read as
// absent (the item is skipped); choices print the first key the field holds.
TEST_F(SysdefPrint, WordItemsReadTheirFieldsAndSkipWordsOutsideTheData) {
  WriteDefinition("WordPage.ini",
                  "[Title]\r\nFile=Words.dat\r\nWord=8\r\n[Item]\r\nHead=\r\nField=3,4,2\r\nFar=8,0,16\r\n"
                  "Name=5,0,0\r\nLong=6,0,0\r\nMode=2,0,2\r\nBits=7,0,0\r\nOver=7,0,0\r\n"
                  "[Name]\r\nText=2\r\n[Long]\r\nText=3\r\n[Mode]\r\nOff=0\r\nRun=1\r\nAlso run=1\r\n"
                  "[Bits]\r\nButton=BIN,Set,1,0,16,G,L\r\n[Over]\r\nButton=BIN,Set,2,0,16,G,L\r\n");
  kdtq::IniFile main(IniDir() + "NOLTQV.INI");
  ASSERT_TRUE(main.WriteString("SysdefPrintList", "System operation", "WordPage.ini"));
  const uint16_t words[8] = {0, 0, 1, 0x00E0, 0, 'O' | 'K' << 8, 0, 0x0004};
  WriteFile(home.WorkDir() + "Words.dat", std::string(reinterpret_cast<const char*>(words), sizeof words));
  WriteTree({"Line 3"});
  Print({"System operation"});
  EXPECT_EQ(Find("Field")->y1, Y(0));
  EXPECT_EQ(Find("2")->y1, Y(0));  // (0xE0 >> 4) & 3
  EXPECT_EQ(Find("2")->x1, X(5 + 50));
  EXPECT_FALSE(Find("Far"));
  EXPECT_EQ(Find("Name")->y1, Y(1));
  EXPECT_EQ(Find("OK")->x1, X(5 + 50));
  EXPECT_FALSE(Find("Long"));
  EXPECT_EQ(Find("Mode")->y1, Y(2));
  EXPECT_EQ(Find("Run")->y1, Y(2));
  EXPECT_FALSE(Find("Also run"));
  EXPECT_EQ(Find("Bits")->y1, Y(3));
  EXPECT_EQ(Boxes().size(), 1u);  // bit 2 of word 7
  EXPECT_FALSE(Find("Over"));

  // A missing data file reads as Word zero words.
  kdtq::path::RemoveFile(home.WorkDir() + "Words.dat");
  Print({"System operation"});
  EXPECT_EQ(Find("Field")->y1, Y(0));
  EXPECT_EQ(Find("Off")->y1, Y(2));
  EXPECT_TRUE(Boxes().empty());
}

// Text pages: lists from the defaults, replaced by their files; a Text item
// prints its line, a Values item the key whose value the list holds; an item
// on line 12 of an 11-line list, or on a list that is not there, is skipped.
TEST_F(SysdefPrint, TextItemsReadTheirListsAndSkipLinesPastThem) {
  std::string defaults = "[Default1]\r\n";
  for (int i = 1; i <= 11; ++i) defaults += "Line " + std::to_string(i) + "\r\n";
  WriteDefinition("TextPage.ini",
                  "[Title]\r\nFile=TextRead\r\nFile2=Mode.txt\r\n[Item]\r\nHead=\r\nLast=1,11,Text\r\nPast=1,12,Text\r\n"
                  "Mode=2,1,Values,Mode\r\nNone=4,1,Text\r\n[Mode]\r\nFast=F\r\nSlow=S\r\n" +
                      defaults + "[Default2]\r\nMode=S\r\n");
  kdtq::IniFile main(IniDir() + "NOLTQV.INI");
  ASSERT_TRUE(main.WriteString("SysdefPrintList", "Redundancy", "TextPage.ini"));
  WriteTree({"Line 3"});
  Print({"Redundancy"});
  ASSERT_TRUE(Find("Redundancy"));
  EXPECT_EQ(Find("Last")->y1, Y(0));
  EXPECT_EQ(Find("Line 11")->x1, X(5 + 45));
  EXPECT_FALSE(Find("Past"));
  EXPECT_EQ(Find("Mode")->y1, Y(1));
  EXPECT_EQ(Find("Slow")->y1, Y(1));
  EXPECT_FALSE(Find("None"));

  WriteFile(home.WorkDir() + "Mode.txt", "Mode=F\r\n");
  Print({"Redundancy"});
  EXPECT_TRUE(Find("Fast"));
  EXPECT_FALSE(Find("Slow"));
}

// Tree lines longer than the 100-character line buffers are cut at a
// character boundary, never inside a double-byte character.
TEST_F(SysdefPrint, LongLinesAreCutAtACharacterBoundary) {
  const std::string kanji = "\x83\x41";  // one double-byte character
  EXPECT_EQ(FitPrintLine(std::string(98, 'a') + kanji), std::string(98, 'a'));
  EXPECT_EQ(FitPrintLine(std::string(97, 'a') + kanji + "b"), std::string(97, 'a') + kanji);
  EXPECT_EQ(FitPrintLine("short"), "short");
  WriteTree({"#KDTQ SYSTEM", "\t" + std::string(98, 'x') + kanji + "tail"});
  Print({"System configuration"}, false);
  EXPECT_TRUE(Find(std::string(98, 'x')));
}

// Missing files print nothing: no tree file, or no IO definition INI.
TEST_F(SysdefPrint, MissingFilesPrintNothing) {
  Print({"System configuration", "System operation"});
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(surface.Pages(), 1);  // the open document's first page, left blank
}

// The job: the four items print once, at the first of them, in list order,
// with the dialog's IO parameter choice.
TEST_F(SysdefPrint, TheCategoryJobPrintsTheProjectPagesOnce) {
  SetRecord(0, {});
  WriteRecords();
  WriteTree({"#KDTQ SYSTEM", "\tTQBASE"});
  PrintSelection().items[kPrintSystemDefinition - 1] = {"System configuration", "System operation", "CPU operation"};
  PrintSelection().ioParameters = false;
  OpenRecording(4960, 7016);
  PrintDocument doc(surface);
  PrintJobOf(kPrintSystemDefinition)(doc);
  EXPECT_EQ(CountOf("TQBASE"), 1);
  EXPECT_EQ(CountOf("System and CPU operation"), 1);
  EXPECT_EQ(surface.Pages(), 2);
  EXPECT_EQ(Find("Station number")->y1, Y(8));
}

// The category through the dialog with its group switched on: every project
// item of the list checked prints the tree with the units' pages and the three
// operation pages into one PDF document.
TEST_F(SysdefPrint, EveryProjectItemToPdfThroughTheDialog) {
  SetRecord(1, {1, 0x0005, 0x0001, 0, 1, 100});  // TQRM1
  WriteRecords();
  WriteTree({"#KDTQ SYSTEM", "\tTQBASE", "\t\tTQRM1", "\t\tTQCPU", "\t\tTQSIO"});
  // The redundancy item is offered when the project has its data.
  const uint16_t redundancy[8] = {1, 200, 2, 50};
  WriteFile(home.WorkDir() + "Redund.dat", std::string(reinterpret_cast<const char*>(redundancy), sizeof redundancy));
  // The operation pages read their words from the project's files.
  WriteFile(home.WorkDir() + "SysOper.dat", std::string(16, '\0'));
  WriteFile(home.WorkDir() + "CtrlPrm.dat", std::string(32, '\0'));
  const std::string base = home.Dir() + "out/sysdef";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  SetPrinterChooser(MakePdfPrinterChooser(base));
  TPrintForm form;
  form.GroupBox2->show();
  form.RadioButton[4]->click();
  for (int i = 0; i < form.CheckListBox1->count(); ++i) {
    const std::string key = SystemItemKey(FromQ(form.CheckListBox1->item(i)->text()));
    const bool project = key == "SysConf" || key == "SysOper" || key == "CPUOper" || key == "Redundant";
    form.CheckListBox1->item(i)->setCheckState(project ? Qt::Checked : Qt::Unchecked);
  }
  form.Button1->click();
  for (const auto& b : boxes.boxes()) ADD_FAILURE() << b.text;  // none missing, nothing to say
  // The tree and its units' pages; system and CPU operation together; redundancy.
  EXPECT_EQ(PdfPageCount(base + "-1.pdf"), 3);
  EXPECT_EQ(PrintJob().pageCounter, 3);
}
