// What a compile run shows in the main window: the lines of its result in the
// message list, in order, and the figures of its result in the compile
// panel's boxes, with the texts the boxes have always shown (the slice and
// period boxes "1ms" and "5ms" until the division, then the division's
// figures; the sums in nanoseconds; the load in microseconds).
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compiler/compileresult.h"
#include "app/main/mainformsink.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projecttree.h"
#include "circuitfile/enginestate.h"
#include "common/messages.h"
#include "platform/fileio.h"
#include "tests/compiler/compilefixture.h"
#include "tests/support/crashsafety.h"

namespace compiletest {
namespace {

class WindowResultTest : public CompileProjectTest {
 protected:
  void SetUp() override {
    ::setenv("LANG", "en_US.UTF-8", 1);
    SetProcessNum(1);
    main = std::make_unique<TMainForm>(1);
    ASSERT_TRUE(main->StartedOk());
    ASSERT_TRUE(LoadTreeFile(Model(main.get()), IniDir() + "newproject.txt"));
    RefreshProjectTree(main.get(), false, true);
    window = std::make_unique<MainFormCompileSink>(main.get());
    st->sink = window.get();
  }
  void TearDown() override {
    st->sink = &sink;
    window.reset();
    main.reset();
    QApplication::processEvents();
  }
  std::string Box(const char* name) const {
    auto* e = main->findChild<QLineEdit*>(QString::fromLatin1(name));
    return e ? FromQ(e->text()) : std::string("<none>");
  }
  std::vector<std::string> MemoLines() const {
    std::vector<std::string> lines;
    const QString text = main->InformationMemo->toPlainText();
    if (!text.isEmpty())
      for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(FromQ(line));
    return lines;
  }

  // The window shown with 40 lines in its message list, the last in view.
  QStringList ShowWithLines() {
    main->window()->resize(1024, 768);
    main->window()->show();
    QPlainTextEdit* memo = main->InformationMemo;
    QStringList before;
    for (int i = 0; i < 40; ++i) before << QStringLiteral("line %1 from before").arg(i);
    memo->setPlainText(before.join(QLatin1Char('\n')));
    memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
    Settle();
    return before;
  }
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  void Golden() {
    Program(kFast, GoldenFastCircuits());
    Program(kSlow, GoldenSlowCircuits());
  }

  std::unique_ptr<TMainForm> main;
  std::unique_ptr<MainFormCompileSink> window;
};

TEST_F(WindowResultTest, TheWindowShowsTheResultOfEachWayThroughTheRun) {
  struct Case {
    const char* what;
    std::function<void()> project;
    int divisionBox;  // the item chosen in the division box
    int storeResult;
    CompileRunResult code;
    // Edit1 (high-speed sum), Edit2 (slices), Edit3 (low-speed sum), Edit4
    // (period), Edit8 (load): the texts the boxes showed before the result
    // was typed.
    const char* boxes[5];
  };
  const Case cases[] = {
      {"two programs, automatic division", [this] { Golden(); }, 0, 0, kCompileDone,
       {"940", "2", "1420", "5ms", "0.754"}},
      {"two programs, three slices asked for", [this] { Golden(); }, 2, 0, kCompileDone,
       {"940", "3", "1420", "5ms", "0.597"}},
      // Both passes one run and the division does not: the slice and period
      // boxes keep what the run started them with.
      {"the high-speed program refused",
       [this] {
         Program(kFast, {ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Reg(1, 10, 16, 200, 3).Bytes()});
         Program(kSlow, {ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Bytes()});
       },
       0, 0, kCompileFailed, {"930", "1ms", "1390", "5ms", ""}},
      // Nothing is compiled: no box is touched.
      {"the only circuit empty", [this] { Golden(); }, 0, -6, kCompileStoreEmpty, {"", "", "", "", ""}},
  };
  const char* names[5] = {ui::Edit1, ui::Edit2, ui::Edit3, ui::Edit4, ui::Edit8};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A line from before the run stays; the run's lines follow it.
    main->InformationMemo->setPlainText(QStringLiteral("before"));
    for (const char* n : names) main->findChild<QLineEdit*>(QString::fromLatin1(n))->clear();
    main->PLCBRK->setCurrentIndex(c.divisionBox);
    c.project();
    EXPECT_EQ(c.code, Run(c.storeResult));
    ASSERT_TRUE(st->result.code.has_value());
    EXPECT_EQ(c.code, *st->result.code);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.boxes[i], Box(names[i])) << names[i];
    // The boxes show the figures the passes and the division worked with.
    if (c.code == kCompileDone) {
      EXPECT_EQ(std::to_string(st->plchTimeSum), Box(ui::Edit1));
      EXPECT_EQ(std::to_string(st->plchDivisions), Box(ui::Edit2));
    }
    // The message list holds the result's lines, each once, in order.
    std::vector<std::string> lines = {"before"};
    for (const CompileMemoLine& l : st->result.memo) lines.push_back(l.text);
    EXPECT_EQ(lines, MemoLines());
    EXPECT_GT(lines.size(), 3u);
  }
}

