// Editing in the console's grids through the real widgets (keys, clicks and the
// wheel as QTest sends them), one-shot input against the simulated drive, and
// the inverter change of an open KdTqB set, all over the installed definition
// data and the program's page builder.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <filesystem>
#include <map>

#include "app/console/conmainform.h"
#include "app/console/consolegrid.h"
#include "app/console/consolestate.h"
#include "app/console/gridediting.h"
#include "app/console/invselectform.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/console/writemodeform.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/parampages/pagedispatch.h"
#include "platform/paths.h"
#include "tests/app/consoleteardown.h"
#include "tests/app/projectfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/simdrive.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Parameters of the installed KdTqB definition file (area pair of the KdTqB).
constexpr int kParamL5 = 315;       // L-05, a shared area
constexpr int kParamF3 = 173;       // F-03, block's own
constexpr int kFirstN = 340;        // n-0
constexpr int kOperationMode = 331; // L-21

class GridEditingTest : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    // The model lists and conversion tables of the model selection dialog.
    std::filesystem::copy(std::string(KDTQ_TEST_DATA_DIR) + "ofiles", ExeDir() + "ofiles",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    PrepareConsole({"pfiles/KdTqB01-A1.cpf", "pfiles/KdTqB41-B1.cpf", "mfiles/KdTqB_1.csv", "mfiles/KdTqB_2.csv"});
    InstallPageBuilder(&BuildParameterPage);
    InstallTransferHooks();
    InstallModelSelectionHook();
    InstallGridEditingHooks();
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    w->resize(1000, 700);
  }
  // Opens a KdTqB 01-A1 set of 1.5 kW (capacity code 2), full mode.
  void OpenSet(kdtq::test::SetFixture set = {}) {
    const std::string path = Dir() + "set.cds";
    kdtq::path::MakeDirs(Dir());
    WriteFile(path, kdtq::test::SetFileText(set));
    AnswerDialog(path);
    w->Open1Click(nullptr);
    ASSERT_TRUE(ConsoleState.SetOpen) << (boxes.boxes().empty() ? "" : boxes.boxes().front().text);
    boxes.Clear();
    f->InformationMemo->clear();
  }
  // A set whose operation mode and capacity code parameters agree with its
  // [info] (full mode, capacity code 2 unless changed).
  static kdtq::test::SetFixture Set(std::map<int, int32_t> block1, std::map<int, int32_t> block2 = {}, int apply = 1,
                                    int cap = 2) {
    kdtq::test::SetFixture s;
    s.Apply = apply;
    s.Cap1 = cap;
    s.block1 = std::move(block1);
    s.block2 = std::move(block2);
    for (auto* b : {&s.block1, &s.block2}) {
      (*b)[kOperationMode] = apply;
      (*b)[kFirstN + 1] = cap;
    }
    return s;
  }
  ConsoleGrid* G(int b) const { return static_cast<ConsoleGrid*>(w->Grid(b)); }
  void Click(int b, int row, int col = kColSetVal) {
    ConsoleGrid* g = G(b);
    const QModelIndex i = g->model()->index(row - 1, col);
    g->scrollTo(i);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
  }
  // The open cell editor takes the keys, else the grid.
  QWidget* KeyTarget(int b) const {
    for (QLineEdit* e : G(b)->viewport()->findChildren<QLineEdit*>())
      if (!e->isHidden()) return e;
    return G(b);
  }
  void Key(int b, Qt::Key k) { QTest::keyClick(KeyTarget(b), k); }
  void Type(int b, const char* text) {
    for (const char* c = text; *c; ++c) QTest::keyClick(KeyTarget(b), *c);
  }
  void Wheel(int b, int dy) {
    ConsoleGrid* g = G(b);
    const QPointF at = g->visualRect(g->currentIndex()).center();
    QWheelEvent e(at, g->viewport()->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(g->viewport(), &e);
  }
  // A value typed as whole units with the places of parameter p's row.
  std::string Typed(const char* whole, int p) const {
    const int places = std::stoi(w->Cell(1, kColDotpos, p + 1));
    return places == 0 ? whole : std::string(whole) + "." + std::string(static_cast<size_t>(places), '0');
  }
  // Where two cell lists differ first (block, row, column), for messages.
  static std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
      if (a[i] != b[i])
        return std::to_string(i / (499 * 8) + 1) + "/" + std::to_string(i % (499 * 8) / 8 + 1) + "/" +
               std::to_string(i % 8) + ": '" + a[i] + "' '" + b[i] + "'";
    return "none";
  }
  std::string Shown(int b, int p) const { return w->Cell(b, kColSetVal, p + 1); }
  std::string Memo() const { return FromQ(f->InformationMemo->toPlainText()); }
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> out;
    for (const QString& l : f->InformationMemo->toPlainText().split('\n')) out.push_back(FromQ(l));
    return out;
  }
  std::string Tab(int b) const { return FromQ(w->PageControl1->tabText(b - 1)); }
  // The window after one-shot input ended: normal input in both grids, no
  // marker, no block checked, one-shot input offered again.
  void ExpectOneShotEnded() const {
    EXPECT_EQ('w', ConsoleState.TransferMode);
    EXPECT_TRUE(w->StringGrid1->isEnabled());
    EXPECT_TRUE(w->StringGrid2->isEnabled());
    EXPECT_NE(QColor(255, 0, 0), w->Panel9->palette().color(QPalette::Window));
    EXPECT_NE(QColor(255, 0, 0), w->Panel10->palette().color(QPalette::Window));
    EXPECT_FALSE(w->Item("Blk1")->isChecked());
    EXPECT_FALSE(w->Item("Blk2")->isChecked());
    EXPECT_FALSE(w->Item("OneIn1")->isEnabled());
    EXPECT_TRUE(w->Item("BlkChg")->isEnabled());
  }
  // Every cell of both grids (columns 0..lastCol), for "nothing changed".
  std::vector<std::string> AllCells(int lastCol = kColDriveSet) const {
    std::vector<std::string> out;
    for (int b = 1; b <= 2; ++b)
      for (int r = 1; r <= 499; ++r)
        for (int c = 0; c < 8; ++c) out.push_back(c <= lastCol ? w->Cell(b, c, r) : std::string());
    return out;
  }

};

