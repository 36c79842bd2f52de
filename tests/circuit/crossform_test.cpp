// The cross reference window on the sample project: the searches of a
// program and of the project, the grid's layout and colours, jumping to a
// circuit, CSV files, the comment list with its monitor and relay forcing,
// renaming, and the circuit window's Find.
#include "circuitfile/circuitengine.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QAbstractButton>
#include <QToolButton>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/crossform.h"
#include "app/circuit/finddialog.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/qtmessagebox.h"
#include "app/shared/programcommon.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "common/addresstables.h"
#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/crossref.h"
#include "common/intformat.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "painter/colorvalue.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "tests/circuit/pacer.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/simcarrier.h"
#include "tests/support/simdrive.h"

namespace {

using kdtq::test::ElementRecord;
using kdtq::test::kAreaMR;
using kdtq::test::WriteProgram;

class CrossFormTest : public CircuitWindowTest {
 protected:
  void SetUp() override {
    CircuitWindowTest::SetUp();
    TCrossForm::monitorFirst = TCrossForm::monitorLast = 0;
    ResetProjectServices();
  }
  void TearDown() override {
    if (CrossForm) {
      boxes.fallback = kdtq::kIdYes;
      delete CrossForm.data();
    }
    SetPlcCommLink(nullptr);
    ResetProjectServices();
    CircuitWindowTest::TearDown();
  }

  // A program whose circuits each hold `lines` ladder lines with contact
  // MR`contact`; circuit count `circuits`.
  // Replaces a program's circuits (the windows open programs of the tree:
  // MAIN and SUB).
  void Rewrite(const std::string& name, const std::vector<std::pair<std::string, std::string>>& circuits) {
    std::remove((Work() + name + ".smb").c_str());
    std::remove((Work() + name + ".msg").c_str());
    WriteProgram(Work(), name, circuits);
  }

  void WriteUses(const std::string& name, int circuits, int lines, int contact = 1) {
    std::vector<std::pair<std::string, std::string>> cs;
    for (int c = 0; c < circuits; ++c) {
      ElementRecord r;
      for (int l = 0; l < lines; ++l) r.Line(1 + 3 * l, contact, l);
      cs.emplace_back(r.Bytes(), "");
    }
    Rewrite(name, cs);
  }

  TCrossForm* Cross(TCircuitForm* owner, int mode, const std::string& symbol) {
    SetTag(owner, mode);
    CreateCrossForm(owner, symbol, true);
    QApplication::processEvents();
    return CrossForm;
  }

  // Locations of a symbol in a program as a fresh search finds them.
  std::vector<std::string> Uses(const std::string& program, const char* symbol) {
    CrossReference x((Work() + program).c_str(), symbol, 0, nullptr, nullptr);
    std::vector<std::string> out;
    for (int i = 0; i < x.Count(); ++i) out.push_back(x.LocationTextAt(i));
    return out;
  }

