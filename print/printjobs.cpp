/*
 * Runs the print jobs of the selected categories and manages the documents and printer they use.
 * RunPrintJobs asks the current chooser for a surface, wraps it in a PrintDocument, publishes it
 * as the current surface and calls each category's job. The surface itself is begun only by the
 * job's first StartPage, which lets an empty document be dropped unprinted. Failures travel as
 * exceptions to RunPrintJobs, which aborts and rethrows. The installed jobs, chooser and data
 * checks are library-wide state, each with a built-in fallback.
 */
#include "print/printjobs.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <array>

#include "painter/printsurface.h"
#include "painter/screentext.h"
#include "platform/text.h"
#include "print/circuitprint.h"
#include "print/constantprint.h"
#include "print/crossprint.h"
#include "print/figureframe.h"
#include "print/memmoveprint.h"
#include "print/printini.h"
#include "print/printpage.h"
#include "print/sysdefprint.h"

namespace {

bool g_running = false;

// Until a category's printing is installed: one page per selected item with
// the frame and the page header of the category.
void HeaderPagesJob(PrintCategory c, PrintDocument& doc) {
  std::vector<std::string> names;
  // Circuits are selected as programs with a range and have no entry in Items(), whose index is
  // category - 1; calling it for circuits would throw.
  if (c == kPrintCircuits) {
    for (const CircuitSelection& s : PrintSelection().circuits) names.push_back(s.program);
  } else {
    names = PrintSelection().Items(c);
  }
  for (const std::string& name : names) {
    if (PrintJob().stop) break;
    doc.StartPage();
    // System definition items each have their own title key; the other categories share one per
    // category.
    if (c == kPrintSystemDefinition)
      PrintPageHeader(HeaderTypeOf(c), SystemItemKey(name), name);
    else
      PrintPageHeader(HeaderTypeOf(c), HeaderTitleKeyOf(c), name);
    doc.LetEventsThrough();
  }
}

}  // namespace

std::string SystemItemKey(const std::string& text) {
  // A reverse lookup from value to key; when two keys hold the same text, the first in file order
  // wins.
  for (const auto& [key, value] : ReadPrintIniSection("CheckListBox1"))
    if (value == text) return key;
  return text;
}

namespace {

// An empty slot means the built-in job, so clearing an entry is enough to restore it.
std::array<PrintJobFunction, kPrintCategoryCount>& Jobs() {
  static std::array<PrintJobFunction, kPrintCategoryCount> jobs;
  return jobs;
}

// The desktop's printers: the default printer until the user chooses another.
class DesktopPrinterChooser : public PrinterChooser {
 public:
  DesktopPrinterChooser() : printer_(QPrinter::HighResolution) {}
  QPrinter& Printer() override { return printer_; }
  bool Setup(QWidget* parent) override {
    QPrintDialog dialog(&printer_, parent);
    return dialog.exec() == QDialog::Accepted;
  }
  bool NeedsChoice() override {
    return printer_.outputFormat() == QPrinter::PdfFormat && printer_.outputFileName().isEmpty();
  }
  // A named output file counts here whatever its format, while NeedsChoice concerns only a PDF
  // still without a name.
  bool OneDocumentPerRun() override {
    return printer_.outputFormat() == QPrinter::PdfFormat || !printer_.outputFileName().isEmpty();
  }

 private:
  QPrinter printer_;
};

class PdfPrinterChooser : public PrinterChooser {
 public:
  explicit PdfPrinterChooser(std::string base) : printer_(QPrinter::HighResolution), base_(std::move(base)) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setResolution(600);
    // Full page with zero margins makes the printer's width and height cover the whole sheet,
    // which is what PageSize() reports.
    printer_.setFullPage(true);
    printer_.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  }
  QPrinter& Printer() override { return printer_; }
  bool Setup(QWidget*) override { return true; }
  std::unique_ptr<PrintSurface> OpenDocument(PrintCategory c) override {
    // The number belongs to this chooser and goes up with each document requested, even one that
    // ends up without pages, so numbers can have gaps. With base "out" the first name is
    // out-1.pdf. The name is set before the surface is made.
    printer_.setOutputFileName(ToQPath(base_ + "-" + std::to_string(++documents_) + ".pdf"));
    return PrinterChooser::OpenDocument(c);
  }

