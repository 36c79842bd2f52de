/*
 * Checks a P register list window against real files in a work directory: loading and sorting the
 * name file, applying edited texts, exporting to CSV and printing. Each test writes or removes the
 * name file before it opens the window, because the window reads the file while opening. Dialogs
 * are replaced by hooks that the tests set, and printed output goes either to an in-memory paper
 * that records texts per page or to a PDF whose pages are counted. The fixture clears the hooks
 * again when a test ends.
 */
#include "app/circuit/pregisterwindow.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "app/shared/printdialog.h"
#include "app/shared/programcommon.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "common/messages.h"
#include "common/pregisterlist.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/circuit/operandfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

// Paper that keeps what is printed on it: the texts of each page and the
// number of rectangles.
class TextEngine : public QPaintEngine {
 public:
  // Claiming all features makes QPainter pass text on as text items instead of emulating it, which
  // drawTextItem relies on.
  TextEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState&) override {}
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
  // Texts are kept in drawing order on the newest page, so the page test can address the title and
  // headings by index.
  void drawTextItem(const QPointF&, const QTextItem& t) override { pages.back().push_back(t.text().toStdString()); }
  void drawRects(const QRect*, int n) override { rects += n; }
  void drawRects(const QRectF*, int n) override { rects += n; }
  Type type() const override { return QPaintEngine::User; }
  // Starts with one empty page, so back() is valid before the first NewPage().
  std::vector<std::vector<std::string>> pages{1};
  int rects = 0;
};

// At 254 dots per inch there are 10 dots per millimetre, so 2000 x 2800 dots match the 200 x 280
// mm reported below; keep the two in step.
class Paper : public QPaintDevice, public PrintSheet {
 public:
  Paper() : painter_(this) {}
  QPaintEngine* paintEngine() const override { return &engine_; }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 2000;
      case PdmHeight: return 2800;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 254;
      case PdmDepth: return 24;
      case PdmDevicePixelRatio: return 1;
      // Qt expects this ratio as a fixed-point number, hence the scale factor.
      case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
      default: return QPaintDevice::metric(m);
    }
  }
  QPainter& Painter() override { return painter_; }
  bool NewPage() override {
    engine_.pages.emplace_back();
    return true;
  }
  QSize PagePixels() const override { return {2000, 2800}; }
  QSizeF PageMillimetres() const override { return {200, 280}; }
  const std::vector<std::vector<std::string>>& Pages() const { return engine_.pages; }

 private:
  // Must stay declared before painter_, whose construction already asks paintEngine() for it. It
  // is mutable because that const method hands out a non-const pointer.
  mutable TextEngine engine_;
  QPainter painter_;
};

class PRegisterWindow : public OperandTest {
 protected:
  PRegisterWindow() { UseLanguage(true); }
  ~PRegisterWindow() override {
    ResetProjectServices();
    // Tests store lambdas here that capture locals by reference, so none may outlast its test.
    PrinterDialog() = nullptr;
  }
  std::string NameFile() { return WorkFile(pregs::kFileName); }
  // The QPointer turns null once the window is deleted, which lets a test check that closing
  // destroys it.
  QPointer<TP_RegLst> Open() {
    QPointer<TP_RegLst> w = new TP_RegLst;
    w->show();
    QApplication::processEvents();
    return w;
  }
  // n registers P-00 .. with texts "Text k".
  void WriteRegisters(int n) {
    std::string data;
    for (int k = 0; k < n; ++k) {
      char line[64];
      // The number is hexadecimal in the name and decimal elsewhere: k = 12 gives
      // "p0000C,P-12,Text 12". Zero registers give an empty file, not a missing one.
      std::snprintf(line, sizeof line, "p0%04X,P-%02d,Text %d\r\n", k, k, k);
      data += line;
    }
    WriteFile(NameFile(), data);
  }
};

}  // namespace

