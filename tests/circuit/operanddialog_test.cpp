/*
 * Drives the operand dialog TSPB_Input by simulated clicks and checks what it shows, what operand
 * it gives back and which files it leaves. Tests open it through Open, with kind 0 for the
 * register list and kind 1 for the relay list, except for the modal test at the end, which goes
 * through ChooseOperand. A function text travels from Edit2 through Button2 into the row and the
 * name file at once, and into the working copy of SPBList.lst when the dialog closes. Row numbers
 * are positions in the installed lists, so a change to those lists moves the expected values here.
 */
#include "app/circuit/operanddialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <memory>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/shared/programcommon.h"
#include "common/pregisterlist.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "tests/circuit/operandfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

class OperandDialog : public OperandTest {
 protected:
  // Shows the dialog without a modal loop and handles the pending events, so a test can click
  // straight away. The caller owns the dialog, which goes away with the pointer.
  std::unique_ptr<TSPB_Input> Open(int kind, bool listOnly = false, const std::string& preset = "",
                                   bool plcbrk = false) {
    auto d = std::make_unique<TSPB_Input>(nullptr, kind, listOnly, preset, plcbrk);
    d->show();
    QApplication::processEvents();
    return d;
  }
  std::string Edit1(const TSPB_Input& d) { return d.Operand(); }
  // Reads the dialog's own entries, not the list widget's text, and doesn't check the row against
  // their number.
  std::string Row(const TSPB_Input& d, int row) { return d.List().entries[static_cast<size_t>(row)].Text(); }
  std::string NameFile() { return WorkFile(pregs::kFileName); }
  // The P register p of the register list takes a function text through 変更.
  void StoreText(TSPB_Input& d, int p, const char* utf8) {
    // The row is clicked before the text is set because choosing a P register loads its present
    // text into Edit2, which would overwrite the new one.
    ClickRow(d.ListBox1, p);
    d.Edit2->setText(QString::fromUtf8(utf8));
    Click(d.Button2);
  }
};

}  // namespace

// Button 5 jumps to row 125, where the P registers start, and button 6 to row 225, 100 rows
// further. A jump must both select the row and scroll it to the top, and the function text can be
// changed only inside the P block.
TEST_F(OperandDialog, KindButtonsJumpToTheirBlocks) {
  auto regs = Open(0);
  EXPECT_EQ(Sjis("入出力選択"), FromQ(regs->windowTitle()));
  ASSERT_EQ(8, regs->RadioGroup1->Count());
  Click(regs->RadioGroup1->Button(5));
  EXPECT_EQ(125, regs->ListBox1->currentRow());
  EXPECT_EQ(125, TopRow(regs->ListBox1));
  EXPECT_EQ("p00000", Edit1(*regs));
  EXPECT_TRUE(regs->GroupBox1->isEnabled());
  EXPECT_TRUE(regs->Button2->isEnabled());
  Click(regs->RadioGroup1->Button(6));
  EXPECT_EQ(225, TopRow(regs->ListBox1));
  EXPECT_FALSE(regs->Button2->isEnabled());

  auto relays = Open(1);
  ASSERT_EQ(24, relays->RadioGroup1->Count());
  Click(relays->RadioGroup1->Button(23));
  EXPECT_EQ(569, relays->ListBox1->currentRow());
  EXPECT_EQ(569, TopRow(relays->ListBox1));
  EXPECT_EQ("SE0000", Edit1(*relays));
  Click(relays->RadioGroup1->Button(9));  // the high-speed latch set relays
  EXPECT_EQ("LS1000", Edit1(*relays));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OperandDialog, ReservedEntriesCannotBeChosen) {
  for (bool english : {false, true}) {
    // The language is set before the dialog opens, since its list and messages come from that
    // language's files.
    UseLanguage(english);
    boxes.Clear();
    auto d = Open(1, false, "MR0001");
    int reserved = -1;
    for (size_t i = 0; i < d->List().entries.size() && reserved < 0; ++i)
      if (IsReservedDescription(d->List().entries[i].description)) reserved = static_cast<int>(i);
    ASSERT_GE(reserved, 0);
    // An ordinary entry is chosen first, so the empty operand after the reserved click shows that
    // the old choice was cleared, not that none was ever made.
    ClickRow(d->ListBox1, reserved - 1);
    EXPECT_FALSE(Edit1(*d).empty());
    ClickRow(d->ListBox1, reserved);
    EXPECT_TRUE(BoxShown(english ? "Can not select this item." : Sjis("これは予備項目なので選択できません。")));
    EXPECT_EQ("", Edit1(*d));
    EXPECT_EQ(1u, boxes.boxes().size());
    // 決定 now gives an empty operand, which the openers take as none.
    Click(d->Exec);
    EXPECT_EQ("", d->Operand());
    EXPECT_TRUE(d->OperandConfirmed);
  }
}

