// The conversion window as its user works it: texts, the file choice, a run,
// the log and its save.
#include "convert/convertform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "common/exampledata.h"
#include "common/programsettings.h"
#include "painter/screentext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/convert/converthome.h"
#include "tests/support/testenv.h"

using kdtq::test::MessageBoxRecorder;
using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::TestHome;
using kdtq::test::WriteFile;

namespace {

// Drives the real window with mouse clicks against a private copy of the installed data. Message
// boxes go to a recorder and the file dialogs are replaced by the two strings chosen and saveAs,
// so no test waits for a user. A test sets the language with Eigo before it builds the form.
class ConvertWindow : public ::testing::Test {
 protected:
  TestHome home;
  MessageBoxRecorder boxes;
  std::string chosen;
  std::string saveAs;

  // A Japanese screen: the language flag decides.
  void SetUp() override {
    convert_test::App();
    convert_test::SeedConversionData(home);
    // The old values are noted before they are overwritten, so that TearDown can put them back for
    // later tests in the same process.
    for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* e = std::getenv(v);
      saved_.emplace_back(v, e ? std::optional<std::string>(e) : std::nullopt);
      ::setenv(v, "ja_JP.UTF-8", 1);
    }
    // Drops cached values after the home and the environment have changed, so that the form does
    // not start from those of an earlier test.
    ResetRegistryCachesForTest();
    SetConvertFileDialogsForTest({[this](QWidget*) { return chosen; }, [this](QWidget*) { return saveAs; }});
  }
  void TearDown() override {
    SetConvertFileDialogsForTest({});
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name, value->c_str(), 1);
      else
        ::unsetenv(name);
    }
  }
  // An empty optional marks a variable that was not set, which is different from one set to an
  // empty text: the first is unset again, the second is restored as empty.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
  // 1 selects English and 0 Japanese. The caches are dropped after the write so that the next form
  // sees the new value.
  void Eigo(int v) {
    ASSERT_TRUE(kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", v));
    ResetRegistryCachesForTest();
  }
  // Works on a copy, so the .cds file lands in the work folder and not among the samples.
  std::string Sample(const char* name) {
    kdtq::path::MakeDirs(home.Path("work/"));
    WriteFile(home.Path(std::string("work/") + name), ReadFile(home.Path(std::string("Convert/Samples/") + name)));
    return home.Path(std::string("work/") + name);
  }
  static bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

TEST_F(ConvertWindow, WithoutCaptionFileAndLanguageFlagItRunsOnTheDefaultTexts) {
  kdtq::path::RemoveFile(home.Path("Ini/Convert.smg"));
  kdtq::path::RemoveFile(home.Path("Inie/Convert.smg"));
  TConvertForm form;
  form.show();
  // This line is in English even though the window itself shows Japanese texts.
  EXPECT_EQ(std::vector<std::string>{"'Convert.smg' is not found."}, form.LogLines());
  // Japanese screen, no EIGO: the window's own Japanese texts.
  EXPECT_EQ(QString::fromUtf8("実行"), form.Button3->text());
  // Both groups start on their second choice: KdTqB and full mode.
  EXPECT_EQ(1, form.RadioGroup1->ItemIndex());
  EXPECT_EQ(1, form.RadioGroup2->ItemIndex());
  chosen = Sample("LkSample_kind0.csl");
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  EXPECT_EQ(ToQ(chosen), form.StaticText1->text());
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // The missing caption file is told in the log, not in a box.
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(ToQ(kdtq::path::ChangeExt(chosen, ".cds")), form.StaticText2->text());
  EXPECT_TRUE(Has(form.LogLines(), "A-09:Set to upper bound value."));
  EXPECT_TRUE(kdtq::path::FileExists(kdtq::path::ChangeExt(chosen, ".cds")));
}

TEST_F(ConvertWindow, CaptionsAndMessagesComeFromTheFileOfTheLanguage) {
  Eigo(1);
  TConvertForm english;
  english.show();
  EXPECT_TRUE(english.LogLines().empty());
  EXPECT_EQ("Exec", english.Button3->text());
  EXPECT_EQ("Change tracking", english.Label2->text());
  EXPECT_EQ("Simple mode", english.RadioGroup2->Item(0)->text());
  EXPECT_TRUE(english.RadioGroup2->Item(1)->isVisible());
  EXPECT_EQ(1, english.RadioGroup2->ItemIndex());
  EXPECT_EQ("Decimal point change.", english.Texts().messages[1]);
  Eigo(0);
  // The English form stays open while the language changes. The rows below check both forms, so
  // they also show that an open window keeps its texts.
  TConvertForm japanese;
  japanese.show();
  EXPECT_EQ(QString::fromUtf8("閉じる"), japanese.Button4->text());
  EXPECT_EQ(Sjis("小数点位置を変更しました。"), japanese.Texts().messages[1]);
  // The title, the heading and the mode choices in each language.
  struct Row {
    TConvertForm* form;
    const char *title, *simple, *full;
  } const rows[] = {{&english, "Console data conversion", "Simple mode", "Full mode"},
                    {&japanese, "コンソールデータ変換", "簡易モード", "詳細モード"}};
  for (const Row& r : rows) {
    EXPECT_EQ(QString::fromUtf8(r.title), r.form->windowTitle());
    EXPECT_EQ(QString::fromUtf8(r.title), r.form->Panel1->text());
    EXPECT_EQ(QString::fromUtf8(r.simple), r.form->RadioGroup2->Item(0)->text());
    EXPECT_EQ(QString::fromUtf8(r.full), r.form->RadioGroup2->Item(1)->text());
  }
}

TEST_F(ConvertWindow, AFailedRunLogsTheTextOfItsNumberAndTheCount) {
  Eigo(1);
  TConvertForm form;
  form.show();
  // A cancelled choice.
  chosen.clear();
  // An empty string stands for a dialog closed without a choice, which is answered with a box.
  QTest::mouseClick(form.Button2, Qt::LeftButton);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("File open error.", boxes.boxes()[0].text);
  boxes.Clear();
  // The model's definition file is not there.
  kdtq::path::RemoveFile(home.Path("pfiles/KdTqB01-A1.cpf"));
  form.SetOldFile(Sample("LkSample_kind0.csl"));
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // Result -13 reaches the log as its message text, on the last line.
  EXPECT_EQ("The parameter definition file (.cpf) of the new model is missing.", form.LogLines().back());
  EXPECT_TRUE(form.StaticText2->text().isEmpty());
  // KdTqA has no capacity this large: the count of parameters done, then -5.
  form.SetOldFile(Sample("LkSample_kind6.csl"));
  // Choice 0 is KdTqA, so the KdTqB file removed above plays no part in this run.
  form.RadioGroup1->SetItemIndex(0);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ASSERT_EQ(1u, boxes.boxes().size());
  // The box gives the number of parameters done before the one that failed; the log then ends with
  // the text of -5, and no set is left behind.
  EXPECT_EQ("Converted parameters: 174", boxes.boxes()[0].text);
  EXPECT_EQ("A parameter could not be converted. No CDS file was written.", form.LogLines().back());
  EXPECT_FALSE(kdtq::path::Exists(kdtq::path::ChangeExt(form.OldFile(), ".cds")));
}

TEST_F(ConvertWindow, ASetFromExampleTablesIsWrittenOnlyAfterAYes) {
  Eigo(1);
  const std::vector<std::string> tables = {home.Path("Convert/Tq_LkConvertIM-Vec.csv"),
                                           home.Path("Convert/Tq_LkConvertIM-VF.csv"),
                                           home.Path("Convert/Tq_LkConvertJQ-Vec.csv"),
                                           home.Path("Convert/LkCapacityIM.csv"), home.Path("Convert/LkCapacityJQ.csv")};
  // The tables as installed are example data.
  for (const std::string& t : tables) ASSERT_TRUE(kdtq::example::IsExampleFile(t)) << t;
  // Turns the questions about example data on for this test. The other tests convert from the same
  // marked tables and see no such box.
  kdtq::test::ExampleDataQuestions questions;
  TConvertForm form;
  form.show();
  form.SetOldFile(Sample("LkSample_kind0.csl"));
  const std::string cds = kdtq::path::ChangeExt(form.OldFile(), ".cds");
  // No: the set is not written, nothing is logged as done.
  boxes.Answer(kdtq::kIdNo);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_TRUE(kdtq::test::IsExampleDataQuestion(boxes.boxes()[0]));
  const std::string asked = boxes.boxes()[0].text;
  // The question must name the mapping table that this sample uses, the first in the list.
  EXPECT_NE(std::string::npos, asked.find(tables[0]));
  // The new model's definitions, as installed, are example data too.
  EXPECT_NE(std::string::npos, asked.find(home.Path("pfiles/"))) << asked;
  EXPECT_FALSE(kdtq::path::Exists(cds));
  EXPECT_TRUE(form.StaticText2->text().isEmpty());
  // The site's own files under the names asked about: written without a question.
  for (const std::string& t : tables) kdtq::test::MakeSiteFile(t);
  // Takes each path under the home folder out of the question's text, from the folder's name to
  // the end of that line. On a last line without a line break, substr runs to the end of the text.
  // Searching on from at + 1 keeps the loop from finding the same place again.
  for (size_t at = asked.find(home.Dir()); at != std::string::npos; at = asked.find(home.Dir(), at + 1))
    kdtq::test::MakeSiteFile(asked.substr(at, asked.find('\n', at) - at));
  boxes.Clear();
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // Other boxes would be allowed here; what must not return is the question about example data.
  for (const auto& b : boxes.boxes()) EXPECT_FALSE(kdtq::test::IsExampleDataQuestion(b));
  EXPECT_TRUE(kdtq::path::Exists(cds));
  EXPECT_EQ(cds, form.StaticText2->text().toStdString());
}

TEST_F(ConvertWindow, TheLogIsSavedWholeAsTextAndClearEmptiesTheWindow) {
  Eigo(1);
  TConvertForm form;
  form.show();
  form.SetOldFile(Sample("LkSample_kind4.csl"));
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  const std::vector<std::string> lines = form.LogLines();
  ASSERT_FALSE(lines.empty());
  // The chosen name ends in .log, but the file is written as changes.txt: the extension is
  // replaced, not added to.
  saveAs = home.Path("work/changes.log");
  QTest::mouseClick(form.CmtSave, Qt::LeftButton);
  std::string expected;
  for (const std::string& l : lines) expected += l + "\r\n";
  EXPECT_EQ(expected, ReadFile(home.Path("work/changes.txt")));
  // A folder that is not there: a box, and no file.
  saveAs = home.Path("nowhere/changes");
  QTest::mouseClick(form.CmtSave, Qt::LeftButton);
  // The recorder was not cleared after the first save, so a count of one also shows that the
  // successful save raised no box.
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_FALSE(kdtq::path::Exists(home.Path("nowhere/changes.txt")));
  QTest::mouseClick(form.Clear, Qt::LeftButton);
  EXPECT_TRUE(form.LogLines().empty());
  EXPECT_TRUE(form.KdTqList->toPlainText().isEmpty());
  EXPECT_TRUE(form.StaticText1->text().isEmpty());
  EXPECT_TRUE(form.StaticText2->text().isEmpty());
  // Clear must forget the old file as well as its label, or a later run would convert a file that
  // the window no longer shows.
  EXPECT_TRUE(form.OldFile().empty());
  QTest::mouseClick(form.Button4, Qt::LeftButton);
  EXPECT_FALSE(form.isVisible());
}

// A run whose set is there already (an earlier run's, edited since) asks
// first, No the default, in the window's language: No keeps the set as the
// user left it and tells nothing done; Yes replaces it.
TEST_F(ConvertWindow, ARunAsksBeforeReplacingAnExistingSetAndNoKeepsIt) {
  struct Case {
    int eigo;
    const char* question;
  } const cases[] = {{1, "This CDS file exists already. Replace it? The changes made in it are lost."},
                     {0, "このCDSファイルは既にあります。置き換えますか？ ファイル内の変更は失われます。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eigo);
    Eigo(c.eigo);
    TConvertForm form;
    form.show();
    form.SetOldFile(Sample("LkSample_kind0.csl"));
    const std::string cds = kdtq::path::ChangeExt(form.OldFile(), ".cds");
    // Both cases share one home, so the set written by the first case must go before the second
    // one starts.
    kdtq::path::RemoveFile(cds);
    // The first run finds no set: nothing is asked about replacing.
    boxes.Clear();
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    // The streamed text is evaluated only if the check fails, so indexing the empty list does no
    // harm when it passes.
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    const std::string converted = ReadFile(cds);
    ASSERT_FALSE(converted.empty());
    // The user's edit: another model in the set's information.
    std::string edited = converted;
    const size_t machine = edited.find("Machine=");
    ASSERT_NE(std::string::npos, machine);
    // "Machine=" has 8 characters, so machine + 8 is its digit. The choice between '0' and '2'
    // makes sure that the edit changes the text: the 1 written by this run becomes 2.
    edited[machine + 8] = edited[machine + 8] == '2' ? '0' : '2';
    WriteFile(cds, edited);
    // Emptied so that a path shown later can only come from one of the following runs.
    form.StaticText2->clear();
    const size_t logged = form.LogLines().size();
    // The default answer (the box closed) and No keep the user's set.
    for (int answer : {kdtq::kIdOk, kdtq::kIdNo}) {
      boxes.Clear();
      // kIdOk is not an answer that a Yes/No box offers. It checks that anything but Yes keeps the
      // set.
      boxes.Answer(answer);
      QTest::mouseClick(form.Button3, Qt::LeftButton);
      ASSERT_EQ(1u, boxes.boxes().size());
      const kdtq::test::RecordedBox& box = boxes.boxes()[0];
      // The path comes first on its own line, then the question as Shift-JIS; the English text has
      // the same bytes in both encodings.
      EXPECT_EQ(cds + "\n" + Sjis(c.question), box.text);
      // The second button, No, is the default, so pressing Enter without reading does not lose the
      // user's changes.
      EXPECT_EQ(unsigned(kdtq::kMbYesNo | kdtq::kMbIconQuestion | kdtq::kMbDefButton2), box.flags);
      EXPECT_EQ(edited, ReadFile(cds));
      EXPECT_TRUE(form.StaticText2->text().isEmpty());
      EXPECT_EQ(logged, form.LogLines().size());
    }
    boxes.Clear();
    boxes.Answer(kdtq::kIdYes);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_EQ(1u, boxes.boxes().size());
    // Equal bytes show that the edited Machine value was overwritten and that replacing the set
    // leaves no other trace in it.
    EXPECT_EQ(converted, ReadFile(cds));
    EXPECT_EQ(ToQ(cds), form.StaticText2->text());
  }
}

}  // namespace
