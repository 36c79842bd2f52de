/*
 * Carries parameter values between the drive and the console's value blocks, using the link
 * functions and the [info] settings. A read gathers everything in local variables and publishes it
 * after the last request and the save have worked; a block write goes out word by word, so one
 * that stops leaves the earlier words in the drive. ReadDriveParameterSet opens and closes the
 * link itself, WriteParameterBlock and WriteDriveParameter need it open, and CommitParameterValue
 * opens it just for mode 'o'. Both directions first fetch a block's base address from the drive
 * and reach parameter p at base + 2 * p, while its grid row is p + 1.
 */
#include "app/console/parametertransfer.h"

#include <QCheckBox>
#include <QPushButton>

#include <array>
#include <cstdint>
#include <optional>

#include "app/console/consolestate.h"
#include "app/console/drivecheck.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/console/settingrange.h"
#include "app/console/writemodeform.h"
#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/drivemodel.h"
#include "app/parampages/capacityscaling.h"
#include "app/parampages/pagedispatch.h"
#include "app/parampages/valuetext.h"
#include "common/commalist.h"
#include "common/exampledata.h"
#include "common/programsettings.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

// Any nonzero value selects block 2 in WriteParameterBlock.
int WriteBlockSelector = 0;

namespace {

constexpr char kInfo[] = "info";
// The block read advances by this many parameters, so kPageParameterCount must be a multiple of
// it; otherwise the last request would store words past the end of the block.
constexpr int kWordsPerRequest = 10;
constexpr int kPAreaRequests = 10;
// Block-1 parameter 331 says whether the P-area attributes are applied.
constexpr int kProjectAppliedParameter = 331;
// Refusals of single parameters after which a block write goes on.
constexpr int kRefusedE = 'E', kRefusede = 'e', kRefusedw = 'w';

// The models whose sets are always in full mode.
bool AlwaysFullMode(const std::string& model) {
  for (const char* m : {"KdTqC", "KdTqSV", "KdTqD", "Orvel", "KdTqG", "KdTqSDS", "KdTqR", "NPlxR"})
    if (model == m) return true;
  return false;
}

// The models whose area n begins at parameter 300.
bool AreaNAt300(const std::string& model) { return model == "KdTqG" || model == "KdTqR" || model == "NPlxR"; }

// The signed 16-bit number of a drive word.
int32_t Signed16(int32_t word) { return static_cast<int16_t>(static_cast<uint16_t>(word)); }

std::string Message(const TransferTarget& t, int n) { return ConsoleMessage(*t.pages, n); }

// The definition line of parameter or area line index k of a control mode, split.
std::vector<std::string> DefinitionFields(const TransferTarget& t, int cmode, int k) {
  // No definition lines, a mode outside 0..2 and an index past the end all give an empty list,
  // which AreaBounds takes as a missing line.
  if (!t.cpfLines || cmode < 0 || cmode > 2) return {};
  const size_t at = static_cast<size_t>(CpfModeLineOffset(cmode) + k);
  return at < t.cpfLines->size() ? SplitCommaList((*t.cpfLines)[at]) : std::vector<std::string>{};
}

// First and last parameter of area k (0 Fund .. 14 P): from the area's
// definition line, or from the model's area table when that line is missing
// or malformed.
std::pair<int, int> AreaBounds(const TransferTarget& t, int cmode, int k, int machine) {
  const std::vector<std::string> f = DefinitionFields(t, cmode, k);
  if (f.size() > 11) {
    const std::optional<int> first = StrictDecimal(f[10]), last = StrictDecimal(f[11]);
    // The two limits are accepted or rejected as a pair, since they later index the value block.
    // Fields "340" and "359" give {340, 359}; "340" and "500" fall through to the model's table.
    if (first && last && *first >= 0 && *last <= 499 && *first <= *last) return {*first, *last};
  }
  const AreaPair& pair = AreaPairNumber(ModelRowOf(machine).AreaPair);
  return {pair.First[k], pair.Last[k]};
}

bool UnsignedParameter(const TransferTarget& t, int cmode, int parameter) {
  // Without definition lines the parameter counts as signed.
  return t.cpfLines && UnsignedParameterFlag(*t.cpfLines, cmode, parameter);
}

// Closes the link unless it is another user's (an open refused with -5).
void CloseUnlessHeld(int openResult) {
  if (openResult != kLinkAlreadyOpen) CloseDriveLink();
}

}  // namespace