TEST_F(GridEditingTest, TypedTextIsKeptOrThrownAwayAsTheKeysSay) {
  OpenSet(Set({{kParamF3, 123}, {kParamF3 + 1, 5}}));
  const int row = kParamF3 + 1;
  const std::string stored = Shown(1, kParamF3);
  ASSERT_FALSE(stored.empty());
  ASSERT_EQ(stored, *w->StoredValueText(1, row));

  // Backspace, one digit, a click on another row: the digit met an empty text
  // (a stray key), so the stored value comes back.
  Click(1, row);
  Key(1, Qt::Key_Backspace);
  EXPECT_EQ("", Shown(1, kParamF3)) << "the cell follows the editor";
  Type(1, "9");
  EXPECT_TRUE(w->NonNumericEntry);
  EXPECT_EQ("9", Shown(1, kParamF3));
  Click(1, row + 1);
  EXPECT_EQ(row + 1, w->CurrentRow(1));
  EXPECT_EQ(stored, Shown(1, kParamF3));
  EXPECT_EQ(123, Block1Values[kParamF3]);

  // Two digits: the second key clears the stray state; the text stays shown,
  // not stored, after the click.
  Click(1, row);
  Key(1, Qt::Key_Backspace);
  Type(1, "98");
  EXPECT_FALSE(w->NonNumericEntry);
  Click(1, row + 1);
  EXPECT_EQ("98", Shown(1, kParamF3));
  EXPECT_EQ(123, Block1Values[kParamF3]);
  // ... until an arrow on that row: the stored value before the row moves.
  Click(1, row);
  Key(1, Qt::Key_Down);
  EXPECT_EQ(stored, Shown(1, kParamF3));
  EXPECT_EQ(row + 1, w->CurrentRow(1));

  // Up after typing: the stored value is back, then the row moves.
  Click(1, row);
  Type(1, "77");
  EXPECT_EQ("77", Shown(1, kParamF3));
  Key(1, Qt::Key_Up);
  EXPECT_EQ(stored, Shown(1, kParamF3));
  EXPECT_EQ(row - 1, w->CurrentRow(1));
  // Left and Right put the stored value back too; the column stays.
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Right}) {
    Click(1, row);
    Type(1, "55");
    Key(1, k);
    EXPECT_EQ(stored, Shown(1, kParamF3)) << k;
    EXPECT_EQ(kColSetVal, w->CurrentCol(1));
    EXPECT_EQ(row, w->CurrentRow(1));
  }
  // The wheel throws the text away and moves one row.
  Click(1, row);
  Type(1, "66");
  Wheel(1, -120);
  EXPECT_EQ(stored, Shown(1, kParamF3));
  EXPECT_EQ(row + 1, w->CurrentRow(1));
  Wheel(1, 120);
  EXPECT_EQ(row, w->CurrentRow(1));
  // Other columns cannot become current.
  Click(1, row + 3, 3);
  EXPECT_EQ(row, w->CurrentRow(1));
  EXPECT_EQ(kColSetVal, w->CurrentCol(1));
  EXPECT_EQ(123, Block1Values[kParamF3]);
  EXPECT_FALSE(ConsoleState.Modified);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(GridEditingTest, EnterStoresAValueAndASharedAreaFollowsInTheOtherBlock) {
  OpenSet(Set({{kParamL5, 1}, {kParamF3, 2}}, {{kParamL5, 1}, {kParamF3, 2}}));
  const int decimals = std::stoi(w->Cell(1, kColDotpos, kParamL5 + 1));
  std::string typed = "4";
  int32_t expected = 4;
  for (int d = 0; d < decimals; ++d) expected *= 10;
  if (decimals > 0) typed += "." + std::string(static_cast<size_t>(decimals), '0');

  // Area L of block 1: both blocks show and hold it, one line names block 2.
  Click(1, kParamL5 + 1);
  Key(1, Qt::Key_Backspace);
  Key(1, Qt::Key_Backspace);  // the stray key of the empty text
  Type(1, typed.c_str());
  Key(1, Qt::Key_Return);
  EXPECT_EQ(expected, Block1Values[kParamL5]);
  EXPECT_EQ(expected, Block2Values[kParamL5]);
  EXPECT_EQ(typed, Shown(1, kParamL5));
  EXPECT_EQ(typed, Shown(2, kParamL5));
  EXPECT_TRUE(ConsoleState.Modified);
  const std::string copyLine = Tab(2) + " " + w->Cell(2, kColArea, kParamL5 + 1) + w->Message(34);
  const std::vector<std::string> lines = MemoLines();
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), copyLine)) << Memo();

  // An unchanged value: no copy, Modified as it was.
  ConsoleState.Modified = false;
  Block2Values[kParamL5] = 9;
  f->InformationMemo->clear();
  Click(1, kParamL5 + 1);
  Key(1, Qt::Key_Return);
  EXPECT_EQ(9, Block2Values[kParamL5]);
  EXPECT_FALSE(ConsoleState.Modified);
  EXPECT_EQ("", Memo());

  // Area F is the block's own.
  Click(1, kParamF3 + 1);
  Key(1, Qt::Key_Backspace);
  Type(1, Typed("-3", kParamF3).c_str());
  Key(1, Qt::Key_Return);
  EXPECT_LT(Block1Values[kParamF3], 0);
  EXPECT_EQ(2, Block2Values[kParamF3]);
  EXPECT_TRUE(ConsoleState.Modified);

  // Area n takes no input: Enter shows the stored value again.
  const int32_t cap = Block1Values[kFirstN + 1];
  Click(1, kFirstN + 2);
  Key(1, Qt::Key_Backspace);
  Type(1, "-7");
  Key(1, Qt::Key_Return);
  EXPECT_EQ(cap, Block1Values[kFirstN + 1]);
  EXPECT_EQ(std::to_string(cap), Shown(1, kFirstN + 1));

  // A text over six bytes: message 55 in a box and the memo; Enter still
  // hands it on (five digits at most: refused).
  boxes.Clear();
  f->InformationMemo->clear();
  Click(1, kParamF3 + 1);
  Key(1, Qt::Key_Backspace);
  Type(1, "-");
  Type(1, "1234567");
  Key(1, Qt::Key_Return);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(w->Message(55), boxes.boxes().front().text);
  EXPECT_NE(std::string::npos, Memo().find(w->Message(55)));
  EXPECT_LT(Block1Values[kParamF3], 0);
  EXPECT_EQ(*w->StoredValueText(1, kParamF3 + 1), Shown(1, kParamF3));

  // A row without code empties its value cell on a key and on the wheel.
  w->SetCell(1, kColArea, 11, "");
  Click(1, 11);
  EXPECT_EQ(11, w->CurrentRow(1));
  Key(1, Qt::Key_Shift);
  EXPECT_EQ("", Shown(1, 10));
  w->SetCell(1, kColSetVal, 11, "x");
  Wheel(1, -120);
  EXPECT_EQ("", Shown(1, 10));
}

