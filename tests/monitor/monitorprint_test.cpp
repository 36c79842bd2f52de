// File > Print and Copy of the monitor window: the picture saved as a bitmap
// file, printed on one landscape page, and the selection on the clipboard.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shared/printdialog.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorprint.h"
#include "app/monitor/monitorstate.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/pdfpages.h"

using namespace kdmon;

namespace {

// An extension is replaced, a missing one is added, and an upper-case one is written small. The
// dot in "/tmp/a.b/x" belongs to the folder, so the name there only gains ".bmp".
TEST(MonitorPicture, TheSavedNameAlwaysEndsInBmp) {
  const std::pair<const char*, const char*> cases[] = {
      {"x.csv", "x.bmp"}, {"x", "x.bmp"}, {"/tmp/a.b/x", "/tmp/a.b/x.bmp"}, {"/tmp/y.BMP", "/tmp/y.bmp"}};
  for (auto [chosen, saved] : cases) EXPECT_EQ(saved, PictureFileName(chosen)) << chosen;
}

// Four pixels of different colours go to an area of 80 by 30, so each must become a plain block of
// 40 by 15. A blend would show at the borders between the blocks.
TEST(MonitorPicture, StretchingKeepsEveryPixelsColourAndFillsTheWholeArea) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixelColor(0, 0, Qt::red);
  picture.setPixelColor(1, 0, Qt::green);
  picture.setPixelColor(0, 1, Qt::blue);
  picture.setPixelColor(1, 1, Qt::white);
  QImage page(100, 50, QImage::Format_RGB32);
  page.fill(Qt::black);
  {
    QPainter p(&page);
    // Smoothing is switched on beforehand because it would blend the pixels; the stretch must work
    // without it and then restore it.
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    ASSERT_TRUE(StretchBitmapToCanvas(p, QRect(10, 10, 80, 30), picture));
    EXPECT_TRUE(p.testRenderHint(QPainter::SmoothPixmapTransform)) << "the canvas's mode comes back";
  }
  // No blend anywhere: each quarter of the area in its pixel's colour, the
  // aspect of the picture not kept.
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 90; ++x) {
      // The borders follow from the area's corner at 10,10: 10 + 40 = 50 across and 10 + 15 = 25
      // down.
      const QColor want = y < 25 ? (x < 50 ? Qt::red : Qt::green) : (x < 50 ? Qt::blue : Qt::white);
      ASSERT_EQ(want, page.pixelColor(x, y)) << x << "," << y;
    }
  // The area covers x 10 to 89 and y 10 to 39, so these points lie just outside its left, right
  // and lower edges.
  EXPECT_EQ(QColor(Qt::black), page.pixelColor(9, 10));
  EXPECT_EQ(QColor(Qt::black), page.pixelColor(90, 39));
  EXPECT_EQ(QColor(Qt::black), page.pixelColor(50, 40));
  // No picture to draw from: the page stays empty.
  const QImage before = page.copy();
  QPainter p(&page);
  EXPECT_FALSE(StretchBitmapToCanvas(p, QRect(0, 0, 100, 50), QImage()));
  p.end();
  EXPECT_EQ(before, page);
}

// 200 pixels go off each side: 7016 - 400 = 6616 and 4958 - 400 = 4558.
TEST(MonitorPicture, ThePrintAreaLies200PixelsInsideThePage) {
  EXPECT_EQ(QRect(200, 200, 6616, 4558), MonitorPrintArea(7016, 4958));
}

