// The environment colours, the connection route and the controller resource
// monitor, worked as their user works them; the route and the monitor talk to
// the simulated controller.
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/qvdll.h"
#include "dialogs/dialogexports.h"
#include "dialogs/keiroform.h"
#include "dialogs/rinfform.h"
#include "dialogs/settingform.h"
#include "painter/colorvalue.h"
#include "platform/inifile.h"
#include "tests/dialogs/dialogfixture.h"
#include "tests/support/simcarrier.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;

namespace {

std::string UserIniPath(const kdtq::test::TestHome& home) { return home.WorkDir() + "User.ini"; }

std::string UserValue(const kdtq::test::TestHome& home, const char* key) {
  return kdtq::IniFile(UserIniPath(home)).ReadString("Save", key, "<none>");
}

void SetColorKeys(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::unique_ptr<kdtq::IniFile> ini{OpenMainIni()};
  ASSERT_TRUE(ini);
  ini->EraseSection("Color");
  for (const auto& [k, v] : keys) ini->WriteString("Color", k, v);
  FreeMsgFiles();
}

class EnvColours : public DialogTest {};

// The controller link installed on the simulated controller.
class LinkedDialog : public DialogTest {
 protected:
  LinkedDialog() {
    ctrllink::ResetForTest();
    QVDLLInit(nullptr, nullptr);
    SetPlcCommLink(&sim);
  }
  ~LinkedDialog() override {
    SetPlcCommLink(nullptr);
    QVDLLShut();
    ctrllink::ResetForTest();
  }
  kdtq::test::SimCarrier sim;
};

class Route : public LinkedDialog {};
class Resources : public LinkedDialog {
 protected:
  // The form as shown, polling by the test's ticks only.
  std::unique_ptr<TRInfForm> Open() {
    auto f = std::make_unique<TRInfForm>();
    f->settleMs = 1;
    f->show();
    f->Timer1->stop();  // the test ticks
    return f;
  }
  static void Tick(TRInfForm& f) {
    f.Timer1Timer();
    f.Timer1->stop();
  }
};

}  // namespace

TEST_F(EnvColours, PanelsFollowTheColorSectionInColumnsOfEleven) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& d : TSettingForm::Defaults()) keys.emplace_back(d.key, d.key);
  keys.emplace_back("MemoColor", "Memo");
  SetColorKeys(keys);
  {
    TSettingForm f;
    ASSERT_EQ(12u, f.panels.size());
    int w = 0;
    for (int i = 0; i < 11; ++i) {
      w = std::max(w, f.panels[i]->width());
      EXPECT_EQ(10, f.panels[i]->x()) << i;
      EXPECT_EQ(10 + 25 * i, f.panels[i]->y()) << i;
      EXPECT_EQ(static_cast<int>(keys[i].second.size()) * 10 / 2 + 50, f.panels[i]->width()) << i;
      EXPECT_EQ(20, f.panels[i]->height());
    }
    EXPECT_EQ(w + 10, f.panels[11]->x());
    EXPECT_EQ(10, f.panels[11]->y());
    // Every panel lies inside the form and clear of its buttons.
    for (TColorPanel* p : f.panels) {
      EXPECT_TRUE(f.rect().contains(p->geometry())) << p->objectName().toStdString();
      EXPECT_FALSE(p->geometry().intersects(f.CloseBitBtn->geometry()));
      EXPECT_FALSE(p->geometry().intersects(f.DefaultButton->geometry()));
    }
  }
  keys.clear();
  for (int i = 0; i < 101; ++i) keys.emplace_back("C" + std::to_string(i), "c");
  SetColorKeys(keys);
  TSettingForm f;
  EXPECT_EQ(100u, f.panels.size());
  EXPECT_EQ("C99", f.keys.back());
}

