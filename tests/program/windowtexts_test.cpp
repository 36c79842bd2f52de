// The program's windows in Japanese speak Japanese, and file dialogs start
// beside the document they belong to.
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QFontMetrics>
#include <QGroupBox>
#include <QRadioButton>
#include <QTreeWidget>
#include <QImage>
#include <QTextBrowser>
#include <QTextDocument>

#include <iterator>
#include <string>

#include "app/shared/radiogroup.h"
#include "app/console/compareform.h"
#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/filecompare.h"
#include "app/console/modelselectform.h"
#include "app/drivelink/commsettingsform.h"
#include "app/main/aboutbox.h"
#include "app/main/customizeform.h"
#include "app/main/helpwindow.h"
#include "app/shared/componentnames.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/printdialog.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "app/drivelink/driveident.h"
#include "common/driveframe.h"
#include "tests/program/programfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/testenv.h"

namespace {

std::string U(const QString& s) { return s.toStdString(); }

class WindowTexts : public WholeProgram {};

}  // namespace

TEST_F(WindowTexts, JapaneseWindowsSpeakJapanese) {
  Start(true);

  TAboutBox about(main.get());
  about.FormShow();
  EXPECT_EQ("バージョン情報", U(about.windowTitle()));
  EXPECT_EQ("バージョン", U(about.ProductName->text()));
  EXPECT_EQ("ファイルバージョン(コンソールデータセット用)", U(about.Label7->text()));

  // The communication settings: their title, and the language's Apply
  // answered in the language the windows speak.
  std::string title;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, form);
    title = U(form->windowTitle());
    auto* settings = static_cast<TForm6*>(form);
    settings->ComboBox2->setCurrentIndex(1);
    settings->Button2->click();
    form->reject();
  });
  main->Act(ui::Comm)->trigger();
  Settle();
  EXPECT_EQ("通信設定", title);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(kdtq::test::Sjis("言語を切り替えるには再起動してください。"), boxes.boxes()[0].text);

  // The start menu's launchers and the help page in Japanese.
  const std::pair<const char*, const char*> launchers[] = {
      {"Label1", "コンソール データセット "}, {"Label3", "コントロールブロックエディタ "}, {"Label2", "Kd モニタ "},
      {"Label4", "通信設定 "},               {"Label5", "KdTq シリーズ ヘルプツール "},  {"Label7", "LkSeries からの変換 "}};
  for (const auto& [name, caption] : launchers) {
    auto* label = StartMenu->findChild<QLabel*>(name);
    ASSERT_NE(nullptr, label) << name;
    EXPECT_EQ(caption, U(label->text()));
  }
  // The Help tool opens the installed manual at its Japanese start page with
  // its picture; a page the manual has only in English opens in English.
  SetManualDirForTest(std::string(KDTQ_TEST_DATA_DIR) + "manual/");
  StartMenu->BitBtn5Click();
  THelpWindow* manual = ManualWindow();
  ASSERT_NE(nullptr, manual);
  EXPECT_EQ("manual-ja.md", kdtq::path::FileNameOf(FromQPath(manual->Source().toLocalFile())));
  EXPECT_EQ("KdTq ワークデスク - 取扱説明書", U(manual->windowTitle()));
  EXPECT_EQ("目次", U(manual->ContentsButton->text()));
  EXPECT_TRUE(manual->Browser->toPlainText().startsWith(QString::fromUtf8("KdTq ワークデスク 取扱説明書")))
      << U(manual->Browser->toPlainText().left(80));
  EXPECT_FALSE(manual->Browser->document()
                   ->resource(QTextDocument::ImageResource, QUrl("main-window-1280-ja.png"))
                   .value<QImage>()
                   .isNull());
  Q_EMIT manual->Browser->anchorClicked(QUrl("projects.md"));
  EXPECT_EQ("projects.md", kdtq::path::FileNameOf(FromQPath(manual->Source().toLocalFile())));
  EXPECT_TRUE(manual->Browser->toPlainText().startsWith("Projects")) << U(manual->Browser->toPlainText().left(80));
  manual->ContentsButton->click();
  EXPECT_EQ("manual-ja.md", kdtq::path::FileNameOf(FromQPath(manual->Source().toLocalFile())));
  manual->close();
  SetManualDirForTest("");

  // The monitor in storage mode; its trace-back block list.
  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->Strage1->trigger();
  Settle();
  EXPECT_EQ("Kd モニタ - ストレージ", U(monitor->windowTitle()));
  {
    kdmon::TForm3 blocks(monitor);
    EXPECT_EQ("ブロックの一覧", U(blocks.RadioGroup1->title()));
    EXPECT_EQ("キャンセル(&C)", U(blocks.Button2->text()));
  }
  monitor->SubWindow()->close();
  Settle();

  // The console on a set: its run mode in Japanese, and Save as CSV offered.
  TConMainForm* console = ConsoleOnSet(Projects() + "sets/Pump.cds");
  ASSERT_NE(nullptr, console);
  EXPECT_EQ("詳細モード", U(console->Fields[0][3]->text()));
  QAction* csv = console->findChild<QAction*>("CSV1");
  ASSERT_NE(nullptr, csv);
  EXPECT_TRUE(csv->isEnabled());
  // Its file dialog starts beside the open set.
  dialogFolders.clear();
  csv->trigger();
  ASSERT_EQ(1u, dialogFolders.size());
  EXPECT_EQ(Projects() + "sets/", kdtq::path::WithTrailingSep(dialogFolders[0]));
}

