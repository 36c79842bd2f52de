// The circuit editor's popup menu in the main window: the items made from the
// function files (slots, Tags, names, pictures), the clicks forwarded to the
// active circuit window, the user's shortcuts, the pictures of menu items, and
// the popup as its user opens it with a right click on the grid.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/main/editormenus.h"
#include "app/circuit/functionmenu.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "circuitfile/editops.h"
#include "common/cellcode.h"
#include "common/programsettings.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/circuit/windowfixture.h"

namespace {

uint32_t Tag(const QAction* a) { return static_cast<uint32_t>(TagOf(a)); }

class EditorMenus : public CircuitEditorTest {
 protected:
  // The two function files, written into the INI folder and named in the main INI.
  void Files(const std::string& one, const std::string& two) {
    kdtq::IniFile* ini = main->Config().MainIni.get();
    ini->WriteString("DefFile", "FuncFile1", "test1.def");
    ini->WriteString("DefFile", "FuncFile2", "test2.def");
    std::ofstream(IniDirPath() + "test1.def", std::ios::binary) << one;
    if (!two.empty()) std::ofstream(IniDirPath() + "test2.def", std::ios::binary) << two;
  }
  // The popup's items after the fixed ones (the top items of the function files).
  std::vector<QAction*> TopItems() const {
    const QList<QAction*> all = main->PopupMenuEdit->actions();
    return std::vector<QAction*>(all.begin() + kFixed, all.end());
  }
  static std::vector<std::string> Captions(const QMenu* m) {
    std::vector<std::string> out;
    for (QAction* a : m->actions()) out.push_back(FromQ(a->text()));
    return out;
  }
  TCircuitForm* OpenWrite() {
    TCircuitForm* w = Open("MAIN");
    w->WriteModeMenuClick(w->WriteModeMenu);
    EXPECT_TRUE(w->IsWriteMode());
    return w;
  }
  void RejectNextModal() {
    QTimer::singleShot(0, [] {
      if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
  }
  static constexpr int kFixed = 12;  // nine items and three separators
};

// ---- the function files -----------------------------------------------------------------

TEST_F(EditorMenus, FunctionFilesGiveGroupsAndBlockMenusInTheirSlots) {
  Files("0,3,a,A\r\n2,4,b,B\r\n0,10,c,C\r\n0,11,d,D\r\n0,1,,Ladder\r\n1,1,e,E\r\n0\r\n1,2,f,F\r\n",
        "; blocks\r\nADD,7,g,\"Add two\"\r\n0\r\nPIDF,1,h,H\r\n0,end\r\nLATE,1,i,I\r\n");
  BuildEditorMenus(main.get());
  const std::vector<QAction*> top = TopItems();
  ASSERT_EQ(4u, top.size());
  EXPECT_EQ("a", FromQ(top[0]->objectName()));
  EXPECT_EQ("A", FromQ(top[0]->text()));
  // The group: one symbol item, F5 (0x74) in header mode 2.
  ASSERT_EQ(1, top[0]->menu()->actions().size());
  QAction* b = top[0]->menu()->actions()[0];
  EXPECT_EQ(0x74020000u, Tag(b));
  EXPECT_EQ("b", FromQ(b->objectName()));
  // Both block menus list the second file from its start up to its first line
  // whose first field is "0" (a line that is only "0" is skipped).
  for (int k : {1, 2}) {
    EXPECT_EQ((std::vector<std::string>{"Add two", "H"}), Captions(top[k]->menu()));
    EXPECT_EQ(0x00444441u, Tag(top[k]->menu()->actions()[0]));  // "ADD", least significant byte first
    EXPECT_EQ(0x46444950u, Tag(top[k]->menu()->actions()[1]));  // "PIDF"
  }
  // The second menu's items find their names taken: they stay nameless.
  EXPECT_EQ("g", FromQ(top[1]->menu()->actions()[0]->objectName()));
  EXPECT_TRUE(top[2]->menu()->actions()[0]->objectName().isEmpty());
  // A nameless group; a line that is only "0" does not end it, but the file's
  // last line is no item of anything.
  EXPECT_TRUE(top[3]->objectName().isEmpty());
  EXPECT_EQ((std::vector<std::string>{"E"}), Captions(top[3]->menu()));
  EXPECT_EQ(0x71010000u, Tag(top[3]->menu()->actions()[0]));
  // Slots: line i plus the block items before it.
  EXPECT_EQ(top[0], main->PopupPaletteItems[0]);
  EXPECT_EQ(b, main->PopupPaletteItems[1]);
  EXPECT_EQ(top[1], main->PopupPaletteItems[2]);
  EXPECT_EQ(top[1]->menu()->actions()[1], main->PopupPaletteItems[4]);
  EXPECT_EQ(top[2], main->PopupPaletteItems[5]);
  EXPECT_EQ(top[3], main->PopupPaletteItems[8]);
}

// The installed block menus name each block once: a fixed block and a general
// block of the same purpose say which they are, in either language.
TEST_F(EditorMenus, InstalledBlockMenusTellFixedFromGeneralBlocks) {
  BuildEditorMenus(main.get());
  for (const char* menu : {"FbOutput", "FbInline"}) {
    SCOPED_TRACE(menu);
    QMenu* items = nullptr;
    for (QAction* top : main->PopupPaletteItems)
      if (top && top->objectName() == menu) items = top->menu();
    ASSERT_NE(nullptr, items);
    std::vector<std::string> captions = Captions(items);
    ASSERT_GE(captions.size(), 28u);
    std::sort(captions.begin(), captions.end());
    EXPECT_EQ(captions.end(), std::adjacent_find(captions.begin(), captions.end()));
    EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), "PID controller (fixed block)"));
    EXPECT_NE(captions.end(), std::find(captions.begin(), captions.end(), "PID controller (general block)"));
  }
}

