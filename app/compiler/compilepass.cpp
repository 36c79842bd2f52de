#include "app/compiler/compilepass.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/compiler/carriedoperands.h"
#include "app/compiler/codegen.h"
#include "app/compiler/compileoutputs.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/exectime.h"
#include "common/codetable.h"
#include "common/commatext.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/storefile.h"
#include "common/writefailuretext.h"
#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr uint8_t kOpExtended = 0x40;
constexpr uint8_t kOpBreak = 0x41;
constexpr uint8_t kAutoBreakMark = 0xEE;
constexpr int kBlockCode = 128;
// Longest instruction an [code] entry may give.
constexpr int kMaxInstruction = 64;

// What differs between the passes, and the state of the code written so far.
struct PassRun {
  bool second = false;
  int group = 1;
  bool failed = false;
  // Pass two: the code file's text, the running slice time, the breaks, the
  // place of the last instruction written.
  std::string mcf;
  int64_t running = 0;
  int breaks = 0;
  int autoBreaks = 0;
  uint8_t last[2] = {0, 0};
};

void Box(CompileState& st, const std::string& text) { st.PlainBox(text); }

// A code line: each byte as two upper-case hex digits and a comma.
void AppendLine(std::string& out, const uint8_t* code, size_t n) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const size_t at = out.size();
  out.resize(at + n * 3 + 2);
  char* p = out.data() + at;
  for (size_t i = 0; i < n; ++i) {
    *p++ = kDigits[code[i] >> 4];
    *p++ = kDigits[code[i] & 0x0F];
    *p++ = ',';
  }
  *p++ = '\r';
  *p = '\n';
}

void AppendBreak(PassRun& run, uint16_t where) {
  const uint8_t line[4] = {kOpBreak, kAutoBreakMark, static_cast<uint8_t>(where >> 8),
                           static_cast<uint8_t>(where & 0xFF)};
  AppendLine(run.mcf, line, 4);
}

// Execution time of one instruction (a block adds its own).
int64_t TimeOf(const CompileState& st, const std::vector<uint8_t>& code) {
  if (code.empty()) return 0;
  int64_t t = ExecTimeOf(st, code[0], 0);
  if (code[0] == kOpExtended && code.size() > 1) t += ExecTimeOf(st, code[1], 1);
  return t;
}

// The instruction of one element. 0 done (the pass may have been marked
// failed), kCompileFailed the pass ends here (tables released).
int CompileElementCode(CompileState& st, PassRun& run, const CompileElement& el,
                       std::vector<uint8_t>& code) {
  const std::string& program = st.programName;
  if (!CheckOpcodeDefined(st, el.bytes)) {
    FreeCompileTables(st);
    return kCompileFailed;
  }
  const int elementCode = el.Code();
  if (elementCode == kBlockCode) {
    const std::string block(reinterpret_cast<const char*>(el.bytes + 5), 4);
    uint8_t entry[10] = {};
    int returnBytes = 0;
    const int looked = LookupInstructionCode(st, block, entry, 0, returnBytes);
    if (looked == kCompileFailed || returnBytes < 0) {
      Box(st, returnBytes < 0 ? std::string(LookupMsgText("CompileNegativeReturn"))
                              : program + "\n" + FormatTextArgs(LookupMsgText("CompileNoSuchBlock"),
                                                                {TextArg::Text(block.c_str())}));
      FreeCompileTables(st);
      return kCompileFailed;
    }
    code.assign(static_cast<size_t>(BlockLayout::Of(entry, returnBytes, el.bytes[4]).size), 0);
    const int r = MakeFunctionBlockCode(st, block, el, program, static_cast<int>(code.size()), code.data());
    if (r == kBlockWorkMemoryFull && !run.second) {
      FreeCompileTables(st);
      return kCompileFailed;
    }
    if (r != 0) run.failed = true;
    return 0;
  }

  // Loads and stores of the index-register form take their own table lines.
  size_t line = static_cast<size_t>(elementCode) + 1;
  if (elementCode == 14 && el.bytes[4] == 0x5D) line = 138;
  if (elementCode == 16 && el.bytes[4] == 0x5D) line = 139;
  static const std::pair<std::string, std::string> kNoLine;
  const auto& names = line < st.tables.CsNames().size() ? st.tables.CsNames()[line] : kNoLine;
  const std::string& mnemonic = names.second;
  const std::string entry = st.tables.opcode ? st.tables.opcode->ReadString("code", mnemonic, "") : "";
  CommaText entryFields(entry.c_str());
  const int size = TableInt(entryFields.Get(1), 0);
  if (entry.empty() || size < 1 || size > kMaxInstruction) {
    char text[96];
    std::snprintf(text, sizeof text, "%d:rtn=%d,[1]=%d,[2]=%d,[3]=%d,[4]=%d", run.second ? 2 : 1, el.length,
                  el.bytes[1], el.bytes[2], el.bytes[3], el.bytes[4]);
    Box(st, text);
    Box(st, names.first);
    Box(st, names.second);
    FreeCompileTables(st);
    return kCompileFailed;
  }
  code.assign(static_cast<size_t>(size), 0);
  int r = 0;
  if (IsOperandInstructionCode(elementCode)) {
    r = MakeOperandInstruction(st, mnemonic, el, program, size, code.data());
  } else if (IsConnectorInstructionCode(elementCode)) {
    r = MakeConnectorInstruction(st, mnemonic, el, program, size, code.data());
  } else {
    // Every other element, fixed blocks and program calls among them, is the
    // opcode and its place (and its own code under opcode 0x43).
    r = MakePlainInstruction(st, mnemonic, el, program, size, code.data());
  }
  if (r != 0) run.failed = true;
  // What the element was given beyond its code does not reach the drive: the
  // compile goes on and says so, once (in the pass that writes the code).
  if (r == 0 && run.second && OperandNotCarried(elementCode, el.length, size)) {
    // The place is made (a message lookup of its own) before the text is looked up.
    const std::string place = ElementPlace(program, st.circuitNo, el.bytes[1], el.bytes[2]);
    st.Memo(place + " " + mnemonic + LookupMsgText("CompileComment34"));
  }
  return 0;
}