  static QColor PixelOfCell(TCrossForm* f, int col, int row) {
    QImage img(80, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (!f->DrawCell(p, col, row, QRect(0, 0, 80, 24))) return Qt::white;
    p.end();
    return img.pixelColor(78, 22);
  }
};

// The comment monitor's circuit window on the simulated drive.
class CommentMonitorTest : public CrossFormTest {
 protected:
  void SetUp() override {
    CrossFormTest::SetUp();
    ASSERT_TRUE(sim.ok());
    sim.RegisterAsPort(19200, 100);
    sim.SetLong(0x7FFC, kStamp);
    WriteRegInt("MotVer", static_cast<int>(kStamp));
    TCircuitForm::monitorViewAvailable = true;
    ctrllink::ClearMonitorKeys();
  }
  void TearDown() override {
    CrossFormTest::TearDown();
    COMMUNICATION(-1);
  }
  // Part of the cell drawn in the out colour, part left white: hatched.
  static bool Hatched(TCrossForm* f, int col, int row) {
    QImage img(80, 24, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    if (!f->DrawCell(p, col, row, QRect(0, 0, 80, 24))) return false;
    p.end();
    int out = 0, white = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 40; x < img.width(); ++x) {
        out += img.pixelColor(x, y) == ColorFromValue(0x808080);
        white += img.pixelColor(x, y) == QColor(Qt::white);
      }
    return out > 0 && white > 0;
  }
  static constexpr uint32_t kStamp = 0x13579BDF;
  static constexpr uint32_t kWord = 0xFFFF0000u;  // the monitor read's upper address digits
  kdtq::test::SimDrive sim;
};

// ---- program search -----------------------------------------------------------------------

TEST_F(CrossFormTest, ProgramSearchSizesTheWindowToItsGrid) {
  WriteUses("MAIN", 4, 4);
  TCircuitForm* w = Open("MAIN");
  TCrossForm* f = Cross(w, 4, "MR0001");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(16, f->Cross()->Count());
  // The window says it searched the program, not the whole project.
  EXPECT_EQ("Program cross reference - MR0001 in MAIN: 16 places", FromQ(f->windowTitle()));
  EXPECT_EQ(640, f->width());
  EXPECT_EQ(4 * 24 + 50 + 40, f->height()) << "rows 16 / 5 + 1, panel 50, 40";
  EXPECT_TRUE(f->isWindow());
  EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  // 7 columns, one fixed: the name, then six places a row.
  EXPECT_EQ(7, f->StringGrid1->columnCount());
  EXPECT_EQ("MR0001", f->CellText(0, 0));
  EXPECT_EQ("0001-01(L)", f->CellText(1, 0));
  EXPECT_EQ("0001-02(L)", f->CellText(2, 0));
  EXPECT_EQ("0002-03(L)", f->CellText(1, 1));
  EXPECT_EQ("", f->CellText(0, 1));
  EXPECT_FALSE(f->CellEditable(1, 0));
  delete f;
  CloseAll();

  WriteUses("SUB", 17, 1);
  w = Open("SUB");
  f = Cross(w, 4, "MR0001");
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(17, f->Cross()->Count());
  EXPECT_EQ(f->screen()->availableGeometry().height() / 2, f->height());

  // A double click on the panel widens the grid to the largest group.
  QTest::mouseDClick(f->Panel1, Qt::LeftButton, {}, QPoint(400, 25));
  EXPECT_EQ(1 + 17, f->StringGrid1->columnCount());
  EXPECT_EQ("0017-01(L)", f->CellText(17, 0));
}

TEST_F(CrossFormTest, UnusedSymbolIsReportedAndNoWindowStays) {
  TCircuitForm* w = Open("MAIN");
  Services().inputQuery = [](const std::string& caption, const std::string& prompt, std::string& value) {
    EXPECT_EQ(std::string(GetMsgPtr("ProgCross1")), caption);
    EXPECT_EQ(std::string(GetMsgPtr("Cross2")), prompt);
    value = "MR0077";
    return true;
  };
  // F9 searches the window's own program, and says so: neither the question
  // nor the answer speaks of the project.
  EXPECT_NE(Msg("Cross1"), Msg("ProgCross1"));
  EXPECT_NE(Msg("Cross3"), Msg("ProgCross3"));
  QTest::keyClick(w->Edit, Qt::Key_F9);
  EXPECT_EQ(nullptr, CrossForm.data());
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ("MR0077 " + Msg("ProgCross3"), boxes.boxes().back().text);
  EXPECT_EQ(Msg("ProgCross1"), boxes.boxes().back().caption);
  EXPECT_EQ("MR0077", w->lastFindText);
  // Cancel and an empty answer open nothing.
  boxes.Clear();
  Services().inputQuery = [](const std::string&, const std::string&, std::string& v) {
    v.clear();
    return true;
  };
  w->CrossReferenceSearch();
  Services().inputQuery = [](const std::string&, const std::string&, std::string&) { return false; };
  w->CrossReferenceSearch();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(nullptr, CrossForm.data());
}

TEST_F(CrossFormTest, CellsAreColouredByUseAndHintTheirPlace) {
  TCircuitForm* w = Open("MAIN");
  TCrossForm* f = Cross(w, 4, "MR0001");
  ASSERT_NE(nullptr, f);
  f->SetCellText(1, 0, "0012-03(S)");
  f->SetCellText(2, 0, "0012-03(I)");
  f->SetCellText(3, 0, "0012-03(O)");
  f->SetCellText(4, 0, "0012-03(L)");
  EXPECT_EQ(ColorFromValue(0x00FF00), PixelOfCell(f, 1, 0));
  EXPECT_EQ(ColorFromValue(0xC0C0C0), PixelOfCell(f, 2, 0));
  EXPECT_EQ(ColorFromValue(0x808080), PixelOfCell(f, 3, 0));
  EXPECT_EQ(QColor(Qt::white), PixelOfCell(f, 4, 0)) << "other kinds keep the default drawing";
  // The colours come from User.ini, written back when absent.
  EXPECT_EQ(0x00FF00, UserIniReadInt("CrossStoreColor", -1));
  // The hint: circuit and line through the message's two places.
  EXPECT_EQ("Circuit 0012 line 03(S)", TCrossForm::LocationHint("0012-03(S)"));
  EXPECT_EQ("", TCrossForm::LocationHint("MR0001"));
  f->StringGrid1->setCurrentCell(0, 2);
  EXPECT_EQ("Circuit 0012 line 03(I)", FromQ(f->StringGrid1->toolTip()));
}

// ---- project search and jumping -------------------------------------------------------------

TEST_F(CrossFormTest, ProjectSearchListsProgramsAndJumpsIntoTheirWindow) {
  InstallCrossReferenceSeam(main.get());
  Rewrite("SUB", {{ElementRecord().Line(1, 0, 0).Line(4, 1, 1).Bytes(), ""}});
  Services().inputQuery = [](const std::string&, const std::string&, std::string& v) {
    v = "MR0001";
    return true;
  };
  GlobalCrossClick(main.get());
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(1, f->Mode());
  const std::string caption = FromQ(f->windowTitle());
  EXPECT_EQ("Project cross reference - MR0001 in all programs: 2 places, 4 circuits searched", caption);
  EXPECT_EQ(4, f->Cross()->ScannedCircuits());
  EXPECT_EQ(2, f->FixedCols());
  EXPECT_EQ("MR0001", f->CellText(0, 0));
  EXPECT_EQ("MAIN", f->CellText(1, 0));
  EXPECT_EQ("0001-01(L)", f->CellText(2, 0));
  EXPECT_EQ("MR0001", f->CellText(0, 1));
  EXPECT_EQ("SUB", f->CellText(1, 1));
  EXPECT_EQ("0001-02(L)", f->CellText(2, 1));

  // No window of SUB open: nothing happens. With one, it shows the place.
  f->JumpToCircuit(2, 1);
  TCircuitForm* sub = Open("SUB");
  TCircuitForm* mainWin = Open("MAIN");
  mainWin->ScrollBarPage->setValue(3);
  f->JumpToCircuit(2, 1);
  EXPECT_EQ(1, sub->ScrollBarPage->value());
  EXPECT_EQ(4, sub->CircuitGrid->Row()) << "(line 2 - 1) x 3 + 1";
  EXPECT_EQ(3, mainWin->ScrollBarPage->value()) << "the other program's window stays";
}

// ---- CSV ------------------------------------------------------------------------------------------

TEST_F(CrossFormTest, CsvSaveAndLoadRoundTripAndAFailedSaveKeepsTheOldFile) {
  TCircuitForm* w = Open("MAIN");
  TCrossForm* f = Cross(w, 4, "MR0001");
  ASSERT_NE(nullptr, f);
  f->SetCellText(5, 1, "pump, main");
  const std::string path = Work() + "list.csv";
  ASSERT_TRUE(f->SaveCsv(path));
  std::string text;
  ASSERT_TRUE(kdtq::ReadWholeFile(path, text));
  EXPECT_EQ("MR0001,0001-01(L),,,,,\r\n,,,,,\"pump, main\",\r\n", text);

  f->SetCellText(5, 1, "");
  f->SetCellText(0, 0, "changed");
  ASSERT_TRUE(f->LoadCsv(path));
  EXPECT_EQ("MR0001", f->CellText(0, 0));
  EXPECT_EQ("pump, main", f->CellText(5, 1));

  boxes.Clear();
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  f->SetCellText(0, 0, "other");
  EXPECT_FALSE(f->SaveCsv(path));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("MainErr18"), boxes.boxes()[0].text);
  std::string after;
  ASSERT_TRUE(kdtq::ReadWholeFile(path, after));
  EXPECT_EQ(text, after);
  EXPECT_FALSE(f->LoadCsv(Work() + "missing.csv"));
}

// ---- comment list ------------------------------------------------------------------------------------

TEST_F(CrossFormTest, CommentListEditsSaveAndAskBeforeTheyAreLost) {
  TCircuitForm* w = Open("MAIN");
  Services().inputQuery = [](const std::string& caption, const std::string&, std::string& v) {
    EXPECT_EQ(std::string(GetMsgPtr("Comment1")), caption);
    v = "MR";
    return true;
  };
  EXPECT_TRUE(w->Comment->isEnabled()) << "offered in read mode";
  w->CommentClick();
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(5, f->Mode());
  EXPECT_EQ(Msg("Comment1"), FromQ(f->windowTitle()));
  EXPECT_EQ(10, f->StringGrid1->columnCount());
  EXPECT_EQ(Msg("cmd_m0"), f->CellText(0, 0));
  EXPECT_EQ(Msg("cmd_m1"), f->CellText(9, 0));
  // MR0001 .. MR0004, each once, in pairs from row 1.
  EXPECT_EQ("MR0001", f->CellText(0, 1));
  EXPECT_EQ("MR0004", f->CellText(6, 1));
  EXPECT_EQ("", f->CellText(8, 1));
  EXPECT_EQ(4, f->HighestListed());
  EXPECT_TRUE(f->CellEditable(1, 1));
  EXPECT_FALSE(f->CellEditable(1, 0)) << "the title row";

  // An edit marks the list modified: closing asks, No keeps the window.
  f->StringGrid1->setItem(1, 3, new QTableWidgetItem("Start"));
  EXPECT_TRUE(f->CommentsModified());
  boxes.Answer(kdtq::kIdNo);
  f->close();
  QApplication::processEvents();
  ASSERT_NE(nullptr, CrossForm.data());
  EXPECT_EQ(Msg("CommentMsg1"), boxes.boxes().back().text);
  EXPECT_EQ(Msg("Comment"), boxes.boxes().back().caption);

  // OK stores the comments and closes.
  boxes.Clear();
  f->OKButton->click();
  Settle();
  EXPECT_EQ(nullptr, CrossForm.data());
  EXPECT_TRUE(boxes.boxes().empty()) << "saved: nothing to ask";
  CommentProcess reread((Work() + "MAIN").c_str(), nullptr);
  char text[64] = {};
  EXPECT_GT(reread.GetComment("MR0002", text), 0);
  EXPECT_STREQ("Start", text);

  // The list shows it again.
  w->CommentClick();
  ASSERT_NE(nullptr, CrossForm.data());
  EXPECT_EQ("Start", CrossForm->CellText(3, 1));
}

// The relays an area shares across the project are listed from a program's
// window as far as that program uses them; saving its list changes only the
// comments listed and keeps those of the relays the other program uses.
TEST_F(CrossFormTest, AProgramsCommentListHoldsItsOwnRelaysAndKeepsTheOthers) {
  ElementRecord high, low;
  high.Line(1, 1, 0).Line(4, 2, 1);
  low.Line(1, 7, 0);
  Rewrite("MAIN", {{high.Bytes(), ""}});
  Rewrite("SUB", {{low.Bytes(), ""}});
  {
    CSTBL table((Work() + "SUB").c_str());
    ASSERT_EQ(1, table.GetRegKind("MR0007")) << "MR is an area of the whole project";
    CommentProcess comments((Work() + "SUB").c_str(), &table);
    ASSERT_EQ(0, comments.SetComment("MR0001", "PUMP", 2));
    ASSERT_EQ(0, comments.SetComment("MR0007", "FAN", 2));
    ASSERT_EQ(0, comments.Save());
  }
  auto comment = [this](const char* name) {
    CommentProcess c((Work() + "SUB").c_str(), nullptr);
    char text[64] = {};
    c.GetComment(name, text);
    return std::string(text);
  };
  TCircuitForm* w = Open("SUB");
  Services().inputQuery = [](const std::string&, const std::string&, std::string& v) {
    v = "MR";
    return true;
  };
  for (const char* typed : {"BLOWER", ""}) {
    SCOPED_TRACE(typed);
    w->CommentClick();
    TCrossForm* f = CrossForm;
    ASSERT_NE(nullptr, f);
    EXPECT_EQ("MR0007", f->CellText(0, 1));
    EXPECT_EQ("", f->CellText(2, 1)) << "MR0001 and MR0002 are the high-speed program's";
    f->StringGrid1->setItem(1, 1, new QTableWidgetItem(typed));
    f->OKButton->click();
    Settle();
    EXPECT_EQ(nullptr, CrossForm.data());
    EXPECT_EQ(typed, comment("MR0007"));
    EXPECT_EQ("PUMP", comment("MR0001"));
  }
}

// A comment longer than the six bytes a comment holds is not cut without a
// word: OK names it, saves nothing and keeps the window open on it; once it
// fits, OK saves.
TEST_F(CrossFormTest, ACommentLongerThanItsFieldIsNamedNotCut) {
  TCircuitForm* w = Open("MAIN");
  Services().inputQuery = [](const std::string&, const std::string&, std::string& v) {
    v = "MR";
    return true;
  };
  w->CommentClick();
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  ASSERT_EQ("MR0002", f->CellText(2, 1));
  f->StringGrid1->setItem(1, 3, new QTableWidgetItem("PumpRun"));
  boxes.Clear();
  f->OKButton->click();
  Settle();
  ASSERT_NE(nullptr, CrossForm.data());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("CommentTooLong") + "\nMR0002: PumpRun", boxes.boxes()[0].text);
  EXPECT_EQ(1, f->StringGrid1->currentRow());
  EXPECT_EQ(3, f->StringGrid1->currentColumn());
  char text[64] = {};
  CommentProcess before((Work() + "MAIN").c_str(), nullptr);
  EXPECT_NE(std::string("PumpRu"), (before.GetComment("MR0002", text), std::string(text)));