TEST_F(EditorMenus, GroupsEndBeforeTheLastLineAndLayoutsStayInTheTable) {
  // A group running to the file's end does not take its last line.
  std::vector<funcmenu::Entry> e = funcmenu::Layout({"0,1,g,G", "1,1,x,X", "1,2,y,Y"}, {});
  ASSERT_EQ(2u, e.size());
  EXPECT_EQ("X", e[1].caption);
  // A file needing 300 slots builds 256; the rest is left out.
  std::vector<std::string> big{"0,1,g,G"};
  for (int i = 0; i < 299; ++i) big.push_back("1,1,,x");
  big.push_back("0");
  e = funcmenu::Layout(big, {});
  EXPECT_EQ(256u, e.size());
  EXPECT_EQ(255, e.back().slot);
  // Block items past the table as well.
  e = funcmenu::Layout({"0,10,p,P", "0,11,q,Q"}, std::vector<std::string>(200, "ABCD,1,n,N"));
  EXPECT_EQ(256u, e.size());
  EXPECT_EQ(funcmenu::Kind::InlineMenu, e[201].kind);
}

TEST_F(EditorMenus, AMissingFunctionFileLeavesTheFixedItemsAndNoShortcuts) {
  UserIniObject()->WriteString("PopUpMenu", "Select", "Ctrl+A");
  Files("0,3,a,A\r\n2,4,b,B\r\n0\r\n", "");
  BuildEditorMenus(main.get());
  EXPECT_EQ(kFixed, main->PopupMenuEdit->actions().size());
  EXPECT_TRUE(main->Act("Select")->shortcut().isEmpty());
  EXPECT_EQ(Msg("pfdtbl[135]"), FromQ(main->Act("LineIns")->text()));
  EXPECT_EQ(0x750D0000u, Tag(main->Act("LineIns")));
  EXPECT_EQ(0x760D0000u, Tag(main->Act("LineDel")));
  EXPECT_EQ(0x770D0000u, Tag(main->Act("LineClr")));
  EXPECT_FALSE(main->Act("Cut")->isEnabled());
  EXPECT_TRUE(main->Act("Select")->isEnabled());
}

TEST_F(EditorMenus, PicturesComeFromTheBitmapFolderUnderPlainNamesOnly) {
  const std::string bmp = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  QImage red(16, 16, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(ToQPath(bmp + "pic.bmp")));
  ASSERT_TRUE(red.save(ToQPath(IniDirPath() + "outside.bmp")));
  Files("0,10,pic,P\r\n0\r\n", "A,1,pic,A\r\nB,1,../Ini/outside,B\r\nC,1,nofile,C\r\n");
  BuildEditorMenus(main.get());
  QMenu* m = TopItems()[0]->menu();
  EXPECT_FALSE(TopItems()[0]->icon().isNull());
  EXPECT_FALSE(m->actions()[0]->icon().isNull());
  EXPECT_TRUE(m->actions()[1]->icon().isNull());
  EXPECT_TRUE(m->actions()[2]->icon().isNull());
  EXPECT_EQ("", Boxes());
}

// ---- clicks ---------------------------------------------------------------------------------

