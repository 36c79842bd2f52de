#pragma once
// The run of print jobs behind the print dialog's Go: the chosen categories in
// the fixed order circuits, system definition, constants, cross reference,
// comments, skipping the rest once the stop flag is set. A printer that writes
// a file gets the whole run as one document (every category's pages in order,
// page numbers running on); paper gets one document per category. A document
// opens on its first page, so a category that has nothing to print leaves no
// blank sheet and no file behind.
//
// A job is a function that prints its category's selection (PrintSelection())
// on the open document. It starts every page with PrintDocument::StartPage,
// which breaks the page (not before the first) and draws the figure frame when
// the run has one, then prints the page header (PrintPageHeader) and its page.
// Between items it calls PrintDocument::LetEventsThrough, so Stop can be
// pressed, and it ends early when PrintJob().stop is set. A job reports a
// failure by throwing; the run then aborts the open document and the dialog
// shows the printer error box.
//
// The printer sits behind a chooser: the desktop's printers with Qt's print
// dialog, or whatever a test installs (a PDF file, recording surfaces).
#include <QSize>
#include <functional>
#include <memory>
#include <string>

#include "print/printstate.h"

class PrintSurface;
class QPrinter;
class QWidget;

class PrintDocument {
 public:
  explicit PrintDocument(PrintSurface& surface) : surface_(surface) {}
  PrintSurface& Surface() { return surface_; }
  // The next page: the document opens on its first page (unless the surface is
  // open already), every later page is a page break; then the figure frame
  // when the run prints with it on landscape pages. Throws PrintJobError when
  // the printer refuses to open the document or to start a new page.
  void StartPage();
  bool FirstPage() const { return first_; }
  // Whether this document opened the surface (it has to end or abort it).
  bool Opened() const { return opened_; }
  // Lets the message loop run (Stop can be pressed); true while the run goes on.
  bool LetEventsThrough();

 private:
  PrintSurface& surface_;
  bool first_ = true;
  bool opened_ = false;
};

using PrintJobFunction = std::function<void(PrintDocument& document)>;
// Installs the job of a category; an empty function restores the built-in one.
void SetPrintJob(PrintCategory category, PrintJobFunction job);
const PrintJobFunction& PrintJobOf(PrintCategory category);

// Header type and title key of a category's page header (the built-in jobs
// print one header page per selected item with them).
int HeaderTypeOf(PrintCategory category);
std::string HeaderTitleKeyOf(PrintCategory category);
// The fixed key of a system-definition item text (Print.ini [CheckListBox1]),
// which is also its header title key; the text itself when no key names it.
std::string SystemItemKey(const std::string& text);

class PrinterChooser {
 public:
  virtual ~PrinterChooser() = default;
  // The printer the documents go to.
  virtual QPrinter& Printer() = 0;
  // The Printer button: the user's choice of printer and paper; false when
  // cancelled.
  virtual bool Setup(QWidget* parent) = 0;
  // A surface for the next document of a category (not begun).
  virtual std::unique_ptr<PrintSurface> OpenDocument(PrintCategory category);
  // Whether the printer has to be chosen before a run: a desktop without
  // printers prints into a file that no one has named yet.
  virtual bool NeedsChoice();
  // Whether a run goes to one document: true for a printer that writes a file
  // (another document would replace it), false for paper.
  virtual bool OneDocumentPerRun();
  // Orientation of the documents to come.
  virtual void SetLandscape(bool landscape);
  virtual bool Landscape();
  // Page size of the documents to come, device pixels.
  virtual QSize PageSize();
};
// The chooser of the library (the desktop's printers until another is
// installed); installing null restores the desktop chooser.
PrinterChooser& CurrentPrinterChooser();
void SetPrinterChooser(std::unique_ptr<PrinterChooser> chooser);
// A chooser that stands in for paper with PDF files: A4 at 600 dpi without
// margins (4958 x 7017 pixels portrait: the PDF keeps whole points); each
// category is a document of its own and the n-th document of a run goes to
// <base>-<n>.pdf (n from 1), the set-up asks nothing.
std::unique_ptr<PrinterChooser> MakePdfPrinterChooser(const std::string& basePath);

// Runs the jobs of the chosen categories (on[c]); the surfaces are the
// chooser's, one for the run or one per category as it tells. Throws what a
// job throws, after aborting the open document. startCategory is called with
// the category before its job runs. The result is false when no page was
// printed (the jobs found nothing to print, or Stop came first).
bool RunPrintJobs(const bool on[kPrintCategoryCount], const std::function<void(PrintCategory)>& startCategory);
// Whether a document is open.
bool PrintRunActive();

// Whether the open project has memory-move data and trace data (the print
// dialog offers those lists only then): the check of their tables in the work
// folder, unless a test installs another.
using PrintDataCheck = std::function<bool()>;
void SetMemoryMoveDataCheck(PrintDataCheck check);
void SetTraceDataCheck(PrintDataCheck check);
bool MemoryMoveDataExists();
bool TraceDataExists();