  f->StringGrid1->setItem(1, 3, new QTableWidgetItem("PumpOn"));
  boxes.Clear();
  f->OKButton->click();
  Settle();
  EXPECT_EQ(nullptr, CrossForm.data());
  EXPECT_TRUE(boxes.boxes().empty());
  CommentProcess after((Work() + "MAIN").c_str(), nullptr);
  EXPECT_GT(after.GetComment("MR0002", text), 0);
  EXPECT_STREQ("PumpOn", text);
}

// ---- comment monitor ---------------------------------------------------------------------------------

// The comment monitor reads through the direct serial read of its circuit
// window: nothing while that window does not monitor (every relay not
// available, drawn hatched), the relays in view with each block of its
// circuit monitor once it does, and nothing again once it stops.
TEST_F(CommentMonitorTest, ReadsTheRelaysInViewWithTheCircuitMonitor) {
  // MR0001 and MR0003 on: bits 1 and 3 of the byte at 0x2000. MR0004 (used
  // in circuit 3 only) has no address in this instance's relay table.
  sim.SetWord(kWord | 0x2000, 0x0A00);
  ASSERT_TRUE(kdtq::IniFile(AddressFilePath("RlyAdd.INI")).DeleteKey("relay", "MR0004"));
  TCircuitForm* w = Open("MAIN");
  TCrossForm* f = Cross(w, 5, "MR");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ("MR0004", f->CellText(6, 1));
  f->AutoAllotment->click();
  ASSERT_TRUE(f->MonitorRunning());
  EXPECT_EQ(QAbstractItemView::NoEditTriggers, f->StringGrid1->editTriggers());
  // The circuit window reads nothing yet: every relay listed is not available.
  for (int i = 0; i < 5; ++i) {
    QThread::msleep(10);
    QApplication::processEvents();
  }
  EXPECT_EQ(0, sim.RequestCount());
  EXPECT_FALSE(f->RelayAvailable(1));
  EXPECT_TRUE(Hatched(f, 1, 1));
  EXPECT_EQ(1, TCrossForm::monitorFirst) << "the range is the rows in view from the start";
  EXPECT_EQ(4, TCrossForm::monitorLast);

  w->MonitorModeMenuClick(w->MonitorModeMenu);
  ASSERT_TRUE(w->IsMonitoring());
  ASSERT_TRUE(ProcessUntil([&]() { return f->RelayAvailable(1) && f->RelayAvailable(3); }));
  EXPECT_TRUE(f->RelayOn(1));
  EXPECT_TRUE(f->RelayAvailable(2));
  EXPECT_FALSE(f->RelayOn(2));
  EXPECT_TRUE(f->RelayOn(3));
  EXPECT_FALSE(f->RelayAvailable(4));
  EXPECT_EQ(ColorFromValue(0x00FF00), PixelOfCell(f, 0, 1));
  EXPECT_EQ(ColorFromValue(0x00FF00), PixelOfCell(f, 1, 1)) << "both cells of the pair";
  EXPECT_EQ(QColor(Qt::white), PixelOfCell(f, 2, 1)) << "MR0002 is off";
  EXPECT_FALSE(Hatched(f, 2, 1));
  EXPECT_TRUE(Hatched(f, 6, 1)) << "MR0004 has no address";
  EXPECT_TRUE(Hatched(f, 7, 1));
  // The drive clears MR0001: a later block shows it.
  sim.SetWord(kWord | 0x2000, 0x0800);
  ASSERT_TRUE(ProcessUntil([&]() { return !f->RelayOn(1); }));
  EXPECT_TRUE(f->RelayAvailable(1));
  EXPECT_TRUE(f->RelayOn(3));

  // The circuit window back in read mode: nothing comes from the drive.
  w->ReadModeMenuClick(w->ReadModeMenu);
  ASSERT_TRUE(ProcessUntil([&]() { return !f->RelayAvailable(3); }));
  const int requests = sim.RequestCount();
  for (int i = 0; i < 5; ++i) {
    QThread::msleep(10);
    QApplication::processEvents();
  }
  EXPECT_EQ(requests, sim.RequestCount());

  // Off: waits for the thread's end, editing on again.
  f->AutoAllotment->click();
  EXPECT_FALSE(f->MonitorRunning());
  EXPECT_NE(QAbstractItemView::NoEditTriggers, f->StringGrid1->editTriggers());
  EXPECT_FALSE(Hatched(f, 1, 1));
  EXPECT_EQ("", Boxes());
}