TEST_F(EditorMenus, ClicksReachTheActiveCircuitWindow) {
  Files("0,3,a,A\r\n2,4,b,B\r\n3,1,c,C\r\n0,11,c,C\r\n0\r\n", "DCBA,1,blk,Block\r\n");
  BuildEditorMenus(main.get());
  QMenu* group = TopItems()[0]->menu();
  // No circuit window: nothing happens.
  main->Act("LineIns")->trigger();
  group->actions()[1]->trigger();
  TCircuitForm* w = OpenWrite();
  // Symbol items press their key on their page, the header mode restored: F5
  // on page 2 (a tee, which has no place on an empty line), F2 on page 3 (the
  // contact at the cursor).
  const int header = w->headerMode;
  w->PlaceSymbolAtCursor(1, 0, 0);
  const std::string before = Row(w, 1, 0, 118);
  group->actions()[0]->trigger();
  EXPECT_EQ(header, w->headerMode);
  EXPECT_EQ(before, Row(w, 1, 0, 118));
  EXPECT_EQ(0x71030000u, Tag(group->actions()[1]));
  group->actions()[1]->trigger();
  EXPECT_EQ(header, w->headerMode);
  bool placed = false;
  for (int c = 0; c < 118; c += 2) placed = placed || ReadCellCode(w->imageRows[1], c) == 0xEB9F;
  EXPECT_TRUE(placed);
  // LineIns: F6 on the line page, a line inserted.
  const std::string first = Row(w, 1, 0, 118);
  w->PlaceSymbolAtCursor(1, 0, 0);
  main->Act("LineIns")->trigger();
  EXPECT_EQ(std::string(118, ' '), Row(w, 1, 0, 118));
  EXPECT_EQ(first, Row(w, 4, 0, 118));
  // The in-line block item: the block call at the slot, its code planted above.
  w->PlaceSymbolAtCursor(10, 8, 0);
  RejectNextModal();
  TopItems()[1]->menu()->actions()[0]->trigger();
  EXPECT_EQ(0xEBE1, ReadCellCode(w->imageRows[10], 18));
  EXPECT_EQ(std::string("DCBA"), Row(w, 9, 17, 4));
}

TEST_F(EditorMenus, ThePopupTakesTheEnablesOfTheWindowsEditItems) {
  BuildEditorMenus(main.get());
  TCircuitForm* w = OpenWrite();
  TCircuitForm::SetEditItemEnabled(w->SelectM, false);
  TCircuitForm::SetEditItemEnabled(w->CopyM, true);
  TCircuitForm::SetEditItemEnabled(w->PasteM, true);
  TCircuitForm::SetEditItemEnabled(w->CancelM, false);
  EnableEditPopupItems(main.get());
  EXPECT_FALSE(main->Act("Select")->isEnabled());
  EXPECT_FALSE(main->Act("Cut")->isEnabled());
  EXPECT_TRUE(main->Act("Copy")->isEnabled());
  EXPECT_TRUE(main->Act("Paste")->isEnabled());
  EXPECT_FALSE(main->Act("Cancel")->isEnabled());
}

// ---- shortcuts ------------------------------------------------------------------------------

TEST_F(EditorMenus, TheUsersShortcutsAreOnTheItemsAfterStartUp) {
  UserIniObject()->WriteString("PopUpMenu", "Select", "Ctrl+A");
  UserIniObject()->WriteString("PopUpMenu", "Cut", "Ctrl+a");
  UserIniObject()->WriteString("PopUpMenu", "Copy", "Ctrl+1");
  UserIniObject()->WriteString("PopUpMenu", "Paste", "Ctrl+Alt+P");
  main.reset();
  InstallEditorMenusSeams();
  main = std::make_unique<TMainForm>(1);
  ASSERT_TRUE(main->StartedOk());
  main->CompleteStart();  // what follows the first frame
  EXPECT_EQ(QKeySequence("Ctrl+A"), main->Act("Select")->shortcut());
  EXPECT_TRUE(main->Act("Cut")->shortcut().isEmpty());
  EXPECT_TRUE(main->Act("Copy")->shortcut().isEmpty());
  EXPECT_EQ(QKeySequence("Ctrl+Alt+P"), main->Act("Paste")->shortcut());
  // The installed files made the block menus.
  EXPECT_GT(main->PopupMenuEdit->actions().size(), kFixed + 2);
}

TEST_F(EditorMenus, TheCircuitEditorFillsItsSeams) {
  seam::ResetForTest();
  InstallCircuitWindowSeam();
  InstallEditorMenusSeams();
  for (const char* name : {seam::kCircuitWindow, seam::kEditorMenus, seam::kMenuPictures})
    EXPECT_FALSE(seam::IsOpen(name)) << name;
  EXPECT_EQ(0, seam::Run(seam::kEditorMenus, nullptr));
  EXPECT_EQ(0, seam::Run(seam::kMenuPictures, nullptr));
  EXPECT_FALSE(main->Act("FileProjectOpen")->icon().isNull());
}

// ---- menu pictures --------------------------------------------------------------------------

