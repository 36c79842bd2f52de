// The tools' smaller windows and notices in both languages: texts whole and
// joined as the language writes them, captions not cut by their buttons, and a
// dialog opened from the menu in front of the windows that stay on top.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/circuit/circuitform.h"
#include "app/circuit/crossform.h"
#include "app/console/conmainform.h"
#include "app/console/modelselectform.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/startmenu.h"
#include "app/shared/componentnames.h"
#include "dialogs/settingform.h"
#include "platform/paths.h"
#include "tests/program/programfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/testenv.h"

namespace {

class ToolWindows : public WholeProgram, public ::testing::WithParamInterface<bool> {
 protected:
  bool Japanese() const { return GetParam(); }
  std::string Language() const { return Japanese() ? " (Japanese)" : " (English)"; }
  // Runs the main window's Tools > Settings; `look` sees the dialog shown.
  void WithSettings(const std::function<void(TSettingForm*)>& look) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<TSettingForm*>(QApplication::activeModalWidget());
      if (form) {
        seen = true;
        look(form);
        form->reject();
      }
    });
    main->Act(ui::Environment)->trigger();
    Settle();
    EXPECT_TRUE(seen) << Language();
  }
};

std::string LastLine(const QPlainTextEdit* memo) {
  const QStringList lines = memo->toPlainText().split('\n');
  return lines.isEmpty() ? std::string() : lines.back().toStdString();
}

}  // namespace

// The console's notice of one-shot input names the block and the mode as the
// language writes them: directly joined in Japanese, apart in English.
TEST_P(ToolWindows, OneShotInputNoticeReadsAsTheLanguageWritesIt) {
  Start(Japanese());
  TConMainForm* console = ConsoleOnSet(Projects() + "Pump.cds");
  ASSERT_NE(nullptr, console);
  const struct {
    const char* action;
    std::string english, japanese;
  } cases[] = {{"Blk1", "1st Setting Block: One-shot input", "第一設定ブロックワンショット入力"},
               {"Blk2", "2nd Setting Block: One-shot input", "第二設定ブロックワンショット入力"}};
  for (const auto& c : cases) {
    auto* action = console->findChild<QAction*>(c.action);
    ASSERT_NE(nullptr, action) << c.action;
    ASSERT_TRUE(action->isEnabled()) << c.action;
    boxes.Clear();
    action->trigger();
    Settle();
    const std::string expected = Japanese() ? c.japanese : c.english;
    EXPECT_EQ(expected, LastLine(main->InformationMemo)) << c.action << Language();
    ASSERT_EQ(1u, boxes.boxes().size()) << c.action;
    EXPECT_EQ(kdtq::test::Sjis(expected), boxes.boxes()[0].text) << c.action << Language();
  }
}

// Every button of the settings dialog shows its caption whole.
TEST_P(ToolWindows, SettingsButtonsShowTheirCaptionsWhole) {
  Start(Japanese());
  WithSettings([&](TSettingForm* form) {
    for (QPushButton* b : {form->DefaultButton, form->RouteButton, form->CloseBitBtn}) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString() << Language();
      EXPECT_TRUE(form->rect().contains(b->geometry())) << b->text().toStdString() << Language();
    }
    EXPECT_EQ(form->RouteButton->width(), form->CloseBitBtn->width());
  });
}

// Settings opened from the menu while the renaming window (which stays on top
// of the other windows) is open come up in front of it.
TEST_P(ToolWindows, SettingsComeUpInFrontOfTheRenamingWindow) {
  Start(Japanese());
  StartMenu->BitBtn3Click();
  QTimer::singleShot(0, [] {
    if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
  });
  AnswerDialog(Projects() + "Pump.kdpn");
  main->Act(ui::FileNewProject)->trigger();
  Settle();
  OpenCircuitForm(main.get(), "PUMP_H");
  Settle();
  QMdiSubWindow* sub = main->MdiArea()->activeSubWindow();
  ASSERT_NE(nullptr, sub);
  auto* circuit = qobject_cast<TCircuitForm*>(sub->widget());
  ASSERT_NE(nullptr, circuit);
  circuit->ReplaceClick();
  Settle();
  ASSERT_NE(nullptr, CrossForm.data());
  ASSERT_TRUE(CrossForm->isVisible());
  ASSERT_TRUE(CrossForm->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  WithSettings([&](TSettingForm* form) {
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << Language();
    EXPECT_TRUE(form->isVisible());
  });
}

// The compile setting's choices and the compile result's captions in the
// language of the screens.
TEST_P(ToolWindows, CompileBoxesSpeakTheLanguage) {
  Start(Japanese());
  ASSERT_NE(nullptr, main->PLCBRK);
  const QStringList choices = Japanese() ? QStringList{"自動", "2", "3", "4"} : QStringList{"Auto", "2", "3", "4"};
  ASSERT_EQ(choices.size(), main->PLCBRK->count());
  for (int i = 0; i < choices.size(); ++i) EXPECT_EQ(choices[i], main->PLCBRK->itemText(i)) << i << Language();
  EXPECT_EQ(Japanese() ? "コンパイル設定" : "Compile setting", main->GroupBox1->title().toStdString());
  EXPECT_EQ(Japanese() ? "コンパイル結果" : "Compile result", main->GroupBox2->title().toStdString());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, ToolWindows, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Japanese" : "English"; });