TEST_F(GridEditingTest, ADoubledParameterOfALargeDriveIsShownDoubledAndStoredHalved) {
  // Parameter 151 is shown doubled by a KdTqB above capacity code 21.
  constexpr int kScaled = 151;
  for (int cap : {21, 22}) {
    OpenSet(Set({{kScaled, 150}}, {}, 1, cap));
    const int places = std::stoi(w->Cell(1, kColDotpos, kScaled + 1));
    EXPECT_EQ(*StoredValueDisplayText(cap > 21 ? 300 : 150, places, 0, false), Shown(1, kScaled)) << cap;
    EXPECT_EQ(Shown(1, kScaled), *w->StoredValueText(1, kScaled + 1)) << cap;
    // A typed value is stored halved (and shown as typed).
    Click(1, kScaled + 1);
    Key(1, Qt::Key_Backspace);
    Type(1, Typed("4", kScaled).c_str());
    Key(1, Qt::Key_Return);
    int32_t typed = 4;
    for (int d = 0; d < places; ++d) typed *= 10;
    EXPECT_EQ(cap > 21 ? typed / 2 : typed, Block1Values[kScaled]) << cap;
    EXPECT_EQ(Typed("4", kScaled), Shown(1, kScaled)) << cap;
    ConsoleState.Modified = false;
    ASSERT_TRUE(w->Close1Click());
  }
}