TEST_F(EnvColours, TextColoursFromTheStoredNumbers) {
  struct Case {
    int32_t colour, text, afterChoice;
  } cases[] = {{0, 0xF0F0F0, 0xF0F0F0},
               {0xFFFFFF, 0, 0},
               {0x00FF00, 0xF000F0, 0xF000F0},
               {static_cast<int32_t>(0x80000008), 0xF0F0F0, 0xF0F0F0},
               // Mid greys would get a grey text: black or white instead.
               {0x808080, 0, 0},
               {0x707070, 0xFFFFFF, 0xFFFFFF}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.text, TSettingForm::TextColourOf(c.colour)) << c.colour;
    EXPECT_EQ(c.afterChoice, TSettingForm::TextColourAfterChoice(c.colour)) << c.colour;
  }
  // A system colour's text contrasts with the colour it shows: dark on the light
  // button face and grey text, light on the dark window text.
  const QPalette pal = QApplication::palette();
  for (const int index : {kSysBtnFace, kSysGrayText, kSysWindowFrame, kSysWindowText}) {
    const int32_t value = static_cast<int32_t>(kSystemColorFlag + static_cast<uint32_t>(index));
    const int face = qGray(ColorFromValue(value).rgb());
    const int text = qGray(ColorFromValue(TSettingForm::TextColourOf(value)).rgb());
    EXPECT_GE(std::abs(face - text), 96) << index;
  }
  // A system colour shows in the application palette's colour of its use.
  EXPECT_EQ(pal.color(QPalette::Active, QPalette::Text), ColorFromValue(static_cast<int32_t>(0x80000008)));
  EXPECT_EQ(pal.color(QPalette::Active, QPalette::Button), ColorFromValue(static_cast<int32_t>(0x8000000F)));
  EXPECT_EQ(QColor(0, 0, 0), ColorFromValue(static_cast<int32_t>(0x800000FF)));  // no such index
}

TEST_F(EnvColours, CreatesMissingDefaultsDefaultButtonAndCloseStoreColours) {
  std::vector<std::pair<std::string, std::string>> keys;
  for (const auto& d : TSettingForm::Defaults()) keys.emplace_back(d.key, d.key);
  keys.emplace_back("MemoColor", "Memo");
  SetColorKeys(keys);
  {
    kdtq::IniFile user(UserIniPath(home));
    user.WriteInteger("Save", "FontColor", 0x123456);
    user.WriteInteger("Save", "MemoColor", 0x0000FF);
    user.DeleteKey("Save", "CrossOutColor");
  }
  ResetRegistryCachesForTest();

  WhenShown<TSettingForm>([&](TSettingForm* f) {
    // The missing key was created with its default; the stored ones show.
    EXPECT_EQ(std::to_string(0x808080), UserValue(home, "CrossOutColor"));
    EXPECT_EQ(0x123456, f->panels[0]->Colour());
    EXPECT_EQ(TSettingForm::TextColourOf(0x123456), f->panels[0]->TextColour());
    EXPECT_EQ(0x0000FF, f->panels[11]->Colour());
    EXPECT_EQ(QColor(0x56, 0x34, 0x12), f->panels[0]->palette().color(QPalette::Window));

    f->DefaultButton->click();
    EXPECT_EQ(0xFFFFFF, f->panels[0]->Colour());
    EXPECT_EQ(static_cast<int32_t>(0x80000008), f->panels[4]->Colour());
    EXPECT_EQ(0x0000FF, f->panels[11]->Colour());  // not one of the eleven

    // A colour chosen for the memo panel.
    QTimer::singleShot(0, [] {
      auto* d = dynamic_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, d);
      EXPECT_EQ(QColor(255, 0, 0), d->currentColor());  // preset with the panel's colour
      d->setCurrentColor(QColor(0x10, 0x20, 0x30));
      d->accept();
    });
    f->ColorPanelClick(f->panels[11]);
    EXPECT_EQ(0x302010, f->panels[11]->Colour());
    EXPECT_EQ(~0x302010 & 0xF0F0F0, f->panels[11]->TextColour());
    f->CloseBitBtn->click();
  });
  SettingDialog();
  EXPECT_EQ(std::to_string(0xFFFFFF), UserValue(home, "FontColor"));
  EXPECT_EQ(std::to_string(0x302010), UserValue(home, "MemoColor"));
  EXPECT_EQ(std::to_string(static_cast<int32_t>(0x8000000F)), UserValue(home, "TrendBackColor"));

  // Closed by the window's own close, a cancelled colour choice changes nothing
  // and the shown colours are stored all the same.
  WhenShown<TSettingForm>([](TSettingForm* f) {
    QTimer::singleShot(0, [] {
      auto* d = dynamic_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, d);
      d->setCurrentColor(Qt::white);
      d->reject();
    });
    f->ColorPanelClick(f->panels[1]);
    EXPECT_EQ(0, f->panels[1]->Colour());
    f->close();
  });
  SettingDialog();
  EXPECT_EQ("0", UserValue(home, "BackColor"));
}

