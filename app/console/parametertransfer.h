#pragma once
// Moving parameter values between the console's open set and the connected
// drive: the read of a whole set, the write of a setting block by areas, the
// write of one parameter word and the commit of one typed value (written to the
// drive at once in one-shot mode). Every exchange is a synchronous request on
// the GUI thread; the transfer dialog is repainted between them.
#include <functional>
#include <string>
#include <vector>

#include "app/console/infoini.h"
#include "app/shared/pareatable.h"
#include "app/parampages/pagecontext.h"

class TWriteModeForm;

// What the transfer works on of the console.
struct TransferTarget {
  PageContext* pages = nullptr;          // grids, value blocks, messages, box and memo
  InfoIni* info = nullptr;               // the model information file ([info])
  PAreaRecords* pAreaTable = nullptr;    // the start menu's P-area table
  const std::vector<std::string>* cpfLines = nullptr;  // the loaded parameter definition lines
  // The caption of a block's grid page (block 1 or 2).
  std::function<std::string(int block)> pageCaption;
  // After a read: the set is built from what was read, the console shows it
  // and the dialog closes.
  std::function<void()> finishRead;
};

// Before the set's values go into the drive: when the parameter definition file
// the pages were built from is example data, asks whether to go on (once per run).
bool ConfirmDefinitionWrite(const PageContext& pages);

// The block WriteParameterBlock writes: 0 block 1, 1 block 2.
extern int WriteBlockSelector;

// The models (Machine codes 8, 13, 17) whose block write can take n-2..n-7.
bool WritesAreaNParameters(int machine);

// Read progress: one step per block request (2 x 50) and P-area request (10).
inline constexpr int kReadProgressMax = 110;

// Console message numbers the transfer reports.
enum TransferMessage : int {
  kMsgSetOpen = 0,
  kMsgOutsideRange = 1,   // "%1": the row's setting range
  kMsgWordRange = 2,      // "%1", "%2": the limits of the parameter's word
  kMsgBlockStopped = 4,   // "%1" stopped at "%2"; "%3" written
  kMsgBlockNotStarted = 5,  // "%1" not written (no start address); "%2" written
  kMsgLinkNotOpened = 11,
  kMsgReadStart = 12,
  kMsgRomNameUnreadable = 13,
  kMsgModelUnknown = 14,
  kMsgRomVersionUnknown = 15,
  kMsgBlock1Base = 16,
  kMsgBlock1Reading = 17,
  kMsgBlock1Failed = 18,
  kMsgBlock2Base = 19,
  kMsgBlock2Reading = 20,
  kMsgBlock2Failed = 21,
  kMsgReadDone = 22,
  kMsgShowing = 23,
  kMsgPleaseWait = 24,
  kMsgWritingBlock1 = 25,
  kMsgWritingBlock2 = 26,
  kMsgNoValue = 27,
  kMsgBadValue = 28,
  kMsgPointPlace = 29,
  kMsgDecimalCount = 30,
  kMsgLeadingZero = 31,
  kMsgTooManyDigits = 32,
  kMsgTwoPoints = 33,
  kMsgChanged = 34,
  kMsgWriteStart = 44,
  kMsgLinkBusy = 45,
  kMsgWriteDone = 46,
  kMsgCheckOrWriteFailed = 56,
  kMsgPAreaFailed = 59,
  kMsgPAreaReading = 60,
  kMsgCheckSettings = 67,
  kMsgBlockMixed = 83,      // block "%1" holds "%2" parameters written up to "%3", stopped at "%4"
  kMsgBlockUnchanged = 84,  // nothing of block "%1" written before it stopped at "%2"
};

// The block write's stop after a failed parameter write.
inline constexpr int kBlockWriteStopped = 31;
// Texts of the one-shot refusals (error texts).
inline constexpr int kOneShotAreaO = 30;
inline constexpr int kOneShotUnused = 32;

// Reads the connected drive's set into the console, reporting into the dialog.
// The link must be closed. 0 when the set was read and shown, else the console
// message the read stopped with (13, 14, 15, 16, 18, 19, 21, 59, or 11 when the
// link could not be opened). [info] (ROM, Machine, Apply, CMode1, CMode2, Cap1),
// the value blocks and the P-area table change only when every read worked.
int ReadDriveParameterSet(TransferTarget& target, TWriteModeForm& dialog);

// What a block write put into the drive.
struct BlockWriteReport {
  int block = 1;          // 1 or 2
  std::string stoppedAt;  // the code of the parameter the block stopped at (empty: its start address, or not stopped)
  int written = 0;        // parameters the drive took (each counted once)
  std::string lastWritten;  // the code of the last one it took
};

// Writes the block of WriteBlockSelector by the dialog's areas; the link is open
// and the drive checked. 0, a link result when the block base cannot be read,
// or kBlockWriteStopped; report (when given) tells where the block stopped and
// what the drive took before.
int WriteParameterBlock(TransferTarget& target, TWriteModeForm& dialog, BlockWriteReport* report = nullptr);

// Writes value to parameter row - 1 of block (1 or 2) after the drive check;
// the link is open. 0 or the result (shown in a box and the memo).
int WriteDriveParameter(TransferTarget& target, int row, int block, int value);

// Commits a typed value of grid row (parameter row - 1) of block with its
// decimal places: checks the text, halves a capacity-scaled value of a large
// drive, in one-shot mode (mode 'o') writes it to the drive first, and stores
// it. 1 when the stored value changed, 0 otherwise (also after a refusal, which
// was shown).
int CommitParameterValue(TransferTarget& target, int row, const std::string& text, int decimals, int block,
                         char mode);
// The check of a typed value alone: 0 and the value, or the console message
// that refuses it. unsignedValue: the parameter takes 0..65535.
int ParseParameterText(const std::string& text, int decimals, bool unsignedValue, int& value);