// Forcing a relay goes through the controller link, which the program does
// not have: where the user settings ask for forcing (Simulator) the comment
// list says in its window that the monitor forces nothing, and a click on a
// relay while the monitor runs sends nothing to any link and asks nothing.
TEST_F(CrossFormTest, WithTheSimulatorTheWindowSaysRelaysCannotBeForced) {
  kdtq::test::SimCarrier sim;
  SetPlcCommLink(&sim);
  TCircuitForm* w = Open("MAIN");
  UserIniWriteInt("Simulator", 0);
  TCrossForm* f = Cross(w, 5, "MR");
  ASSERT_NE(nullptr, f);
  EXPECT_TRUE(f->ForceNote->isHidden()) << "forcing is not offered: nothing to say";
  delete f;

  UserIniWriteInt("Simulator", 1);
  f = Cross(w, 5, "MR");
  ASSERT_NE(nullptr, f);
  ASSERT_TRUE(f->ForceNote->isVisibleTo(f));
  EXPECT_EQ(Msg("CmtMoniNoForce"), FromQ(f->ForceNote->text()));
  // Whole inside the panel, below the buttons.
  EXPECT_TRUE(f->Panel1->rect().contains(f->ForceNote->geometry())) << f->ForceNote->geometry().height();
  EXPECT_GE(f->ForceNote->height(), f->ForceNote->heightForWidth(f->ForceNote->width()));
  for (QWidget* b : {static_cast<QWidget*>(f->OKButton), static_cast<QWidget*>(f->AutoAllotment)})
    EXPECT_FALSE(b->geometry().intersects(f->ForceNote->geometry()));
  f->AutoAllotment->click();
  ASSERT_TRUE(f->MonitorRunning());
  boxes.Clear();
  const size_t commands = sim.transcript.size();
  const QRect cell = f->StringGrid1->visualRect(f->StringGrid1->model()->index(1, 1));
  QTest::mouseClick(f->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(commands, sim.transcript.size()) << "nothing goes to the controller link";
  EXPECT_TRUE(f->ForceNote->isVisibleTo(f));
  f->AutoAllotment->click();
}

// ---- renaming ---------------------------------------------------------------------------------------

TEST_F(CrossFormTest, RenamingEditsOnlyNewNamesAndAppliesToTheRange) {
  WriteUses("MAIN", 6, 1);
  TCircuitForm* w = Open("MAIN");
  boxes.Answer(kdtq::kIdYes);  // list every operand
  w->OpenCrossReference();
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(6, f->Mode());
  EXPECT_EQ(Msg("ChgMsg1"), boxes.boxes()[0].text);
  EXPECT_EQ("Rename operands - MAIN: 12 operands", FromQ(f->windowTitle()));
  EXPECT_EQ(500, f->width());
  EXPECT_EQ(Msg("ChgCol0"), f->CellText(0, 0));
  EXPECT_EQ(Msg("ChgCol1"), f->CellText(1, 0));
  EXPECT_EQ(Msg("ChgCol2"), f->CellText(2, 0));
  EXPECT_EQ(1, f->From->value());
  EXPECT_EQ(6, f->To->value());
  EXPECT_EQ(Msg("CrossClose"), FromQ(f->OKButton->text()));
  EXPECT_EQ(Msg("ChgBtn2"), FromQ(f->SaveButton->text()));
  ASSERT_EQ("MR0001", f->CellText(0, 1));
  // Only column 1 edits.
  for (int r = 0; r < f->StringGrid1->rowCount(); ++r)
    for (int c = 0; c < f->StringGrid1->columnCount(); ++c) EXPECT_EQ(r > 0 && c == 1, f->CellEditable(c, r)) << r << c;
  // Typing over a new name (the grid's own editor) reaches the entry.
  auto editorOpens = [&](int row, int col) {
    f->StringGrid1->setCurrentCell(row, col);
    f->StringGrid1->edit(f->StringGrid1->model()->index(row, col));
    QLineEdit* editor = f->StringGrid1->viewport()->findChild<QLineEdit*>();
    const bool open = editor && editor->isVisible();
    f->StringGrid1->setCurrentCell(0, 0);
    QApplication::processEvents();
    return open;
  };
  EXPECT_TRUE(editorOpens(1, 1));
  EXPECT_FALSE(editorOpens(1, 2));

  // A six-character entry names the group.
  f->StringGrid1->setItem(1, 1, new QTableWidgetItem("MR0009"));
  EXPECT_EQ("MR0009", std::string(f->Cross()->ProgramNameAt(0)));
  EXPECT_EQ("MR0009", f->CellText(1, 1));

  f->From->setValue(3);
  f->To->setValue(5);
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(3, f->ApplyRenaming());
  EXPECT_EQ(Msg("ChgMsg4"), boxes.boxes()[0].text);
  char expected[200];
  std::snprintf(expected, sizeof expected, GetMsgPtr("ChgMsg2"), 3);
  EXPECT_EQ(0u, boxes.boxes().back().text.find(expected));
  EXPECT_EQ((std::vector<std::string>{"0003-01(L)", "0004-01(L)", "0005-01(L)"}), Uses("MAIN", "MR0009"));
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0002-01(L)", "0006-01(L)"}), Uses("MAIN", "MR0001"));
}

// The program the renaming tests work on: three circuits that each use
// MR0000, XR0001, YR0000, iw0001 and ow0002; the first also ki0001.
constexpr int kAreaXR = kdtq::test::kAreaXR, kAreaYR = kdtq::test::kAreaYR;
constexpr int kAreaOw = 58, kAreaIw = 62, kAreaKi = 70;

class CrossRenameWindowTest : public CrossFormTest {
 protected:
  void SetUp() override {
    CrossFormTest::SetUp();
    std::vector<std::pair<std::string, std::string>> cs;
    for (int c = 0; c < 3; ++c) {
      ElementRecord r;
      r.Reg(1, 2, 0, kAreaMR, 0).Reg(1, 10, 0, kAreaXR, 1).Reg(1, 86, 6, kAreaYR, 0);
      r.Reg(4, 2, 0, kAreaIw, 1).Reg(4, 86, 6, kAreaOw, 2);
      if (c == 0) r.Reg(7, 2, 51, kAreaKi, 1);
      cs.emplace_back(r.Bytes(), "");
    }
    Rewrite("MAIN", cs);
    {
      PrmProc params((Work() + "MAIN").c_str());
      PrmAreaTable t = params.AreaTable();
      t.ki = 16;
      params.SetAreaTable(t);
      char value[kPrmTextSize] = "1234";
      ASSERT_EQ(0, params.ValueText(kAreaKi, 1, value, 1));
      ASSERT_EQ(0, params.WriteFile(params.ParPath().c_str()));
      CommentProcess comments((Work() + "MAIN").c_str(), nullptr);
      ASSERT_EQ(0, comments.SetComment("MR0000", "PUMP", 2));
      ASSERT_EQ(0, comments.Save());
    }
  }
  void TearDown() override {
    kdtq::io::SetFaultHook(nullptr);
    CrossFormTest::TearDown();
  }
  // The renaming window of MAIN, opened by F7 in read mode; list: the answer
  // to "list every operand?".
  TCrossForm* OpenRenaming(bool list) {
    TCircuitForm* w = Open("MAIN");
    boxes.Answer(list ? kdtq::kIdYes : kdtq::kIdNo);
    w->CircuitGrid->setFocus();
    QTest::keyClick(w->CircuitGrid, Qt::Key_F7);
    QApplication::processEvents();
    return CrossForm;
  }
  int RowOf(TCrossForm* f, const std::string& name) {
    for (int r = 1; r < f->StringGrid1->rowCount(); ++r)
      if (f->CellText(0, r) == name) return r;
    return -1;
  }
  // Types text into a cell through the grid's own editor, as the user does.
  static bool Type(TCrossForm* f, int row, int col, const char* text) {
    f->StringGrid1->setFocus();
    f->StringGrid1->setCurrentCell(row, col);
    f->StringGrid1->edit(f->StringGrid1->model()->index(row, col));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : f->StringGrid1->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) editor = e;
    if (!editor) return false;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
  std::string Ki(int i) {
    PrmProc p((Work() + "MAIN").c_str());
    char text[kPrmTextSize] = {};
    if (p.ValueText(kAreaKi, i, text, 2) != 0) return "none";
    return kdtq::Trim(text);
  }
  std::string Comment(const char* name) {
    CommentProcess c((Work() + "MAIN").c_str(), nullptr);
    char text[64] = {};
    c.GetComment(name, text);
    return text;
  }
  static std::string Formatted(const char* key, int n) {
    char text[300];
    std::snprintf(text, sizeof text, GetMsgPtr(key), n);
    return text;
  }
};

TEST_F(CrossRenameWindowTest, ListedOperandsAreRenamedInEveryCircuitWithTheirCommentAndValue) {
  // SUB uses MR0000 too: renaming works on the window's program only.
  Rewrite("SUB", {{ElementRecord().Reg(1, 2, 0, kAreaMR, 0).Bytes(), ""}});
  TCrossForm* f = OpenRenaming(true);
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(6, f->Mode());
  // Every operand of the program is listed with its places.
  for (const char* name : {"MR0000", "XR0001", "YR0000", "iw0001", "ow0002", "ki0001"})
    EXPECT_GT(RowOf(f, name), 0) << name;
  const int mr = RowOf(f, "MR0000"), ki = RowOf(f, "ki0001");
  ASSERT_GT(mr, 0);
  EXPECT_EQ("0001-01(L)", f->CellText(2, mr));
  // Typed new names are taken.
  ASSERT_TRUE(Type(f, mr, 1, "MR0010"));
  ASSERT_TRUE(Type(f, ki, 1, "ki0003"));
  EXPECT_EQ("MR0010", f->CellText(1, RowOf(f, "MR0000")));
  EXPECT_EQ("ki0003", f->CellText(1, RowOf(f, "ki0001")));

  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  QTest::mouseClick(f->SaveButton, Qt::LeftButton);
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0002-01(L)", "0003-01(L)"}), Uses("MAIN", "MR0010"));
  EXPECT_TRUE(Uses("MAIN", "MR0000").empty());
  EXPECT_EQ((std::vector<std::string>{"0001-03(L)"}), Uses("MAIN", "ki0003"));
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)"}), Uses("SUB", "MR0000"));
  EXPECT_EQ("PUMP", Comment("MR0010"));
  EXPECT_EQ("1234", Ki(3));
  // The count of names and of circuits.
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(Formatted("ChgMsg2", 4) + "\n" + Formatted("ChgMsg6", 3), boxes.boxes().back().text);
}

