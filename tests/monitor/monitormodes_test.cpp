// The monitor's modes: the Mode menu's switch and what each mode shows, the
// sampling pitch entry, and the check of the connected drive against the
// chosen model.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/startsequence.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

// Adds nothing to MonitorTest; it only gives the mode tests a suite name of their own.
class MonitorModes : public MonitorTest {};

// Reads the items in list order, so a comparison with an expected list checks count, order and
// text at once.
QStringList Items(const QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

}  // namespace

// Creation ends in the same mode switch that a click makes, and a switch may save the rows it
// leaves. The rows are read back by name, because an index alone would not show that the model's
// signals were loaded as well.
TEST_F(MonitorModes, TheFirstSwitchAtCreationLoadsTheSavedRowsAndSavesNothing) {
  WriteSettings(Starter("Mode=1"));
  TKdMonitor* w = Open();
  // A save of the still empty rows before the load would have lost them.
  EXPECT_EQ("Speed command", w->ChannelNameBox[0]->currentText().toStdString());
  EXPECT_EQ("Output current", w->ChannelNameBox[2]->currentText().toStdString());
  EXPECT_TRUE(w->Strage1->isChecked());
  EXPECT_EQ(1, State().MonitorMode);
  EXPECT_EQ("Kd Monitor - Storage", w->windowTitle().toStdString());
}

// Title, first channel and check mark are each altered by hand before the active mode is chosen
// again, so a full switch would show in one of them. Only the check mark may go back.
TEST_F(MonitorModes, TheActiveModeAgainOnlySetsTheCheckMark) {
  WriteSettings(Starter("Mode=2"));
  TKdMonitor* w = Open();
  w->setWindowTitle("Kd Monitor - Trend: saved.ltr");
  w->ChannelNameBox[0]->setCurrentIndex(7);
  // setChecked moves the tick without emitting triggered, so the menu shows trace-back while the
  // monitor is still in trend.
  w->Traceback1->setChecked(true);
  w->Traceback1Click(w->TRend1);
  EXPECT_TRUE(w->TRend1->isChecked());
  EXPECT_FALSE(w->Traceback1->isChecked());
  EXPECT_EQ("Kd Monitor - Trend: saved.ltr", w->windowTitle().toStdString());
  EXPECT_EQ(7, w->ChannelNameBox[0]->currentIndex()) << "the lists are not reloaded";
  // Index 7 is on the screen but not in the settings; a save on the way out of trend would have
  // put "7" here.
  EXPECT_EQ("0", State().Settings->Value("NamI0")) << "nothing saved";
}

// Each step uses an index of its own, so the value found tells which step wrote it: 5 is chosen in
// storage, 9 in trend, and 3 is put straight into the settings while trace-back is shown.
TEST_F(MonitorModes, LeavingStorageOrTrendSavesTheChannelKeysLeavingTraceBackDoesNot) {
  WriteSettings(Starter("Mode=1"));
  TKdMonitor* w = Open();
  MonitorShared& s = State();
  w->ChannelNameBox[0]->setCurrentIndex(5);
  w->Traceback1Click(w->TRend1);
  EXPECT_EQ("5", s.Settings->Value("NamI0")) << "leaving storage";
  EXPECT_EQ(5, w->ChannelNameBox[0]->currentIndex()) << "trend loads what storage left";
  w->ChannelNameBox[0]->setCurrentIndex(9);
  w->Traceback1Click(w->Traceback1);
  EXPECT_EQ("9", s.Settings->Value("NamI0")) << "leaving trend";
  // Changes the key without touching the window. The return to storage must load 3; a 9 would mean
  // the key was not read again, and any other value that the emptied trace-back rows were saved
  // over it.
  s.Settings->SetValue("NamI0", "3");
  w->Traceback1Click(w->Strage1);
  EXPECT_EQ(3, w->ChannelNameBox[0]->currentIndex()) << "leaving trace-back saved nothing over the keys";
}