TEST_F(EnvColours, InstalledSectionsGiveElevenCaptionedPanelsInBothLanguages) {
  for (bool english : {true, false}) {
    UseLanguage(english);
    TSettingForm f;
    ASSERT_EQ(11u, f.panels.size()) << english;
    for (size_t i = 0; i < 11; ++i) {
      EXPECT_EQ(TSettingForm::Defaults()[i].key, f.keys[i]);
      EXPECT_FALSE(f.panels[i]->text().isEmpty());
    }
    EXPECT_EQ(english ? QString("Settings") : QString::fromUtf8("環境設定"), f.windowTitle());
  }
  EXPECT_EQ(QString::fromUtf8("回路図 文字色"), TSettingForm().panels[0]->text());
}

TEST_F(Route, StoredRouteOpensAndOkAppliesAndStoresIt) {
  {
    kdtq::IniFile user(UserIniPath(home));
    user.WriteInteger("Save", "Direct", 1);
    user.WriteInteger("Save", "Remote", 1);
  }
  ResetRegistryCachesForTest();
  WhenShown<TKeiroForm>([](TKeiroForm* f) {
    EXPECT_FALSE(f->RadioButton1->isChecked());
    EXPECT_TRUE(f->RadioButton3->isChecked());
    EXPECT_TRUE(f->FLNode3->isEnabled());
    EXPECT_TRUE(f->Label2->isEnabled());
    EXPECT_FALSE(f->DestQV2->isEnabled());
    EXPECT_FALSE(f->Label1->isEnabled());
    EXPECT_TRUE(f->RadioButton2->isEnabled());  // a route button stays usable
    EXPECT_EQ(246, f->DestCPU3->value());
    EXPECT_EQ("Connect", f->Button1->text());
    EXPECT_EQ("Choose the route to the controller.", f->Label6->text());
    f->Button1->click();
  });
  EXPECT_EQ(1, KeiroSettei(0));
  ASSERT_EQ(std::vector<uint16_t>{0x0802}, sim.Commands());
  EXPECT_EQ(246, sim.transcript[0].request[2]);  // CPU
  EXPECT_EQ(1, sim.transcript[0].request[6]);    // node
  EXPECT_EQ(kLinkNetwork, sim.kind);
  EXPECT_EQ(254 + 3 * 4096, sim.routeWord);
  for (auto [key, value] : std::vector<std::pair<const char*, const char*>>{
           {"Direct", "0"}, {"Config", "0"}, {"Remote", "1"}, {"Simulator", "0"}, {"DestQV2", "254"},
           {"DestCPU2", "0"}, {"FLNode3", "1"}, {"DestCPU3", "246"}, {"DestQv3", "254"}})
    EXPECT_EQ(value, UserValue(home, key)) << key;
}