// File > Compare starts in the open project's folder.
TEST_F(WindowTexts, TheCompareDialogStartsBesideTheOpenProject) {
  Start(false);
  const std::string folder = Projects() + "plant/";
  kdtq::path::MakeDirs(folder);
  QTimer::singleShot(0, [] {
    if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
  });
  AnswerDialog(folder + "Pump.kdpn");
  main->Act(ui::FileNewProject)->trigger();
  Settle();
  dialogFolders.clear();
  main->Act(ui::CompareCheck)->trigger();
  ASSERT_EQ(1u, dialogFolders.size());
  EXPECT_EQ(folder, kdtq::path::WithTrailingSep(dialogFolders[0]));
}

// The texts each window family shows, in both languages: the English ones as
// the English interface has always shown them, the Japanese from the
// Japanese message files.
namespace {

class WindowTextsInLanguage : public WholeProgram, public ::testing::WithParamInterface<bool> {
 protected:
  bool Japanese() const { return GetParam(); }
  // The text for this language, CP932 as boxes carry it.
  std::string Pick(const char* japanese, const char* english) const {
    return kdtq::test::Sjis(Japanese() ? japanese : english);
  }
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Languages, WindowTextsInLanguage, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Japanese" : "English");
                         });

// The monitor's boxes and its print's file dialog.
TEST_P(WindowTextsInLanguage, MonitorBoxesAndPrintDialog) {
  Start(Japanese());
  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  Settle();
  boxes.Clear();

  // Print: the picture question (Yes), a file dialog whose picture cannot be
  // saved, then no printer.
  FileDialogRequest asked;
  Services().fileDialog = [&](const FileDialogRequest& req, std::string& chosen) {
    asked = req;
    chosen = home.Dir() + "no-such-folder/shot.bmp";
    return true;
  };
  PrinterDialog() = [](QPrinter&, QWidget*) { return false; };
  boxes.Answer(kdtq::kIdYes);
  monitor->PrintClick(nullptr);
  PrinterDialog() = nullptr;
  // A user signal without its address.
  {
    kdmon::TForm4 signal(monitor);
    signal.Edit1->setText("Speed");
    signal.Button1Click();
  }

  const std::pair<const char*, const char*> expected[] = {
      {"印刷", "Print"}, {"警告", "Warning"}, {"印刷エラー", "Print Error"}, {"エラー", "Error message"}};
  ASSERT_EQ(std::size(expected), boxes.boxes().size());
  for (size_t k = 0; k < std::size(expected); ++k)
    EXPECT_EQ(Pick(expected[k].first, expected[k].second), boxes.boxes()[k].caption) << k;
  EXPECT_EQ(Pick("印刷", "Print"), asked.title);
  EXPECT_NE(std::string::npos,
            asked.filter.find(Pick("ビットマップファイル(*.bmp)|*.bmp", "BMP File(*.bmp)|*.bmp")));
}

