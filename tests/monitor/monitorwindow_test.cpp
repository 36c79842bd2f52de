// The monitor window: creation, the settings file, the channel definitions and
// the channel settings, as the operator's set-up comes back.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/main/mainform.h"
#include "app/monitor/colorswatch.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/msgbox.h"
#include "tests/monitor/monitorfixture.h"

using kdmon::State;
using kdmon::TKdMonitor;

namespace {

// Gives an empty string when nothing is selected.
std::string Text(const QComboBox* b) { return b->currentText().toStdString(); }

// A definition file of eleven signals (TRD00..TRD0A; TRD0B missing, TRD0C after the gap).
const char* kElevenSignals =
    "[Signal]\r\n"
    "TRD00=Speed/0000F001,r/min,3\r\n"
    "TRD01=Flags/0000F002,Bit,12,OC,OV,UV,OH,OL,GF,PG,EEP,CPU,FU,OS,EXT,COM,PHL,BRK,TR\r\n"
    "TRD02=Smooth/0000F004,Filter,3,F0.15,F0.5,F1.0,F5.0,F10.0,a,b,c,d,e,f,g,h,i,j,k\r\n"
    "TRD03=Current/0000F006,A,10\r\n"
    "TRD04=Voltage/0000F008,V,1\r\n"
    "TRD05=Torque/0000F00A,%,6\r\n"
    "TRD06=Angle/0000F00C,deg,9\r\n"
    "TRD07=Power/0000F00E,kW,8\r\n"
    "TRD08=Input/0000F010,%,11\r\n"
    "TRD09=Counter/0000F012,digit,12\r\n"
    "TRD0A=User defined/0000F014,digit,12\r\n"
    "TRD0C=After the gap/0000F018,digit,12\r\n";

}  // namespace

// The settings hide channel 3 and give channel 0 colour 2, yet trace-back must ignore both: every
// row is shown and has its default colour, and no signal is selected until a record brings its
// own.
TEST_F(MonitorTest, TraceBackModeResetsEveryRowAtCreation) {
  WriteSettings(Starter("Mode=0\nCB3=0\nColor0=2"));
  TKdMonitor* w = Open();
  EXPECT_EQ(w->CreationEndedAt(), 0);
  EXPECT_EQ(State().MonitorMode, 0);
  // The default colour index of each row, from channel 0 to channel 9.
  const int colours[] = {15, 1, 4, 5, 8, 12, 13, 16, 18, 19};
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w->ChannelNameBox[i]->currentIndex(), -1);
    EXPECT_EQ(w->ChannelUnitBox[i]->currentIndex(), -1);
    EXPECT_EQ(w->ChannelScaleBox[i]->currentIndex(), -1);
    EXPECT_EQ(w->ChannelColorBox[i]->currentIndex(), colours[i]);
    EXPECT_EQ(Text(w->ChannelZeroBox[i]), "5");
    EXPECT_TRUE(w->ChannelShowBox[i]->isChecked());
    // Both names must lead to the same check box, since the tests and the window use either one.
    EXPECT_EQ(w->ChannelShowBox[i], w->CB[i]);
    EXPECT_EQ(State().ChannelRestoreColor[i], 1);
  }
  // The model list is the [MoniMES] keys in file order.
  ASSERT_EQ(w->CB_Mac->count(), 22);
  EXPECT_EQ(w->CB_Mac->itemText(0).toStdString(), "KdTqA/B");
  EXPECT_EQ(w->CB_Mac->itemText(21).toStdString(), "KdTqR_2");
  EXPECT_EQ(w->windowTitle().toStdString(), "Kd Monitor - Trace-back") << "the mode switch of creation ran";
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
}