// While a channel is hidden its colour list holds the background's index, so a switch that saved
// the list as it stands would lose the channel's own colour. The switch has to bring colour 4 back
// before it saves.
TEST_F(MonitorModes, ASwitchShowsAHiddenChannelAgainInItsOwnColour) {
  WriteSettings(Starter("Mode=1"));
  TKdMonitor* w = Open();
  MonitorShared& s = State();
  const int background = w->CbBkGnd->currentIndex();
  w->ChannelColorBox[2]->setCurrentIndex(4);
  // With equal indices the checks below could not tell the channel's colour from the background.
  ASSERT_NE(background, 4);
  w->ChannelShowBox[2]->click();  // hidden: the list shows the background
  ASSERT_EQ(background, w->ChannelColorBox[2]->currentIndex());
  // The order leaves storage, trend, storage and trace-back in turn, so both the saving and the
  // non-saving way out are taken. The channel is hidden only before the first switch; the later
  // ones must keep it shown.
  for (QAction* mode : {w->TRend1, w->Strage1, w->Traceback1, w->Strage1}) {
    SCOPED_TRACE(mode->objectName().toStdString());
    mode->trigger();
    EXPECT_TRUE(w->ChannelShowBox[2]->isChecked());
    EXPECT_EQ(4, w->ChannelColorBox[2]->currentIndex());
    EXPECT_TRUE(w->ChannelColorBox[2]->isEnabled());
  }
  EXPECT_EQ("4", s.Settings->Value("Color2")) << "the background was saved as the channel's colour";
  // Unticking and ticking again keeps the colour.
  w->ChannelShowBox[2]->click();
  w->ChannelShowBox[2]->click();
  EXPECT_EQ(4, w->ChannelColorBox[2]->currentIndex());
}

TEST_F(MonitorModes, EachModeShowsItsControls) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open();
  MonitorShared& s = State();
  // What one mode is expected to show. The flags stand for widgets checked below: record for
  // Panel3 and Edit[7], trigger for Panel2, exec for the Exec button, load for the enabled state
  // of LoadfromKdTq1, model for the model list.
  struct Row {
    QAction* item;
    const char* caption;
    bool flagView, record, trigger, exec, load, model;
  };
  // Creation is in mode 0, so starting with storage makes each of the three clicks a real change
  // of mode; a click on the active mode would only set its check mark.
  const Row rows[] = {
      {w->Strage1, "Kd Monitor - Storage", false, false, true, true, false, true},
      {w->TRend1, "Kd Monitor - Trend", false, false, false, true, false, true},
      {w->Traceback1, "Kd Monitor - Trace-back", true, true, false, false, true, false},
  };
  for (const Row& r : rows) {
    // Leaves the traces of earlier use before each switch: old text, a disabled value field,
    // running and finished sampling, an enabled save item. The checks below show which of them the
    // switch clears.
    w->Edit[1]->setText("old");
    w->ChannelValueEdit[4]->setEnabled(false);
    s.SamplingActive = true;
    s.GraphDataReady = true;
    w->SaveLogFile1->setEnabled(true);
    w->Traceback1Click(r.item);
    SCOPED_TRACE(r.caption);
    EXPECT_EQ(r.caption, w->windowTitle().toStdString());
    EXPECT_EQ(r.caption, s.ModeCaption);
    // isHidden reads the widget's own flag, so the result does not depend on the window being on
    // the screen.
    EXPECT_EQ(r.flagView, !w->CheckFlgV->isHidden());
    EXPECT_EQ(r.record, !w->Panel3->isHidden());
    EXPECT_EQ(r.record, !w->Edit[7]->isHidden());
    EXPECT_TRUE(w->Edit[14]->isHidden());
    EXPECT_EQ(r.trigger, !w->Panel2->isHidden());
    EXPECT_EQ(r.exec, !w->BuExec->isHidden());
    if (r.exec) {
      EXPECT_EQ("&Exec", w->BuExec->text().toStdString());
    }
    EXPECT_EQ(r.load, w->LoadfromKdTq1->isEnabled());
    EXPECT_EQ(r.model, !w->CB_Mac->isHidden());
    if (r.model) {
      EXPECT_TRUE(w->CB_Mac->isEnabled());
    }
    EXPECT_TRUE(w->Image1->isHidden());
    EXPECT_TRUE(w->ChannelValueEdit[4]->isEnabled());
    // The text is set to "old" on each pass, so it must still be there in storage and trend and be
    // gone in trace-back.
    EXPECT_EQ(r.record, w->Edit[1]->text().isEmpty()) << "trace-back empties the information";
    EXPECT_FALSE(w->SaveLogFile1->isEnabled());
    EXPECT_FALSE(s.SamplingActive);
    EXPECT_FALSE(s.GraphDataReady);
    if (r.item == w->Traceback1) {
      EXPECT_EQ(0, w->ChannelNameBox[0]->count()) << "the record brings its channels";
      // -1 is the index of the last definition when none is loaded.
      EXPECT_EQ(-1, s.LastChannelDefIndex);
    } else {
      EXPECT_GT(w->ChannelNameBox[0]->count(), 100) << "the model's signals are loaded";
    }
    if (r.item == w->TRend1) {
      EXPECT_EQ("Horiz. sec/div", w->Label18->text().toStdString());
      EXPECT_EQ(QStringList({"0.1", "0.2", "0.5", "1", "2", "5", "10", "20", "30"}), Items(w->CbHScale));
      // Item 3 is "1", so a trend starts at one second per division.
      EXPECT_EQ(3, w->CbHScale->currentIndex());
      EXPECT_EQ(3, w->LastHScaleIndex);
    }
  }
}