// The monitor's user-defined signal, map file and 0 level dialogs.
TEST_P(WindowTextsInLanguage, MonitorSignalAndLevelDialogs) {
  Start(Japanese());
  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  Settle();
  kdmon::TForm4 signal(monitor);
  kdmon::TForm5 map(monitor);
  kdmon::TForm0Level level(monitor);
  auto label = [](QWidget& w, const char* name) {
    auto* l = w.findChild<QLabel*>(name);
    return l ? l->text() : QString("(no %1)").arg(name);
  };
  const struct {
    QString shown;
    const char* japanese;
    const char* english;
  } rows[] = {
      {signal.windowTitle(), "ユーザ定義信号", "UserDef"},
      {signal.FormMapFile1->text(), "マップファイルから選ぶ", "Form Map File"},
      {signal.Button2->text(), "キャンセル(&C)", "&CANCEL"},
      {map.windowTitle(), "マップファイルからの選択", "From Map File"},
      {label(map, "Label1"), "マップファイル", "MAP File"},
      {label(map, "Label2"), "シンボル一覧", "Parameter List"},
      {label(map, "Label3"), "オフセット(16進)", "Offset(HEX)"},
      {map.Button1->text(), "参照(&R)...", "&Ref."},
      {map.Button2->text(), "読込み(&U)", "&Update"},
      {map.ComboBox1->itemText(0), "読込みボタンを押してください", "Push a Update Button!"},
      {map.Button4->text(), "キャンセル(&C)", "&CANCEL"},
      {level.windowTitle(), "0レベルの設定", "0Level User define"},
      {level.Label1->text(), "0レベル", "0 Level"},
  };
  for (size_t k = 0; k < std::size(rows); ++k)
    EXPECT_EQ(Japanese() ? rows[k].japanese : rows[k].english, U(rows[k].shown)) << k;

  // The map file's file dialog.
  FileDialogRequest asked;
  Services().fileDialog = [&](const FileDialogRequest& req, std::string&) {
    asked = req;
    return false;
  };
  map.Button1Click();
  EXPECT_EQ(Pick("マップファイル", "MAP File"), asked.title);
  EXPECT_EQ(Pick("マップファイル(*.map)|*.MAP", "MAP File (*.map)|*.MAP"), asked.filter);
}

// The monitor's trigger panel of the storage mode.
TEST_P(WindowTextsInLanguage, MonitorTriggerPanel) {
  Start(Japanese());
  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->Strage1->trigger();
  Settle();
  ASSERT_TRUE(monitor->Panel2->isVisible());
  const struct {
    QString shown;
    const char* japanese;
    const char* english;
  } rows[] = {
      {monitor->Label20->text(), "トリガCh", "Trg.Ch"},
      {monitor->Label21->text(), "トリガレベル", "Trg.Level"},
      {monitor->Label22->text(), "トリガ方向", "Trg.Dir"},
      {monitor->Label23->text(), "トリガ位置(%)", "Trg.Point(%)"},
      {monitor->Label24->text(), "ピッチ(ms)", "Pitch(ms)"},
      {monitor->RdStMd->Items().value(0), "オート", "AUTO"},
      {monitor->RdStMd->Items().value(1), "ノーマル", "NORM"},
      {monitor->RdStMd->Items().value(2), "シングル", "SINGLE"},
  };
  for (size_t k = 0; k < std::size(rows); ++k)
    EXPECT_EQ(Japanese() ? rows[k].japanese : rows[k].english, U(rows[k].shown)) << k;
  EXPECT_EQ(3, monitor->RdStMd->Items().size());
  EXPECT_EQ(0, monitor->RdStMd->ItemIndex());
  // Each caption shows whole.
  for (QLabel* l : {monitor->Label20, monitor->Label21, monitor->Label22, monitor->Label23, monitor->Label24})
    EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << U(l->text());
}

// Notices that used to be Japanese on every screen: a failed save of the list
// text, a console control mode without offset, an unrecognised drive, and the
// operand and P register windows' notices.
TEST_P(WindowTextsInLanguage, NoticesOfTheCommandsAndTools) {
  Start(Japanese());
  boxes.Clear();
  AnswerDialog(home.Dir() + "no-such-folder/リスト");
  Save1Click(main.get());
  EXPECT_EQ(2, CpfModeLineOffset(7));
  const struct {
    std::string shown;
    const char* japanese;
    const char* english;
  } rows[] = {
      {boxes.boxes().size() > 0 ? boxes.boxes()[0].text : "(no box)", "保存できませんでした。",
       "The list could not be saved."},
      {boxes.boxes().size() > 1 ? boxes.boxes()[1].text : "(no box)", "制御別ｵﾌｾｯﾄ値がない",
       "There is no line offset for this control mode."},
      {ConsoleTextOr("ModelRomUnknown", "-"), "機種・ROMﾊﾞｰｼﾞｮﾝが認識できません",
       "The model and ROM version are not recognized."},
      {MsgTextOr("SPB_NoList", "-"), "SPBList.lstが無い！", "SPBList.lst is missing!"},
      {MsgTextOr("SPB_Reserved", "-"), "これは予備項目なので選択できません。", "Can not select this item."},
      {MsgTextOr("P-list_NoFileShow", "-"), "P_registerList.csvがないため表示できません。",
       "P_registerList.csv is missing; the list cannot be shown."},
      {MsgTextOr("P-list_NoFileApply", "-"), "P_registerList.csvがないため適用できません。",
       "P_registerList.csv is missing; the list cannot be applied."},
  };
  for (size_t k = 0; k < std::size(rows); ++k) EXPECT_EQ(Pick(rows[k].japanese, rows[k].english), rows[k].shown) << k;
  EXPECT_EQ(2u, boxes.boxes().size());
  // A key the files lack gives the text the caller designed.
  EXPECT_EQ("design", MsgTextOr("NoSuchMessageKey", "design"));
  EXPECT_EQ("design", ConsoleTextOr("NoSuchCaptionKey", "design"));
}