TEST_F(PRegisterWindow, ShowsTheNameFileSorted) {
  WriteFile(NameFile(), "p0000C,P-12,\"Pump, start\"\r\np00001,P-01,Feed\r\nshort,line\r\n");
  auto w = Open();
  EXPECT_EQ("Used P registers", FromQ(w->windowTitle()));
  // One heading row plus three lines. Cells takes the column first, then the row.
  ASSERT_EQ(4, w->RowCount());
  EXPECT_EQ("P register", w->Cells(0, 0));
  EXPECT_EQ("P area No.", w->Cells(1, 0));
  EXPECT_EQ("Function", w->Cells(2, 0));
  EXPECT_EQ("p00001", w->Cells(0, 1));
  EXPECT_EQ("p0000C", w->Cells(0, 2));
  EXPECT_EQ("P-12", w->Cells(1, 2));
  EXPECT_EQ("Pump, start", w->Cells(2, 2));
  EXPECT_EQ("", w->Cells(0, 3));  // "short,line" has two fields
  // Names and numbers are fixed, the texts edited.
  EXPECT_FALSE(w->StringGrid1->item(1, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(w->StringGrid1->item(1, 2)->flags() & Qt::ItemIsEditable);
  w->CloseButtonClick();
  // Deferred deletions wait for an event loop, so they are delivered by hand here.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
}

TEST_F(PRegisterWindow, TitledFilesEmptyFilesAndMissingFiles) {
  WriteFile(NameFile(), std::string(pregs::kTitleLine) + "\r\n" + pregs::kHeaderLine + "\r\np00001,P-01,A\r\nx\r\ny\r\n");
  auto titled = Open();
  // Five lines give the heading and four rows, and these stay blank, even for the well-formed
  // p00001 line.
  EXPECT_EQ(5, titled->RowCount());
  for (int r = 1; r < 5; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ("", titled->Cells(c, r)) << r << c;
  // Apply with an empty first row writes nothing.
  const std::string before = ReadFile(NameFile());
  Click(titled->Apply);
  EXPECT_EQ(before, ReadFile(NameFile()));

  WriteFile(NameFile(), "");
  // An empty file still leaves one blank row under the heading, and unlike a missing file it is
  // not the case that brings up the message.
  EXPECT_EQ(2, Open()->RowCount());

  kdtq::path::RemoveFile(NameFile());
  auto missing = Open();
  EXPECT_TRUE(BoxShown("P_registerList.csv is missing; the list cannot be shown."));
  Click(missing->Apply);
  EXPECT_TRUE(BoxShown("P_registerList.csv is missing; the list cannot be applied."));
  EXPECT_FALSE(kdtq::path::Exists(NameFile()));
}

TEST_F(PRegisterWindow, ApplyWritesTheEditedTextsWhole) {
  WriteFile(NameFile(), std::string(pregs::kHeaderLine) + "\r\np00002,P-02,B\r\np00001,P-01,A\r\n");
  auto w = Open();
  ASSERT_EQ(4, w->RowCount());
  EXPECT_EQ("P-register", w->Cells(0, 1));  // the header line is a row, sorted first
  w->SetCells(2, 2, "Feed, slow");
  // Clearing a text drops the whole line on Apply: p00002 is absent from the file expected below.
  // The comma in the other text makes it quoted.
  w->SetCells(2, 3, "");
  Click(w->Apply);
  EXPECT_EQ("P-register,P-No.,Function\r\np00001,P-01,\"Feed, slow\"\r\n", ReadFile(NameFile()));
  // With the next write made to fail, Apply must leave the earlier contents intact and report the
  // error.
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  w->SetCells(2, 2, "other");
  Click(w->Apply);
  EXPECT_EQ("P-register,P-No.,Function\r\np00001,P-01,\"Feed, slow\"\r\n", ReadFile(NameFile()));
  EXPECT_TRUE(BoxShown(std::string(LookupMsgText("MainErr18"))));
}

TEST_F(PRegisterWindow, CsvExportOfEveryRow) {
  WriteFile(NameFile(), "p00001,P-01,\"Feed, slow\"\r\n");
  auto w = Open();
  FileDialogRequest asked;
  Services().fileDialog = [&](const FileDialogRequest& r, std::string& chosen) {
    asked = r;
    chosen = home.Dir() + "export.csv";
    return true;
  };
  Click(w->Button1);
  EXPECT_TRUE(asked.save);
  EXPECT_EQ("CSV File(*.csv)|*.csv", asked.filter);
  // The dialog answers "export.csv" but the result is read as "export.CSV", so where file names
  // are case-sensitive the export has to change the ending. The first line holds the grid's
  // headings, not the name file's header line.
  EXPECT_EQ("P register,P area No.,Function\r\np00001,P-01,\"Feed, slow\"\r\n", ReadFile(home.Dir() + "export.CSV"));
  Services().fileDialog = [](const FileDialogRequest&, std::string&) { return false; };
  Click(w->Button1);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(PRegisterWindow, PrintoutPagesOfFortyFourRows) {
  // The printed title takes its name from this path, with the ending changed: Line3.mot appears as
  // Line3.kdpn.
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MOTpath", home.Dir() + "Plant/Line3.mot");
  struct Case {
    int rows;
    // A page holds 44 rows, so 45 rows need two pages and 100 need three (44 + 44 + 12). An empty
    // list still prints one page.
    int pages;
  } cases[] = {{0, 1}, {44, 1}, {45, 2}, {60, 2}, {99, 3}, {100, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    WriteRegisters(c.rows);
    auto w = Open();
    Paper paper;
    w->PrintList(paper);
    ASSERT_EQ(static_cast<size_t>(c.pages), paper.Pages().size());
    int printed = 0;
    for (size_t p = 0; p < paper.Pages().size(); ++p) {
      const std::vector<std::string>& page = paper.Pages()[p];
      // Guards the indexing below and the unsigned subtraction of 5, which would wrap on a shorter
      // page.
      ASSERT_GE(page.size(), 5u);
      EXPECT_EQ("Line3.kdpn - P register list", page[0]);
      char head[32];
      std::snprintf(head, sizeof head, "PAGE : %2d", static_cast<int>(p) + 1);
      EXPECT_EQ(head, page[1]);
      EXPECT_EQ((std::vector<std::string>{"P register", "P area No.", "Function"}),
                std::vector<std::string>(page.begin() + 2, page.begin() + 5));
      // After the title, page number and three headings, each row adds three texts.
      printed += static_cast<int>(page.size() - 5) / 3;
    }
    EXPECT_EQ(c.rows, printed);
    if (c.rows) {
      // Holds only if the last row is drawn last, with nothing such as a footer after it.
      EXPECT_EQ("Text " + std::to_string(c.rows - 1), paper.Pages().back().back());
    }
    w->close();
  }
}

TEST_F(PRegisterWindow, PrintsToPdfThroughThePrintDialog) {
  QTemporaryDir dir;
  for (auto [rows, pages] : {std::pair{60, 2}, std::pair{100, 3}}) {
    WriteRegisters(rows);
    auto w = Open();
    const QString pdf = dir.filePath(QString("list%1.pdf").arg(rows));
    // Stands in for the user's choice: it points the printer at a PDF file and returns true to
    // accept.
    PrinterDialog() = [&](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(pdf);
      return true;
    };
    Click(w->Print);
    const std::string data = ReadFile(pdf.toStdString());
    // The size is passed because PDF data may contain zero bytes. The [^s] keeps the "/Type
    // /Pages" tree node out of the count.
    const auto count = QString::fromLatin1(data.c_str(), static_cast<qsizetype>(data.size()))
                           .count(QRegularExpression("/Type /Page[^s]"));
    EXPECT_EQ(pages, count) << rows;
    w->close();
  }
  // A refused dialog is reported with the same message box as a print error.
  PrinterDialog() = [](QPrinter&, QWidget*) { return false; };
  Click(Open()->Print);
  EXPECT_TRUE(BoxShown("Print Error!"));
}
