#pragma once
// What a compile run reports to the window that started it: the lines of the
// message list (each with the element it is about, when there is one), the
// figures of the compile panel's result boxes, and how the run ended. The run
// fills it as it goes and hands it to its sink at the end of each program's
// pass, at the scan division and at its end (compilesink.h); nothing of the
// window is looked at or changed in between.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// An element of a program: the circuit and the cell of its record.
struct CompilePlace {
  std::string program;  // CP932; empty: the line names no element
  int circuit = 0;      // 1-based
  int row = -1;         // image row of the element (its record's row byte)
  int column = -1;      // byte column of the element (its record's column byte)
  bool Known() const { return !program.empty() && circuit > 0 && row >= 0 && column >= 0; }
  bool operator==(const CompilePlace&) const = default;
};

struct CompileMemoLine {
  std::string text;    // CP932, as the message list shows it
  CompilePlace place;  // the element being compiled when the line was made
  bool operator==(const CompileMemoLine&) const = default;
};

// The figures of the result boxes. A figure the run did not work out is
// empty, and its box keeps what it shows.
struct CompileFigures {
  // The passes began: until the scan division the slice box shows "1ms" and
  // the period box "5ms".
  bool started = false;
  std::optional<uint32_t> fastTimeNs;  // execution time sum of the high-speed program
  std::optional<uint32_t> slowTimeNs;  // of the low-speed program
  std::optional<int> fastSlices;       // slices of the high-speed program (scan division)
  std::optional<int> slowPeriodMs;     // period of the low-speed program (scan division)
  std::optional<uint64_t> loadNs;      // processing time per millisecond (scan division)
  bool operator==(const CompileFigures&) const = default;
};

// How a compile run ends: done; failed (its messages shown); the store's
// "only circuit empty" passed on. The window stays in write mode unless done.
enum CompileRunResult { kCompileDone = 0, kCompileFailed = -12, kCompileStoreEmpty = -6 };
inline bool CompileKeepsWriteMode(int result) { return result == kCompileFailed || result == kCompileStoreEmpty; }
// The end a step's result gives the run: a failure or the store's empty circuit
// as it is, anything else done.
inline CompileRunResult CompileEndOf(int result) {
  return CompileKeepsWriteMode(result) ? static_cast<CompileRunResult>(result) : kCompileDone;
}

struct CompileResult {
  std::vector<CompileMemoLine> memo;
  CompileFigures figures;
  // How the run ended; empty while it goes on.
  std::optional<CompileRunResult> code;
};

// The result boxes of the compile panel by their number: 1 and 3 the two
// execution time sums (hidden until asked for), 2 the slices, 4 the period,
// 8 the load per millisecond in microseconds with three decimals.
enum class CompileBox { FastTime = 1, Slices = 2, SlowTime = 3, Period = 4, Load = 8 };

// The texts the boxes show for the figures; a box without a figure is absent.
std::map<CompileBox, std::string> CompileBoxTexts(const CompileFigures& figures);

// Nanoseconds as microseconds with three decimals (290 -> "0.290", 250000 ->
// "250.000"), as the load box shows them.
std::string LoadText(uint64_t nanoseconds);