// Text that is no number gives 1, and numbers are held between 0 and 255. Pitch 0 has no time
// base, so the scale list then counts points; any other pitch gives seconds.
TEST_F(MonitorModes, ThePitchIsAnIntegerFrom0To255AndChoosesTheScaleList) {
  WriteSettings(Starter("Mode=1"));
  TKdMonitor* w = Open();
  const QStringList seconds = {"0.01", "0.02", "0.05", "0.1", "0.2", "0.5", "1", "2", "5"};
  const QStringList points = {"10", "20", "40", "50", "70", "100", "200", "400", "500"};
  struct Case {
    const char* text;
    int pitch;
    const char* shown;
    // Tells which of the two scale lists and captions belongs to the pitch.
    bool seconds;
  } cases[] = {{"x", 1, "1", true},     {"0", 0, "0", false},   {"300", 255, "255", true},
               {"30", 30, "30", true},  {"-4", 0, "0", false},  {"", 1, "1", true}};
  // The order matters for the last case: the empty text follows "-4", which left pitch 0, so the 1
  // cannot be a value kept from before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    w->EdPch->setText(c.text);
    // 13 is the character code of Enter, the key that applies the entry.
    w->EdPchKeyPress(w->EdPch, 13);
    EXPECT_EQ(c.pitch, State().SamplePitchMs);
    EXPECT_EQ(c.shown, w->EdPch->text().toStdString()) << "the edit shows the pitch in use";
    EXPECT_EQ(c.seconds ? seconds : points, Items(w->CbHScale));
    EXPECT_EQ(c.seconds ? "Horiz. sec/div" : "Horiz. Point/div", w->Label18->text().toStdString());
    // Item 2 is chosen whichever list is filled: 0.05 seconds or 40 points.
    EXPECT_EQ(2, w->CbHScale->currentIndex());
  }
  // Another key applies nothing; leaving the edit does.
  w->EdPch->setText("12");
  w->EdPchKeyPress(w->EdPch, 'a');
  // Still the 1 that the empty text of the last case left.
  EXPECT_EQ(1, State().SamplePitchMs);
  w->EdPchExit(w->EdPch);
  EXPECT_EQ(12, State().SamplePitchMs);
}