// The console's title and question, and its file compare window.
TEST_P(WindowTextsInLanguage, ConsoleAndFileCompare) {
  const std::string caption = Japanese() ? "コンソールデータセット" : "Console Dataset";
  Start(Japanese());
  const std::string set = Projects() + "Pump.cds";
  kdtq::path::MakeDirs(Projects());
  kdtq::test::WriteFile(set, kdtq::test::SetFileText(kdtq::test::SetFixture{}));
  StartMenu->BitBtn1Click();
  Settle();
  TConMainForm* console = ConsoleForm();
  ASSERT_NE(nullptr, console);
  EXPECT_EQ(caption, U(console->windowTitle()));
  AnswerDialog(set);
  console->Open1Click(nullptr);
  Settle();
  EXPECT_EQ(caption + " - [Pump.cds]", U(console->windowTitle()));

  // Closing a changed set asks under the window's caption.
  boxes.Clear();
  ConsoleState.Modified = true;
  boxes.Answer(kdtq::kIdNo);
  console->Close1Click();
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(kdtq::test::Sjis(caption), boxes.boxes()[0].caption);
  EXPECT_EQ(caption, U(console->windowTitle()));

  // The file compare window, and a run of the set with itself.
  TCompare compare(console);
  compare.show();
  Settle();
  EXPECT_EQ(Japanese() ? "ファイルコンペア" : "FileCompare", U(compare.Heading->text()));
  for (QLabel* label : compare.Label) EXPECT_EQ(Japanese() ? "ファイル名" : "FileName", U(label->text()));
  for (int k = 0; k < 4; ++k) {
    const std::string file = (Japanese() ? "ファイル" : "File") + std::to_string(k + 1);
    EXPECT_EQ(0u, U(compare.GroupBox[k]->title()).rfind(file, 0)) << U(compare.GroupBox[k]->title());
  }
  CompareFilePaths = {set, set, "", ""};
  boxes.Clear();
  EXPECT_EQ(CompareRunEnd::kFinished, compare.Button1Click());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Pick("ファイルコンペアが終了しました。", "FileCompare Finish!"), boxes.boxes()[0].text);
  EXPECT_EQ(Pick("判定", "Judge"), console->Cell(1, 7, 0));
  compare.Button2Click();
}

// The console's monitor input window, opened from the grid's pop-up.
TEST_P(WindowTextsInLanguage, ConsoleMonitorInput) {
  Start(Japanese());
  TConMainForm* console = ConsoleOnSet(Projects() + "Pump.cds");
  ASSERT_NE(nullptr, console);
  QStringList shown;
  QTimer::singleShot(0, [&shown] {
    QWidget* form = QApplication::activeModalWidget();
    if (!form) return;
    shown << form->windowTitle();
    for (const char* name : {"Label7", "Label8", "Label3", "Label5", "Label6"}) {
      auto* l = form->findChild<QLabel*>(name);
      shown << (l ? l->text() : QString("(no %1)").arg(name));
    }
    if (auto* group = form->findChild<QGroupBox*>("RadioGroup1")) shown << group->title();
    for (auto* mode : form->findChildren<QRadioButton*>()) shown << mode->text();
    for (const char* name : {"Button1", "Button2"})
      if (auto* b = form->findChild<QPushButton*>(name)) shown << b->text();
    // Each caption shows whole beside its value.
    for (const char* name : {"Label3", "Label5", "Label6"})
      if (auto* l = form->findChild<QLabel*>(name))
        if (QFontMetrics(l->font()).horizontalAdvance(l->text()) > l->width()) shown << QString("%1 cut").arg(name);
    form->close();
  });
  // The grids' pop-up item that opens it.
  for (const char* name : {"N17", "N18"}) {
    auto* item = console->findChild<QAction*>(name);
    ASSERT_NE(nullptr, item) << name;
    EXPECT_EQ(Japanese() ? "モニタ入力起動" : "Monitor input start", U(item->text())) << name;
  }
  console->MonitorInputClick(1);
  Settle();
  const std::pair<const char*, const char*> expected[] = {
      {"コンソールモニタ", "ConsoleMonitor"}, {"表示項目", "Display item"},   {"数値", "Value"},
      {"エリア名", "Area name"},             {"タイトル", "Title"},          {"設定範囲", "Setting range"},
      {"モード", "Mode"},                    {"制御モード１", "Control mode 1"}, {"制御モード２", "Control mode 2"},
      {"実行", "Execute"},                   {"キャンセル", "Cancel"}};
  ASSERT_EQ(std::size(expected), static_cast<size_t>(shown.size())) << U(shown.join("|"));
  for (size_t k = 0; k < std::size(expected); ++k)
    EXPECT_EQ(Japanese() ? expected[k].first : expected[k].second, U(shown[static_cast<int>(k)])) << k;
}