// The file is updated key by key rather than written anew. Known keys keep their place, the
// unknown line stays where it was, and the two missing keys go to the end, even behind the channel
// key NamI0.
TEST_F(MonitorTest, AnUnknownLineSurvivesAndNewKeysGoLast) {
  // "Gld" and "Machine" are missing; a line the monitor does not know sits between.
  WriteSettings("Mode=0\nCom=3\nTrgCh=4\nMy own note=keep me\nTrgLvl=12.5\nTrgDir=1\nTrgPit=3\nPitch=25\n"
                "BkGnd=5\nNamI0=7");
  // The tests that read Memo() or the main window open the monitor with true.
  TKdMonitor* w = Open(true);
  EXPECT_EQ(w->TcCBx->currentIndex(), 4);
  EXPECT_EQ(w->EdTrgLvl->text().toStdString(), "12.5");
  EXPECT_EQ(w->CbTrgP->currentIndex(), 3);
  EXPECT_EQ(w->CbBkGnd->currentIndex(), 5);
  EXPECT_EQ(w->CbGld->currentIndex(), 2) << "a missing key takes the starter's value";
  EXPECT_NE(Memo().find("Gld"), std::string::npos) << Memo();
  // The one change made by hand; in the file read back only BkGnd differs from the input, 7 for 5,
  // apart from the added keys and the line ends.
  w->CbBkGnd->setCurrentIndex(7);
  CloseWindow();
  EXPECT_EQ(ReadSettings(),
            "Mode=0\r\nCom=3\r\nTrgCh=4\r\nMy own note=keep me\r\nTrgLvl=12.5\r\nTrgDir=1\r\nTrgPit=3\r\n"
            "Pitch=25\r\nBkGnd=7\r\nNamI0=7\r\nGld=2\r\nMachine=0\r\n");
}

// Each value is bad in its own way: there is no mode 7, x is no number, 99 lies beyond the 22
// models and 40 beyond the 18 background colours. Creation must still run to its end, with one
// note for each key.
TEST_F(MonitorTest, BadSettingsValuesTakeTheStartersValueWithANote) {
  WriteSettings(Starter("Mode=7\nTrgPit=x\nMachine=99\nBkGnd=40"));
  TKdMonitor* w = Open(true);
  EXPECT_EQ(w->CreationEndedAt(), 0);
  EXPECT_EQ(State().MonitorMode, 0);
  EXPECT_EQ(w->CbTrgP->currentIndex(), 2);
  EXPECT_EQ(w->CB_Mac->currentIndex(), 0);
  EXPECT_EQ(w->CbBkGnd->currentIndex(), 3);
  for (const char* key : {"Mode", "TrgPit", "Machine", "BkGnd"}) EXPECT_NE(Memo().find(key), std::string::npos) << key;
}

// The number from CreationEndedAt names the step at which creation stopped, 0 meaning that it went
// through. Even a window stopped at step 6 must close in order and leave a usable settings file.
TEST_F(MonitorTest, MissingSettingsFileEndsCreationAndCloseWritesTheGeneralKeys) {
  std::remove(home.Path("TraceBkTq.ini").c_str());
  TKdMonitor* w = Open();
  EXPECT_EQ(w->CreationEndedAt(), 6);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "The settings file TraceBkTq.ini is missing.");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error message");
  EXPECT_EQ(boxes.boxes()[0].flags, kdtq::kMbIconError);
  CloseWindow();
  const std::string written = ReadSettings();
  // rfind with position 0 tests whether the text begins with the key.
  EXPECT_EQ(written.rfind("Mode=0\r\n", 0), 0u) << "a window without a mode writes the starter's";
  for (const char* key : {"Mode=", "Com=", "TrgCh=", "TrgLvl=", "TrgDir=", "TrgPit=", "Pitch=", "BkGnd=", "Gld=",
                          "Machine="})
    EXPECT_NE(written.find(key), std::string::npos) << key;
}

// Model 1 needs TraceBkTq_C.mes. Without it the channel rows are never filled, so saving them on
// close would overwrite NamI4 and Color4 with empty values.
TEST_F(MonitorTest, MissingDefinitionFileEndsCreationWithMessageOne) {
  std::remove(home.Path("TraceBkTq_C.mes").c_str());
  WriteSettings(Starter("Machine=1\nMode=2\nNamI4=12\nColor4=7"));
  // Keeps a copy of the file as it was before the window opened; the comparison at the end covers
  // the whole of it.
  kdtq::test::WriteFile(home.Path("before.ini"), ReadSettings());
  TKdMonitor* w = Open();
  EXPECT_EQ(w->CreationEndedAt(), 11);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "The definition file of the model is missing.");
  CloseWindow();
  EXPECT_EQ(ReadSettings(), kdtq::test::ReadFile(home.Path("before.ini")))
      << "the channel keys stay as the operator left them";
}