TEST_F(GridEditingTest, TheCompareViewSelectsOnlyTheDriveColumnAndEmptiesEditedCells) {
  OpenSet(Set({{kParamF3, 2}}));
  Click(1, 20);
  ConsoleState.CompareView = true;
  Click(1, 25);  // column 6
  EXPECT_EQ(20, w->CurrentRow(1));
  Click(1, 25, kColDriveSet);
  EXPECT_EQ(25, w->CurrentRow(1));
  EXPECT_EQ(kColDriveSet, w->CurrentCol(1));
  // Text reaching a cell through the editor empties it.
  ConsoleGrid* g = G(1);
  g->setEditTriggers(QAbstractItemView::AllEditTriggers);
  g->edit(g->currentIndex());
  Type(1, "ab");
  EXPECT_EQ("", w->Cell(1, kColDriveSet, 25));
  // A key in column 6 switches editing off; the wheel changes no cell.
  w->SelectCell(1, kColSetVal, 30);
  const std::string before = Shown(1, 29);
  Key(1, Qt::Key_Return);
  EXPECT_EQ(QAbstractItemView::NoEditTriggers, g->editTriggers());
  Wheel(1, -120);
  EXPECT_EQ(before, Shown(1, 29));
  ConsoleState.CompareView = false;
}

