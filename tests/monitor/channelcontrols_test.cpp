// The channel rows' change handlers and the whole-graph controls of the
// monitor window.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "app/shared/radiogroup.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

// A monitor window that counts its redraws instead of drawing; the first
// `failDraws` graph draws report that the picture could not be allocated.
class CountingMonitor : public TKdMonitor {
 public:
  using TKdMonitor::TKdMonitor;
  bool DrawGraph() override {
    ++graphs;
    hscaleAtDraw.push_back(CbHScale->currentIndex());
    return failDraws-- <= 0;
  }
  void DrawFlagGraph() override { ++flags; }
  void PrepareLiveChannels() override { ++live; }
  int graphs = 0, flags = 0, live = 0, failDraws = 0;
  std::vector<int> hscaleAtDraw;
};

std::string Text(QComboBox* b) { return b->currentText().toStdString(); }

// Answers the next modal dialog of type D.
template <class D>
void Answer(std::function<void(D&)> act) {
  QTimer::singleShot(0, [act]() {
    auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d) << "no dialog is shown";
    act(*d);
  });
}

class ChannelControls : public MonitorTest {
 protected:
  CountingMonitor* OpenIn(int mode) {
    WriteSettings(Starter("Mode=" + std::to_string(mode)));
    auto* w = new CountingMonitor(nullptr);
    window.reset(w);
    return w;
  }
  // Chooses the user template of row c and enters text in its dialog with OK.
  void EnterUserSignal(CountingMonitor* w, int c, const char* text) {
    Answer<TForm4>([text](TForm4& d) {
      d.Edit1->setText(text);
      d.Edit1Click();
      d.Button1->click();
    });
    ChooseSignal(w, c, State().LastChannelDefIndex);
  }
  // Chooses name list item n of row c as the operator does.
  void ChooseSignal(CountingMonitor* w, int c, int n) {
    w->CbName[c]->setCurrentIndex(n);
    w->CbName0Change(w->CbName[c]);
  }
};

}  // namespace

TEST_F(ChannelControls, ASignalFillsItsUnitsAndScales) {
  CountingMonitor* w = OpenIn(1);
  ASSERT_EQ(0, w->CreationEndedAt());
  // A flag word (empty unit text): bit 0, the single-bit row, its fourth item.
  ChooseSignal(w, 2, 0x1A);
  EXPECT_EQ(17, w->CbUnit[2]->count());
  EXPECT_EQ(1, w->CbUnit[2]->currentIndex());
  EXPECT_EQ("OC", Text(w->CbUnit[2]));
  ASSERT_EQ(10, w->CbScale[2]->count());
  EXPECT_EQ("0.2", w->CbScale[2]->itemText(0).toStdString());
  EXPECT_EQ("2", Text(w->CbScale[2]));
  // A signal of scale group 0: the value and "10".
  ChooseSignal(w, 2, 6);
  EXPECT_EQ(0, w->CbUnit[2]->currentIndex());
  EXPECT_EQ("A", Text(w->CbUnit[2]));
  EXPECT_EQ("B15", w->CbUnit[2]->itemText(16).toStdString());
  EXPECT_EQ("10", Text(w->CbScale[2]));
  EXPECT_EQ("1000", w->CbScale[2]->itemText(9).toStdString());
  // No data yet, storage mode: nothing is drawn.
  EXPECT_EQ(0, w->graphs);
  // A list without a selection selects item 1 and stops there.
  w->CbName[4]->setCurrentIndex(-1);
  w->CbUnit[4]->clear();
  w->CbName0Change(w->CbName[4]);
  EXPECT_EQ(1, w->CbName[4]->currentIndex());
  EXPECT_EQ(0, w->CbUnit[4]->count());
}