// The conversion window closed again: the status bar no longer names it.
TEST_P(WindowTextsInLanguage, TheConversionLeavesNoHintBehind) {
  Start(Japanese());
  QTimer::singleShot(0, [] {
    if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
  });
  AnswerDialog(Projects() + "Pump.kdpn");
  kdtq::path::MakeDirs(Projects());
  main->Act(ui::FileNewProject)->trigger();
  Settle();
  OpenCircuitForm(main.get(), "PUMP_H");
  Settle();
  // The pointer over the command's button.
  QAction* convert = main->Act(ui::Convert);
  ASSERT_NE(nullptr, convert);
  QStatusTipEvent tip(convert->statusTip());
  QApplication::sendEvent(main.get(), &tip);
  ASSERT_FALSE(convert->statusTip().isEmpty());
  ASSERT_EQ(convert->statusTip(), main->StatusPanels[3]->text());
  bool shown = false;
  QTimer::singleShot(0, [&shown] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      shown = true;
      w->close();
    }
  });
  convert->trigger();
  Settle();
  EXPECT_TRUE(shown);
  EXPECT_EQ("", U(main->StatusPanels[3]->text()));
}

// Each start menu launcher shows its word whole, however long it is in the language.
TEST_P(WindowTextsInLanguage, StartMenuLaunchersShowTheirWordsWhole) {
  Start(Japanese());
  ASSERT_NE(nullptr, StartMenu);
  for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6"}) {
    auto* b = StartMenu->findChild<QToolButton*>(name);
    ASSERT_NE(nullptr, b) << name;
    EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()) + 6, b->width()) << name << " " << U(b->text());
    EXPECT_EQ(75, b->height()) << name;
  }
  // Nothing beside them is cut by the window's edge.
  for (auto* memo : StartMenu->findChildren<QPlainTextEdit*>())
    EXPECT_LE(memo->mapTo(StartMenu, QPoint(memo->width(), 0)).x(), StartMenu->width()) << U(memo->objectName());
}