// Leaves the dialog in four ways after the same click. Row 70 is YR0006, as the YR block starts at
// row 64. Only the exec case may return it; the others must give back the preset XR0003, although
// Edit1 already showed the new choice.
TEST_F(OperandDialog, OnlyExecKeepsTheChoice) {
  struct Case {
    const char* how;
    bool confirmed;
  } cases[] = {{"exec", true}, {"cancel", false}, {"closebox", false}, {"escape", false}};
  for (const Case& c : cases) {
    auto d = Open(1, false, "XR0003");
    EXPECT_EQ(3, d->ListBox1->currentRow());  // the preset is selected
    EXPECT_EQ(3, TopRow(d->ListBox1));
    ClickRow(d->ListBox1, 70);
    EXPECT_EQ("YR0006", Edit1(*d));
    const std::string how = c.how;
    if (how == "exec") Click(d->Exec);
    if (how == "cancel") Click(d->Cancel);
    if (how == "closebox") d->close();
    if (how == "escape") QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible()) << c.how;
    EXPECT_EQ(c.confirmed, d->OperandConfirmed) << c.how;
    EXPECT_EQ(c.confirmed ? "YR0006" : "XR0003", d->Operand()) << c.how;
  }
}

TEST_F(OperandDialog, PlcbrkTogglesInRelaySelections) {
  auto d = Open(1, false, "MR0001", true);
  EXPECT_TRUE(d->CheckBox1->isVisible());
  EXPECT_TRUE(d->CheckBox1->isEnabled());
  Click(d->CheckBox1);
  EXPECT_EQ("PLCBRK", Edit1(*d));
  Click(d->CheckBox1);
  // Unticking leaves the operand empty; the preset MR0001 does not come back.
  EXPECT_EQ("", Edit1(*d));
  Click(d->CheckBox1);
  Click(d->Exec);
  EXPECT_EQ("PLCBRK", d->Operand());
  // Where the opener's rules refuse it the box shows but is disabled; the
  // register list and the plain lists do not offer it.
  auto refused = Open(1, false, "MR0001", false);
  EXPECT_TRUE(refused->CheckBox1->isVisible());
  EXPECT_FALSE(refused->CheckBox1->isEnabled());
  // The temporary dialog lives until the end of this full expression, so its box is read while the
  // window is still shown.
  EXPECT_FALSE(Open(0, false, "p00001", true)->CheckBox1->isVisible());
  auto list = Open(1, true);
  EXPECT_FALSE(list->CheckBox1->isVisible());
  EXPECT_FALSE(list->Exec->isEnabled());
  EXPECT_FALSE(list->Edit1->isEnabled());
  // The next selection is in its own mode again.
  auto next = Open(1, false, "MR0002", true);
  EXPECT_TRUE(next->Exec->isEnabled());
  EXPECT_TRUE(next->Edit1->isEnabled());
  EXPECT_TRUE(next->CheckBox1->isEnabled());
}

