#pragma once
// The read-back's files beside the code: the comment archive unpacked into the
// new project folder, its tree and task lists, the circuit message stores of
// the programs, and each program's parameter and comment file.
#include <cstdint>
#include <functional>
#include <string>

#include "app/compiler/codereader.h"

// Drive addresses of the timer presets the low-speed program gets back.
inline constexpr int kOnTimerAddress = 0x7F2C;
inline constexpr int kOffTimerAddress = 0x7F4C;
inline constexpr int kTimerWords = 16;

// Unpacks folder + name + ".zip" into the project folder, writes the tree
// ("newproject.txt", copied to the project file) and the task lists
// ("Tk1List.txt", "Tk2List.txt") and rebuilds the programs' ".msg" stores from
// the archive text. The tree is the archive's own, else the installed template
// templatePath (after a box): each task's program node is renamed to the
// rebuilt program, or dropped when the drive holds no code for that task.
// Sets the program names of run.project. 0, or -1 after a message.
int RestoreCommentsAndTree(ReadBackRun& run, const std::string& templatePath);

// Reads count bytes at a drive address (ReadDriveValue's form: count 1..4
// into an int32_t); 0 or the link's result.
using DriveValueReader = std::function<int(int address, int count, void* out)>;

// mode 2: the high-speed program's ".par" (the 98-byte head) and ".cmt";
// mode 3: the low-speed program's, with the 16 on-timer and 16 off-timer
// presets read from the drive (word v -> v x 0.01 s). 0, or -1 after a message.
int RestoreParameterFiles(ReadBackRun& run, int mode, const DriveValueReader& read);

// The parameter file bytes the read-back writes (timers null: the high-speed head).
std::string ReadBackParameterFile(const uint16_t* onTimers, const uint16_t* offTimers);