// The message list on the screen after a run's lines came in is the list as
// it is: its last line in view and every line drawn, whether the run brought
// one line, a few, or more than the list shows at once.
// The figures of the result keep the Latin font of the English screens when
// the window takes the Japanese screen font, whose decimal point reads as a
// comma at the boxes' size ("3.434" taken for 3434).
TEST_F(WindowResultTest, TheFiguresKeepTheLatinFontOfTheEnglishScreens) {
  const QFont english = QApplication::font();
  const QString latin = QFontInfo(english).family();
  const QFont japanese(QStringLiteral("IPAGothic"));
  if (QFontInfo(japanese).family() == latin) GTEST_SKIP() << "no Japanese screen font is installed";
  QApplication::setFont(japanese);
  QApplication::processEvents();
  auto* label = main->findChild<QLabel*>(QString::fromLatin1(ui::Label7));
  ASSERT_NE(nullptr, label);
  EXPECT_EQ(QFontInfo(japanese).family(), QFontInfo(label->font()).family());
  for (const char* name : {ui::Edit1, ui::Edit2, ui::Edit3, ui::Edit4, ui::Edit8}) {
    auto* box = main->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, box) << name;
    EXPECT_EQ(latin.toStdString(), QFontInfo(box->font()).family().toStdString()) << name;
  }
  QApplication::setFont(english);
}

TEST_F(WindowResultTest, TheMessageListOnTheScreenIsTheListAsItIs) {
  QWidget* top = main->window();
  QPlainTextEdit* memo = main->InformationMemo;
  ShowWithLines();
  int run = 0;
  for (const int count : {1, 3, 30}) {
    SCOPED_TRACE(count);
    CompileResult result;
    for (int i = 0; i < count; ++i) result.memo.push_back({"run " + std::to_string(run) + " line " + std::to_string(i), {}});
    ++run;
    window->Report(result, 0);
    Settle();
    EXPECT_EQ(memo->verticalScrollBar()->maximum(), memo->verticalScrollBar()->value());
    EXPECT_EQ(result.memo.back().text, MemoLines().back());
    const QRect area(memo->mapTo(top, QPoint(0, 0)), memo->size());
    const QImage shown =
        top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(area);
    EXPECT_EQ(memo->grab().toImage().convertToFormat(QImage::Format_RGB32), shown);
  }
}

// A run whose files do not reach the disk ends its list with the reason and
// the failure, right after the lines shown while they were written.
int RefuseSyncs(kdtq::io::Step step, const char* path) {
  // The run's set: its files wait in a scratch folder beside their own.
  return step == kdtq::io::Step::Sync && std::string(path).find("/.unpack-") != std::string::npos ? EIO : 0;
}

TEST_F(WindowResultTest, ASetThatDoesNotReachTheDiskEndsTheListWithItsFailure) {
  Golden();
  main->InformationMemo->setPlainText(QStringLiteral("before"));
  kdtq::test::SyncOn syncs;
  kdtq::io::SetFaultHook(RefuseSyncs);
  EXPECT_EQ(kCompileFailed, Run(0));
  kdtq::io::SetFaultHook(nullptr);
  std::vector<std::string> lines = {"before"};
  for (const CompileMemoLine& l : st->result.memo) lines.push_back(l.text);
  EXPECT_EQ(lines, MemoLines());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(FromQ(ToQ(LookupMsgText("CompileComment26"))), lines.back());
  EXPECT_NE(std::string::npos, lines[lines.size() - 2].find("could not be written")) << lines[lines.size() - 2];
}

// While a run's files go to the disk its lines so far are on the screen, with
// a line kept at the list's end; the report at the run's end puts its first
// line there, and a report without lines (before the box of a set that could
// not be written) takes the kept line away: no empty line stays.
TEST_F(WindowResultTest, TheLinesAreDrawnWhileTheFilesGoToTheDisk) {
  QWidget* top = main->window();
  QPlainTextEdit* memo = main->InformationMemo;
  const QStringList before = ShowWithLines();
  auto onScreen = [&] {
    const QRect area(memo->mapTo(top, QPoint(0, 0)), memo->size());
    return top->screen()->grabWindow(top->winId()).toImage().convertToFormat(QImage::Format_RGB32).copy(area);
  };
  std::vector<std::string> expected;
  for (const QString& line : before) expected.push_back(FromQ(line));
  struct Case {
    const char* what;
    std::vector<std::string> last;  // the lines of the run's end
    bool emptyReportFirst;          // a report without lines comes before them
  } cases[] = {
      {"the files written", {"finished"}, false},
      {"the set not written", {"why it was not", "failed"}, true},
      {"two lines at the end", {"one", "two"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CompileResult result;
    for (int i = 0; i < 11; ++i) result.memo.push_back({std::string(c.what) + " line " + std::to_string(i), {}});
    window->ReportWhileWriting(result, 0);
    // Drawn before the window's thread goes back to its events.
    EXPECT_EQ(memo->grab().toImage().convertToFormat(QImage::Format_RGB32), onScreen());
    std::vector<std::string> shown = expected;
    for (const CompileMemoLine& l : result.memo) shown.push_back(l.text);
    shown.push_back("");
    EXPECT_EQ(shown, MemoLines());
    if (c.emptyReportFirst) {
      window->Report(result, result.memo.size());
      shown.pop_back();
      EXPECT_EQ(shown, MemoLines());
    }
    const size_t seen = result.memo.size();
    for (const std::string& line : c.last) result.memo.push_back({line, {}});
    window->Report(result, seen);
    Settle();
    for (const CompileMemoLine& l : result.memo) expected.push_back(l.text);
    EXPECT_EQ(expected, MemoLines());
    EXPECT_EQ(memo->verticalScrollBar()->maximum(), memo->verticalScrollBar()->value());
    EXPECT_EQ(memo->grab().toImage().convertToFormat(QImage::Format_RGB32), onScreen());
  }
}

}  // namespace
}  // namespace compiletest