// 変更 on a P register: the name file gets the register's line, replaced in
// place, appended, or removed for an empty text; title lines and the first
// header go; a name padded with blanks is the same register.
TEST_F(OperandDialog, FunctionTextsOfPRegisters) {
  const std::string title = pregs::kTitleLine, header = pregs::kHeaderLine;
  // One starting name file, the text entered and the exact bytes expected afterwards. A text with
  // a comma is written in quotes, so "Pump, start" stays one field.
  struct Case {
    const char* name;
    std::string before;  // "" = no file
    const char* text;
    int viaItem;  // the kind button chosen before the entry
    std::string after;
  } cases[] = {
      {"new file", "", "Pump, start", 5, "p0000C,P-12,\"Pump, start\"\r\n"},
      {"replaced in place", "p00001,P-01,A\r\np0000C,P-12,Old\r\np00002,P-02,B\r\n", "Pump stop", 5,
       "p00001,P-01,A\r\np0000C,P-12,Pump stop\r\np00002,P-02,B\r\n"},
      {"appended", "p00001,P-01,A\r\n", "Feed", 5, "p00001,P-01,A\r\np0000C,P-12,Feed\r\n"},
      {"empty text deletes", "p00001,P-01,A\r\np0000C,P-12,Old\r\n", "", 5, "p00001,P-01,A\r\n"},
      {"empty text, no file", "", "", 5, ""},
      {"titles and first header go",
       title + "\r\n" + header + "\r\np00001,P-01,A\r\n" + title + "\r\n" + header + "\r\n", "Feed", 5,
       "p00001,P-01,A\r\n" + header + "\r\np0000C,P-12,Feed\r\n"},
      {"trailing blanks match", "p0000C  ,P-12,Old\r\n", "New", 5, "p0000C,P-12,New\r\n"},
      {"other kind button", "", "Feed", 4, "p0000C,P-12,Feed\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without the name file the previous one left.
    kdtq::path::RemoveFile(NameFile());
    if (!c.before.empty()) WriteFile(NameFile(), c.before);
    auto d = Open(0);
    Click(d->RadioGroup1->Button(c.viaItem));
    // p0000C is hexadecimal 0C, the twelfth after p00000, so its row is 125 + 12 = 137.
    StoreText(*d, 125 + 12, c.text);
    // The blank after P-12 stays even when the text is empty.
    EXPECT_EQ(std::string("p0000C=P-12 ") + c.text, Row(*d, 137));
    EXPECT_EQ("", FromQ(d->Edit2->text()));
    EXPECT_EQ(137, d->ListBox1->currentRow());
    // Deleting a text that was never stored must not create an empty name file.
    if (c.before.empty() && c.after.empty())
      EXPECT_FALSE(kdtq::path::Exists(NameFile()));
    else
      EXPECT_EQ(c.after, ReadFile(NameFile()));
    Click(d->Cancel);
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

// A text entered with 変更 outlives Cancel, which drops only the choice of operand. The name file is
// removed first so that the text can come only from this test.
TEST_F(OperandDialog, FunctionTextsLiveInTheNameFileAndTheWorkingCopy) {
  kdtq::path::RemoveFile(NameFile());
  auto d = Open(0);
  Click(d->RadioGroup1->Button(5));
  StoreText(*d, 137, "Pump, start");
  Click(d->Cancel);
  // The working copy: the installed list with the P register's description.
  std::string installed = ReadFile(home.Dir() + "Ini/SPBList.lst");
  const std::string line = "p0000C=P-12\r\n";
  ASSERT_NE(std::string::npos, installed.find(line));
  // The expected copy is built by changing this one line of the installed list, so the comparison
  // also proves that every other byte was kept. The comma stands unquoted here, unlike in the name
  // file.
  installed.replace(installed.find(line), line.size(), "p0000C=P-12 Pump, start\r\n");
  EXPECT_EQ(installed, ReadFile(WorkFile("SPBList.lst")));

  // The next opening reads the text back whole.
  auto again = Open(0);
  EXPECT_EQ("p0000C=P-12 Pump, start", Row(*again, 137));
  Click(again->RadioGroup1->Button(5));
  ClickRow(again->ListBox1, 137);
  EXPECT_EQ("Pump, start", FromQ(again->Edit2->text()));
  EXPECT_EQ("p0000C", Edit1(*again));
  Click(again->Exec);
  EXPECT_EQ("p0000C", again->Operand());
}

// Each armed failure hits the next atomic write only, so it is set right before the write it is
// meant for: first the name file at 変更, then the working copy at close. Each failure must add one
// message box and leave the old bytes in place.
TEST_F(OperandDialog, FailedWritesKeepTheOldFiles) {
  WriteFile(NameFile(), "p0000C,P-12,Old\r\n");
  auto d = Open(0);
  Click(d->RadioGroup1->Button(5));
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  StoreText(*d, 137, "New");
  EXPECT_EQ("p0000C,P-12,Old\r\n", ReadFile(NameFile()));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(Sjis("ファイルを書き込めませんでした")));
  // The working copy at close.
  const std::string copy = ReadFile(WorkFile("SPBList.lst"));
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  Click(d->Cancel);
  EXPECT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ(copy, ReadFile(WorkFile("SPBList.lst")));
}

TEST_F(OperandDialog, WithoutAnyListTheDialogIsEmptyAndKeepsThePreset) {
  // Both lists have to go, because the dialog can fill itself from either one.
  kdtq::path::RemoveFile(home.Dir() + "Ini/SPBList.lst");
  kdtq::path::RemoveFile(WorkFile("SPBList.lst"));
  auto d = Open(1, false, "MR0005");
  EXPECT_TRUE(BoxShown(Sjis("SPBList.lstが無い！")));
  EXPECT_EQ(0, d->ListBox1->count());
  EXPECT_EQ(0, d->RadioGroup1->Count());
  Click(d->Exec);
  // With nothing to choose from, Exec returns the preset unchanged.
  EXPECT_EQ("MR0005", d->Operand());
  EXPECT_FALSE(kdtq::path::Exists(WorkFile("SPBList.lst")));
}

TEST_F(OperandDialog, AnUnwritableWorkFolderShowsTheInstalledList) {
  // A folder where the working copy should be: no copy can be made.
  kdtq::path::RemoveFile(WorkFile("SPBList.lst"));
  // The trailing slash makes a folder of that name, which is possible only once the file is gone.
  kdtq::path::MakeDirs(WorkFile("SPBList.lst/"));
  auto d = Open(0);
  EXPECT_TRUE(d->UsingIniList);
  EXPECT_EQ(8, d->RadioGroup1->Count());
  Click(d->RadioGroup1->Button(5));
  StoreText(*d, 130, "Mixer");
  Click(d->Cancel);
  // Row 130 is 125 + 5, hence p00005 and P-05. The name file is still written, and closing without
  // a working copy raises no message.
  EXPECT_EQ("p00005,P-05,Mixer\r\n", ReadFile(NameFile()));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(OperandDialog, ChooseOperandIsModalAndGivesTheOperand) {
  // Queued before the call because ChooseOperand returns only when the dialog closes; the clicks
  // then run inside the dialog's own event loop.
  QTimer::singleShot(0, [] {
    auto* d = dynamic_cast<TSPB_Input*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    ClickRow(d->ListBox1, 64);
    Click(d->Exec);
  });
  const OperandChoice c = ChooseOperand(nullptr, 1, "XR0001", false);
  EXPECT_TRUE(c.confirmed);
  EXPECT_EQ("YR0000", c.operand);
}