TEST_F(EditorMenus, MenuPicturesByIndexWithoutMessages) {
  kdtq::IniFile* ini = main->Config().MainIni.get();
  const int listed = static_cast<int>(ini->ReadSection("ToolButtonImage").size());
  ini->WriteString("ToolButtonImage", "missing_picture.bmp", "");
  ini->WriteString("MainFormTreePopupMenu", "CircuitView", "-1");
  ini->WriteString("MainFormTreePopupMenu", "TrendGraph", std::to_string(listed + 5));
  ini->WriteString("MainFormTreePopupMenu", "ProgNew", std::to_string(listed));
  ini->WriteString("MainFormTreePopupMenu", "TreeDelete", "6");
  for (QAction* a : main->TreePopupMenu->actions()) a->setIcon(QIcon());
  LoadToolButtonImages(main.get(), main.get(), main->TreePopupMenu);
  EXPECT_TRUE(main->Act("CircuitView")->icon().isNull());
  EXPECT_TRUE(main->Act("TrendGraph")->icon().isNull());
  EXPECT_TRUE(main->Act("ProgNew")->icon().isNull());
  EXPECT_FALSE(main->Act("TreeDelete")->icon().isNull());
  EXPECT_EQ("", Boxes());
  // Two levels of the menu bar: the File menu's items.
  ini->WriteString("MainFormMainMenu", "FileProjectOpen", "6");
  main->Act("FileProjectOpen")->setIcon(QIcon());
  LoadToolButtonImages(main.get(), main.get(), main->menuBar());
  EXPECT_FALSE(main->Act("FileProjectOpen")->icon().isNull());
}

// ---- the popup as its user opens it ----------------------------------------------------------

TEST_F(EditorMenus, RightClickOnTheGridOpensThePopupThatEditsTheCircuit) {
  BuildEditorMenus(main.get());
  TCircuitForm* w = OpenWrite();
  const std::string first = Row(w, 1, 0, 118);
  w->PlaceSymbolAtCursor(1, 0, 0);
  QWidget* grid = w->CircuitGrid->viewport();
  const QPoint at = w->GridCellRect(4, 2).center();
  QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, at);
  QApplication::processEvents();
  if (!main->PopupMenuEdit->isVisible()) {
    // A platform that does not turn the right button into a context menu event.
    QContextMenuEvent ev(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &ev);
  }
  ASSERT_TRUE(main->PopupMenuEdit->isVisible());
  QMenu* popup = main->PopupMenuEdit;
  QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(main->Act("LineIns")).center());
  QApplication::processEvents();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(std::string(118, ' '), Row(w, 1, 0, 118));
  EXPECT_EQ(first, Row(w, 4, 0, 118));

  // The in-line block menu of the installed files: open it, pick a block.
  w->PlaceSymbolAtCursor(10, 8, 0);
  popup->popup(grid->mapToGlobal(at));
  QApplication::processEvents();
  QAction* blocks = main->Act("FbInline");
  ASSERT_NE(nullptr, blocks);
  // The mouse rests on the menu's item until its submenu opens.
  QMenu* sub = blocks->menu();
  QTest::mouseMove(popup, popup->actionGeometry(blocks).center());
  QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->actionGeometry(blocks).center());
  ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000));
  QAction* dif = sub->actions()[0];
  EXPECT_EQ(0x00464944u, Tag(dif));  // "DIF"
  RejectNextModal();
  QTest::mouseClick(sub, Qt::LeftButton, Qt::NoModifier, sub->actionGeometry(dif).center());
  QApplication::processEvents();
  // A fixed block: placed as itself, nothing above it (its glyph names it).
  EXPECT_EQ(0xEBCB, ReadCellCode(w->imageRows[10], 18));
  EXPECT_EQ(std::string(6, ' '), Row(w, 9, 16, 6));
}

TEST_F(EditorMenus, TheInstalledMenusSpeakTheUsersLanguage) {
  // The groups, their elements and the block menus of the installed function
  // files: English texts on an English screen, Japanese ones on a Japanese
  // screen (every caption holds a Japanese character there).
  for (bool english : {true, false}) {
    SCOPED_TRACE(english);
    home.WriteStandardRegistry(english);
    BuildEditorMenus(main.get());
    const std::vector<QAction*> top = TopItems();
    ASSERT_EQ(4u, top.size());
    EXPECT_EQ(english ? "Function block (in line)" : kdtq::Utf8ToCp932("ファンクションブロック(行中)"),
              FromQ(top[3]->text()));
    for (QAction* group : top) {
      std::vector<std::string> captions{FromQ(group->text())};
      ASSERT_NE(nullptr, group->menu());
      for (const std::string& c : Captions(group->menu())) captions.push_back(c);
      for (const std::string& c : captions) {
        const bool japanese = std::any_of(c.begin(), c.end(), [](char ch) { return (ch & 0x80) != 0; });
        EXPECT_EQ(!english, japanese) << kdtq::Cp932ToUtf8(c);
      }
    }
  }
}

}  // namespace