TEST_F(GridEditingTest, OneShotInputWritesEachAcceptedValueToTheDrive) {
  kdtq::test::SimDrive drive;
  std::vector<uint16_t> b1(500), b2(500);
  b1[kFirstN + 1] = 2;  // capacity code, control mode 0 in both blocks
  drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, b1, b2);
  drive.RegisterAsPort();
  OpenSet(Set({{kParamF3, 2}, {kFirstN + 1, 2}}));
  w->UpdateConsoleMenus(7);  // a set read from the drive
  ASSERT_TRUE(w->Item("Blk1")->isEnabled());
  ASSERT_FALSE(w->Item("OneIn1")->isEnabled());

  w->Item("Blk1")->trigger();
  EXPECT_EQ('o', ConsoleState.TransferMode);
  EXPECT_TRUE(w->StringGrid1->isEnabled());
  EXPECT_FALSE(w->StringGrid2->isEnabled());
  EXPECT_EQ(QColor(255, 0, 0), w->Panel9->palette().color(QPalette::Window));
  EXPECT_NE(QColor(255, 0, 0), w->Panel10->palette().color(QPalette::Window));
  EXPECT_TRUE(w->Item("Blk1")->isChecked());
  EXPECT_TRUE(w->Item("OneIn1")->isEnabled());
  ASSERT_EQ(1u, boxes.boxes().size());
  // The block's caption (without the tab's padding) and the command's.
  EXPECT_EQ("1st Setting Block: " + FromQ(w->Item("BlkChg")->text()), boxes.boxes()[0].text);
  // The other block: the marker and the enabled grid follow.
  w->Item("Blk2")->trigger();
  EXPECT_FALSE(w->StringGrid1->isEnabled());
  EXPECT_EQ(QColor(255, 0, 0), w->Panel10->palette().color(QPalette::Window));
  EXPECT_NE(QColor(255, 0, 0), w->Panel9->palette().color(QPalette::Window));
  EXPECT_FALSE(w->Item("Blk1")->isChecked());
  w->Item("Blk1")->trigger();

  // An accepted value is on the drive at base + 2n, and stored.
  Click(1, kParamF3 + 1);
  Key(1, Qt::Key_Backspace);
  Key(1, Qt::Key_Backspace);
  Type(1, Typed("-4", kParamF3).c_str());
  drive.ClearRequests();
  boxes.Clear();
  Key(1, Qt::Key_Return);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  const int32_t value = Block1Values[kParamF3];
  EXPECT_LT(value, 0);
  EXPECT_EQ(static_cast<uint16_t>(value), drive.Parameter(1, kParamF3));
  bool written = false;
  for (const auto& [address, word] : drive.Writes())
    written |= address == 0x9000 + 2 * kParamF3 && word == static_cast<uint16_t>(value);
  EXPECT_TRUE(written);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());

  // A refusal 'E': stored and shown value stay.
  drive.RefuseWrites(0x9000 + 2 * kParamF3, 'E');
  const std::string shown = Shown(1, kParamF3);
  Click(1, kParamF3 + 1);
  Key(1, Qt::Key_Backspace);
  Type(1, Typed("-6", kParamF3).c_str());
  Key(1, Qt::Key_Return);
  EXPECT_EQ(value, Block1Values[kParamF3]);
  EXPECT_EQ(shown, Shown(1, kParamF3));
  EXPECT_EQ(static_cast<uint16_t>(value), drive.Parameter(1, kParamF3));

  // The end of one-shot input.
  boxes.Clear();
  w->Item("OneIn1")->trigger();
  ExpectOneShotEnded();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(w->Message(3), boxes.boxes()[0].text);
  EXPECT_NE(std::string::npos, Memo().find(w->Message(3)));
}