// Runs the print command without a user: both dialogs are replaced by functions that the fields
// below steer, and the printer writes a PDF into a temporary folder that the tests can inspect.
class MonitorPrint : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    window = std::make_unique<TKdMonitor>(nullptr);
    monitor = window.get();
    monitor->resize(900, 700);
    // Keeps every request for the checks. An empty savedName plays the user's Cancel.
    Services().fileDialog = [this](const FileDialogRequest& req, std::string& chosen) {
      requests.push_back(req);
      if (savedName.empty()) return false;
      chosen = savedName;
      return true;
    };
    // PrinterDialog() hands out the function in use for replacement, so the former one is kept for
    // TearDown.
    desktopDialog = PrinterDialog();
    PrinterDialog() = [this](QPrinter& printer, QWidget*) {
      ++printDialogs;
      if (!printOk) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(Pdf()));
      // Portrait is set on purpose: a landscape page can then only come from the print command
      // itself, after the dialog has closed.
      printer.setPageOrientation(QPageLayout::Portrait);  // the print command turns it
      return true;
    };
  }
  // Both replacements hold a pointer to this fixture and must be gone before it is destroyed, or a
  // later test would call into a dead object.
  void TearDown() override {
    ResetProjectServices();
    PrinterDialog() = desktopDialog;
    MonitorTest::TearDown();
  }
  std::string Path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
  std::string Pdf() const { return Path("print.pdf"); }
  // Width and height of the PDF's first page.
  QSizeF PdfPageSize() const {
    // Without a file or a match the size returned is invalid, -1 by -1, so a test for landscape
    // fails instead of passing by chance.
    QFile f(QString::fromStdString(Pdf()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Latin-1 turns each byte into one character, so the binary parts of the PDF cannot upset the
    // search.
    const QString data = QString::fromLatin1(f.readAll());
    const auto m = QRegularExpression(R"(/MediaBox \[\s*0 0 ([\d.]+) ([\d.]+)\s*\])").match(data);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
  }
  // Lists whatever is in the folder, so a leftover partial file shows up too. The names are sorted
  // because a directory is read in no fixed order.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  QTemporaryDir dir;
  std::function<bool(QPrinter&, QWidget*)> desktopDialog;
  TKdMonitor* monitor = nullptr;
  std::vector<FileDialogRequest> requests;
  // The name the save dialog returns; empty means cancelled.
  std::string savedName;
  // False makes the print dialog report Cancel.
  bool printOk = true;
  int printDialogs = 0;
};

// Goes through the command twice, with a wrong extension and with none. Both bitmaps stay, while
// the second PDF replaces the first, which is why two print dialogs leave three files.
TEST_F(MonitorPrint, YesSavesTheWindowAsABitmapAndPrintsOneLandscapePage) {
  ASSERT_EQ(0, monitor->CreationEndedAt());
  for (const char* chosen : {"x.csv", "y"}) {
    SCOPED_TRACE(chosen);
    boxes.Clear();
    requests.clear();
    boxes.Answer(kdtq::kIdYes);
    savedName = Path(chosen);
    monitor->PrintClick(monitor->Print);
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Save the printed picture as a bitmap file?", boxes.boxes()[0].text);
    EXPECT_EQ("Print", boxes.boxes()[0].caption);
    // The low four bits of the flags hold the choice of buttons; the next four, masked with 0xF0
    // further down, hold the icon.
    EXPECT_EQ(unsigned(kdtq::kMbYesNo), boxes.boxes()[0].flags & 0x0F);
    ASSERT_EQ(1u, requests.size());
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(kSaveDialogBitmapFilter, requests[0].filterIndex);
    // The list of the language's caption file, the bitmap entry fifth.
    EXPECT_EQ("Trace-back File(*.trc)|*.TRC|Storage File(*.str)|*.STR|Trend File(*.tre)|*.TRE|CSV File(*.csv)|*.CSV|"
              "BMP File(*.bmp)|*.bmp",
              requests[0].filter);
    QImage saved;
    // The format is named, so a file of another format under a .bmp name would not load.
    ASSERT_TRUE(saved.load(QString::fromStdString(PictureFileName(savedName)), "BMP"));
    EXPECT_EQ(monitor->size(), saved.size());
  }
  EXPECT_EQ((std::vector<std::string>{"print.pdf", "x.bmp", "y.bmp"}), Files());
  EXPECT_EQ(2, printDialogs);
  EXPECT_EQ(1, kdtq::test::PdfPageCount(Pdf()));
  const QSizeF page = PdfPageSize();
  EXPECT_GT(page.width(), page.height()) << "landscape";
  EXPECT_EQ("Kd Monitor", MonitorPrinter().docName().toStdString());
}

// The answer No skips the save dialog but not the printing, so the print dialog still comes, and
// its Cancel gives the second box.
TEST_F(MonitorPrint, NoSavesNothingAndACancelledPrintDialogReportsIt) {
  boxes.Answer(kdtq::kIdNo);
  printOk = false;
  monitor->PrintClick(monitor->Print);
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(1, printDialogs);
  ASSERT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ("Nothing was printed.", boxes.boxes()[1].text);
  EXPECT_EQ("Print Error", boxes.boxes()[1].caption);
  EXPECT_EQ(unsigned(kdtq::kMbIconError), boxes.boxes()[1].flags & 0xF0);
  EXPECT_TRUE(Files().empty());
  // A cancelled save dialog saves nothing and still prints.
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  printOk = true;
  savedName.clear();
  monitor->PrintClick(monitor->Print);
  EXPECT_EQ(1u, requests.size());
  // Only the question itself: a cancelled save is no error and brings no message.
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ((std::vector<std::string>{"print.pdf"}), Files());
}

// Two ways to fail: a folder that does not exist, and a write broken off by the atomic writer.
// Either way the warning follows the question and the page is still printed.
TEST_F(MonitorPrint, APictureThatCannotBeSavedIsReportedLeavesNoFileAndPrintingGoesOn) {
  struct Case {
    std::string name;
    bool failWrite;
  };
  const Case cases[] = {{"missing/x.bmp", false}, {"full.csv", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes.Clear();
    boxes.Answer(kdtq::kIdYes);
    savedName = Path(c.name);
    if (c.failWrite) kdtq::AtomicFileWriter::FailNextWriteForTest();
    // Removes the PDF of the pass before, so the page counted below was printed in this one.
    std::filesystem::remove(Pdf());
    monitor->PrintClick(monitor->Print);
    ASSERT_EQ(2u, boxes.boxes().size());
    EXPECT_EQ("Warning", boxes.boxes()[1].caption);
    // The message has the name after its extension was changed, full.bmp for the chosen full.csv.
    EXPECT_NE(std::string::npos, boxes.boxes()[1].text.find(PictureFileName(savedName)));
    EXPECT_EQ(1, kdtq::test::PdfPageCount(Pdf()));
    // Neither the picture nor a piece of it is left.
    EXPECT_EQ((std::vector<std::string>{"print.pdf"}), Files());
  }
}

}  // namespace