// Takes one set of channel keys through load, change and save. Channel 3 has a user-defined
// signal, channel 5 is hidden and channel 2 has a 0 level of its own.
TEST_F(MonitorTest, StorageModeBringsTheOperatorsChannelsBack) {
  WriteSettings(Starter("Mode=1\nNamI3=180\nName3=Speed/0000A011\nUnit3=0\nScale3=4\nColor3=6\nCB5=0\n"
                        "0Lvl2=150,48\nDcap=12\nDpol=5"));
  TKdMonitor* w = Open();
  ASSERT_EQ(w->CreationEndedAt(), 0);
  const int last = State().LastChannelDefIndex;
  ASSERT_EQ(last, 179);  // TraceBkTq.mes holds 180 signals
  // The user-defined signal on its channel only, as item last + 1.
  EXPECT_EQ(w->CbName[3]->currentIndex(), last + 1);
  EXPECT_EQ(Text(w->CbName[3]), "Speed");
  EXPECT_EQ(w->CbName[4]->count(), last + 1);
  // The user-defined signals stand behind the last definition, one place for each channel: for
  // channel 3 that is 179 + 1 + 3 = 183.
  const kdmon::ChannelDef& user = State().ChannelDefs[last + 1 + 3];
  // Name3 gives A011; bit 0 of the address is cleared, and the saved key below has A010 as well.
  EXPECT_EQ(user.Address, 0xA010u);
  EXPECT_EQ(user.UnitText, "digit");
  // The scale group is not part of the saved name, so it is taken from the last definition in the
  // file.
  EXPECT_EQ(user.ScaleGroup, State().ChannelDefs[last].ScaleGroup);
  EXPECT_EQ(w->CbUnit[3]->itemText(0).toStdString(), "digit");
  EXPECT_EQ(w->CbScale[3]->currentIndex(), 4);
  EXPECT_EQ(w->CbColr[3]->currentIndex(), 6);
  // The starter's signals.
  EXPECT_EQ(Text(w->CbName[0]), "Speed command");
  EXPECT_EQ(Text(w->CbName[5]), "Fault Flag(1)");
  // The list of a flag word starts with an empty item, so bit 0, here OC, is item 1.
  EXPECT_EQ(w->CbUnit[5]->itemText(0).toStdString(), "");
  EXPECT_EQ(Text(w->CbUnit[5]), "OC");
  // A hidden channel: the background colour, and colour 10 when shown again.
  EXPECT_FALSE(w->CB[5]->isChecked());
  EXPECT_FALSE(w->CbColr[5]->isEnabled());
  EXPECT_EQ(w->CbColr[5]->currentIndex(), w->CbBkGnd->currentIndex());
  // click() goes through the handler as the operator's click does, and the handler exchanges the
  // colours.
  w->CB[5]->click();
  EXPECT_EQ(w->CbColr[5]->currentIndex(), 10);
  EXPECT_TRUE(w->CbColr[5]->isEnabled());
  // A user 0 level.
  EXPECT_EQ(w->Cb0Lvl[2]->currentIndex(), 48);
  EXPECT_EQ(Text(w->Cb0Lvl[2]), "150");
  EXPECT_EQ(State().DriveCapacity, 12);
  EXPECT_EQ(State().DrivePoles, 5);
  CloseWindow();
  const std::string saved = ReadSettings();
  // The line ends on both sides make this match the whole line and not part of a longer one.
  EXPECT_NE(saved.find("\r\nName3=Speed/0000A010\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\r\nNamI3=180\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\n0Lvl2=150,48\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nCB5=1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("\r\nColor5=10\r\n"), std::string::npos);
  EXPECT_NE(saved.find("Mode=1\r\n"), std::string::npos);
}

// Replaces the definitions in memory and loads them again, so the rules for a line can be checked
// on a short list: address, unit, bit names and the end of the list.
TEST_F(MonitorTest, DefinitionsFillTheTableAndTheLists) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open();
  State().DefinitionList->SetText(kElevenSignals);
  w->LoadChannelDefinitions();
  // The keys count in hexadecimal, so TRD0A is index 10. TRD0C is never reached.
  EXPECT_EQ(State().LastChannelDefIndex, 10) << "TRD0B missing ends the list at TRD0A";
  EXPECT_EQ(w->CbName[9]->count(), 11);
  EXPECT_EQ(w->CbName[9]->itemText(10).toStdString(), "User defined");
  const auto& d = State().ChannelDefs;
  EXPECT_EQ(d[0].Address, 0xF000u) << "bit 0 cleared";
  EXPECT_EQ(d[0].UnitText, "r/min");
  // A signal without bit names of its own gets B and the bit's number.
  EXPECT_EQ(d[0].BitNames[15], "B15");
  // The unit "Bit" marks a flag word and is not shown as a unit, while "Filter" below stays as
  // text.
  EXPECT_EQ(d[1].UnitText, "");
  EXPECT_EQ(d[1].BitNames[0], "OC");
  EXPECT_EQ(d[2].UnitText, "Filter");
  EXPECT_EQ(d[2].BitNames[1], "F0.5");
  // A flag word refilled without keeping the selection shows bit 0 with the bit scales.
  for (int c = 0; c < 10; ++c) w->CbName[c]->setCurrentIndex(c % 3);
  w->RefillUnitAndScaleLists(false);
  // The empty item and sixteen bits.
  EXPECT_EQ(w->CbUnit[1]->count(), 17);
  EXPECT_EQ(w->CbUnit[1]->itemText(0).toStdString(), "");
  EXPECT_EQ(w->CbUnit[1]->currentIndex(), 1);
  EXPECT_EQ(w->CbScale[1]->itemText(0).toStdString(), "0.2");
  EXPECT_EQ(w->CbScale[1]->itemText(9).toStdString(), "20");
  EXPECT_EQ(w->CbScale[1]->currentIndex(), 3);
  EXPECT_EQ(w->CbUnit[0]->currentIndex(), 0);
  EXPECT_EQ(w->CbScale[0]->itemText(9).toStdString(), "5000");  // group 3
  EXPECT_EQ(Text(w->CbUnit[2]), "Filter");
  // A signal above the template's index in the settings selects the first signal.
  State().Settings->SetValue("NamI4", "12");
  // True loads from the settings. The last signal is 10, so the user-defined item would be 11; 12
  // lies beyond that and falls back to the first signal.
  w->LoadOrSaveChannelSettings(true);
  EXPECT_EQ(w->CbName[4]->currentIndex(), 0);
}

// A scale group is used as a row number, so 25 and -1 must not get into the table; both become 13
// and the signal is still kept.
TEST_F(MonitorTest, ScaleGroupOutsideTheTableTakesRowThirteenWithANote) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open(true);
  State().DefinitionList->SetText("TRD00=Wide/00001000,A,25\r\nTRD01=Next/00001002,A,-1\r\nTRD02=User/0,digit,12\r\n");
  w->LoadChannelDefinitions();
  EXPECT_EQ(State().LastChannelDefIndex, 2);
  EXPECT_EQ(State().ChannelDefs[0].ScaleGroup, 13);
  EXPECT_EQ(State().ChannelDefs[1].ScaleGroup, 13);
  EXPECT_NE(Memo().find("Wide"), std::string::npos) << Memo();
  // A line without "name/address" ends the list and says so.
  State().DefinitionList->SetText("TRD00=Good/00001000,A,1\r\nTRD01=No address,A,1\r\nTRD02=Late/2,A,1\r\n");
  // The bad line is the second, so only index 0 remains. TRD02 is well formed but is not read any
  // more.
  w->LoadChannelDefinitions();
  EXPECT_EQ(State().LastChannelDefIndex, 0);
  EXPECT_NE(Memo().find("TRD01"), std::string::npos);
}