bool WritesAreaNParameters(int machine) { return machine == 8 || machine == 13 || machine == 17; }

// ---- the read ------------------------------------------------------------------------

int ReadDriveParameterSet(TransferTarget& target, TWriteModeForm& dialog) {
  dialog.AddMessage(kMsgReadStart);
  dialog.SetProgress(0, kReadProgressMax);
  const int opened = OpenDriveLink();
  // The failure exits enable the button again. After a successful read it stays disabled, because
  // finishRead closes the dialog.
  dialog.Read->setEnabled(false);
  // Exit for failures once the link is open. A refused open does not go through here, because the
  // link may then belong to another user and must not be closed.
  auto stop = [&](int message) {
    dialog.AddMessage(message);
    CloseDriveLink();
    dialog.Read->setEnabled(true);
    return message;
  };
  if (opened != 0) {
    dialog.AddMessage(kMsgLinkNotOpened);
    dialog.AddMessage(kMsgCheckSettings);
    CloseUnlessHeld(opened);
    dialog.Read->setEnabled(true);
    return kMsgLinkNotOpened;
  }

  // One buffer serves both name lengths, with room for the longer name and its terminating zero.
  char name[kKdPlxRomNameLength + 1] = {};
  if (ReadDriveText(kRomNameAddress, kRomNameLength, name) != 0) return stop(kMsgRomNameUnreadable);
  const int code = IdentifyDriveModel(name);
  if (code == kIdentifyReadFailed) return stop(kMsgRomNameUnreadable);
  if (code == kRomNameUnknown) return stop(kMsgModelUnknown);
  // A code that has no model name is reported, and the read then continues with this default model
  // instead of stopping.
  std::string model = "KdTqB";
  if (const char* m = DriveModelName(code))
    model = m;
  else
    ShowReport(*target.pages, ConsoleTextOr("ModelRomUnknown", kdtq::Utf8ToCp932("機種・ROMﾊﾞｰｼﾞｮﾝが認識できません").c_str()));
  // The first read took just kRomNameLength characters. For code 18 the name is read again at its
  // full length, because the version is taken from this buffer.
  if (code == 18) ReadDriveText(kRomNameAddress, kKdPlxRomNameLength, name);
  const std::string version = RomVersionOfName(name);

  InfoIni& info = *target.info;
  const std::string table = info.ReadString("Machine", model, "");
  // -11 stands for "not found", both when the model has no version table and when the table lacks
  // this version, so no real ROM number may be -11.
  const int rom = table.empty() ? -11 : info.ReadInteger(table, version, -11);
  if (rom == -11) return stop(kMsgRomVersionUnknown);
  int machine = -1;
  const std::vector<std::string> models = info.ReadKeyList("Machine");
  for (size_t i = 0; i < models.size(); ++i)
    if (models[i] == model) {
      // The machine code is the model's position in the key list: a match on the third key gives
      // 2. Reordering the keys would therefore change the stored codes.
      machine = static_cast<int>(i);
      break;
    }

  PageBlockValues blocks[2];
  const int baseAddress[2] = {kBlock1BaseAddress, kBlock2BaseAddress};
  const int baseMessage[2] = {kMsgBlock1Base, kMsgBlock2Base};
  const int startMessage[2] = {kMsgBlock1Reading, kMsgBlock2Reading};
  const int failMessage[2] = {kMsgBlock1Failed, kMsgBlock2Failed};
  for (int b = 0; b < 2; ++b) {
    int32_t base = 0;
    if (ReadDriveValue(baseAddress[b], 4, &base) != 0) return stop(baseMessage[b]);
    dialog.AddMessage(startMessage[b]);
    for (int j = 0; j < kPageParameterCount; j += kWordsPerRequest) {
      int32_t words[kWordsPerRequest] = {};
      // A parameter occupies two addresses, so the request for j = 30 starts at base + 60 and
      // fetches parameters 30 to 39.
      if (ReadDriveWords(base + 2 * j, 2 * kWordsPerRequest, words) != 0) return stop(failMessage[b]);
      // Words are stored sign-extended: 0xFFFF becomes -1.
      for (int k = 0; k < kWordsPerRequest; ++k) blocks[b][static_cast<size_t>(j + k)] = Signed16(words[k]);
      dialog.StepProgress();
    }
  }

  const int parameter331 = blocks[0][kProjectAppliedParameter];
  // Full-mode models store Apply as 1 whatever parameter 331 holds. Whether the P-area is read
  // depends on parameter 331 alone.
  const int apply = AlwaysFullMode(model) ? 1 : parameter331;
  const int nFirst = AreaNAt300(model) ? 300 : 340;
  // Each block keeps its own control mode in the first parameter of area n; Cap1 follows it and is
  // taken from block 1 only. With nFirst 340 these are parameters 340 and 341.
  const int cmode1 = blocks[0][static_cast<size_t>(nFirst)];
  const int cmode2 = blocks[1][static_cast<size_t>(nFirst)];
  const int cap1 = blocks[0][static_cast<size_t>(nFirst + 1)];

  // Stays empty when the P-area is not read, and the console's table is then left as it was.
  std::optional<PAreaRecords> pArea;
  if (parameter331 == 1) {
    dialog.AddMessage(kMsgPAreaReading);
    pArea.emplace();
    for (int j = 0; j < kPAreaRequests; ++j) {
      uint8_t bytes[2 * kWordsPerRequest] = {};
      // Request j fills records 10 * j to 10 * j + 9 from the first ten bytes of the reply; the
      // address advances by ten as well.
      if (ReadDriveBytes(kPAreaAttributeAddress + kWordsPerRequest * j, 2 * kWordsPerRequest, bytes) != 0)
        return stop(kMsgPAreaFailed);
      for (int k = 0; k < kWordsPerRequest; ++k)
        (*pArea)[static_cast<size_t>(kWordsPerRequest * j + k)] = UnpackPAreaAttribute(bytes[k]);
      dialog.StepProgress();
    }
  }

  // Everything was read: the selection goes to [info] in one write.
  kdtq::IniFile& file = info.File();
  // Automatic saving is off so that the values reach the file together in the Flush below. It has
  // to be turned on again before any return.
  file.SetAutoFlush(false);
  bool written = file.WriteInteger(kInfo, "ROM", rom);
  // The write stands left of "&& written" so that it is still carried out after an earlier one
  // failed. A model not found in the key list leaves the stored Machine alone.
  if (machine >= 0) written = file.WriteInteger(kInfo, "Machine", machine) && written;
  written = file.WriteInteger(kInfo, "Apply", apply) && written;
  written = file.WriteInteger(kInfo, "CMode1", cmode1) && written;
  written = file.WriteInteger(kInfo, "CMode2", cmode2) && written;
  written = file.WriteInteger(kInfo, "Cap1", cap1) && written;
  written = file.Flush() && written;
  file.SetAutoFlush(true);
  if (!written) {
    // Drops the values that could not be saved by taking the file's content back. The value blocks
    // and control modes have not been touched yet, so the open set still matches [info].
    file.Reload();
    info.Written();
    return stop(kMsgModelUnknown);
  }
  info.Written();
  *target.pages->Block1Values = blocks[0];
  *target.pages->Block2Values = blocks[1];
  // The selection in memory must follow the modes just saved, since later writes and commits
  // choose definition lines by the [info] modes.
  ModelSelection.CMode1 = cmode1;
  ModelSelection.CMode2 = cmode2;
  if (pArea && target.pAreaTable) *target.pAreaTable = *pArea;

  dialog.AddMessage(kMsgReadDone);
  // finishRead runs with the link already closed.
  CloseDriveLink();
  if (target.finishRead) target.finishRead();
  return 0;
}