// ModelMatches compares a position in the model list with what the drive reports. Depending on the
// position the code alone decides, or the ROM version, the control mode or the CH generation has
// to fit too.
TEST(ModelCheck, EachPositionTakesItsDrives) {
  const char* kOldR = "KdTqR01-A3";  // versions 01-A1 to 01-A4 (character 7 not looked at)
  const char* kOldR2 = "KdTqR01xA1";
  const char* kNewR = "KdTqR01-A5";
  const char* kLaterR = "KdTqR02-A1";
  const char* kAny = "KdTqX01-A1";
  // One drive against one position. The table pairs accepted drives with near misses: 01-A5 fails
  // at 2 but fits 21, generation 0 fits 3 and generation 1 fits 4, control modes 0 and 1 fit 19
  // and mode 2 fits 20. Position -1, no model chosen, matches nothing.
  struct Case {
    int position, code, controlMode;
    const char* rom;
    int chGeneration;
    bool match;
  } cases[] = {
      {0, kIdKdTqA, 0, kAny, 1, true},     {0, kIdKdTqB, 0, kAny, 1, true},
      {0, kIdKdTqC, 0, kAny, 1, false},    {1, kIdKdTqC, 0, kAny, 1, true},
      {1, kIdKdTqB, 0, kAny, 1, false},    {11, kIdKdTqB, 0, kAny, 1, true},
      {11, kIdKdTqBEMS, 0, kAny, 1, true}, {11, kIdKdTqA, 0, kAny, 1, false},
      {2, kIdKdTqR, 0, kOldR, 1, true},    {2, kIdKdTqR, 0, kOldR2, 1, true},
      {2, kIdKdTqR, 0, kNewR, 1, false},   {2, kIdKdTqR, 0, kLaterR, 1, false},
      {2, kIdKdTqR, 0, "KdTqR01-B1", 1, false},
      {21, kIdKdTqR, 0, kNewR, 1, true},   {21, kIdKdTqR, 0, kLaterR, 1, true},
      {21, kIdKdTqR, 0, kOldR, 1, false},  {4, kIdKdTqCH, 0, kAny, 1, true},
      {4, kIdKdTqCH, 0, kAny, 0, false},   {3, kIdKdTqCH, 0, kAny, 0, true},
      {3, kIdKdTqCH, 0, kAny, 1, false},   {3, kIdKdTqR, 0, kAny, 0, false},
      {19, kIdNPlxCHD, 0, kAny, 1, true},  {19, kIdNPlxCHD, 1, kAny, 1, true},
      {19, kIdNPlxCHD, 2, kAny, 1, false}, {20, kIdNPlxCHU, 2, kAny, 1, true},
      {20, kIdNPlxCHU, 1, kAny, 1, false}, {19, kIdNPlxCHU, 0, kAny, 1, false},
      {16, kIdNPlx, 0, kAny, 1, true},     {16, kIdNPlxR, 0, kAny, 1, false},
      {9, kIdKdTqG, 0, kAny, 1, true},     {-1, kIdKdTqA, 0, kAny, 1, false},
      {-1, kIdKdTqB, 0, kAny, 1, false},   {0, kIdUnknown, 0, kAny, 1, false},
      {0, kIdCapacityOutOfRange, 0, kAny, 1, false},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const int code = c.code == kIdKdTqBEMS ? kIdKdTqB : c.code;  // the start takes 11 as 1
    // The generation is passed as a function rather than a value, and the counter shows whether
    // the check called it.
    const bool got = ModelMatches(c.position, code, c.controlMode, c.rom, [&]() {
      ++asked;
      return c.chGeneration;
    });
    EXPECT_EQ(c.match, got) << "position " << c.position << " code " << c.code << " mode " << c.controlMode << " "
                            << c.rom;
    if (c.position != 3 && c.position != 4) {
      EXPECT_EQ(0, asked) << "the CH generation is asked for 3 and 4 only";
    }
  }
}

TEST(ModelCheck, FilterLimitsByGroupAndNoneAbove13) {
  // Indexed by group: group 4 gives 1000 and group 10 gives 500. Group 13 already has 0, the same
  // answer as for a group outside the table.
  const int16_t expected[] = {1, 100, 100, 150, 1000, 1000, 1, 1, 1, 1, 500, 1, 1, 0};
  for (int g = 0; g < 14; ++g) EXPECT_EQ(expected[g], FilterLimitOfGroup(g)) << g;
  for (int g : {-1, 14, 19, 127}) EXPECT_EQ(0, FilterLimitOfGroup(g)) << g;
}
