#pragma once
// The parameter file comparison: up to four parameter set files (.cds) laid
// side by side in the console's two grids, File1 the reference. Each file's
// values are shown as the console would show them in that file's own model,
// ROM version and control mode; a row whose text in another file differs from
// File1's is marked "@" in the Judge column. The run reads the files and
// writes none.
#include <array>
#include <string>

#include "app/console/infoini.h"
#include "app/parampages/pagecontext.h"

inline constexpr int kCompareSlots = 4;

// The files chosen for slots File1 to File4 ("" for a slot not used): kept for
// the whole program run, emptied whenever the compare dialog is shown.
extern std::array<std::string, kCompareSlots> CompareFilePaths;

// Console messages of the run.
inline constexpr int kMessageCompareNoReference = 61;  // File1 not chosen
inline constexpr int kMessageCompareNoOther = 62;      // no file to compare with
inline constexpr int kMessageCompareFileMissing = 39;  // a chosen file cannot be read (after its path)
// The closing notice when the console's texts have none.
inline constexpr const char* kCompareFinished = "FileCompare Finish!";

// What the run writes besides the grids: the console's block headers and the
// dialog's progress bar and buttons.
class CompareRunView {
 public:
  virtual ~CompareRunView() = default;
  // Header label i (0 model, 1 control mode, 2 capacity, 3 operation mode, 4
  // ROM version) of block 1 or 2, CP932.
  virtual void SetHeaderLabel(int block, int i, const std::string& text) = 0;
  // Header field `slot` (0..3, the fields of labels 0..3) of block 1 or 2: the
  // name of the slot's file without its folder, CP932.
  virtual void SetHeaderField(int block, int slot, const std::string& fileName) = 0;
  virtual void SetProgressMaximum(int maximum) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void StepProgress() = 0;
  // false while a run works (the dialog's buttons are off).
  virtual void SetButtonsEnabled(bool enabled) = 0;
  // After a finished run: the grids take input again.
  virtual void EnableGrids() = 0;
};

// How a run ended.
enum class CompareRunEnd {
  kRefused,   // a check failed before anything changed (61, 62, File1 unreadable)
  kAborted,   // a lookup failed: the rows done stay, the console is in compare view
  kFinished,  // every row of every loaded file compared
};

// The area pair (1..8) the console's area selector follows for File1's Machine code.
int CompareAreaPair(int machine);

// One comparison run over the chosen paths. `pages` gives the console's grids
// (StringGrid1, StringGrid2), its reporter (boxes and memo lines), its
// messages and the data home; `info` is the console's model information file.
// Sets ConsoleState.CompareView once the checks passed, points AreaFirst and
// AreaLast at File1's area pair and takes File1's control modes, model name
// and ROM version into ModelSelection.
CompareRunEnd RunFileCompare(const std::array<std::string, kCompareSlots>& paths, const PageContext& pages,
                             InfoIni& info, CompareRunView& view);