// The renaming window stays on top of the others: the boxes it asks and
// answers with stay on top as well, never behind it where the program would
// seem frozen.
TEST_F(CrossRenameWindowTest, ItsBoxesStayInFrontOfTheRenamingWindow) {
  TCrossForm* f = OpenRenaming(false);
  ASSERT_NE(nullptr, f);
  ASSERT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
  ASSERT_TRUE(Type(f, 1, 0, "XR0001"));
  ASSERT_TRUE(Type(f, 1, 1, "XR0005"));
  const kdtq::MessageBoxHandler recorder = kdtq::GetMessageBoxHandler();
  InstallQtMessageBox();
  struct Shown {
    QString text;
    bool onTop;
  };
  std::vector<Shown> shown;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    shown.push_back({box->text(), box->windowFlags().testFlag(Qt::WindowStaysOnTopHint)});
    QAbstractButton* b = box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes) : box->button(QMessageBox::Ok);
    if (b) b->click();
  });
  answer.start(5);
  QTest::mouseClick(f->SaveButton, Qt::LeftButton);
  answer.stop();
  kdtq::SetMessageBoxHandler(recorder);
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ(ToQ(Msg("ChgMsg4")), shown[0].text);
  EXPECT_TRUE(shown[1].text.startsWith(ToQ(Formatted("ChgMsg2", 3)))) << shown[1].text.toStdString();
  for (const Shown& s : shown) EXPECT_TRUE(s.onTop) << s.text.toStdString();
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0002-01(L)", "0003-01(L)"}), Uses("MAIN", "XR0005"));
}

