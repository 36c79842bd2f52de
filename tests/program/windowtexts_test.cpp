// The program's windows in Japanese speak Japanese, and file dialogs start
// beside the document they belong to.
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/shared/radiogroup.h"
#include "app/console/conmainform.h"
#include "app/console/modelselectform.h"
#include "app/drivelink/commsettingsform.h"
#include "app/main/aboutbox.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "platform/paths.h"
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
  std::string help;
  Services().openDocument = [&help](const std::string& path) {
    help = path;
    return true;
  };
  StartMenu->BitBtn5Click();
  EXPECT_EQ("KdTq-ja.html", kdtq::path::FileNameOf(help));
  EXPECT_NE(std::string::npos, kdtq::test::ReadFile(help).find("<html lang=\"ja\">"));

  // The monitor in storage mode; its trace-back block list.
  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  monitor->Strage1->trigger();
  Settle();
  EXPECT_EQ("Kd Monitor_ストレージ", U(monitor->windowTitle()));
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