 private:
  QPrinter printer_;
  std::string base_;
  int documents_ = 0;
};

std::unique_ptr<PrinterChooser>& Chooser() {
  static std::unique_ptr<PrinterChooser> chooser;
  return chooser;
}

}  // namespace

void PrintDocument::StartPage() {
  // A surface that is already open on the first page is used as it is: neither branch runs and
  // opened_ stays false, so the run neither ends nor aborts it.
  if (first_ && !surface_.IsOpen()) {
    if (!surface_.Begin()) throw PrintJobError("the printer could not start a document");
    opened_ = true;
  } else if (!first_ && !surface_.NewPage()) {
    throw PrintJobError("the printer refused a new page");
  }
  // Cleared only after success, so a page that could not start leaves the document on its first
  // page.
  first_ = false;
  if (PrintJob().landscape && PrintJob().figureFrame == 16) DrawFigureFrame();
}

bool PrintDocument::LetEventsThrough() {
  QCoreApplication::processEvents();
  return !PrintJob().stop;
}

void SetPrintJob(PrintCategory category, PrintJobFunction job) { Jobs().at(category) = std::move(job); }

const PrintJobFunction& PrintJobOf(PrintCategory category) {
  // Built once, on the first call. The returned reference points into this table or the installed
  // one, so it must not be kept across a SetPrintJob for the same category.
  static const std::array<PrintJobFunction, kPrintCategoryCount> builtIn = [] {
    std::array<PrintJobFunction, kPrintCategoryCount> a;
    for (int i = 0; i < kPrintCategoryCount; ++i) {
      const auto c = static_cast<PrintCategory>(i);
      a[i] = [c](PrintDocument& d) { HeaderPagesJob(c, d); };
    }
    a[kPrintCircuits] = PrintCircuits;
    a[kPrintSystemDefinition] = PrintSystemDefinition;
    a[kPrintConstants] = PrintConstants;
    a[kPrintCrossReference] = PrintCrossReference;
    a[kPrintComments] = PrintComments;
    return a;
  }();
  const PrintJobFunction& installed = Jobs().at(category);
  return installed ? installed : builtIn.at(category);
}

// Categories count from 0 and header types from 1: kPrintConstants is 2 and gives
// kHeaderConstants, 3.
int HeaderTypeOf(PrintCategory category) { return static_cast<int>(category) + 1; }

std::string HeaderTitleKeyOf(PrintCategory category) {
  switch (category) {
    case kPrintCircuits:
      return "CircuitList";
    case kPrintSystemDefinition:
      return "SysConf";
    case kPrintConstants:
      return "70";
    case kPrintCrossReference:
      return "Cross";
    default:
      return "Comment";
  }
}

std::unique_ptr<PrintSurface> PrinterChooser::OpenDocument(PrintCategory) {
  return std::make_unique<PrinterSurface>(Printer());
}

bool PrinterChooser::NeedsChoice() { return false; }

bool PrinterChooser::OneDocumentPerRun() { return false; }

void PrinterChooser::SetLandscape(bool landscape) {
  Printer().setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

bool PrinterChooser::Landscape() { return Printer().pageLayout().orientation() == QPageLayout::Landscape; }

QSize PrinterChooser::PageSize() { return QSize(Printer().width(), Printer().height()); }

PrinterChooser& CurrentPrinterChooser() {
  // Created on demand, so installing null takes effect here at the next call. Replacing the
  // chooser destroys the old one, and references to it or its printer end with it.
  if (!Chooser()) Chooser() = std::make_unique<DesktopPrinterChooser>();
  return *Chooser();
}

void SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser) { Chooser() = std::move(chooser); }