// A plain number selects one of the 48 fixed items, so 11 shows "5". A text with ",48" adds the
// user's level behind them as a 49th item.
TEST_F(MonitorTest, ZeroLevelsAndTheUserLevelItem) {
  WriteSettings(Starter("Mode=1\n0Lvl0=11\n0Lvl1=150,48"));
  TKdMonitor* w = Open();
  EXPECT_EQ(Text(w->Cb0Lvl[0]), "5");
  EXPECT_EQ(w->Cb0Lvl[1]->currentIndex(), 48);
  EXPECT_EQ(w->Cb0Lvl[1]->count(), 49);
  // Loading twice more would show an item added on every load as a count of 50 or 51.
  w->LoadOrSaveChannelSettings(true);
  w->LoadOrSaveChannelSettings(true);
  EXPECT_EQ(w->Cb0Lvl[1]->count(), 49) << "a second load replaces item 48";
  EXPECT_EQ(w->Cb0Lvl[1]->currentIndex(), 48);
  EXPECT_EQ(Text(w->Cb0Lvl[1]), "150");
  EXPECT_EQ(w->Cb0Lvl[0]->count(), 48);
  EXPECT_EQ(w->Cb0Lvl[0]->itemText(47).toStdString(), "Userdef");
}

// Some models have scale steps of their own, and choosing one writes them into the shared table.
// Three kinds of position are covered: those that rewrite rows 15 to 17, one that rewrites row 15
// only, and those that leave the rows alone.
TEST_F(MonitorTest, ModelPositionsRewriteTheirScaleRows) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open();
  const auto start = kdmon::StartScaleChoices();
  struct Case {
    int position;
    // Position 11 is the case that needs two flags: row 15 is rewritten while 16 and 17 stay.
    bool rows15to17, row15;
  };
  const Case cases[] = {{2, true, true}, {9, true, true}, {17, true, true}, {21, true, true},
                        {11, false, true}, {0, false, false}, {3, false, false}, {20, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    // The rewriting changes shared state, so each case starts from a fresh copy; otherwise the
    // rows of the case before would still be there.
    State().ScaleChoices = start;
    // Marks the row, since its starting content equals the rewritten one and a rewrite could not
    // be seen.
    State().ScaleChoices[15].fill("x");  // row 15 starts as 1..1000 already
    w->CB_Mac->setCurrentIndex(c.position);
    w->RefillUnitAndScaleLists(true);
    const auto& s = State().ScaleChoices;
    EXPECT_EQ(s[15][0] == "1" && s[15][9] == "1000", c.row15);
    EXPECT_EQ(s[16][6] == "100" && s[17][0] == "1", c.rows15to17);
    EXPECT_EQ(s[16] == start[16] && s[17] == start[17], !c.rows15to17);
    EXPECT_EQ(s[15][0] == "x", !c.row15);
    // Row 13 serves signals with a group outside the table, and no position may change it.
    EXPECT_EQ(s[13], start[13]);
  }
}