// Tools > Customise shortcuts: every control inside the window and none over
// another, the entries as the popup names them (no mnemonic markers), one row
// for each customisable entry of the popup.
TEST_P(WindowTextsInLanguage, TheShortcutWindowLaysOutInsideItself) {
  Start(Japanese());
  StartMenu->BitBtn3Click();
  Settle();
  main->Act(ui::EditorCustomize)->trigger();
  Settle();
  auto* form = main->findChild<TCustomizeForm*>("CustomizeForm");
  ASSERT_NE(nullptr, form);
  auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(Japanese() ? "ショートカット設定" : "Customise shortcuts", U(form->windowTitle()));
  // The window shows whole in the main window's area, and itself whole in its frame.
  EXPECT_TRUE(main->MdiArea()->viewport()->rect().contains(frame->geometry())) << frame->geometry().width();
  EXPECT_TRUE(frame->rect().contains(form->geometry())) << form->geometry().width() << "x" << form->height();
  const QWidget* controls[] = {form->GroupBox1, form->ListView1, form->Label1,
                               form->ComboBox1, form->OKButton, form->CancelButton};
  auto placed = [form](const QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
  for (const QWidget* w : controls) {
    EXPECT_TRUE(w->isVisible()) << U(w->objectName());
    EXPECT_TRUE(form->rect().contains(placed(w))) << U(w->objectName());
  }
  // No two meet, except a group and what it holds.
  for (const QWidget* a : controls)
    for (const QWidget* b : controls)
      if (a != b && !a->isAncestorOf(b) && !b->isAncestorOf(a))
        EXPECT_FALSE(placed(a).intersects(placed(b))) << U(a->objectName()) << " meets " << U(b->objectName());
  // The texts show whole.
  EXPECT_LE(QFontMetrics(form->Label1->font()).horizontalAdvance(form->Label1->text()), form->Label1->width());
  for (const QPushButton* b : {form->OKButton, form->CancelButton})
    EXPECT_LE(QFontMetrics(b->font()).horizontalAdvance(b->text()), b->width()) << U(b->text());

  // Every customisable entry, named as the popup names it.
  QStringList rows;
  for (int i = 0; i < form->ListView1->topLevelItemCount(); ++i) rows << form->ListView1->topLevelItem(i)->text(0);
  EXPECT_EQ(54, rows.size()) << U(rows.join("|"));  // 9 edit entries, 17 symbols, 28 blocks
  for (const QString& r : rows) EXPECT_FALSE(r.contains('&')) << U(r);
  const auto row = [&](const char* name) {
    for (int i = 0; i < form->ListView1->topLevelItemCount(); ++i)
      if (form->ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString() == name)
        return U(form->ListView1->topLevelItem(i)->text(0));
    return std::string("(no ") + name + ")";
  };
  EXPECT_EQ(Japanese() ? "罫線" : "Line", row("LineTo"));
  EXPECT_EQ(Japanese() ? "切り取り" : "Cut", row("Cut"));
  for (const char* name : {"LineIns", "LineDel", "LineClr", "C_NO", "OUT", "RST", "FB_DIF", "FB_CMP1"})
    EXPECT_EQ(std::string::npos, row(name).find("(no ")) << name;
  frame->close();
  Settle();
}

// Texts that used to stay English or show an internal name on every screen:
// the About box's description, the language choice, the compile results'
// captions, the settings window's title, the monitor's trend title and the
// console's word on a port that takes no request.
TEST_P(WindowTextsInLanguage, ToolTextsSayWhatTheyAreInTheLanguage) {
  Start(Japanese());
  TAboutBox about(main.get());
  about.FormShow();
  EXPECT_EQ(Japanese() ? "KdTq Workdesk - KdTq ドライブのプログラム作成、設定と監視を行います。"
                       : "KdTq Workdesk - programs, sets up and watches KdTq drives.",
            U(about.Label1->text()));
  {
    TForm6 settings(main.get());
    settings.FormShow();
    EXPECT_EQ(Japanese() ? "日本語" : "English", U(settings.ComboBox2->currentText()));
    EXPECT_EQ("日本語", U(settings.ComboBox2->itemText(0)));
    EXPECT_EQ("English", U(settings.ComboBox2->itemText(1)));
  }
  StartMenu->BitBtn3Click();
  Settle();
  const std::pair<const char*, std::pair<const char*, const char*>> captions[] = {
      {ui::PLCHa, {"タスク1 分割数", "Task 1 slices"}}, {ui::PLCHb, {"タスク2 周期", "Task 2 period"}}};
  for (const auto& [name, text] : captions) {
    auto* label = main->findChild<QLabel*>(name);
    ASSERT_NE(nullptr, label) << name;
    EXPECT_EQ(Japanese() ? text.first : text.second, U(label->text())) << name;
  }
  std::string settingsTitle;
  QTimer::singleShot(0, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      settingsTitle = U(w->windowTitle());
      w->close();
    }
  });
  main->Act(ui::Environment)->trigger();
  Settle();
  EXPECT_EQ(Japanese() ? "環境設定" : "Settings", settingsTitle);

  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->TRend1->trigger();
  Settle();
  EXPECT_EQ(Japanese() ? "Kd モニタ - トレンド" : "Kd Monitor - Trend", U(monitor->windowTitle()));
  monitor->SubWindow()->close();
  Settle();

  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "COM", "");
  EXPECT_EQ(Pick("通信ポートに要求を送信できません。\r\nポートが設定されていません。ポートは通信設定（スタートメニューの「通信設定」）で設定します。",
                 "The request cannot be sent to the communication port.\r\nNo port is set. It is set in the "
                 "communication settings (start menu, Communication)."),
            DriveResultText(driveframe::kFrameWriteFailed));
}
