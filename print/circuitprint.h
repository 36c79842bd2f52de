#pragma once
// Circuit diagrams on paper: the circuits of one program, each drawn by the
// circuit engine into its image and painted cell by cell with the power rails,
// line numbers, the circuit number, the operand texts and one table per
// function block with its arguments (description, label name, value). A
// portrait page holds two circuits (upper and lower half), a landscape page
// one; the block tables fill the room right of a circuit and flow on into the
// free slots of the page (upper right, lower left, lower right) and then onto
// new pages. A circuit without block tables is printed larger, across the
// page's width as far as the page's height allows, on a page of its own.
//
// Coordinates are printer pixels: a cell is `unit` pixels, the diagram starts
// at page width / 15 + Figure_X across and (page height / 60) x 9 + Figure_Y
// down (Print.ini [ZuwakuFile], 30 and 5 when empty).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/blockrecord.h"
#include "print/printstate.h"

class CommentProcess;
class CrossReference;
class CSTBL;
class PrintDocument;
class PrintSurface;
class S_ANALYS;
class SYMBOL;

class pCircuit {
 public:
  static constexpr int kRows = 60;
  static constexpr int kRowBytes = 150;
  // Cells of the lower half of a portrait page and of the table column.
  static constexpr int kLowerHalf = 63;
  static constexpr int kTableColumn = 56;
  static constexpr int kTableRows = 56;
  // Cells across and rows down of a diagram printed without tables.
  static constexpr float kWideCells = 56.5f;
  static constexpr float kImageRowsPrinted = 57.0f;

  // Prints circuits first..last of the program of selection `index` (index 0:
  // the document's first program) on the open document, and returns.
  pCircuit(PrintDocument& document, const std::vector<CircuitSelection>& selection, int index);
  ~pCircuit();
  pCircuit(const pCircuit&) = delete;
  pCircuit& operator=(const pCircuit&) = delete;

  // The cell size of a page width: width / 100 stepped down (see the table in
  // the source).
  static float Unit(int pageWidth);
  // The largest of those cell sizes that is at most `pixels`.
  static float FittingUnit(int pixels);
  // One cell at (x, y) in printer pixels, black on white, by the painter.
  void PaintCell(uint16_t code, float x, float y, int size);
  // A cell of the circuit image: as PaintCell up to the largest cell of the
  // table above, larger ones (a circuit across a fine printer's page) drawn
  // as large as the cell.
  void PaintImageCell(uint16_t code, float x, float y, int size);
  static constexpr int kLargestTableUnit = 88;

  // Layout state and slot (for checks).
  int LayoutState() const { return state_; }

  // Test hook: called with the image rows after each circuit is drawn and its
  // numbers redrawn, before the jump option; it may change the rows.
  using ImageHook = std::function<void(int circuit, char** rows)>;
  static void SetImageHookForTest(ImageHook hook);
  // Test hook: the function-block records of a circuit in place of the
  // engine's (FuncInfGetIndex's contract: 1 found, 0 with row and column 0 at
  // the end, 0 otherwise skipped). The record's names and values point to the
  // object's buffers.
  using BlockHook = std::function<int(int circuit, int index, FuncInfRecord& info)>;
  static void SetBlockHookForTest(BlockHook hook);

 private:
  void Print(const std::string& program, int first, int last);
  void PlaceCircuit(bool tables);
  float WideUnit() const;
  int ReadBlock(int circuit, int index, FuncInfRecord& info);
  bool HasBlockTables(int circuit);
  void ApplyJumpOption();
  void PaintImage();
  void AfterCircuit(bool tables);
  void MoveTableSlot(int arguments);
  void PrintBlockTables(int circuit);
  void PrintBlockTable(int circuit, const FuncInfRecord& info);
  void StartPage();
  float X0() const;   // left of the diagram: width / 15 + origin x
  float Y0() const;   // top of the slot: (height / 60) x 9 + origin y

  PrintDocument& doc_;
  PrintSurface& surface_;
  std::unique_ptr<SYMBOL> painter_;
  std::unique_ptr<CSTBL> table_;
  std::unique_ptr<CommentProcess> comments_;
  std::unique_ptr<CrossReference> cross_;
  S_ANALYS* engine_ = nullptr;
  float originX_ = 30;
  float originY_ = 5;
  float unit_ = 1;       // cell of the circuit being printed
  float tableUnit_ = 1;  // cell of a circuit that shares its page with tables
  int pageWidth_ = 0;
  int pageHeight_ = 0;
  int slotX_ = 0;
  int slotY_ = 0;
  int tableRows_ = 0;
  int state_ = 5;
  bool lower_ = false;
  int circuitCount_ = -1;
  std::string program_;
  char labelText_[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
  char valueText_[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
  char rows_[kRows][kRowBytes] = {};
  char* rowPtr_[kRows] = {};
};

// The circuits category of a run: one pCircuit per selected program, while the
// stop flag is clear.
void PrintCircuits(PrintDocument& document);