// Valid indices run from 0 to 20; those on either side give black instead of reading past the
// table. Entry 3 is black itself.
TEST_F(MonitorTest, PaletteAndColourSwatches) {
  EXPECT_EQ(kdmon::PaletteColor(3), QColor(0, 0, 0));
  EXPECT_EQ(kdmon::PaletteColor(21), QColor(0, 0, 0));
  EXPECT_EQ(kdmon::PaletteColor(-1), QColor(0, 0, 0));
  EXPECT_EQ(kdmon::PaletteColor(0), QColor(255, 255, 255));
  EXPECT_EQ(kdmon::PaletteColor(15), QColor(204, 255, 204));
  EXPECT_EQ(kdmon::PaletteColor(20), QColor(255, 255, 153));
}

// Opens the window once in each language. The first one is closed before the registry is changed,
// because the language is taken up when a window is created.
TEST_F(MonitorTest, CaptionsComeFromTheLanguagesCaptionFile) {
  WriteSettings(Starter("Mode=0"));
  {
    TKdMonitor* w = Open();
    EXPECT_EQ(w->Grid->text().toStdString(), "Grid");
    EXPECT_EQ(w->Label1->text().toStdString(), "Model");
    EXPECT_EQ(w->Mode1->title().toStdString(), "&Mode");
    EXPECT_EQ(State().CaptionList->size(), 25u);
    EXPECT_EQ(kdmon::CaptionMessage(11), "No channel has a signal.");
    // The messages are numbered 0 to 24, so 25 is the first without a text and gives the fallback.
    EXPECT_EQ(kdmon::CaptionMessage(25), "ErrMessage=-1");
    EXPECT_EQ(State().FilterCaptions[2], "Trend File(*.tre)|*.TRE");
    EXPECT_EQ(kdmon::FixedText(kdmon::Fixed::UnsupportedModel), "This model is not supported by the monitor.");
    CloseWindow();
  }
  // False sets up the Japanese program, as the captions below show.
  home.WriteStandardRegistry(false);
  TKdMonitor* w = Open();
  EXPECT_EQ(w->Grid->text().toStdString(), "グリッド色");
  // The widget's caption is compared as UTF-8, but this text is compared after Sjis has converted
  // the expected one.
  EXPECT_EQ(kdmon::FixedText(kdmon::Fixed::UnsupportedModel), kdtq::test::Sjis("未対応機種"));
}