TEST_F(CrossRenameWindowTest, WithoutAListTypedPairsAreRenamed) {
  TCrossForm* f = OpenRenaming(false);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(0, f->Cross()->Count());
  // Both columns take typed names (never the title row); the typed old name
  // stays while the new one is typed.
  EXPECT_FALSE(f->CellEditable(0, 0));
  EXPECT_FALSE(f->CellEditable(1, 0));
  ASSERT_TRUE(Type(f, 1, 0, "XR0001"));
  ASSERT_TRUE(Type(f, 1, 1, "XR0005"));
  EXPECT_EQ("XR0001", f->CellText(0, 1));
  EXPECT_EQ("XR0005", f->CellText(1, 1));
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(3, f->ApplyRenaming());
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0002-01(L)", "0003-01(L)"}), Uses("MAIN", "XR0005"));
  EXPECT_EQ(Formatted("ChgMsg2", 3) + "\n" + Formatted("ChgMsg6", 3), boxes.boxes().back().text);
}

// A full disk while the renamed program is written: one box names the file
// and says that nothing was changed, and nothing was.
TEST_F(CrossRenameWindowTest, AFailedWriteIsReportedWithTheFileAndChangesNothing) {
  TCrossForm* f = OpenRenaming(true);
  ASSERT_NE(nullptr, f);
  ASSERT_TRUE(Type(f, RowOf(f, "YR0000"), 1, "YR0007"));
  const std::string store = kdtq::test::ReadFile(Work() + "MAIN.smb");
  kdtq::io::SetFaultHook([](kdtq::io::Step step, const char*) { return step == kdtq::io::Step::Write ? ENOSPC : 0; });
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(-1, f->ApplyRenaming());
  kdtq::io::SetFaultHook(nullptr);
  ASSERT_EQ(2u, boxes.boxes().size());  // the question, then the report
  const std::string report = boxes.boxes().back().text;
  EXPECT_EQ(kdtq::path::FileNameOf(f->Cross()->FailedFile()), "MAIN.smb");
  // The system's reason follows, with the whole path of the file.
  EXPECT_EQ(FormatTextArgs(Msg("ChgErr5").c_str(), {TextArg::Text("MAIN.smb")}) + "\n" + Msg("ChgErr4") + "\r\n" +
                Work() + "MAIN.smb could not be written: no space is left on the disk.",
            report);
  EXPECT_EQ(0, f->Cross()->RewrittenCircuits());
  EXPECT_EQ(store, kdtq::test::ReadFile(Work() + "MAIN.smb"));
  EXPECT_EQ(3u, Uses("MAIN", "YR0000").size());
  EXPECT_TRUE(Uses("MAIN", "YR0007").empty());
}

