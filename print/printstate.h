#pragma once
// The print state every job of one run shares: the options chosen in the print
// dialog, the page the printer gives, the page counter, the stop flag, the
// figure frame's texts, and the surface of the document being printed. One
// instance for the library; GUI thread only.
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

class PrintSurface;

struct PrintJobOptions {
  int jumpOption = 0;           // 0 images as drawn, 1 blank and write the location, 2 only blank
  int numberBase = 10;          // 10 or 16
  bool landscapeWanted = false;  // the orientation box: portrait / landscape
  bool landscape = false;        // the orientation the run prints in
  int figureFrame = 10;          // 10 no frame, 16 with the figure frame
  double pageWidth = 0;          // device pixels, taken at page set-up
  double pageHeight = 0;
  int pageCounter = 0;  // pages counted by the page header in this run
  bool stop = false;    // set by the Stop confirmation; every print loop tests it
  double headerX = 1.5;  // Headder_X / Headder_Y: shift of every text
  double headerY = 0;
  // The figure frame: variant (0 standard, 1 extended) and the title and
  // drawing number of the run, put into the frame when it is drawn.
  int frameVariant = 0;
  std::string frameTitle;
  std::string frameNumber;
};

// The library's one print state.
PrintJobOptions& PrintJob();

// The categories of a run, in the order the jobs run.
enum PrintCategory : int { kPrintCircuits, kPrintSystemDefinition, kPrintConstants, kPrintCrossReference,
                           kPrintComments, kPrintCategoryCount };

// What the dialog hands to the jobs, built by the page set-up.
struct CircuitSelection {
  std::string program;  // CP932
  int first = 1;
  int last = 1;
};
struct PrintSelections {
  std::vector<CircuitSelection> circuits;
  // The checked item texts (CP932) of the system definition, constants, cross
  // reference and comments lists (index = category - 1).
  std::array<std::vector<std::string>, 4> items;
  // The system configuration prints each unit's IO parameters (CheckBox1).
  bool ioParameters = true;
  const std::vector<std::string>& Items(PrintCategory c) const { return items.at(c - 1); }
};
PrintSelections& PrintSelection();

// The surface of the open document (null between documents).
PrintSurface* CurrentPrintSurface();
void SetCurrentPrintSurface(PrintSurface* surface);

// A print failure inside the library: ends the run with the printer error box.
class PrintJobError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