// The caption of the horizontal axis is written again whenever the scale list changes, so it is
// checked after creation, after pitch 0 and after the switch to trend. A text left in English in
// one of these places would show.
TEST_F(MonitorTest, TheJapaneseWindowTakesEveryCaptionFromItsFileAndCutsNone) {
  WriteSettings(Starter("Mode=1"));
  home.WriteStandardRegistry(false);
  TKdMonitor* w = Open();
  w->show();
  QApplication::processEvents();
  const auto ja = [](const char* utf8) { return QString::fromUtf8(utf8); };
  EXPECT_EQ(ja("実行(&E)"), w->BuExec->text());
  EXPECT_EQ(ja("カーソル"), w->CheckBox1->text());
  EXPECT_EQ(ja("横軸 秒/div"), w->Label18->text());
  w->EdPch->setText("0");
  w->ApplySamplingPitch();
  EXPECT_EQ(ja("横軸 点/div"), w->Label18->text());
  // The pitch is still 0, but a trend always counts in seconds, so the caption has to change back.
  w->TRend1->trigger();
  EXPECT_EQ(ja("横軸 秒/div"), w->Label18->text());
  // The captions over the channel columns keep apart, each whole.
  const QLabel* heads[] = {w->LbName0, w->Unit_Label1, w->Scale_Label1, w->Level_Label1, w->Color_Label1,
                           w->Value_Label1};
  // Compares each heading with its right-hand neighbour. The end is worked out from the text's
  // width in the label's own font, and at least 4 pixels must stay free before the next one
  // begins.
  for (size_t k = 0; k + 1 < std::size(heads); ++k) {
    SCOPED_TRACE(heads[k]->text().toStdString());
    const int textEnd = heads[k]->x() + heads[k]->fontMetrics().horizontalAdvance(heads[k]->text());
    EXPECT_GE(heads[k]->width(), heads[k]->fontMetrics().horizontalAdvance(heads[k]->text()));
    EXPECT_GE(heads[k + 1]->x() - textEnd, 4);
  }
}

// The same definition file serves both languages: in Japanese the known signals are shown under
// translated names. A signal that the site has put in itself must not be renamed just because it
// stands at a known number.
TEST_F(MonitorTest, SignalNamesAreInTheProgramsLanguage) {
  const auto ja = [](const char* utf8) { return QString::fromUtf8(utf8); };
  WriteSettings(Starter("Mode=1"));
  {
    TKdMonitor* w = Open();
    EXPECT_EQ(w->ChannelNameBox[0]->itemText(3).toStdString(), "Output frequency");
    EXPECT_EQ(w->ChannelNameBox[2]->itemText(5).toStdString(), "Output current");
    CloseWindow();
  }
  home.WriteStandardRegistry(false);
  // A site's own signal beside the program keeps its own name; the others take
  // the Japanese names of the same signals.
  std::string defs = kdtq::test::ReadFile(home.Path("TraceBkTq.mes"));
  const std::string own = "TRD0A=DC bus voltage/00FF4014,V,2";
  // Without this line in the file the replace below would start at an invalid position and throw.
  ASSERT_NE(defs.find(own), std::string::npos);
  // Name, address and unit all change while the number TRD0A stays, so a translation by number
  // alone would give the wrong name.
  defs.replace(defs.find(own), own.size(), "TRD0A=Line pressure/00FF7014,kPa,2");
  kdtq::test::WriteFile(home.Path("TraceBkTq.mes"), defs);
  TKdMonitor* w = Open();
  for (int c = 0; c < 10; ++c) {
    SCOPED_TRACE(c);
    QComboBox* names = w->ChannelNameBox[c];
    EXPECT_EQ(names->itemText(3), ja("出力周波数"));
    EXPECT_EQ(names->itemText(5), ja("出力電流"));
    // TRD0A is item 10 of the list.
    EXPECT_EQ(names->itemText(10).toStdString(), "Line pressure");
  }
  // The chosen signals show them, and a flag word's bits are named in Japanese.
  EXPECT_EQ(w->ChannelNameBox[2]->currentText(), ja("出力電流"));
  EXPECT_EQ(w->ChannelNameBox[5]->currentText(), ja("故障フラグ(1)"));
  // Item 0 is the empty one, so item 1 is the flag word's bit 0.
  EXPECT_EQ(w->ChannelUnitBox[5]->itemText(1), ja("過電流"));
  w->show();
  QApplication::processEvents();
  // The window is shown first so that the layout has given the box its real width.
  EXPECT_GE(w->ChannelNameBox[2]->width(),
            w->ChannelNameBox[2]->fontMetrics().horizontalAdvance(w->ChannelNameBox[2]->currentText()));
}