// ---- example definitions ---------------------------------------------------------------

bool ConfirmDefinitionWrite(const PageContext& pages) {
  const std::string definitions = DefinitionFilePath(pages.ProgramDir, pages.ModelName, pages.RomVersionText);
  return kdtq::example::ConfirmDriveWrite({definitions}, UseEnglishTexts());
}

// ---- the block write ------------------------------------------------------------------

int WriteParameterBlock(TransferTarget& target, TWriteModeForm& dialog, BlockWriteReport* report) {
  const int block = WriteBlockSelector == 0 ? 1 : 2;
  // Stands in when the caller passes no report, so the code below can fill done without testing
  // for null.
  BlockWriteReport own;
  BlockWriteReport& done = report ? *report : own;
  done = BlockWriteReport{};
  done.block = block;
  // Marks parameters the drive has accepted. The area of box 2 can be sent twice, and this keeps
  // done.written from counting it twice.
  std::vector<bool> taken(kPageParameterCount, false);
  int32_t base = 0;
  if (const int r = ReadDriveValue(block == 1 ? kBlock1BaseAddress : kBlock2BaseAddress, 4, &base)) return r;
  dialog.AddMessage(block == 1 ? kMsgWritingBlock1 : kMsgWritingBlock2);
  InfoIni& info = *target.info;
  const int cmode = info.ReadInteger(kInfo, block == 1 ? "CMode1" : "CMode2", 0);
  const int machine = info.ReadInteger(kInfo, "Machine", 0);
  const PageBlockValues& values = *target.pages->BlockValues(block);
  ParameterGrid& grid = *target.pages->Grid(block);
  // A box that does not exist counts as not ticked.
  auto checked = [&](int k) { return dialog.CheckBox[k] && dialog.CheckBox[k]->isChecked(); };

  struct Pass {
    int firstArea, lastArea;  // check box numbers 1..15
    // A silent pass neither shows a refusal nor stops on one.
    bool silent;
  };
  std::vector<Pass> passes;
  // Unless item 1 is chosen, the area of box 2 is sent once ahead of the full run, if ticked.
  // Refusals can be ignored here because the second pass sends the same area again and reports
  // them.
  if (dialog.RadioGroup1->ItemIndex() != 1) passes.push_back({2, 2, true});
  passes.push_back({1, 15, false});

  for (const Pass& pass : passes) {
    for (int k = pass.firstArea; k <= pass.lastArea; ++k) {
      const int area = k - 1;
      // Must come before the test of the box below: these models enter area n in any case, and box
      // 20 then decides whether its parameters are sent.
      if (WritesAreaNParameters(machine) && area == kArean) dialog.CheckBox[13]->setChecked(true);
      if (!checked(k)) continue;
      const auto [first, last] = AreaBounds(target, cmode, area, machine);
      dialog.SetProgress(0, last - first);
      for (int i = 0; i <= last - first; ++i) {
        const int p = first + i;
        // Offsets 0 to 10 go out with the area's own box; from offset 11 on, box 17 is needed as
        // well.
        if (area == kAreaA && i > 10 && !checked(17)) continue;
        if (area == kAreaL) {
          // The first parameter of this area is never sent here. Offsets 1 to 20 and 22 also need
          // box 18, and offset 21 needs a set value of 1 for parameter 331 in block 1's grid.
          if (i == 0) continue;
          if (((i >= 1 && i <= 20) || i == 22) && !checked(18)) continue;
          if (i == 21 && target.pages->StringGrid1->Cell(kColSetVal, kProjectAppliedParameter + 1) != "1") continue;
        }
        // With the area starting at 340, just 342 to 347 can be sent. That keeps 340 and 341, from
        // which a read takes the control mode and Cap1, out of the write.
        if (area == kArean && (!WritesAreaNParameters(machine) || !checked(20) || i < 2 || i > 7)) continue;
        if (grid.Cell(kColTitle, p + 1) == "-") continue;
        const int r = WriteDriveWord(base + 2 * p, values[static_cast<size_t>(p)]);
        dialog.StepProgress();
        if (r == 0) {
          if (!taken[static_cast<size_t>(p)]) ++done.written;
          taken[static_cast<size_t>(p)] = true;
          // Follows the order of sending, repeats included, so it need not be the highest
          // parameter written.
          done.lastWritten = grid.Cell(kColArea, p + 1);
        }
        if (r == 0 || pass.silent) continue;
        // Refusals in area o are listed only with box 16 ticked. The stop test below applies
        // regardless, so a block can stop there without a line in the dialog; stoppedAt still
        // names the parameter.
        if (area != kAreao || checked(16)) dialog.AddLine(grid.Cell(kColArea, p + 1) + ":" + DriveResultText(r));
        if (r != kRefusedE && r != kRefusede && r != kRefusedw) {
          done.stoppedAt = grid.Cell(kColArea, p + 1);
          return kBlockWriteStopped;
        }
      }
    }
  }
  dialog.SetProgress(0);
  return 0;
}

