#pragma once
// The rules of editing the value column of the console's grids, apart from the
// window: what a key press does with the typed text, how a stored value is
// shown, which rows take no input and which areas both blocks share.
#include <cstdint>
#include <optional>
#include <string>

// What a key press in the value column does.
enum class GridKeyAction {
  kNone,       // a key typed into a value text: the editor takes it
  kStray,      // a key while the text is no value: the row's text is thrown away at the next cell move
  kRedisplay,  // the stored value is shown again
  kCommit,     // the text is checked and stored
};
// key: the virtual key (13 Enter, 37..40 arrows, anything else). The text is
// numeric when the value text or the default text begins with '-', or both
// begin with a digit.
GridKeyAction ClassifyGridKey(int key, const std::string& setValText, const std::string& iniSetText);

// The display form of a stored value: doubled when `doubled` (a capacity-scaled
// parameter of a large drive), its low 16 bits signed or unsigned (unsignedFlag
// 1), with `decimals` places. nullopt when the decimals cannot be written.
std::optional<std::string> StoredValueDisplayText(int32_t stored, int decimals, int unsignedFlag, bool doubled);

// Whether parameter `parameter` of block 1 or 2 takes no input: area n
// (nFirst..nLast) is read-only, except that block 1 of Machine code 8 takes n-3
// and above, and block 1 of codes 13 and 17 n-2 and above. (Where n-2 selects
// the decimal places of the speed parameters, all of area n is read-only.)
bool GridRowReadOnly(int block, int machine, int parameter, int nFirst, int nLast);

// Whether the parameter lies in an area that exists once for both blocks (c,
// G, J, L and P of the given area table); false without a table.
bool InSharedArea(int parameter, const int32_t* areaFirst, const int32_t* areaLast);

// Fills the console's one-shot input and open-set change hooks.
void InstallGridEditingHooks();
