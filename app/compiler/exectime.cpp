/*
 * Fills the tables of execution times in st.times and answers queries from them.
 * LoadExecTimeTables either copies the results of the last load, when both files are unchanged, or
 * lets ComputeExecTimes join CS.CSV with opcode.INI and stores what came out. ExecTimeOf needs
 * just the filled arrays, so it still works after FreeExecTimeTables.
 */
#include "app/compiler/exectime.h"

#include <array>
#include <string>
#include <unordered_map>

#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "common/commatext.h"
#include "common/textlines.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace {
constexpr size_t kMaxTableBytes = 4u << 20;
// The default handed to TableInt to recognise text that is no number; 0 and -1 would be possible
// values.
constexpr int kNoNumber = -2147483647 - 1;
}  // namespace

namespace {
// The tables of the last load, kept for the next run while both files are as
// they were then.
struct LoadedTimes {
  std::string cs, opcode;
  kdtq::io::FileStamp csStamp, opcodeStamp;
  std::array<int32_t, ExecTimeTables::kCodes> execTime{};
  std::array<int32_t, ExecTimeTables::kBlocks> spbExecTime{};
  // Kept with the times, so a faulty pair of files reports its fault again without being read
  // again.
  int result = 0;
};
// One copy for the whole process, without a lock: loads must not run at the same time.
LoadedTimes& LastLoad() {
  static LoadedTimes last;
  return last;
}
int ComputeExecTimes(CompileState& st, const std::string& cs, const std::string& opcode);
}  // namespace

int LoadExecTimeTables(CompileState& st) {
  ExecTimeTables& t = st.times;
  // Cleared first, so that an early return or a faulty row leaves 0 and not the time of an earlier
  // run.
  t.execTime.fill(0);
  t.spbExecTime.fill(0);
  t.csLines.clear();
  t.opcode.reset();
  const std::string cs = st.folders.iniDir.empty() ? std::string()
                                                    : kdtq::path::FindCaseInsensitive(st.folders.iniDir + "CS.CSV");
  const std::string opcode = kdtq::path::FindCaseInsensitive(st.folders.editorFolder + "opcode.INI");
  if (!kdtq::path::FileExists(opcode)) return kCompileFailed;
  const kdtq::io::FileStamp csStamp = kdtq::io::StampInRun(kdtq::disk::Name(cs));
  const kdtq::io::FileStamp opcodeStamp = kdtq::io::StampInRun(kdtq::disk::Name(opcode));
  LoadedTimes& last = LastLoad();
  if (csStamp.valid && opcodeStamp.valid && last.cs == cs && last.opcode == opcode && last.csStamp == csStamp &&
      last.opcodeStamp == opcodeStamp) {
    // This path leaves csLines empty; the lines are needed just while the times are worked out.
    t.opcode = CompileTableFile(opcode);
    t.execTime = last.execTime;
    t.spbExecTime = last.spbExecTime;
    return last.result;
  }
  const int result = ComputeExecTimes(st, cs, opcode);
  last = {cs, opcode, csStamp, opcodeStamp, t.execTime, t.spbExecTime, result};
  return result;
}

namespace {

// A fault sets the result but does not stop the work. Without CS.CSV no instruction gets a time,
// yet the block times are still read.
int ComputeExecTimes(CompileState& st, const std::string& cs, const std::string& opcode) {
  ExecTimeTables& t = st.times;
  int result = 0;
  if (cs.empty() || !ReadTextLines(cs, t.csLines, kMaxTableBytes)) result = kCompileFailed;
  t.opcode = CompileTableFile(opcode);

  CommaText row, value;
  // Each table line split once: its mnemonic (second field) to the first line
  // that has it.
  std::unordered_map<std::string, const std::string*> lineOf;
  // The map points into csLines, which must not change while the map is in use. emplace ignores a
  // mnemonic it already has, so the first line wins.
  for (const std::string& line : t.csLines) {
    row.SetText(line.c_str());
    if (row.Count() > 1) lineOf.emplace(row.Get(1), &line);
  }
  for (const auto& [key, text] : t.opcode->ReadSectionValues("code")) {
    const auto found = lineOf.find(key);
    // A mnemonic missing from CS.CSV is passed over and is not a fault.
    if (found == lineOf.end()) continue;
    const std::string* match = found->second;
    if (text.empty() || text == "0") {
      result = kCompileFailed;
      continue;
    }
    value.SetText(text.c_str());
    row.SetText(match->c_str());
    // With [code] LD=5,2 and the line "3,LD,a,b,c,d,e,40" code is 5 and time 40, so execTime[5]
    // becomes 40.
    const int code = TableInt(value.Get(0), kNoNumber);
    const int time = TableInt(row.Get(7), kNoNumber);
    if (code == kNoNumber || time == kNoNumber) {
      result = kCompileFailed;  // a malformed row of the installed files
      continue;
    }
    // A code outside the table is dropped without a fault; of two keys with the same code the
    // later one stays.
    if (code >= 0 && code < ExecTimeTables::kCodes) t.execTime[static_cast<size_t>(code)] = time;
  }
  int p = 0;
  for (const auto& [key, text] : t.opcode->ReadSectionValues("SPBcode")) {
    // Counted before the checks, so a faulty entry still uses up its place and the blocks after it
    // keep their numbers.
    const int position = p++;
    if (text.empty() || text == "0") {
      result = kCompileFailed;
      continue;
    }
    if (position >= ExecTimeTables::kBlocks) continue;
    value.SetText(text.c_str());
    const int time = TableInt(value.Get(7), kNoNumber);
    if (time == kNoNumber) {
      result = kCompileFailed;
      continue;
    }
    t.spbExecTime[static_cast<size_t>(position)] = time;
  }
  return result;
}

}  // namespace

void FreeExecTimeTables(CompileState& st) {
  st.times.csLines.clear();
  // Drops this run's share; CompileTableFile keeps the object for the next one.
  st.times.opcode.reset();
}

// The range is checked before the cast, which would turn a negative code into a huge index. A
// result of 0 can also mean that the load found no time.
int ExecTimeOf(const CompileState& st, int code, int kind) {
  if (kind == 0) return code >= 0 && code < ExecTimeTables::kCodes ? st.times.execTime[static_cast<size_t>(code)] : 0;
  return code >= 0 && code < ExecTimeTables::kBlocks ? st.times.spbExecTime[static_cast<size_t>(code)] : 0;
}