// ---- single values ---------------------------------------------------------------------

int WriteDriveParameter(TransferTarget& target, int row, int block, int value) {
  int32_t base = 0;
  if (const int r = ReadDriveValue(block == 1 ? kBlock1BaseAddress : kBlock2BaseAddress, 4, &base)) return r;
  const PageContext& pages = *target.pages;
  // Must precede the write. Up to here the drive has only been read, so a failed check leaves its
  // parameters unchanged.
  if (const int r = CheckConnectedDrive(*target.info, block)) {
    const std::string text = DriveResultText(r);
    ShowReport(pages, text);
    LogReport(pages, text);
    return r;
  }
  // Row 1 is parameter 0 and goes to the base address itself; row 332 goes to base + 662.
  if (const int r = WriteDriveWord(base + 2 * (row - 1), value)) {
    const std::string text = pages.Grid(block)->Cell(kColArea, row) + ":" + DriveResultText(r);
    ShowReport(pages, text);
    LogReport(pages, text);
    return r;
  }
  return 0;
}

// Yields the number without its point: with two decimals, "12.50" gives 1250 and "12" gives 1200.
// The value argument is set on success only.
int ParseParameterText(const std::string& text, int decimals, bool unsignedValue, int& value) {
  if (text.empty()) return kMsgNoValue;
  const bool negative = text[0] == '-';
  const std::string body = negative ? text.substr(1) : text;
  if (body.empty()) return kMsgBadValue;
  int points = 0;
  for (char c : body) {
    if (c == '.')
      ++points;
    else if (c < '0' || c > '9')
      return kMsgBadValue;
  }
  // Tested before the number of points, so "1.2." is refused for its point's place and "1.2.3" for
  // having two points.
  if (body.front() == '.' || body.back() == '.') return kMsgPointPlace;
  if (points > 1) return kMsgTwoPoints;
  // Only a double zero counts: "007" is refused, while "05" and "0.5" pass.
  const bool leadingZeros = body.compare(0, 2, "00") == 0;
  int64_t number = 0;
  if (points == 1) {
    const size_t point = body.find('.');
    if (body.size() - 1 > 5) return kMsgTooManyDigits;
    // A typed point must leave exactly the row's decimal places: with one decimal, "2.5" passes
    // and "2.50" does not.
    if (static_cast<int>(body.size() - point - 1) != decimals) return kMsgDecimalCount;
    if (leadingZeros) return kMsgLeadingZero;
    for (char c : body)
      if (c != '.') number = number * 10 + (c - '0');
  } else {
    if (leadingZeros) return kMsgLeadingZero;
    // Refuses "-0" and "-05"; "-0.5" takes the branch above and is allowed.
    if (negative && body[0] == '0') return kMsgBadValue;
    if (decimals <= 0 && body.size() > 5) return kMsgTooManyDigits;
    if (body.size() > 10) return kMsgWordRange;
    for (char c : body) number = number * 10 + (c - '0');
    // Scales a whole number to the row's decimals. Stopping beyond 32 bits prevents overflow and
    // loses nothing, as the range check refuses such a number anyway.
    for (int d = 0; d < decimals && number <= 0xFFFFFFFFll; ++d) number *= 10;
  }
  if (negative) number = -number;
  // The drive keeps a 16-bit word: whatever does not fit is refused, never cut.
  const int64_t low = unsignedValue ? 0 : -32768, high = unsignedValue ? 65535 : 32767;
  if (number < low || number > high) return kMsgWordRange;
  value = static_cast<int>(number);
  return 0;
}