// A comment file of the program that cannot be read whole: one box names it,
// nothing is renamed and the file keeps its bytes.
TEST_F(CrossRenameWindowTest, ADamagedCommentFileIsNamedOnceAndKeepsItsBytes) {
  TCrossForm* f = OpenRenaming(true);
  ASSERT_NE(nullptr, f);
  ASSERT_TRUE(Type(f, RowOf(f, "YR0000"), 1, "YR0007"));
  const std::string store = kdtq::test::ReadFile(Work() + "MAIN.smb");
  const std::string damaged(60, '\x5A');
  kdtq::test::WriteFile(Work() + "MAIN.cmt", damaged);
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(-1, f->ApplyRenaming());
  std::string shown;
  for (const auto& b : boxes.boxes()) shown += b.text + " | ";
  ASSERT_EQ(2u, boxes.boxes().size()) << shown;  // the question, then the report
  EXPECT_EQ(FormatTextArgs(Msg("ChgErr6").c_str(), {TextArg::Text("MAIN.cmt")}) + "\n" + Msg("ChgErr4"),
            boxes.boxes().back().text);
  EXPECT_EQ(damaged, kdtq::test::ReadFile(Work() + "MAIN.cmt"));
  EXPECT_EQ(store, kdtq::test::ReadFile(Work() + "MAIN.smb"));
  EXPECT_EQ(3u, Uses("MAIN", "YR0000").size());
}

namespace {
bool g_crossVisibleAtQuestion = true;
int RecordVisibility(const std::string&, const std::string&, unsigned) {
  g_crossVisibleAtQuestion = CrossForm && CrossForm->isVisible();
  return kdtq::kIdYes;
}
}  // namespace

TEST_F(CrossRenameWindowTest, TheWindowOpensOnceInsideTheScreenWithItsControlsWhole) {
  const kdtq::MessageBoxHandler before = kdtq::GetMessageBoxHandler();
  kdtq::SetMessageBoxHandler(&RecordVisibility);
  TCircuitForm* w = Open("MAIN");
  w->OpenCrossReference();
  kdtq::SetMessageBoxHandler(before);
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  // No window stands half made behind the question.
  EXPECT_FALSE(g_crossVisibleAtQuestion);
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(0u, FromQ(f->windowTitle()).find(Msg("Cross5")));
  QScreen* screen = f->screen() ? f->screen() : QGuiApplication::primaryScreen();
  ASSERT_NE(nullptr, screen);
  EXPECT_TRUE(screen->availableGeometry().contains(f->geometry())) << f->geometry().x() << "," << f->geometry().y();
  // Every button shows its caption whole, inside the window, and so does the range box.
  for (QWidget* b : {static_cast<QWidget*>(f->OKButton), static_cast<QWidget*>(f->SaveButton),
                     static_cast<QWidget*>(f->AutoAllotment), static_cast<QWidget*>(f->GroupBox1)}) {
    EXPECT_GE(b->width(), b->sizeHint().width()) << FromQ(b->objectName());
    EXPECT_GE(b->height(), std::min(b->sizeHint().height(), 28)) << FromQ(b->objectName());
    EXPECT_LE(b->mapTo(f, QPoint(0, b->height())).y(), f->height()) << FromQ(b->objectName());
    EXPECT_LE(b->mapTo(f, QPoint(b->width(), 0)).x(), f->width()) << FromQ(b->objectName());
  }
  EXPECT_GE(f->GroupBox1->height(), f->GroupBox1->sizeHint().height());
}