TEST_F(GridEditingTest, TheBatchWriteEndsOneShotInputAndTheWindowShowsIt) {
  kdtq::test::SimDrive drive;
  std::vector<uint16_t> b1(500), b2(500);
  b1[kFirstN + 1] = 2;
  drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, b1, b2);
  drive.RegisterAsPort();
  OpenSet(Set({{kParamF3, 2}, {kFirstN + 1, 2}}));
  w->UpdateConsoleMenus(7);
  for (int block : {1, 2}) {
    SCOPED_TRACE(block);
    w->Item(block == 1 ? "Blk1" : "Blk2")->trigger();
    ASSERT_EQ('o', ConsoleState.TransferMode);
    boxes.Clear();
    f->InformationMemo->clear();
    // Write, and its dialog closed without writing.
    QTimer::singleShot(0, [] {
      if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
    w->Item("Write1")->trigger();
    ExpectOneShotEnded();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    EXPECT_EQ(w->Message(3), MemoLines().front());
  }
  // An edit afterwards stays in the set: nothing goes to the drive.
  drive.ClearRequests();
  Click(2, kParamF3 + 1);
  Key(2, Qt::Key_Backspace);
  Type(2, Typed("7", kParamF3).c_str());
  Key(2, Qt::Key_Return);
  EXPECT_EQ(Typed("7", kParamF3), Shown(2, kParamF3));
  EXPECT_TRUE(drive.Writes().empty());
  EXPECT_EQ(0, drive.RequestCount());
}

TEST_F(GridEditingTest, AValueOutsideItsSettingRangeIsKeptAndMarked) {
  constexpr int kParamF4 = 174;  // F-04, setting range 0-999, no decimals
  OpenSet(Set({{kParamF4, 1500}, {kParamF3, 2}}));
  const int row = kParamF4 + 1;
  ASSERT_EQ("0-999", w->Cell(1, kColSetBand, row));
  // As opened: the value is shown as it is and marked.
  EXPECT_EQ("1500", Shown(1, kParamF4));
  EXPECT_TRUE(w->MarkedOutsideRange(1, row));
  EXPECT_FALSE(w->MarkedOutsideRange(1, kParamF3 + 1));
  EXPECT_NE(std::string::npos, FromQ(w->Grid(1)->item(row - 1, kColSetVal)->toolTip()).find("0-999"));

  const struct {
    const char* typed;
    bool outside;
  } cases[] = {{"500", false}, {"1000", true}, {"999", false}, {"0", false}, {"-1", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    f->InformationMemo->clear();
    Click(1, row);
    for (int k = 0; k < 5; ++k) Key(1, Qt::Key_Backspace);
    Type(1, c.typed);
    Key(1, Qt::Key_Return);
    // Kept and stored as typed, whatever the range says.
    EXPECT_EQ(c.typed, Shown(1, kParamF4));
    EXPECT_EQ(std::stoi(c.typed), Block1Values[kParamF4]);
    EXPECT_EQ(c.outside, w->MarkedOutsideRange(1, row));
    const std::string line = MemoLines().back();
    EXPECT_NE(std::string::npos, line.find(w->Message(34))) << line;
    EXPECT_EQ(c.outside, line.find("0-999") != std::string::npos) << line;
  }
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  // A refusal names what it checked: the word's limits, not the setting range.
  Click(1, row);
  for (int k = 0; k < 5; ++k) Key(1, Qt::Key_Backspace);
  Type(1, "40000");
  Key(1, Qt::Key_Return);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("-32768")) << boxes.boxes()[0].text;
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("32767")) << boxes.boxes()[0].text;
  EXPECT_EQ(std::string::npos, boxes.boxes()[0].text.find("0-999")) << boxes.boxes()[0].text;
  EXPECT_EQ(-1, Block1Values[kParamF4]);
}