TEST_F(ChannelControls, AUnitChangeKeepsTheScaleOfAFilteredSignalOnly) {
  CountingMonitor* w = OpenIn(1);
  ASSERT_GE(State().LastChannelDefIndex, 172);
  struct Case {
    int position;
    int scaleAfter;
  } cases[] = {{170, 5}, {166, 5}, {171, 5}, {165, 3}, {172, 3}};
  for (const Case& c : cases) {
    ChooseSignal(w, 1, c.position);
    w->CbScale[1]->setCurrentIndex(5);
    const std::string scale5 = Text(w->CbScale[1]);
    w->CbUnit[1]->setCurrentIndex(2);
    w->CbUnit0Change(w->CbUnit[1]);
    EXPECT_EQ(c.scaleAfter, w->CbScale[1]->currentIndex()) << c.position;
    if (c.scaleAfter == 5) {
      EXPECT_EQ(scale5, Text(w->CbScale[1])) << "the analog row stays";
    }
  }
  // A unit list without a selection stays so and changes nothing.
  w->CbUnit[1]->setCurrentIndex(-1);
  w->CbScale[1]->setCurrentIndex(7);
  w->CbUnit0Change(w->CbUnit[1]);
  EXPECT_EQ(7, w->CbScale[1]->currentIndex());
}

TEST_F(ChannelControls, TheUserTemplateAsksForTheRowsOwnSignal) {
  CountingMonitor* w = OpenIn(1);
  const int last = State().LastChannelDefIndex;
  // Cancel without an earlier user signal: item 0.
  Answer<TForm4>([](TForm4& d) {
    EXPECT_EQ("", d.Edit1->text().toStdString());
    d.reject();
  });
  ChooseSignal(w, 0, last);
  EXPECT_EQ(0, w->CbName[0]->currentIndex());
  EXPECT_EQ("Speed command", Text(w->CbName[0]));
  // OK with a signal: it becomes item last + 1 of this row only.
  EnterUserSignal(w, 0, "Speed/0000a011");
  EXPECT_EQ(last + 1, w->CbName[0]->currentIndex());
  EXPECT_EQ("Speed", Text(w->CbName[0]));
  EXPECT_EQ(last + 1, w->CbName[1]->count());
  EXPECT_EQ("digit", Text(w->CbUnit[0]));
  // The second time the dialog shows it; Cancel keeps it.
  std::string preset;
  Answer<TForm4>([&preset](TForm4& d) {
    preset = d.Edit1->text().toStdString();
    d.reject();
  });
  ChooseSignal(w, 0, last);
  EXPECT_EQ("Speed/0000A010", preset);
  EXPECT_EQ(last + 1, w->CbName[0]->currentIndex());
  EXPECT_EQ("Speed", Text(w->CbName[0]));
  // OK again replaces it.
  EnterUserSignal(w, 0, "Torque/FF00");
  EXPECT_EQ(last + 2, w->CbName[0]->count());
  EXPECT_EQ("Torque", Text(w->CbName[0]));
}

TEST_F(ChannelControls, UserZeroLevelIsAskedPresetAndReplaced) {
  CountingMonitor* w = OpenIn(0);
  QComboBox* z = w->Cb0Lvl[4];
  ASSERT_EQ(48, z->count());
  std::vector<std::string> presets;
  auto enter = [&](const char* value) {
    Answer<TForm0Level>([&presets, value](TForm0Level& d) {
      presets.push_back(d.Edit1->text().toStdString());
      d.Edit1->setText(value);
      d.Button1->click();
    });
    z->setCurrentIndex(47);
    w->CbScale0Change(z);
  };
  enter("150");
  EXPECT_EQ(49, z->count());
  EXPECT_EQ(48, z->currentIndex());
  EXPECT_EQ("150", Text(z));
  enter("-20");
  EXPECT_EQ(49, z->count());
  EXPECT_EQ("-20", Text(z));
  EXPECT_EQ((std::vector<std::string>{"0", "150"}), presets);
  // The dialog closed without OK takes the preset value.
  Answer<TForm0Level>([](TForm0Level& d) { d.reject(); });
  z->setCurrentIndex(47);
  w->CbScale0Change(z);
  EXPECT_EQ("-20", Text(z));
  // A level that is not a whole number (a damaged log) presets 0.
  z->setItemText(48, "1.5x");
  presets.clear();
  enter("7");
  EXPECT_EQ((std::vector<std::string>{"0"}), presets);
  EXPECT_EQ("7", Text(z));
  EXPECT_EQ(49, z->count());
  // Other lists and other items ask nothing.
  z->setCurrentIndex(3);
  w->CbScale0Change(z);
  w->CbScale[4]->setCurrentIndex(-1);
  w->CbScale0Change(w->CbScale[4]);
  EXPECT_EQ(49, z->count());
}

