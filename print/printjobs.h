#pragma once
// The run of print jobs behind the print dialog's Go: one printer document per
// chosen category, in the fixed order circuits, system definition, constants,
// cross reference, comments, skipping the rest once the stop flag is set.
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
  // The next page: a page break except before the first page, then the figure
  // frame when the run prints with it on landscape pages. Throws
  // PrintJobError when the printer refuses a new page.
  void StartPage();
  bool FirstPage() const { return first_; }
  // Lets the message loop run (Stop can be pressed); true while the run goes on.
  bool LetEventsThrough();

 private:
  PrintSurface& surface_;
  bool first_ = true;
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
// A chooser that prints to PDF files: A4 at 600 dpi without margins (4958 x
// 7017 pixels portrait: the PDF keeps whole points); the n-th document of a run goes to
// <base>-<n>.pdf (n from 1), the set-up asks nothing.
std::unique_ptr<PrinterChooser> MakePdfPrinterChooser(const std::string& basePath);

// Runs the jobs of the chosen categories (on[c]); the surface of each document
// is the chooser's. Throws what a job throws, after aborting its document.
// setStatus is called with the category at the start of each document.
void RunPrintJobs(const bool on[kPrintCategoryCount], const std::function<void(PrintCategory)>& startDocument);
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