// ---- the inverter change -------------------------------------------------------------------

class InverterChangeTest : public GridEditingTest {
 protected:
  // Runs the change command; `inDialog` acts in the shown dialog.
  void Change(std::function<void(TInvSelectForm*)> inDialog) {
    QTimer::singleShot(0, [&] {
      auto* d = dynamic_cast<TInvSelectForm*>(QApplication::activeModalWidget());
      if (!d)
        for (TInvSelectForm* c : w->findChildren<TInvSelectForm*>())
          if (c->isVisible()) d = c;
      ASSERT_NE(nullptr, d);
      inDialog(d);
      if (d->isVisible()) {
        ADD_FAILURE() << "the dialog stayed open";
        d->CancelClick();
      }
    });
    ASSERT_TRUE(w->Item("InvChg1")->isEnabled());
    w->Item("InvChg1")->trigger();
  }
  std::vector<bool> MenuStates() const {
    std::vector<bool> out;
    for (const char* name : kConsoleMenuItemNames)
      if (QAction* a = w->Item(name)) out.push_back(a->isEnabled());
    return out;
  }
};

TEST_F(InverterChangeTest, CancelAndAnUnchangedExecuteLeaveTheSet) {
  OpenSet(Set({{kParamF3, 7}, {kFirstN + 1, 2}}));
  const std::string info = ReadFile(w->Info().FileName());
  const BlockValues b1 = Block1Values, b2 = Block2Values;
  const std::vector<std::string> cells = AllCells();
  const std::vector<bool> menus = MenuStates();
  Change([](TInvSelectForm* d) { d->CancelClick(); });
  EXPECT_EQ(info, ReadFile(w->Info().FileName()));
  EXPECT_EQ(b1, Block1Values);
  EXPECT_EQ(b2, Block2Values);
  EXPECT_EQ(cells, AllCells()) << FirstDifference(cells, AllCells());
  EXPECT_EQ(menus, MenuStates());
  EXPECT_FALSE(ConsoleState.ChangeInProgress);
  EXPECT_FALSE(ConsoleState.Modified);

  // Executed without a change: no message, no report; the pages are rebuilt
  // (the P rows' drive column comes from the definition file during a change).
  const std::vector<std::string> shown = AllCells(kColSetVal);
  Change([](TInvSelectForm* d) { d->ExecuteClick(); });
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  EXPECT_EQ("", Memo());
  EXPECT_EQ(shown, AllCells(kColSetVal)) << FirstDifference(shown, AllCells(kColSetVal));
  EXPECT_EQ(3, w->MenuState());
  EXPECT_FALSE(ConsoleState.Modified);
  EXPECT_FALSE(ConsoleState.ChangeInProgress);
}

TEST_F(InverterChangeTest, EasyToFullSetsTheOperationModeAndReportsTheRowsThatAppear) {
  OpenSet(Set({{kParamF3, 7}}, {}, 0));
  ASSERT_EQ("", Shown(1, kParamF3)) << "easy mode shows no area F value";
  Change([](TInvSelectForm* d) {
    d->SetChoice(d->Apply, 1);
    d->ExecuteClick();
  });
  EXPECT_EQ(1, Block1Values[kOperationMode]);
  EXPECT_EQ(1, Block2Values[kOperationMode]);
  ASSERT_FALSE(Shown(1, kParamF3).empty());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(w->Message(77), boxes.boxes()[0].text);
  const std::vector<std::string> lines = MemoLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(w->Message(76), lines[0]);
  EXPECT_EQ("", lines[1]);
  EXPECT_EQ("[" + FromQ(w->Item("Blk1")->text()) + "]", lines[2]);
  const std::string f3 = "[" + w->Cell(1, kColArea, kParamF3 + 1) + "]none -> " + Shown(1, kParamF3);
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), f3)) << Memo();
  EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "[" + FromQ(w->Item("Blk2")->text()) + "]"));
  EXPECT_EQ(3, w->MenuState());
  EXPECT_TRUE(ConsoleState.Modified);
}