TEST_F(ChannelControls, RedrawsFollowTheDataAndTheMode) {
  CountingMonitor* w = OpenIn(0);
  State().MonitorMode = 0;
  // No data: nothing drawn.
  w->CbScale0Change(w->CbScale[3]);
  EXPECT_EQ(0, w->graphs + w->flags + w->live);
  State().GraphDataReady = true;
  w->CbScale0Change(w->CbScale[3]);
  EXPECT_EQ(1, w->graphs);
  EXPECT_EQ(1, w->flags);
  // The flag view off: RadioGroup1 hidden, the graph alone.
  w->CheckFlgV->setChecked(false);
  w->CheckFlgVClick(w->CheckFlgV);
  EXPECT_TRUE(w->RadioGroup1->isHidden());
  EXPECT_TRUE(State().FlagViewHidden);
  EXPECT_EQ(2, w->graphs);
  EXPECT_EQ(1, w->flags);
  w->CheckFlgV->setChecked(true);
  w->CheckFlgVClick(w->CheckFlgV);
  EXPECT_FALSE(w->RadioGroup1->isHidden());
  EXPECT_EQ(2, w->flags);
  // In the storage mode the flag view is not drawn.
  State().MonitorMode = 1;
  w->CheckFlgVClick(w->CheckFlgV);
  EXPECT_EQ(2, w->flags);
  EXPECT_EQ(4, w->graphs);
  // A trend being sampled: the live plot takes the settings, nothing is drawn.
  State().MonitorMode = 2;
  State().GraphDataReady = false;
  w->CbScale0Change(w->CbScale[3]);
  EXPECT_EQ(4, w->graphs);
  EXPECT_EQ(1, w->live);
}

TEST_F(ChannelControls, TheBackgroundColourGoesToHiddenChannelsAndAlwaysRedraws) {
  CountingMonitor* w = OpenIn(0);
  State().MonitorMode = 0;
  for (int c : {2, 5}) {
    w->CB[c]->setChecked(false);
    w->CB0Click(w->CB[c]);
  }
  w->CbBkGnd->setCurrentIndex(9);
  w->CbScale0Change(w->CbBkGnd);
  EXPECT_EQ(9, w->CbColr[2]->currentIndex());
  EXPECT_EQ(9, w->CbColr[5]->currentIndex());
  EXPECT_EQ(DefaultChannelColors[3], w->CbColr[3]->currentIndex());
  EXPECT_EQ(1, w->graphs) << "redrawn without data";
  EXPECT_EQ(1, w->flags);
}

TEST_F(ChannelControls, OutOfDrawingResourcesGoesBackToTheLastHorizontalScale) {
  CountingMonitor* w = OpenIn(0);
  State().MonitorMode = 0;
  w->CbHScale->clear();
  w->CbHScale->addItems({"0.1", "0.2", "0.5"});
  w->CbHScale->setCurrentIndex(2);
  State().GraphDataReady = true;
  w->CbScale0Change(w->CbHScale);
  EXPECT_EQ(2, w->LastHScaleIndex);
  w->CbHScale->setCurrentIndex(0);
  w->failDraws = 1;
  w->CbScale0Change(w->CbHScale);
  EXPECT_NE(std::string::npos, Boxes().find("Drawing resources")) << Boxes();
  EXPECT_EQ(2, w->CbHScale->currentIndex());
  EXPECT_EQ((std::vector<int>{2, 0, 2}), w->hscaleAtDraw);
  EXPECT_EQ(2, w->LastHScaleIndex);
}
