#pragma once
// The one entry through which the console has a setting block's grid filled:
// it loads the model's parameter definition file and hands the block to the
// page builder of the model family and control mode.
#include <string>

#include "app/parampages/pagecontext.h"

inline constexpr int kMessageDefinitionFileMissing = 37;
// Fixed text shown when no builder serves the model and control mode.
inline constexpr const char* kNoPageBuilderText = "パラメータファイル作成時に機種or制御モードが認識できませんでした。";

// The family description that pages a Machine code in a control mode; null
// when none does (or its description is not written yet).
struct FamilySpec;
const FamilySpec* PageFamilyOf(int machineCode, int mode);

// Whether a model name or ROM version may be part of a definition file name:
// letters, digits and "()_.-" only, no "..".
bool DefinitionNamePartIsSafe(const std::string& part);

// The definition file of a model and ROM version: programDir + "pfiles/" +
// model + rom + ".cpf", a name spelled with other letter case found too. Empty
// when either part is not safe or both are empty.
std::string DefinitionFilePath(const std::string& programDir, const std::string& model, const std::string& rom);

// Loads ProgramDir + "pfiles/" + ModelName + RomVersionText + ".cpf" into
// CpfLines (Apply refreshed from [info] first) and builds the page of `block`
// for control mode `mode` from `source` (0 defaults, 1 opened or carried set,
// 2 titles only, 3 drive read). A KdTqB with [info] ROM 105..113 is paged as
// KdTqB(EMS): MachineCode becomes 10. 0 when a builder ran; -1 when the file is
// missing (message 37, box and memo), no builder serves the pair (a fixed box),
// or a line is malformed (a box).
int BuildParameterPage(PageContext& ctx, int mode, int block, int source);