TEST_F(Route, EachRouteButtonCallsTheLinkWithItsRoute) {
  struct Case {
    int button;
    int kind;
    int routeWord;
    const char* stored;  // Direct, Config, Remote, Simulator
  } cases[] = {{2, kLinkCpuBus, 254, "0100"}, {1, kLinkDirect, 0, "1000"}, {2, kLinkCpuBus, 254, "0100"},
               {4, kLinkDirect, 0, "0001"}};
  for (const auto& c : cases) {
    WhenShown<TKeiroForm>([&](TKeiroForm* f) {
      QRadioButton* buttons[] = {f->RadioButton1, f->RadioButton2, f->RadioButton3, f->RadioButton4};
      buttons[c.button - 1]->click();
      for (int i = 0; i < 4; ++i) EXPECT_EQ(i == c.button - 1, buttons[i]->isChecked()) << c.button << i;
      EXPECT_EQ(c.button == 2, f->DestCPU2->isEnabled());
      EXPECT_EQ(c.button == 3, f->DestQv3->isEnabled());
      f->Button1->click();
    });
    EXPECT_EQ(1, KeiroSettei(1));
    EXPECT_EQ(c.kind, sim.kind) << c.button;
    EXPECT_EQ(c.routeWord, sim.routeWord) << c.button;
    const char* keys[] = {"Direct", "Config", "Remote", "Simulator"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(std::string(1, c.stored[i]), UserValue(home, keys[i])) << c.button << i;
  }
}

TEST_F(Route, CaptionFiveAndCancel) {
  WhenShown<TKeiroForm>([](TKeiroForm* f) {
    EXPECT_EQ("OK", f->Button1->text());
    EXPECT_EQ("Connection route settings", f->windowTitle());
    f->RadioButton3->click();
    f->FLNode3->setValue(9);
    f->Button2->click();
  });
  EXPECT_EQ(2, KeiroSettei(5));
  EXPECT_TRUE(sim.transcript.empty());
  EXPECT_EQ(kLinkDirect, sim.kind);
  // Opening wrote the missing keys with their defaults; the cancelled choice is not stored.
  EXPECT_EQ("0", UserValue(home, "Remote"));
  EXPECT_EQ("1", UserValue(home, "Direct"));
  EXPECT_EQ("1", UserValue(home, "FLNode3"));

  UseLanguage(false);
  WhenShown<TKeiroForm>([](TKeiroForm* f) {
    EXPECT_EQ(QString::fromUtf8("接続"), f->Button1->text());
    EXPECT_EQ(QString::fromUtf8("FLネット経由"), f->RadioButton3->text());
    f->Button2->click();
  });
  EXPECT_EQ(2, KeiroSettei(0));
}

TEST(ResourceRules, PollBaseKeptValuesAndIntervals) {
  struct Fold {
    std::vector<uint32_t> values;
    int interval;
  } folds[] = {
      {{150000, 10, 5, 100, 90, 80}, 750},
      {{20000, 10, 5, 100, 90, 80}, 1000},
      {{150000, 0, 5, 100, 90, 80}, 1000},  // a 0 sets the base to 1000, over a larger base too
      {{0, 150000, 5, 100, 90, 80}, 750},
      {{0, 0, 0, 0, 0, 0}, 1000},
      {{4000000000u, 1, 1, 1, 1, 1}, 20000000},
  };
  for (const auto& f : folds) {
    uint32_t b = 0;
    for (uint32_t v : f.values) b = TRInfForm::PollBase(b, v);
    EXPECT_EQ(f.interval, TRInfForm::NextInterval(b)) << f.values[0] << " " << f.values[1];
  }
  struct Keep {
    uint32_t kept, value, max, min;
  } keeps[] = {{0, 7, 7, 7},           {5, 9, 9, 5},         {5, 3, 5, 3},
               {0, 0, 0, 0},           {1, 0x80000000u, 0x80000000u, 1},
               {0x80000000u, 1, 0x80000000u, 1}};
  for (const auto& k : keeps) {
    EXPECT_EQ(k.max, TRInfForm::KeepMax(k.kept, k.value)) << k.kept << " " << k.value;
    EXPECT_EQ(k.min, TRInfForm::KeepMin(k.kept, k.value)) << k.kept << " " << k.value;
  }
}

TEST_F(Resources, OpensRetriesAndStops) {
  sim.openResults = {-2};
  auto f = Open();
  EXPECT_EQ(100, f->Interval());
  EXPECT_EQ("1", f->TaskLebel->currentText());
  EXPECT_EQ("Controller resources", f->windowTitle());
  Tick(*f);
  EXPECT_TRUE(sim.transcript.empty());
  EXPECT_EQ(100, f->Interval());
  EXPECT_FALSE(f->LinkOpen());
  EXPECT_TRUE(f->LinkMessage->isHidden()) << "a link that is busy is tried again without a word";

  sim.status = std::vector<uint8_t>(18, 0);
  sim.status[6] = 0x34;
  sim.status[7] = 0x12;  // 0x1234 words used
  sim.status[14] = 0x00;
  sim.status[15] = 0x40;  // 0x4000 words in all
  Tick(*f);
  EXPECT_EQ((std::vector<uint16_t>{0x0301, 0x0606, 0x0609, 0x0606}), sim.Commands());
  EXPECT_EQ(700, f->Interval());
  // The open link's code engine makes the task file one of type 7: the memory
  // text is "RInfMes11" with the words used and the words in all.
  EXPECT_TRUE(TaskIniTypeIs7());
  EXPECT_EQ("4660 / 16384", f->Panel8->text());
  EXPECT_TRUE(f->LinkOpen());

  // A failed open other than -2 stops polling; nothing was opened, nothing closes.
  auto g = Open();
  sim.openResult = -1;
  sim.transcript.clear();
  Tick(*g);
  EXPECT_EQ(0, g->Interval());
  EXPECT_FALSE(g->LinkMessage->isHidden());
  g->CloseBitBtn->click();
  EXPECT_TRUE(sim.transcript.empty());
  EXPECT_EQ(0, sim.closes);

  // An error byte of a later tick stops polling too.
  sim.Inject(0x0607, 0x31);
  Tick(*f);
  EXPECT_EQ(0, f->Interval());
}

// Where the program has no controller link at all, the window says so once,
// in itself and without a box, and polls no more; its values stay empty.
TEST_F(Resources, WithoutALinkTheWindowSaysSoAndStops) {
  SetPlcCommLink(nullptr);
  auto f = Open();
  EXPECT_TRUE(f->LinkMessage->isHidden());
  Tick(*f);
  EXPECT_EQ(0, f->Interval());
  EXPECT_FALSE(f->LinkMessage->isHidden());
  EXPECT_EQ("No controller link is available: the resources cannot be read.", f->LinkMessage->text().toStdString());
  const QRect message = f->LinkMessage->geometry();
  for (QWidget* other : f->findChildren<QWidget*>())
    if (other != f->LinkMessage && other->parentWidget() == f.get() && other->isVisible())
      EXPECT_FALSE(message.intersects(other->geometry())) << other->objectName().toStdString();
  for (int r = 0; r < TRInfForm::kRows; ++r) EXPECT_TRUE(f->ValuePanels[r]->text().isEmpty()) << r;
  // Clear polls again: the first command fails and polling stops, the message as it was.
  f->ClearButtonClick();
  Tick(*f);
  EXPECT_EQ(0, f->Interval());
  EXPECT_EQ("No controller link is available: the resources cannot be read.", f->LinkMessage->text().toStdString());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Resources, LaterTicksShowValuesKeepExtremesAndSetTheInterval) {
  auto f = Open();
  Tick(*f);
  sim.taskTimes = {{150000, 2, 3, 4, 5, 6}, {1, 0x80000000u, 0, 20000, 7, 8}, {9, 9, 9, 9, 9, 9}};
  f->TaskLebel->setCurrentText("FE");
  sim.transcript.clear();
  Tick(*f);
  EXPECT_EQ((std::vector<uint16_t>{0x0607, 0x0608, 0x0606}), sim.Commands());
  EXPECT_EQ((std::vector<uint8_t>{0xFE, 0x00}), sim.transcript[1].request);
  EXPECT_EQ(750, f->Interval());
  EXPECT_EQ("150000", f->ValuePanels[0]->text());
  EXPECT_EQ("150000", f->MaxPanels[0]->text());
  EXPECT_EQ("150000", f->MinPanels[0]->text());

  Tick(*f);
  EXPECT_EQ(1000, f->Interval());  // the 0 of the third row
  EXPECT_EQ("2147483648", f->ValuePanels[1]->text());
  EXPECT_EQ(0x80000000u, f->KeptMax(1));  // kept as the largest over 2
  EXPECT_EQ("-2147483648", f->MaxPanels[1]->text());
  EXPECT_EQ(2u, f->KeptMin(1));
  EXPECT_EQ(0u, f->KeptMin(2));
  EXPECT_EQ("1", f->MinPanels[0]->text());

  Tick(*f);
  EXPECT_EQ(9u, f->KeptMin(2));  // a kept smallest of 0 takes the next value
  EXPECT_EQ(1u, f->KeptMin(0));

  f->ClearButton->click();
  EXPECT_EQ(700, f->Interval());
  EXPECT_EQ(0u, f->KeptMax(1));
  Tick(*f);
  EXPECT_EQ(9u, f->KeptMax(1));
  EXPECT_EQ(9u, f->KeptMin(0));
}

TEST_F(Resources, CloseEndsTheMeasurementAndClosesTheLinkOnce) {
  auto f = Open();
  Tick(*f);
  sim.transcript.clear();
  f->CloseBitBtn->click();
  EXPECT_EQ(std::vector<uint16_t>{0x0607}, sim.Commands());
  EXPECT_EQ(1, sim.closes);
  EXPECT_FALSE(f->isVisible());
  f.reset();
  EXPECT_EQ(1, sim.Count(0x0607));
  EXPECT_EQ(1, sim.closes);

  // Through the export, closed by the window's close.
  sim.transcript.clear();
  WhenShown<TRInfForm>([this](TRInfForm* d) {
    d->settleMs = 1;
    d->Timer1->stop();
    d->Timer1Timer();
    EXPECT_EQ(4u, sim.transcript.size());
    d->close();
  });
  ResourceDialog();
  EXPECT_EQ(1, sim.Count(0x0607));
  EXPECT_EQ(2, sim.closes);
}

TEST_F(Resources, MemoryTextTakesTheTwoFiguresOnlyInNumberPlaces) {
  sim.status = std::vector<uint8_t>(18, 0);
  sim.status[6] = 100;
  sim.status[14] = 200;
  {
    auto f = Open();
    Tick(*f);
    EXPECT_EQ("100 / 200", f->Panel8->text());
  }
  // A text with a place that is no number shows the two numbers plainly.
  kdtq::test::WriteFile(home.Dir() + "Inie/NoltErr.txt",
                        ReadFile(home.Dir() + "Inie/NoltErr.txt") + "RInfMes11=%s of %d words\r\n");
  FreeMsgFiles();
  auto f = Open();
  Tick(*f);
  EXPECT_EQ("100 200", f->Panel8->text());
}