// Pass one: the program's time sum. kCompileFailed when a PLCBRK stands in the
// low-speed program (tables released).
int CountTime(CompileState& st, PassRun& run, const std::vector<uint8_t>& code) {
  const int64_t t = TimeOf(st, code);
  if (run.group == 1) {
    if (!code.empty() && code[0] == kOpBreak) ++st.plchUserBreaks;
    st.plchTimeSum += static_cast<uint32_t>(t);
    return 0;
  }
  if (!code.empty() && code[0] == kOpBreak) {
    Box(st, LookupMsgText("CompileBreakInLow"));
    FreeCompileTables(st);
    return kCompileFailed;
  }
  st.plclTimeSum += static_cast<uint32_t>(t);
  return 0;
}

// Pass two: slices of the high-speed program, then the instruction's line.
void WriteInstruction(CompileState& st, PassRun& run, int circuitNo, const CompileElement& el,
                      std::vector<uint8_t>& code) {
  const uint16_t where = LocationWord(circuitNo, el.bytes[1], el.bytes[2]);
  if (run.group == 1) {
    const int64_t t = TimeOf(st, code);
    if (!code.empty() && code[0] == kOpBreak) {
      // A break of the user ends its slice and counts as one of the slices.
      run.running = 0;
      ++run.breaks;
    }
    const int64_t limit = static_cast<int32_t>(st.plchSliceLimit);
    // Never more slices than the scan division tells the drive, counting the
    // user's breaks still to come.
    if (run.running + t > limit && run.breaks < st.plchDivisions - 1 &&
        run.autoBreaks + st.plchUserBreaks < st.plchDivisions - 1) {
      const std::string line = std::to_string(el.bytes[1] / 3 + 1);
      const std::string slot = std::to_string(el.bytes[2] / 8 + 1);
      const std::string sum = MicrosecondText(static_cast<uint64_t>(std::max<int64_t>(run.running + t, 0)));
      const std::string circuit = std::to_string(circuitNo);
      st.Memo(FormatTextArgs(LookupMsgText("CompileBreakInserted"),
                             {TextArg::Text(st.programName.c_str()), TextArg::Text(circuit.c_str()),
                              TextArg::Text(line.c_str()), TextArg::Text(slot.c_str()), TextArg::Text(sum.c_str())}));
      AppendBreak(run, where);
      ++run.breaks;
      ++run.autoBreaks;
      run.running = 0;
    } else {
      run.running += t;
    }
  }
  if (code.size() >= 4) {
    code[2] = static_cast<uint8_t>(where >> 8);
    code[3] = static_cast<uint8_t>(where & 0xFF);
    run.last[0] = code[2];
    run.last[1] = code[3];
  }
  AppendLine(run.mcf, code.data(), code.size());
}

// The breaks the slice count still asks for, at the end of the code, one
// column step after the last instruction.
void TopUpBreaks(CompileState& st, PassRun& run) {
  if (run.breaks == st.plchDivisions) return;
  st.Memo(FormatTextArgs(LookupMsgText("CompileBreakCount"),
                         {TextArg::Number(st.plchDivisions), TextArg::Number(run.breaks)}));
  int column = run.last[1] & 0x7F;
  int row = ((run.last[0] & 0x1F) << 1) | (run.last[1] >> 7);
  int page = run.last[0] >> 5;
  column += 8;
  if (column > 91) {
    column = 1;
    row += 3;
    if (row > 55) {
      page += 1;
      row = 1;
      column = 1;
    }
  }
  const uint16_t where = LocationWord(page, row, column);
  const std::string line = std::to_string(row / 3 + 1), slot = std::to_string(column / 8 + 1);
  const std::string pageText = std::to_string(page);
  for (int k = 1; k < st.plchDivisions - run.breaks; ++k) {
    AppendBreak(run, where);
    st.Memo(FormatTextArgs(LookupMsgText("CompileBreakAdded"),
                           {TextArg::Text(st.programName.c_str()), TextArg::Text(pageText.c_str()),
                            TextArg::Text(line.c_str()), TextArg::Text(slot.c_str())}));
  }
}