// Parses, scales, writes to the drive in mode 'o' and stores last, so a value refused at any step
// leaves the block as it was.
int CommitParameterValue(TransferTarget& target, int row, const std::string& text, int decimals, int block,
                         char mode) {
  PageContext& pages = *target.pages;
  InfoIni& info = *target.info;
  const int parameter = row - 1;
  if (parameter < 0 || parameter >= kPageParameterCount) return 0;
  const int cmode = info.ReadInteger(kInfo, block == 1 ? "CMode1" : "CMode2", 0);
  const int machine = info.ReadInteger(kInfo, "Machine", 0);
  const bool unsignedValue = UnsignedParameter(target, cmode, parameter);
  // Returns 0, meaning "nothing changed", so a caller can pass the result straight on.
  auto refuse = [&](int message) {
    std::string t = Message(target, message);
    if (message == kMsgWordRange) {
      // The limits as the row shows values.
      const int flag = unsignedValue ? 1 : 0;
      const auto low = FormatDecimalValue(unsignedValue ? "0" : "-32768", decimals, flag);
      const auto high = FormatDecimalValue(unsignedValue ? "65535" : "32767", decimals, flag);
      kdtq::cp932::ReplaceFirst(t, "%1", low.value_or(""));
      kdtq::cp932::ReplaceFirst(t, "%2", high.value_or(""));
    }
    ShowReport(pages, t);
    LogReport(pages, t);
    return 0;
  };
  int value = 0;
  if (const int m = ParseParameterText(text, decimals, unsignedValue, value)) return refuse(m);
  // The word range was checked before this halving. Odd positive values round up: 7 becomes 4, 8
  // becomes 4. The halved number is what is sent and stored.
  if (info.ReadInteger(kInfo, "Cap1", 0) > 21 &&
      IsCapacityScaledParameter(0, parameter, machine, cmode, pages.Reporter) == 1)
    value = value % 2 == 0 ? value / 2 : (value + 1) / 2;

  if (mode == 'o') {
    const int* first = AreaFirst;
    const int* last = AreaLast;
    const AreaPair& pair = AreaPairNumber(ModelRowOf(machine).AreaPair);
    // The model's table supplies a limit when the loaded one is not set.
    const int oFirst = first ? first[kAreao] : pair.First[kAreao];
    const int oLast = last ? last[kAreao] : pair.Last[kAreao];
    if (parameter >= oFirst && parameter <= oLast) {
      ShowReport(pages, DriveResultText(kOneShotAreaO));
      return 0;
    }
    if (pages.Grid(block)->Cell(kColTitle, row) == "-") {
      ShowReport(pages, DriveResultText(kOneShotUnused));
      return 0;
    }
    // Asked before the link is opened, so the link is not held while the question waits for an
    // answer.
    if (!ConfirmDefinitionWrite(pages)) return 0;
    const int opened = OpenDriveLink();
    if (opened != 0) {
      ShowReport(pages, DriveResultText(opened));
      CloseUnlessHeld(opened);
      return 0;
    }
    const int r = WriteDriveParameter(target, row, block, value);
    CloseDriveLink();
    if (r != 0) return 0;
  }

  PageBlockValues& values = *pages.BlockValues(block);
  // Comes after the one-shot write, so a value equal to the stored one is still sent to the drive,
  // although the result is 0.
  if (values[static_cast<size_t>(parameter)] == value) return 0;
  values[static_cast<size_t>(parameter)] = value;
  const std::string caption = target.pageCaption ? target.pageCaption(block) : std::string();
  std::string line = caption + " " + pages.Grid(block)->Cell(kColArea, row) + Message(target, kMsgChanged);
  // The setting range is information: a value outside it is kept, and said so.
  const std::string range = pages.Grid(block)->Cell(kColSetBand, row);
  // Compares the text as typed, not the halved number.
  if (OutsideSettingRange(range, text)) {
    std::string note = Message(target, kMsgOutsideRange);
    kdtq::cp932::ReplaceFirst(note, "%1", range);
    line += " " + note;
  }
  LogReport(pages, line);
  return 1;
}
