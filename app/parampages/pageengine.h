#pragma once
// The one page builder: fills a setting block's grid from the loaded parameter
// definition file (ctx.CpfLines) for a model family described as data. Every
// family is a FamilySpec; the engine runs the same steps for all of them:
// area lines, then per parameter of each area its line, display format,
// capacity defaults, normalised default, fixed defaults, carried-value
// rescaling, stored default, Easy-mode filter, capacity scaling and the row,
// and at the end the P-area names.
#include <array>
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"

// A capacity-table column given by the definition file's field 5 instead.
inline constexpr int kFromDefinitionFile = -1;

// A parameter (or a run of them) whose decimal places and default come from
// the model's capacity table.
struct SpecialParameter {
  int first, last;
  int decimalsColumn;  // or kFromDefinitionFile
  int defaultColumn;
};

// What a family does when a capacity cell has no value ("-1").
enum class MissingCapacityValue { kReportAndGoOn, kReportAndEndBlock };

struct FamilyModeSpec {
  bool served = false;
  // Console message shown (box and memo) for each area line when the block is neither 1 nor 2.
  int badBlockMessage = 49;
  std::vector<SpecialParameter> specials;
  // Parameter 331's default is the Apply argument, 341's the capacity code.
  bool fixedDefaults = false;
  // Parameters 12 and 14 carried over a change keep their magnitude when their
  // decimal places move.
  bool rescaleCarried = false;
};

struct FamilySpec {
  const char* name = "";
  MissingCapacityValue missingValue = MissingCapacityValue::kReportAndGoOn;
  std::array<FamilyModeSpec, 3> modes{};
};

// Console message of a capacity cell without a value ("[n]" follows).
inline constexpr int kMessageCapacityValueMissing = 52;

// Builds the block's page for control mode `mode`. 0 when the page was built
// (also after the bad-block reports); -1 when a line of the definition file is
// malformed (too few fields, a number that is not one, an area bound outside
// 0..498, no block for the mode) or a capacity cell is no number: one box names
// the line and its code, the rows written so far stay, and no P-area names are loaded.
int BuildBlockPage(PageContext& ctx, const FamilySpec& family, int mode, int block, int source, int apply);

// The box text of a malformed definition line (line counted from 1 as an
// editor shows it).
std::string MalformedLineText(int lineIndex, const std::string& code);