// The element loop over every circuit of the store: 0, or kCompileFailed when the pass
// ends early (tables released).
int CompileCircuits(CompileState& st, PassRun& run, const std::string& smb) {
  std::vector<uint8_t> code;
  const int last = crctmax(smb.c_str());  // the store does not change during the pass
  for (int i = 1; i <= last; ++i) {
    st.circuitNo = i;
    const int size = sfileread(smb.c_str(), i, st.circuitBuffer.data());
    if (size <= 0) continue;
    int pos = 0;
    while (pos < size) {
      CompileElement el;
      const int length = st.codeTable->getcrec(st.circuitBuffer.data(), &pos, el.bytes, CompileElement::kSize);
      if (length <= 0) break;
      el.length = std::min(length, CompileElement::kSize);
      st.place = {st.programName, i, el.bytes[1], el.bytes[2]};
      code.clear();
      if (CompileElementCode(st, run, el, code) != 0) return kCompileFailed;
      if (!run.second) {
        if (CountTime(st, run, code) != 0) return kCompileFailed;
      } else {
        WriteInstruction(st, run, i, el, code);
      }
    }
  }
  st.place = {};
  if (run.second && run.group == 1) TopUpBreaks(st, run);
  return 0;
}

int RunPass(CompileState& st, const std::string& programPath, int group, bool second) {
  PassRun run;
  run.second = second;
  run.group = group;
  st.programName = kdtq::path::BaseNameOf(programPath);
  const std::string smb = kdtq::path::ChangeExt(programPath, ".smb");
  const std::string mcfPath = kdtq::path::ChangeExt(programPath, ".mcf");
  if (second && !kdtq::path::DirExists(kdtq::path::DirOf(mcfPath))) {
    Box(st, LookupMsgText("CompileNoCodeFile"));
    return kCompileFailed;
  }
  if (!second && !kdtq::path::FileExists(smb)) {
    Box(st, LookupMsgText("CompileNoStoreFile"));
    return kCompileFailed;
  }
  st.parPath = kdtq::path::ChangeExt(programPath, ".par");
  if (!second && !kdtq::path::FileExists(st.parPath)) {
    Box(st, LookupMsgText("CompileNoParFile"));
    return kCompileFailed;
  }
  // A program's first pass loads the tables; its second takes them as the
  // first left them (a failed pass frees them).
  if (!st.codeTable || st.codeTableProgram != smb) {
    st.codeTable = KeptCodeTable(smb);
    st.codeTableProgram = smb;
  }
  if (!st.tables.IsOpen() && !LoadCompileTables(st)) {
    st.codeTable.reset();
    st.codeTableProgram.clear();
    Box(st, LookupMsgText("CompileFailedBox"));
    return kCompileFailed;
  }
  st.circuitBuffer.assign(CSTBL::kCircuitSize, 0);
  if (!second) (group == 1 ? st.plchTimeSum : st.plclTimeSum) = 0;
  if (!second && group == 1) st.plchUserBreaks = 0;

  const int looped = CompileCircuits(st, run, smb);
  st.place = {};
  if (!second) {
    // The program's sum as far as the pass got goes to its box.
    (group == 1 ? st.result.figures.fastTimeNs : st.result.figures.slowTimeNs) =
        group == 1 ? st.plchTimeSum : st.plclTimeSum;
    return looped != 0 || run.failed ? kCompileFailed : 0;
  }
  if (looped != 0) return kCompileFailed;

  FreeCompileTables(st);
  if (run.failed) return kCompileFailed;
  if (st.outputs) {
    // Written with the run's other files; a name that cannot take a file
    // stops the run here.
    if (kdtq::path::Exists(mcfPath) && !kdtq::path::FileExists(mcfPath)) {
      Box(st, WithWriteFailure("MCF File not found.", kdtq::WriteFailure{kdtq::disk::Name(mcfPath), EISDIR}));
      return kCompileFailed;
    }
    st.outputs->Put(mcfPath, std::move(run.mcf));
  } else {
    kdtq::AtomicFileWriter writer(mcfPath);
    if (!writer.Write(run.mcf) || !writer.Commit()) {
      Box(st, WithWriteFailure("MCF File not found.", writer.Failure()));
      return kCompileFailed;
    }
  }
  return 0;
}

}  // namespace

uint16_t LocationWord(int circuitNo, int row, int column) {
  const int page = circuitNo % 8;
  const uint8_t high = static_cast<uint8_t>(((page << 5) | (row >> 1)) & 0xFF);
  const uint8_t low = static_cast<uint8_t>(((row << 7) | (column & 0x7F)) & 0xFF);
  return static_cast<uint16_t>((high << 8) | low);
}

int CompilePassOne(CompileState& st, const std::string& programPath, int group) {
  return RunPass(st, programPath, group, false);
}

int CompilePassTwo(CompileState& st, const std::string& programPath, int group) {
  return RunPass(st, programPath, group, true);
}
