#pragma once
// The checks a write to the drive makes first: the connected drive must be the
// model, ROM version, capacity and control modes the open set was made for
// ([info] of the model information file). The caller holds the drive link open;
// nothing here opens or closes it, and nothing shows a message.
#include "app/console/infoini.h"

// Check results besides 0 and the link's exchange results 1..10.
inline constexpr int kCheckRomUnreadable = 18;  // ROM name unreadable, or no ROM-version table for it
inline constexpr int kCheckRomDiffers = 19;
inline constexpr int kCheckCapacityDiffers = 20;
inline constexpr int kCheckControlModeDiffers = 21;

// blockChoice 1 checks block 1's control mode, 2 block 2's, 3 both (block 1 first).
int CheckConnectedDrive(InfoIni& info, int blockChoice);
// Compares the drive's ROM index (its ROM version looked up in the table its
// name belongs to) and capacity code with [info] ROM and Cap1.
int CheckDriveRom(InfoIni& info, int block1Base, const std::string& romVersion);
// Compares the block's control mode (the first parameter of area n) with
// [info] CMode1 (block 1) or CMode2 (block 2).
int CheckDriveControlMode(InfoIni& info, int blockBase, int block);

// The first parameter of area n (control mode of a block) and its next (the
// capacity code of block 1) for a Machine code.
int ControlModeParameter(int machine);