std::unique_ptr<PrinterChooser> MakePdfPrinterChooser(const std::string& basePath) {
  return std::make_unique<PdfPrinterChooser>(basePath);
}

bool PrintRunActive() { return g_running; }

namespace {
PrintDataCheck& MemoryCheck() {
  static PrintDataCheck check;
  return check;
}
PrintDataCheck& TraceCheck() {
  static PrintDataCheck check;
  return check;
}
}  // namespace

void SetMemoryMoveDataCheck(PrintDataCheck check) { MemoryCheck() = std::move(check); }
void SetTraceDataCheck(PrintDataCheck check) { TraceCheck() = std::move(check); }
bool MemoryMoveDataExists() { return MemoryCheck() ? MemoryCheck()() : CheckMemoryData(kMemoryMoveSlots); }
bool TraceDataExists() { return TraceCheck() ? TraceCheck()() : CheckMemoryData(kTraceBackSlots); }

namespace {

// The open document of a run: its surface and the page state its jobs share.
struct RunDocument {
  // The document holds a reference to this surface, so the surface must outlive it; Close and Drop
  // reset doc first.
  std::unique_ptr<PrintSurface> surface;
  std::unique_ptr<PrintDocument> doc;
};

void Open(RunDocument& d, PrintCategory c) {
  d.surface = CurrentPrinterChooser().OpenDocument(c);
  if (!d.surface) throw PrintJobError("the printer could not start a document");
  d.doc = std::make_unique<PrintDocument>(*d.surface);
  // The page primitives draw on the current surface, so it has to be published before a job runs.
  SetCurrentPrintSurface(d.surface.get());
}

// Ends the document; true when it had a page. A document that never opened
// (nothing to print) is dropped without touching the printer.
bool Close(RunDocument& d) {
  // Makes a second Close harmless, which RunPrintJobs relies on after closing per category.
  if (!d.doc) return false;
  const bool printed = d.doc->Opened();
  const bool ended = !printed || d.surface->End();
  SetCurrentPrintSurface(nullptr);
  d.doc.reset();
  d.surface.reset();
  // Thrown only once everything is released, so the Drop that follows in RunPrintJobs finds
  // nothing left to abort.
  if (!ended) throw PrintJobError("the printer could not finish a document");
  return printed;
}

void Drop(RunDocument& d) {
  // Abort is for a surface this document began; one without a page is just released.
  if (d.doc && d.doc->Opened()) d.surface->Abort();
  SetCurrentPrintSurface(nullptr);
  d.doc.reset();
  d.surface.reset();
}

}  // namespace

bool RunPrintJobs(const bool on[kPrintCategoryCount], const std::function<void(PrintCategory)>& startCategory) {
  const bool oneDocument = CurrentPrinterChooser().OneDocumentPerRun();
  RunDocument d;
  bool printed = false;
  g_running = true;
  try {
    for (int i = 0; i < kPrintCategoryCount; ++i) {
      // Stop is no failure: remaining categories are skipped, and the document in progress is
      // still ended by Close, not aborted.
      if (!on[i] || PrintJob().stop) continue;
      const auto c = static_cast<PrintCategory>(i);
      // With one document per run only the first chosen category opens it; otherwise Close has
      // emptied d and each category opens its own.
      if (!d.doc) Open(d, c);
      // Set again for every category, since the surface may be new or the previous job may have
      // left another font height.
      d.surface->SetFont(ReadPrintIni("M_Box", "Font2"), PrintFontHeight(kFontStepText));
      if (startCategory) startCategory(c);
      PrintJobOf(c)(*d.doc);
      // Close stands on the left of || so that it runs even when an earlier category has already
      // printed.
      if (!oneDocument) printed = Close(d) || printed;
    }
    // Ends the shared document of a one-document run; after per-category closing it does nothing
    // and keeps the result.
    printed = Close(d) || printed;
  } catch (...) {
    Drop(d);
    g_running = false;
    throw;
  }
  g_running = false;
  return printed;
}