TEST_F(CrossFormTest, RenamingAChainRenamesEachOperandOnce) {
  Rewrite("MAIN", {{ElementRecord().Line(1, 1, 0).Line(4, 2, 1).Bytes(), ""}});
  TCircuitForm* w = Open("MAIN");
  boxes.Answer(kdtq::kIdYes);
  w->OpenCrossReference();
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  int row1 = -1, row2 = -1;
  for (int r = 1; r < f->StringGrid1->rowCount(); ++r) {
    if (f->CellText(0, r) == "MR0001") row1 = r;
    if (f->CellText(0, r) == "MR0002") row2 = r;
  }
  ASSERT_GT(row1, 0);
  ASSERT_GT(row2, 0);
  f->SetCellText(1, row1, "MR0002");
  f->SetCellText(1, row2, "MR0003");
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(2, f->ApplyRenaming());
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)"}), Uses("MAIN", "MR0002"));
  EXPECT_EQ((std::vector<std::string>{"0001-02(L)"}), Uses("MAIN", "MR0003"));
  EXPECT_TRUE(Uses("MAIN", "MR0001").empty());
  // No: nothing is renamed.
  boxes.Answer(kdtq::kIdNo);
  EXPECT_EQ(-1, f->ApplyRenaming());
}

// ---- find -----------------------------------------------------------------------------------------

TEST_F(CrossFormTest, FindStepsFromHitToHit) {
  Rewrite("MAIN",
               {{ElementRecord().Line(1, 1, 0).Bytes(), ""},
                {ElementRecord().Line(1, 2, 0).Line(4, 1, 1).Bytes(), ""},
                {ElementRecord().Line(7, 1, 2).Bytes(), ""}});
  TCircuitForm* w = Open("MAIN");
  w->FindClick();
  ASSERT_NE(nullptr, w->FindDialog);
  EXPECT_NE(nullptr, w->findSearch);
  EXPECT_EQ(&TCircuitForm::CursorBlinkTick, w->CurrentHandlers().timerTick);
  w->FindDialog->SetFindText("MR0001");
  struct Step {
    int circuit, row, col;
  };
  const Step steps[] = {{1, 2, 3}, {2, 5, 3}, {3, 8, 3}};
  for (const Step& s : steps) {
    w->FindDialogFind();
    EXPECT_EQ(s.circuit, w->ScrollBarPage->value());
    EXPECT_EQ(s.row, w->CircuitGrid->Row());
    EXPECT_EQ(s.col, w->CircuitGrid->Col());
  }
  EXPECT_TRUE(boxes.boxes().empty());
  // Past the last hit: the box, and the hit stays.
  w->FindDialogFind();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("FindDialogMsg1"), boxes.boxes()[0].text);
  EXPECT_EQ(Msg("FindTitle"), boxes.boxes()[0].caption);
  EXPECT_EQ(3, w->ScrollBarPage->value());
  // Up goes back.
  w->FindDialog->UpButton->setChecked(true);
  w->FindDialogFind();
  EXPECT_EQ(2, w->ScrollBarPage->value());
  // A changed text starts again at its first hit.
  w->FindDialog->DownButton->setChecked(true);
  w->FindDialog->SetFindText("MR0002");
  w->FindDialogFind();
  EXPECT_EQ(2, w->ScrollBarPage->value());
  EXPECT_EQ(2, w->CircuitGrid->Row());
  // Nothing found.
  boxes.Clear();
  w->FindDialog->SetFindText("MR0055");
  w->FindDialogFind();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("FindDialogMsg2"), boxes.boxes()[0].text);
  // Closing stops the blink and frees the search.
  w->FindDialog->reject();
  EXPECT_EQ(nullptr, w->findSearch);
  EXPECT_EQ(nullptr, w->CurrentHandlers().timerTick);
  EXPECT_FALSE(w->Timer1->isActive());
  EXPECT_EQ("MR0055", w->lastFindText);
}

// ---- used as its user would -------------------------------------------------------------------------

TEST_F(CrossFormTest, GuiF9ListsTheUsesAndADoubleClickShowsTheCircuit) {
  Rewrite("MAIN",
               {{ElementRecord().Line(1, 3, 0).Bytes(), ""},
                {ElementRecord().Line(1, 2, 0).Bytes(), ""},
                {ElementRecord().Line(1, 2, 1).Line(4, 1, 2).Bytes(), ""}});
  TCircuitForm* w = Open("MAIN");
  Services().inputQuery = [](const std::string&, const std::string&, std::string& v) {
    v = "MR0001";
    return true;
  };
  w->CircuitGrid->setFocus();
  QTest::keyClick(w->CircuitGrid, Qt::Key_F9);
  QApplication::processEvents();
  TCrossForm* f = CrossForm;
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(4, f->Mode());
  EXPECT_EQ("0003-02(L)", f->CellText(1, 0));
  const QRect cell = f->StringGrid1->visualItemRect(f->StringGrid1->item(0, 1));
  // The events of a double click as the window system delivers them.
  QTest::mouseClick(f->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
  QMouseEvent dbl(QEvent::MouseButtonDblClick, cell.center(), f->StringGrid1->viewport()->mapToGlobal(cell.center()),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f->StringGrid1->viewport(), &dbl);
  QTest::mouseRelease(f->StringGrid1->viewport(), Qt::LeftButton, {}, cell.center());
  QApplication::processEvents();
  EXPECT_EQ(3, w->ScrollBarPage->value());
  EXPECT_EQ(4, w->CircuitGrid->Row());
  delete f;

  // The find dialog steps with Enter.
  w->FindClick();
  QTest::keyClicks(w->FindDialog->FindEdit, "MR0002");
  QTest::keyClick(w->FindDialog->FindEdit, Qt::Key_Return);
  EXPECT_EQ(2, w->ScrollBarPage->value());
  QTest::keyClick(w->FindDialog->FindEdit, Qt::Key_Return);
  EXPECT_EQ(3, w->ScrollBarPage->value());
  EXPECT_EQ(2, w->CircuitGrid->Row());
}

}  // namespace