TEST_F(InverterChangeTest, TheCapacityCodeAndTheRomVersionCarryTheValues) {
  OpenSet(Set({{12, 123}}, {}, 1, 21));
  ASSERT_EQ("12.3", Shown(1, 12));
  Change([](TInvSelectForm* d) {
    d->ComboBox1->setCurrentIndex(22);
    d->ExecuteClick();
  });
  for (int b = 1; b <= 2; ++b) {
    EXPECT_EQ("22", w->Cell(b, kColIniSet, kFirstN + 2)) << b;
    EXPECT_EQ("22", w->Cell(b, kColSetVal, kFirstN + 2)) << b;
  }
  EXPECT_EQ(22, Block1Values[kFirstN + 1]);
  EXPECT_EQ(22, Block2Values[kFirstN + 1]);
  EXPECT_NE(std::string::npos, Memo().find("[" + w->Cell(1, kColArea, kFirstN + 2) + "]21 -> 22")) << Memo();
  EXPECT_TRUE(ConsoleState.Modified);

  // The ROM version whose table gives parameter 12 two places: 12.3 -> 12.30.
  ConsoleState.Modified = false;
  boxes.Clear();
  f->InformationMemo->clear();
  ASSERT_TRUE(WriteInfoSelection(w->Info(), 1, 1, 0, 0, 22, 3));
  ConsoleState.ChangeInProgress = true;
  CapacityConversionCase = 3;
  w->ChangeOpenSet();
  EXPECT_EQ("41-B1", ModelSelection.RomVersionText);
  EXPECT_EQ("12.30", Shown(1, 12));
  EXPECT_EQ(1230, Block1Values[12]);
  EXPECT_NE(std::string::npos, Memo().find("[" + w->Cell(1, kColArea, 13) + "]12.3 -> 12.30")) << Memo();
  EXPECT_EQ(3, w->MenuState());
  EXPECT_TRUE(ConsoleState.Modified);
  EXPECT_FALSE(ConsoleState.ChangeInProgress);
}

// The decimals the rebuild re-expresses parameters 12 and 14 from, as the
// builder sees them.
int16_t g_seenMotor = -99, g_seenCurrent = -99;
int RecordingBuilder(PageContext& ctx, int, int, int) {
  g_seenMotor = ctx.OldMotorCapacityDecimals;
  g_seenCurrent = ctx.OldRatedCurrentDecimals;
  return 0;
}

TEST_F(InverterChangeTest, TheDecimalsOfParameters12And14AreRecordedForEveryModel) {
  OpenSet(Set({{kFirstN + 1, 2}}));
  InstallPageBuilder(&RecordingBuilder);
  const struct {
    int machine;
    const char* motor;
    const char* current;
    int16_t seenMotor, seenCurrent;
  } cases[] = {
      {0, "1", "2", 1, 2}, {1, "2", "1", 2, 1}, {3, "0", "3", 0, 3}, {19, "2", "2", 2, 2},
      {20, "1", "0", 1, 0}, {1, "x", "", -1, -1},  // no number: not re-expressed
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteInfoSelection(w->Info(), c.machine, 1, 0, 0, 0, 0));
    w->SetCell(1, kColDotpos, 13, c.motor);
    w->SetCell(1, kColDotpos, 15, c.current);
    boxes.Clear();
    ConsoleState.ChangeInProgress = true;
    w->ChangeOpenSet();
    EXPECT_EQ(c.seenMotor, g_seenMotor) << c.machine;
    EXPECT_EQ(c.seenCurrent, g_seenCurrent) << c.machine;
    EXPECT_TRUE(boxes.boxes().empty()) << c.machine << " " << boxes.boxes().front().text;
  }
}

}  // namespace