// Uses a small caption file with a lower-case key, missing captions and a gap in the message
// numbers.
TEST_F(MonitorTest, CaptionKeysMatchWithoutCaseAndMessagesCountTheirKeys) {
  WriteSettings(Starter("Mode=0"));
  // Three message keys make a list of three, numbers 0 to 2. Key 2 is absent and gives the
  // fallback text, and key 3 lies beyond the list.
  kdtq::test::WriteFile(home.Path("Inie/MoniIndicateMsg.smg"),
                        "grid=Raster\r\n[Message]\r\n0=zero\r\n1=one\r\n3=three\r\n");
  TKdMonitor* w = Open();
  EXPECT_EQ(w->Grid->text().toStdString(), "Raster");
  EXPECT_EQ(w->BackGround->text().toStdString(), "") << "a missing key gives an empty caption";
  ASSERT_EQ(State().CaptionList->size(), 3u);
  EXPECT_EQ((*State().CaptionList)[0], "zero");
  EXPECT_EQ((*State().CaptionList)[2], "ErrMessage=-1");
  // With this caption file the text is the Japanese one, although the program's language was not
  // changed.
  EXPECT_EQ(kdmon::FixedText(kdmon::Fixed::UnsupportedModel), kdtq::test::Sjis("未対応機種"));
}

// Unlike a missing settings or definition file, a missing caption file does not stop creation. The
// widgets keep the texts of their design, and the notice is in both languages because no caption
// file is there to choose one.
TEST_F(MonitorTest, MissingCaptionFileGivesABilingualNoticeAndDesignTexts) {
  WriteSettings(Starter("Mode=0"));
  std::remove(home.Path("Inie/MoniIndicateMsg.smg").c_str());
  TKdMonitor* w = Open();
  ASSERT_GE(boxes.boxes().size(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find("MoniIndicateMsg.smg is missing"), std::string::npos);
  EXPECT_NE(boxes.boxes()[0].text.find(kdtq::test::Sjis("がありません")), std::string::npos);
  EXPECT_EQ(w->CreationEndedAt(), 0);
  EXPECT_EQ(w->Grid->text().toStdString(), "Grid");
  // With no list loaded, even message 0 gives the fallback.
  EXPECT_EQ(kdmon::CaptionMessage(0), "ErrMessage=-1");
}

// Activating the monitor hides the main window's left panel, and destroying the monitor has to
// show it again, clear the active flag and drop the caption list.
TEST_F(MonitorTest, ExitDisablesTheMonitorButtonsAndDestructionGivesTheTreeBack) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open(true);
  w->FormActivate();
  // isVisibleTo tells whether the panel would be seen if the main window were shown, so the main
  // window need not be on the screen.
  EXPECT_FALSE(main->LeftPanel->isVisibleTo(main.get()));
  EditorActive = 1;
  w->EXit1Click();
  // Destroys the window directly, so what is checked next is the work of the destructor.
  window.reset();
  EXPECT_TRUE(main->LeftPanel->isVisibleTo(main.get()));
  EXPECT_EQ(MonitorActive, 0);
  // The flag is global and would otherwise still be set in the tests that follow.
  EditorActive = 0;
  EXPECT_EQ(State().CaptionList, nullptr);
}

// The ten channel lists and the two for grid and background must all use the drawing delegate, or
// the operator would see bare numbers.
TEST_F(MonitorTest, EveryColourListDrawsSwatches) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open();
  std::vector<QComboBox*> lists(w->CbColr.begin(), w->CbColr.end());
  lists.push_back(w->CbGld);
  lists.push_back(w->CbBkGnd);
  for (QComboBox* b : lists) {
    SCOPED_TRACE(b->objectName().toStdString());
    EXPECT_NE(dynamic_cast<kdmon::ColorItemDelegate*>(b->itemDelegate()), nullptr);
    // The channels may choose from 21 colours, the grid and the background from 18.
    EXPECT_EQ(b->count(), b == w->CbGld || b == w->CbBkGnd ? 18 : 21);
    // Each item's text is its own index, so the last one must equal the count less one.
    EXPECT_EQ(b->itemText(b->count() - 1).toStdString(), std::to_string(b->count() - 1));
    EXPECT_FALSE(b->itemIcon(4).isNull());
  }
}
